/*
 * Checks an icon button that is either an on/off toggle or, given several state icons, steps
 * through numbered states. Looks are compared by painting buttons straight into images and testing
 * for equal or differing pixels. Pulse steps come from calling the timer callback by hand, which
 * keeps the phase exact, while clicks travel through the message loop and have to be pumped for.
 * The fixture supplies three state icons; the other tests build their own buttons.
 */
#include "tests/support/RestingBeatCheck.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

juce::String squareSvg(int size)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><rect x=\"2\" y=\"2\" width=\""
           + juce::String(size) + "\" height=\"" + juce::String(size) + "\" fill=\"#FFFFFF\"/></svg>";
}

// The image takes the button's current size, so setSize has to come first. Hover and press are
// plain arguments, which keeps two renders comparable.
juce::Image paintButton(ToggleIconButtonComponent& button, bool over = false, bool down = false)
{
    return paintInto(button.getWidth(), button.getHeight(),
                     [&](juce::Graphics& g) { button.paintButton(g, over, down); });
}

struct MultiState : ::testing::Test
{
    MultiState()
    {
        button.setSize(40, 40);
        button.setMultiStateIcons({squareSvg(8), squareSvg(12), squareSvg(16)});
        button.onMultiStateChanged = [this](int s) { calls.push_back(s); };
    }
    ToggleIconButtonComponent button;
    std::vector<int> calls;
};

TEST_F(MultiState, SetMultiStateClampsAndOnlySendNotificationCallsBack)
{
    ASSERT_TRUE(button.isMultiStateEnabled());
    EXPECT_FALSE(button.getClickingTogglesState());

    // The rows leave states 2, 0, 1, 2, 0, so each row without a callback really changes the
    // index. With three icons 7 clamps to 2 and -1 to 0.
    const struct
    {
        int index;
        juce::NotificationType notification;
        int expected;
        bool calledBack;
    } cases[] = {{7, juce::sendNotification, 2, true},
                 {-1, juce::sendNotification, 0, true},
                 {1, juce::sendNotificationAsync, 1, false},
                 {2, juce::sendNotificationSync, 2, false},
                 {0, juce::dontSendNotification, 0, false}};
    for (const auto& c : cases)
    {
        calls.clear();
        button.setMultiState(c.index, c.notification);
        EXPECT_EQ(button.getMultiStateIndex(), c.expected) << c.index;
        EXPECT_EQ(button.getToggleState(), c.expected > 0);
        EXPECT_EQ(calls.size(), c.calledBack ? 1u : 0u) << c.index;
    }
    // The rows run without a turn of the message loop, so a callback posted by the
    // sendNotificationAsync row would reach calls only now.
    pumpFor(20);
    EXPECT_TRUE(calls.empty()); // nothing arrives later either
}

TEST_F(MultiState, AClickOnTheLastStateWrapsToStateZero)
{
    button.setMultiState(2, juce::dontSendNotification);
    // -1 is no valid state, so the final 0 proves that onClick ran.
    int seenInOnClick = -1;
    button.onClick = [&] { seenInOnClick = button.getMultiStateIndex(); };
    button.triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, std::vector<int>{0});
    EXPECT_EQ(button.getMultiStateIndex(), 0);
    EXPECT_FALSE(button.getToggleState());
    EXPECT_EQ(seenInOnClick, 0); // onClick already sees the new state
}

TEST(ToggleIconButtonComponent, IconSettersKeepOrRebuildTheDrawable)
{
    ToggleIconButtonComponent button;
    EXPECT_EQ(button.getName(), "PowerToggle");
    ASSERT_NE(button.getIcon(), nullptr); // the power symbol

    // Only the address is compared: an unchanged pointer shows that the drawable was kept.
    const auto* power = button.getIcon();
    button.setIconFromSvg(ToggleIconButtonComponent::powerIconSvg());
    EXPECT_EQ(button.getIcon(), power); // same text: not rebuilt
    button.setIconFromSvg({});
    EXPECT_EQ(button.getIcon(), power); // empty text keeps what is shown
    button.setIconFromSvg(squareSvg(10));
    EXPECT_NE(button.getIcon(), nullptr);

    // One state icon does not enter multi-state mode: clicks still toggle.
    button.setMultiStateIcons({squareSvg(10)});
    EXPECT_FALSE(button.isMultiStateEnabled());
    // In multi-state mode index 1 would switch the toggle state on; here the call leaves it off.
    button.setMultiState(1, juce::sendNotification);
    EXPECT_FALSE(button.getToggleState());
    button.triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return button.getToggleState(); }));

    button.setIconFromSvg("<not svg");
    EXPECT_EQ(button.getIcon(), nullptr);
}

