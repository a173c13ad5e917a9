// The product tab bar: where its circles sit, what a press selects, how the lock fades and
// disables it, a selection posted from another thread after the bar was removed, and its
// walkthrough targets.

#include "onboarding/TYTabBarComponent.h"

#include "common/OnboardingDemoTargetIds.h"
#include "ui/demo/TargetRegistry.h"

#include "tests/onboarding/panels/PanelTestSupport.h"

#include <thread>

namespace
{
using namespace tessaly::test;

using Tab = TYTabBarComponent::Tab;

class TYTabBarTest : public ::testing::Test
{
protected:
    TYTabBarTest()
    {
        host.addAndMakeVisible(panel);
        panel.setBounds(0, 0, 430, 82); // the bar inside is 400 by 66
        panel.tabBar.onTabSelected = [this](Tab tab) { selected.push_back(tab); };
    }

    void press(float x, float y)
    {
        auto& bar = panel.tabBar;
        bar.mouseDown(mouseAt(bar, {x, y}));
    }

    CompactHost host;
    TYTabBarPanel panel;
    std::vector<int> selected;
};

TEST_F(TYTabBarTest, TheCirclesSitInThreeColumnsAndAPressSelectsOnce)
{
    auto& bar = panel.tabBar;
    ASSERT_EQ(bar.getBounds(), juce::Rectangle<int>(15, 8, 400, 66));
    const float expectedX[] = {50.0f, 182.0f, 314.0f};
    for (int i = 0; i < TYTabBarComponent::tabCount; ++i)
    {
        EXPECT_FLOAT_EQ(bar.getTabBounds(i).getX(), expectedX[i]) << i;
        EXPECT_FLOAT_EQ(bar.getTabBounds(i).getY(), 15.0f) << i;
        EXPECT_EQ(bar.getTabAnchor(i).getBounds(), juce::Rectangle<int>((int) expectedX[i], 15, 36, 36));
    }

    struct Case
    {
        float x, y;
        std::vector<int> selectedAfter;
    };
    const std::vector<Case> presses{
        {200.0f, 33.0f, {1}},    // the marketing circle
        {200.0f, 33.0f, {1}},    // the selected tab again: no report
        {120.0f, 33.0f, {1}},    // between circles
        {330.0f, 20.0f, {1, 2}}, // the account circle
        {51.0f, 33.0f, {1, 2, 0}},
    };
    for (const auto& p : presses)
    {
        press(p.x, p.y);
        EXPECT_EQ(selected, p.selectedAfter) << p.x;
    }
}

TEST_F(TYTabBarTest, ALockedBarFadesItsTabsAndIgnoresPresses)
{
    auto& bar = panel.tabBar;
    bar.setNavigationEnabled(false);
    EXPECT_FLOAT_EQ(bar.tabOpacity(true), 0.65f);
    EXPECT_FLOAT_EQ(bar.tabOpacity(false), 0.35f);
    press(200.0f, 33.0f);
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(bar.getSelectedTab(), TYTabBarComponent::HearingTests);

    // The faded account circle is darker than the enabled one at its ring.
    const auto faded = render(bar);
    bar.setNavigationEnabled(true);
    const auto enabled = render(bar);
    const auto ringX = (int) bar.getTabBounds(2).getCentreX();
    const auto ringY = (int) bar.getTabBounds(2).getY() + 1;
    EXPECT_LT(juce::Colour(argbAt(faded, ringX, ringY)).getBrightness(),
              juce::Colour(argbAt(enabled, ringX, ringY)).getBrightness());

    bar.clearSelection();
    EXPECT_FALSE(bar.hasSelection());
    press(51.0f, 33.0f);
    EXPECT_EQ(selected, std::vector<int>{0}) << "with no selection the shown tab is chosen again";
}

TEST_F(TYTabBarTest, ASelectionFromAnotherThreadRunsOnTheMessageThreadOnlyWhileTheBarIsInPlace)
{
    auto& bar = panel.tabBar;
    std::thread([&bar] { bar.setSelectedTab(TYTabBarComponent::Account); }).join();
    EXPECT_TRUE(selected.empty());
    pumpUntil([this] { return !selected.empty(); }, 1000);
    EXPECT_EQ(selected, std::vector<int>{2});

    panel.removeChildComponent(&bar);
    std::thread([&bar] { bar.setSelectedTab(TYTabBarComponent::Marketing); }).join();
    pumpFor(30);
    EXPECT_EQ(bar.getSelectedTab(), TYTabBarComponent::Account);
}
TEST_F(TYTabBarTest, TheSelectedTabTargetReadsMinusOneWithoutASelectionAndTakesOnlyTabsZeroToTwo)
{
    namespace Ids = OnboardingDemoTargetIds::Tessaly;
    auto& bar = panel.tabBar;
    TargetRegistry registry{nullptr};
    bar.registerDemoTargets(registry);
    EXPECT_EQ(registry.getTargetInfo(Ids::productTabBarSelected)["type"].toString(), "state");
    EXPECT_EQ(registry.getComponent(Ids::productTabBarSelected), &bar);
    EXPECT_EQ(registry.getTargetInfo(Ids::productTabBar)["description"].toString(),
              "Tessaly product tab selector for hearing tests, marketing, and account views.");

    bar.clearSelection();
    EXPECT_EQ(registry.getValue(Ids::productTabBarSelected), juce::var(-1));

    struct Case
    {
        juce::var value;
        int readAfter;
        std::vector<int> reported;
    };
    const std::vector<Case> cases{
        {3, -1, {}},
        {-1, -1, {}},
        {juce::var("2"), 2, {2}},
        {2, 2, {2}},                   // already selected: no second report
        {juce::var("abc"), 0, {2, 0}}, // a text that is no number is tab 0
        {1.9, 1, {2, 0, 1}},
    };
    for (const auto& c : cases)
    {
        registry.setValue(Ids::productTabBarSelected, c.value);
        EXPECT_EQ(registry.getValue(Ids::productTabBarSelected), juce::var(c.readAfter)) << c.value.toString();
        EXPECT_EQ(selected, c.reported) << c.value.toString();
    }

    // One button per tab, on the tab's circle, selecting it.
    const std::array<const juce::String*, 3> buttons{
        &Ids::Button::productTabHearingTests, &Ids::Button::productTabMarketing, &Ids::Button::productTabAccount};
    for (int i : {2, 0, 1})
    {
        EXPECT_EQ(registry.getComponent(*buttons[(size_t) i]), &bar.getTabAnchor(i));
        EXPECT_TRUE(registry.trigger(*buttons[(size_t) i]));
        EXPECT_EQ(bar.getSelectedTab(), i);
    }

    // Once the bar is gone the targets read void and their writes and presses do nothing.
    auto gone = std::make_unique<TYTabBarComponent>();
    gone->registerDemoTargets(registry);
    gone.reset();
    EXPECT_TRUE(registry.getValue(Ids::productTabBarSelected).isVoid());
    EXPECT_FALSE(registry.trigger(Ids::Button::productTabAccount));
    registry.setValue(Ids::productTabBarSelected, 1);
}
} // namespace
