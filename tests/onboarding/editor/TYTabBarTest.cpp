// The product tab bar: where its circles sit, what a press selects, how the lock fades and
// disables it, and a selection posted from another thread after the bar was removed.

#include "onboarding/TYTabBarComponent.h"

#include "tests/onboarding/panels/PanelTestSupport.h"

#include <thread>

namespace tessaly::test
{
namespace
{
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
        bar.mouseDown(mouseAt(bar, { x, y }));
    }

    CompactHost host;
    TYTabBarPanel panel;
    std::vector<int> selected;
};

TEST_F(TYTabBarTest, TheCirclesSitInThreeColumnsAndAPressSelectsOnce)
{
    auto& bar = panel.tabBar;
    ASSERT_EQ(bar.getBounds(), juce::Rectangle<int>(15, 8, 400, 66));
    const float expectedX[] = { 50.0f, 182.0f, 314.0f };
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
    const std::vector<Case> presses {
        { 200.0f, 33.0f, { 1 } },    // the marketing circle
        { 200.0f, 33.0f, { 1 } },    // the selected tab again: no report
        { 120.0f, 33.0f, { 1 } },    // between circles
        { 330.0f, 20.0f, { 1, 2 } }, // the account circle
        { 51.0f, 33.0f, { 1, 2, 0 } },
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
    EXPECT_LT(juce::Colour(argbAt(faded, ringX, ringY)).getBrightness(), juce::Colour(argbAt(enabled, ringX, ringY)).getBrightness());

    bar.clearSelection();
    EXPECT_FALSE(bar.hasSelection());
    press(51.0f, 33.0f);
    EXPECT_EQ(selected, std::vector<int> { 0 }) << "with no selection the shown tab is chosen again";
}

TEST_F(TYTabBarTest, ASelectionFromAnotherThreadRunsOnTheMessageThreadOnlyWhileTheBarIsInPlace)
{
    auto& bar = panel.tabBar;
    std::thread([&bar] { bar.setSelectedTab(TYTabBarComponent::Account); }).join();
    EXPECT_TRUE(selected.empty());
    pumpUntil([this] { return !selected.empty(); }, 1000);
    EXPECT_EQ(selected, std::vector<int> { 2 });

    panel.removeChildComponent(&bar);
    std::thread([&bar] { bar.setSelectedTab(TYTabBarComponent::Marketing); }).join();
    pumpFor(30);
    EXPECT_EQ(bar.getSelectedTab(), TYTabBarComponent::Account);
}
} // namespace
} // namespace tessaly::test
