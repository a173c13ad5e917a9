// The tab bar: circle and hit-area geometry, presses (also before any paint), re-selection, hover
// and selections posted from another thread.

#include "chrome/MobileTabBarComponent.h"

#include "common/MobileDemoTargetIds.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace tessaly::test;

// Drives the tab bar with mouse events, calls from other threads and demo targets. The width is
// split into four equal cells with a circle of 36 centred in each: at 200 wide a cell is 50, so
// the first circle starts at (50 - 36) / 2 = 7. Presses are measured against these circles, while
// the hit areas are child components that mark the places for demo targets. A new selection calls
// onTabSelected; choosing the current tab again does not.
TEST(MobileTabBar, CirclesAndHitAreasFollowTheSize)
{
    MobileTabBarComponent bar;
    bar.setBounds(0, 0, 200, 60);
    const float circleX[] = {7.0f, 57.0f, 107.0f, 157.0f};
    const int hitX[] = {8, 58, 106, 156};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(bar.getTabCircle(i), juce::Rectangle<float>(circleX[i], 12.0f, 36.0f, 36.0f)) << i;
        EXPECT_EQ(bar.getHitArea(i).getBounds(), juce::Rectangle<int>(hitX[i], 12, 36, 36)) << i;
        // Both start as true, so the check fails if the call leaves them untouched.
        bool self = true, children = true;
        bar.getHitArea(i).getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self || children) << "anchors take no clicks";
    }

    bar.setBounds(0, 0, 3, 3); // narrower than the inset frame: nothing fails
    // With no room to share out, the first and last anchors land on the same spot.
    EXPECT_EQ(bar.getHitArea(0).getPosition(), bar.getHitArea(3).getPosition());
}

TEST(MobileTabBar, PressesSelectOnceAndOnlyInsideACircle)
{
    MobileTabBarComponent bar;
    bar.setBounds(0, 0, 200, 60); // never painted: presses still meet the circles
    std::vector<int> told;
    bar.onTabSelected = [&told](MobileTabBarComponent::Tab tab) { told.push_back(tab); };

    struct Case
    {
        juce::Point<float> at;
        int selected;
        size_t calls;
    };
    // The cases build on each other: calls is the running total. A circle counts with its whole
    // bounding square, left and top edges included, right and bottom not. (107, 12) is the corner
    // of the Search square, and 143 = 107 + 36 is already outside it.
    const Case cases[] = {
        {{60.0f, 30.0f}, 1, 1},  // inside Library
        {{60.0f, 30.0f}, 1, 1},  // re-selection calls nothing
        {{50.0f, 30.0f}, 1, 1},  // between Home and Library
        {{143.0f, 30.0f}, 1, 1}, // right edge of Search is exclusive
        {{107.0f, 12.0f}, 2, 2}, // top-left edge is inclusive
        {{190.0f, 40.0f}, 3, 3},
    };
    for (const auto& c : cases)
    {
        bar.mouseDown(mouseAt(bar, c.at));
        EXPECT_EQ(bar.getSelectedTab(), c.selected) << c.at.toString();
        EXPECT_EQ(told.size(), c.calls) << c.at.toString();
    }

    // Cells are now 100 wide and Home's circle spans 32 to 68, so the point that used to hit
    // Library selects Home.
    bar.setBounds(0, 0, 400, 60); // after a resize the press meets the new circles
    bar.mouseDown(mouseAt(bar, {60.0f, 30.0f}));
    EXPECT_EQ(bar.getSelectedTab(), MobileTabBarComponent::Home);
}

TEST(MobileTabBar, HoverSetsTheTooltipAndRepaintsOncePerEntry)
{
    MobileTabBarComponent bar;
    bar.setBounds(0, 0, 200, 60);
    bar.mouseMove(mouseAt(bar, {20.0f, 30.0f}));
    // Still inside Home's circle, 7 to 43, so this move must not cause a second repaint.
    bar.mouseMove(mouseAt(bar, {25.0f, 31.0f}));
    EXPECT_EQ(bar.getHoverRepaints(), 1);
    EXPECT_EQ(bar.getTooltip(), "Home");
    bar.mouseMove(mouseAt(bar, {170.0f, 30.0f}));
    EXPECT_EQ(bar.getTooltip(), "Sound");
    bar.mouseExit(mouseAt(bar, {0.0f, 0.0f}));
    EXPECT_EQ(bar.getHoveredTab(), -1);
    EXPECT_TRUE(bar.getTooltip().isEmpty());
}

TEST(MobileTabBar, SelectionFromAnotherThreadArrivesOnceAndNotAfterTheBarIsGone)
{
    auto bar = std::make_unique<MobileTabBarComponent>();
    int calls = 0;
    bar->onTabSelected = [&calls](MobileTabBarComponent::Tab) { ++calls; };
    std::thread([&bar] { bar->setSelectedTab(MobileTabBarComponent::Search); }).join();
    EXPECT_EQ(calls, 0) << "posted, not run on the calling thread";
    pumpUntil([&] { return calls > 0; }, 1000);
    // Leaves time for a duplicate delivery, which would raise the count to 2.
    pumpFor(20);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(bar->getSelectedTab(), MobileTabBarComponent::Search);

    std::thread([&bar] { bar->setSelectedTab(MobileTabBarComponent::Sound); }).join();
    // Deleted before any message runs, so the selection of Sound is still queued at this point.
    bar.reset();
    pumpFor(20); // the posted call finds the bar gone
    EXPECT_EQ(calls, 1);
}

TEST(MobileTabBar, DemoTargetsSelectTheirTabs)
{
    TargetRegistry registry(nullptr);
    MobileTabBarComponent bar;
    bar.setBounds(0, 0, 200, 60);
    bar.registerDemoTargets(registry);
    // The Library target points at the anchor, which takes no clicks itself; triggering a target
    // selects the tab without a mouse event.
    EXPECT_EQ(registry.getComponent(MobileDemoTargetIds::Button::tabLibrary), &bar.getHitArea(1));
    EXPECT_TRUE(registry.trigger(MobileDemoTargetIds::Button::tabHearing));
    EXPECT_EQ(bar.getSelectedTab(), MobileTabBarComponent::Sound);
}

TEST(MobileTabBar, SelectedTabIsPaintedPink)
{
    MobileTabBarComponent bar;
    bar.setBounds(0, 0, 200, 60);
    bar.setSelectedTab(MobileTabBarComponent::Library);
    const auto image = render(bar);
    // Sampled 4 in from the disc's left edge at mid height, and at the same place in Home's disc,
    // so the two pixels differ by selection and not by position.
    const auto selected = image.getPixelAt(57 + 4, 30); // inside the Library disc, left of the icon
    const auto plain = image.getPixelAt(7 + 4, 30);
    EXPECT_NE(selected, plain);
    EXPECT_GT(selected.getRed(), plain.getRed());
}
} // namespace