TEST(ToggleIconButtonComponent, PulseSweepsSixtyTicksPausesThirtyAndHidesWhileOn)
{
    ToggleIconButtonComponent button;
    button.setSize(80, 40);
    button.setPulseActive(true);
    EXPECT_TRUE(button.isTimerRunning());
    // 59 of 60 ticks give a phase of about 0.983, just above the limit; the 60th wraps it to 0 and
    // starts the pause.
    for (int tick = 1; tick < 60; ++tick)
        button.timerCallback();
    EXPECT_GT(button.getPulsePhase(), 0.98f);
    button.timerCallback();
    EXPECT_EQ(button.getPulsePhase(), 0.0f);
    EXPECT_EQ(button.getPulsePauseTicks(), 30);
    EXPECT_EQ(button.getTimerInterval(), 30 * 16); // the pause passes in one callback
    // A single 480 ms interval stood for all 30 pause ticks, so this callback ends the pause
    // without moving the phase.
    button.timerCallback();
    EXPECT_EQ(button.getPulsePhase(), 0.0f);
    EXPECT_EQ(button.getTimerInterval(), 16);
    for (int tick = 0; tick < 48; ++tick)
        button.timerCallback(); // phase 0.8: a ring wider than the button is high

    // Same size and state but no pulse, so the ring is the only difference between the images.
    ToggleIconButtonComponent still;
    still.setSize(80, 40);
    const auto ring = differenceBounds(paintButton(still), paintButton(button));
    ASSERT_FALSE(ring.isEmpty());
    EXPECT_GT(ring.getWidth(), ring.getHeight()); // the radius follows the width only
    button.setToggleState(true, juce::dontSendNotification);
    still.setToggleState(true, juce::dontSendNotification);
    // No callback has run since phase 0.8, so it is the painting that hides the ring while on, not
    // a reset phase.
    EXPECT_TRUE(sameImage(paintButton(still), paintButton(button)));
    button.timerCallback(); // while on the sweep waits at its start and the timer slows down
    EXPECT_EQ(button.getPulsePhase(), 0.0f);
    EXPECT_TRUE(restsOnTheBeat(button));

    button.setPulseActive(false);
    EXPECT_FALSE(button.isTimerRunning());
    EXPECT_EQ(button.getPulsePhase(), 0.0f);
}

TEST(ToggleIconButtonComponent, EveryStylePaintsItsOwnLookAndUnknownStylesPaintLikeZero)
{
    std::vector<juce::Image> off, on;
    for (int style = 0; style <= 7; ++style)
    {
        // A fresh button per style keeps one style's state out of the next image.
        ToggleIconButtonComponent button;
        button.setSize(44, 44);
        button.setStyle(style);
        off.push_back(paintButton(button));
        button.setToggleState(true, juce::dontSendNotification);
        on.push_back(paintButton(button));
    }
    // Off and idle, the toggle disc and the plain disc look alike; on, only the toggle disc fills.
    for (int a = 0; a <= 6; ++a)
        for (int b = a + 1; b <= 6; ++b)
        {
            EXPECT_FALSE(sameImage(on[(size_t) a], on[(size_t) b])) << "on: " << a << " and " << b;
            // The expected value is true for the pair 0 and 5 alone; the other 20 pairs must
            // differ.
            EXPECT_EQ(sameImage(off[(size_t) a], off[(size_t) b]), a == 0 && b == 5) << "off: " << a << " and " << b;
        }
    for (const int style : {ToggleIconButtonComponent::ToggleDisc, ToggleIconButtonComponent::GlassDisc,
                            ToggleIconButtonComponent::AccentDisc})
        EXPECT_FALSE(sameImage(off[(size_t) style], on[(size_t) style])) << "style " << style << " shows no on look";
    EXPECT_TRUE(sameImage(off[7], off[0]));
    EXPECT_TRUE(sameImage(on[7], on[0]));
}

TEST(ToggleIconButtonComponent, TextsReplaceTheIconExceptInIconOnlyStyles)
{
    ToggleIconButtonComponent button;
    button.setSize(44, 44);
    const auto withIcon = paintButton(button);
    // The button is off and its own text is empty, yet a text for the on state is enough to drop
    // the icon.
    button.setStateTexts({}, "2");
    const auto offBlank = paintButton(button);
    EXPECT_FALSE(sameImage(withIcon, offBlank)); // the icon is gone, nothing in its place
    // A new icon that leaves the image unchanged proves that no icon is drawn.
    button.setIconFromSvg(squareSvg(4));
    EXPECT_TRUE(sameImage(offBlank, paintButton(button)));
    button.setToggleState(true, juce::dontSendNotification);
    button.setStateTexts({}, {});
    const auto onIcon = paintButton(button);
    button.setStateTexts({}, "2");
    EXPECT_FALSE(sameImage(onIcon, paintButton(button)));

    // The button is still on with "2" set, so a style that drew texts would change once they are
    // cleared.
    button.setStyle(ToggleIconButtonComponent::BareIcon);
    const auto bareWithText = paintButton(button);
    button.setStateTexts({}, {});
    EXPECT_TRUE(sameImage(bareWithText, paintButton(button)));
}
} // namespace
