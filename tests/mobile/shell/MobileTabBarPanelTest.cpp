// The tab bar row: its inset, its targets and what a target press on the selected tab does.

#include "mobile/MobileTabBarPanel.h"
#include "tests/mobile/shell/MobileShellTestSupport.h"

#include "common/MobileDemoTargetIds.h"

using namespace tessaly::test;

namespace
{
using TabBarRowTest = ShellRig;
}

TEST_F(TabBarRowTest, InsetClampsAndTargetsFollowTheLastPanel)
{
    MobileTabBarPanel panel;
    const struct
    {
        int w, h;
        juce::Rectangle<int> bar;
    } cases[] = {{390, 66, {16, 8, 358, 50}}, {20, 10, {16, 8, 0, 0}}};
    // The bar is inset by 16 at the sides and 8 above and below: 390 - 32 = 358 and 66 - 16 = 50.
    // At 20 by 10 the same sums give -12 and -6, which are held at 0.
    for (const auto& c : cases)
    {
        panel.setSize(c.w, c.h);
        EXPECT_EQ(panel.getTabBar().getBounds(), c.bar) << c.w << "x" << c.h;
    }
    EXPECT_FALSE(panel.paintsSurface()) << "no fill and no border";

    int told = 0;
    panel.getTabBar().onTabSelected = [&](MobileTabBarComponent::Tab) { ++told; };
    panel.registerDemoTargets(registry);
    // The target acts like a tap by the user: it selects the tab and reports it once. The bar must
    // start on another tab, since pressing the selected one reports nothing.
    ASSERT_TRUE(registry.trigger(MobileDemoTargetIds::Button::tabLibrary));
    EXPECT_EQ(panel.getTabBar().getSelectedTab(), MobileTabBarComponent::Library);
    EXPECT_EQ(told, 1);
    registry.trigger(MobileDemoTargetIds::Button::tabLibrary);
    EXPECT_EQ(told, 1) << "the selected tab again calls nothing";

    // Both panels register under the same ids and the later one takes them over. A press then
    // reaches `second` alone, and the first panel keeps the Library tab it had.
    MobileTabBarPanel second;
    second.registerDemoTargets(registry);
    EXPECT_EQ(registry.getComponent(MobileDemoTargetIds::Panel::tabBar), &second);
    registry.trigger(MobileDemoTargetIds::Button::tabHearing);
    EXPECT_EQ(second.getTabBar().getSelectedTab(), MobileTabBarComponent::Sound);
    EXPECT_EQ(panel.getTabBar().getSelectedTab(), MobileTabBarComponent::Library);
}
