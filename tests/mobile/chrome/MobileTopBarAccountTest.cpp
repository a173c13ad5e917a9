// The account top bar: layouts with and without the back arrow, one shared pill text size, the
// badge and the bell's tooltip, and targets that follow the back option.

#include "chrome/MobileTopBarAccountComponent.h"

#include "common/MobileDemoTargetIds.h"
#include "tests/mobile/chrome/MobileChromeTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

// Checks the account bar's layout, its shared text size and badge, and the demo targets it offers.
// The row runs from 3 to W - 3 with gaps of 4; the bell takes 36 at the right and the two pills
// share the rest equally. The back arrow, when shown, takes 36 + 4 from that share: the pills go
// from 155 to 135. The option also decides whether back targets are registered, so it must be set
// before registerDemoTargets runs.
TEST(MobileTopBarAccount, LayoutWithAndWithoutBack)
{
    ChromeTree texts;
    MobileTopBarAccountComponent bar;
    struct Case
    {
        bool back;
        int width;
        juce::Rectangle<int> backBounds, account, settings, bell;
    };
    // At a width of 5 nothing fits: pills and bell drop to zero width instead of going negative,
    // while the gap still moves the second pill to 7.
    const Case cases[] = {
        {false, 360, {}, {3, 9, 155, 30}, {162, 9, 155, 30}, {321, 6, 36, 36}},
        {true, 360, {3, 6, 36, 36}, {43, 9, 135, 30}, {182, 9, 135, 30}, {321, 6, 36, 36}},
        {false, 5, {}, {3, 9, 0, 30}, {7, 9, 0, 30}, {3, 6, 0, 36}},
    };
    for (const auto& c : cases)
    {
        bar.setShowBackButton(c.back);
        bar.setBounds(0, 0, c.width, 48);
        // The first two cases share one size, for which setBounds lays nothing out, so the layout
        // is asked for directly.
        bar.resized();
        EXPECT_EQ(bar.backButton->getBounds(), c.backBounds) << c.back << c.width;
        EXPECT_EQ(bar.accountPill->getBounds(), c.account) << c.back << c.width;
        EXPECT_EQ(bar.settingsPill->getBounds(), c.settings) << c.back << c.width;
        EXPECT_EQ(bar.inboxBell->getBounds(), c.bell) << c.back << c.width;
        EXPECT_EQ(bar.backButton->isVisible(), c.back);
        // In the narrow case the bell has no width and ends at 3, so the rule holds only where
        // there is room.
        if (c.width > 100)
        {
            EXPECT_EQ(bar.inboxBell->getRight(), c.width - 3) << "the bell ends at W - 3";
        }
    }
}

TEST(MobileTopBarAccount, PillsShareOneTextSizeAndTheBadgeShowsNinePlus)
{
    ChromeTree texts;
    MobileTopBarAccountComponent bar;
    bar.setBounds(0, 0, 120, 48); // narrow: the pills must shrink
    const float size = bar.accountPill->getFontSize();
    EXPECT_EQ(size, bar.settingsPill->getFontSize());
    EXPECT_GE(size, 9.0f);
    // Doubling a half-point size gives a whole number: 9.5 passes as 19, 9.3 would fail as 18.6.
    EXPECT_EQ(std::floor(size * 2.0f), size * 2.0f) << "half-point steps";

    bar.setInboxUnreadCount(12, false);
    EXPECT_TRUE(bar.inboxBell->getTooltip().contains("12")) << "the full count in the tooltip";
    bar.setBounds(0, 0, 360, 48);
    const auto image = render(bar);
    // A point in the badge at the bell's top right: 6 in from its right edge and 1 below its top,
    // so (351, 7) at this width.
    const auto badge = image.getPixelAt(bar.inboxBell->getRight() - 6, bar.inboxBell->getY() + 1);
    // Both colours are made opaque first, so the comparison covers red, green and blue but not
    // transparency.
    EXPECT_EQ(badge.withAlpha((juce::uint8) 0xFF), TemplateConstantsV2::Status::INFO.withAlpha((juce::uint8) 0xFF));
}

TEST(MobileTopBarAccount, TargetsFollowTheBackOption)
{
    ChromeTree texts;
    MobileTopBarAccountComponent bar;
    bar.setBounds(0, 0, 360, 48);
    int backs = 0, inbox = 0;
    bar.onBackClicked = [&backs] { ++backs; };
    bar.onInboxClicked = [&inbox] { ++inbox; };

    // Filled while the arrow is hidden; a second registry is used later, so nothing registered
    // here can satisfy the checks there.
    TargetRegistry without(nullptr);
    bar.registerDemoTargets(without);
    EXPECT_FALSE(without.hasTarget(MobileDemoTargetIds::Button::topBarBack));
    EXPECT_TRUE(without.hasTarget(MobileDemoTargetIds::Button::settings));
    EXPECT_TRUE(without.trigger(MobileDemoTargetIds::Button::mobileInboxBell));
    EXPECT_EQ(inbox, 1);

    bar.setShowBackButton(true);
    TargetRegistry with(nullptr);
    bar.registerDemoTargets(with);
    EXPECT_TRUE(with.trigger(MobileDemoTargetIds::Button::topBarBack));
    // Two target ids lead to the same callback, so both triggers add to one count; the click on
    // the button below makes it 3.
    EXPECT_TRUE(with.trigger(MobileDemoTargetIds::Button::accountDrawerBack));
    EXPECT_EQ(backs, 2);
    click(*bar.backButton);
    EXPECT_EQ(backs, 3);

    bar.onBackClicked = nullptr; // an empty callback does nothing
    click(*bar.backButton);
    EXPECT_EQ(backs, 3);
}
} // namespace
