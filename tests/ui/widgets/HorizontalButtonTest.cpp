/*
 * Exercises one button widget by setting its state, painting it into off-screen images and
 * comparing pixels, whole images or the bounds of what differs. Paint tests pass the hover flag
 * straight to the paint call, so they need no mouse. The ripple test calls the timer callback by
 * hand and reads phase, pause and interval after each step, so every check there depends on the
 * ticks before it. The last two tests cover text that is too wide, first the font-size rule alone,
 * then that rule as the button applies it in each look.
 */
#include "tests/support/RestingBeatCheck.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/HorizontalButton.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace tessaly::test;
namespace TC = TemplateConstantsV2;

// The image takes its dimensions from the button, so a test must size the button before calling
// this.
juce::Image paintButton(HorizontalButton& button, bool over, bool down = false)
{
    return paintInto(button.getWidth(), button.getHeight(),
                     [&](juce::Graphics& g) { button.paintButton(g, over, down); });
}

TEST(HorizontalButton, StateTextsFollowTheTextOperationsNotClicks)
{
    // With equal texts for both states, neither way of changing the state may alter what is shown.
    HorizontalButton same("Save");
    same.setStateTexts("Save", "Save");
    same.setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(same.getButtonText(), "Save");
    same.setSelected(false);
    EXPECT_EQ(same.getButtonText(), "Save");

    HorizontalButton reorder("Reorder");
    reorder.setStateTexts("Reorder", "Done");
    int clicks = 0;
    reorder.onClick = [&] { ++clicks; };
    reorder.setSelected(true);
    EXPECT_EQ(reorder.getButtonText(), "Done");
    EXPECT_TRUE(reorder.isSelected());
    EXPECT_EQ(clicks, 0); // setSelected never notifies
    // The synchronous notification runs onClick before the call returns, so the count can be
    // checked without pumping messages.
    reorder.setToggleState(false, juce::sendNotificationSync);
    EXPECT_EQ(reorder.getButtonText(), "Reorder");
    EXPECT_EQ(clicks, 1);

    // A click toggles the state and leaves the text until a text operation runs.
    reorder.triggerClick();
    // triggerClick posts the click as a message, so the toggle state changes only once the message
    // loop has run.
    ASSERT_TRUE(pumpUntil([&] { return reorder.getToggleState(); }));
    EXPECT_EQ(reorder.getButtonText(), "Reorder");
    reorder.updateButtonText();
    EXPECT_EQ(reorder.getButtonText(), "Done");
}

TEST(HorizontalButton, DisabledPaintsAtHalfOpacityWithoutHover)
{
    HorizontalButton button("Go");
    button.setSize(120, 40);
    const auto hovered = paintButton(button, true);
    EXPECT_EQ(hovered.getPixelAt(20, 20).getAlpha(), 255);
    EXPECT_FALSE(sameImage(hovered, paintButton(button, false))); // the hover fill shows

    button.setEnabled(false);
    const auto disabledHovered = paintButton(button, true);
    EXPECT_TRUE(sameImage(disabledHovered, paintButton(button, false)));
    // Half of 255 is 127.5, hence 128 with a tolerance of 1 for rounding.
    EXPECT_NEAR(disabledHovered.getPixelAt(20, 20).getAlpha(), 128, 1);
}

TEST(HorizontalButton, UnderlinePillUsesTheFullHeightWhenTooLow)
{
    // Height 7 would leave a 1 px pill, so the full height is used and row 3 is filled. Height 8
    // leaves 2 px, too little to reach row 3. Height 30 leaves 24 px, which covers it.
    for (const auto& [height, pillCoversMiddle] : {std::pair{7, true}, std::pair{8, false}, std::pair{30, true}})
    {
        SCOPED_TRACE(height);
        HorizontalButton tab("Songs");
        tab.underlineIndicator = true;
        tab.setSize(100, height);
        tab.setSelected(true);
        const auto image = paintButton(tab, false);
        // The pill is max(h - 6, 0) high unless that leaves 1 px or less.
        EXPECT_EQ(image.getPixelAt(50, 3).getAlpha() > 0, pillCoversMiddle);
        // The underline occupies the bottom row in the accent colour, and only the selected state
        // may show it there.
        EXPECT_EQ(image.getPixelAt(50, height - 1), TC::CorePalette::ACCENT_PINK);

        tab.setSelected(false);
        EXPECT_NE(paintButton(tab, false).getPixelAt(50, height - 1), TC::CorePalette::ACCENT_PINK);
    }
}

TEST(HorizontalButton, RippleRunsThirteenTicksThenPausesAndHidesWhileOn)
{
    // The ripple runs only on screen.
    juce::Component window;
    window.setBounds(40, 40, 200, 80);
    window.addToDesktop(0);
    window.setVisible(true);
    HorizontalButton button("Start");
    button.setSize(160, 40);
    window.addAndMakeVisible(button);
    button.setRippleEnabled(true);
    EXPECT_TRUE(button.isTimerRunning());

    // A 0.78 s sweep in 60 ms steps, then a 1.92 s pause.
    for (int tick = 1; tick < 13; ++tick)
        button.timerCallback();
    // The loop starts at 1 and so makes 12 calls, stopping one step short of the end of the sweep.
    EXPECT_NEAR(button.getRipplePhase(), 12.0f / 13.0f, 1.0e-4f);
    EXPECT_EQ(button.getTimerInterval(), 60);
    button.timerCallback(); // the 13th tick ends the pulse
    EXPECT_EQ(button.getRipplePhase(), 0.0f);
    EXPECT_EQ(button.getRipplePauseTicks(), 32);
    EXPECT_EQ(button.getTimerInterval(), 32 * 60); // the pause passes in one callback
    // The callback that ends the pause only restores the 60 ms interval. The phase stays at 0 here
    // and first moves on the following callback, to 1/13.
    button.timerCallback();
    EXPECT_EQ(button.getRipplePhase(), 0.0f);
    EXPECT_EQ(button.getTimerInterval(), 60);
    button.timerCallback();
    EXPECT_NEAR(button.getRipplePhase(), 1.0f / 13.0f, 1.0e-6f);

    for (int tick = 0; tick < 6; ++tick)
        button.timerCallback(); // mid-pulse
    // A button that never had the ripple enabled serves as the reference: the two images must
    // differ in mid-pulse and match once both are selected.
    HorizontalButton plain("Start");
    plain.setSize(160, 40);
    EXPECT_FALSE(sameImage(paintButton(button, false), paintButton(plain, false)));
    button.setSelected(true);
    plain.setSelected(true);
    EXPECT_TRUE(sameImage(paintButton(button, false), paintButton(plain, false)));
    EXPECT_TRUE(button.isTimerRunning()); // the timer keeps running while on, slowly
    // Selecting hides the ripple at once, but it is this next callback that must bring the phase
    // back to 0.
    button.timerCallback();
    EXPECT_EQ(button.getRipplePhase(), 0.0f);
    EXPECT_TRUE(restsOnTheBeat(button));

    // Off screen it waits at its start, looking on the resting beat.
    button.setSelected(false);
    button.timerCallback();
    button.timerCallback();
    EXPECT_GT(button.getRipplePhase(), 0.0f);
    // Hiding the parent is enough: the button's own visible flag stays set, yet it is no longer
    // showing on screen.
    window.setVisible(false);
    button.timerCallback();
    EXPECT_EQ(button.getRipplePhase(), 0.0f);
    EXPECT_TRUE(restsOnTheBeat(button));

    button.setRippleEnabled(false);
    EXPECT_FALSE(button.isTimerRunning());
    EXPECT_EQ(button.getRipplePhase(), 0.0f);
    window.removeFromDesktop();
}

TEST(HorizontalButton, IconAndTextAreCentredAsOneGroupAndTinyBadgesPaintNothing)
{
    const juce::String svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                             "<rect x=\"2\" y=\"2\" width=\"20\" height=\"20\" fill=\"#FFFFFF\"/></svg>";
    HorizontalButton blank("");
    blank.setSize(160, 40);
    // A button of the same size without text is the baseline, so the difference bounds enclose
    // just the icon and text pixels.
    const auto empty = paintButton(blank, false);

    HorizontalButton button("Play");
    button.setSize(160, 40);
    const auto textAlone = differenceBounds(empty, paintButton(button, false));
    button.setMainIconFromSvg(svg);
    ASSERT_TRUE(button.hasIcon());
    const auto group = differenceBounds(empty, paintButton(button, false));
    EXPECT_NEAR(group.getCentreX(), 80, 2);
    EXPECT_GT(group.getWidth(), textAlone.getWidth() + 10);
    EXPECT_GT(group.getRight(), textAlone.getRight()); // the text moved right of the icon

    button.showTextWithIcon = false;
    const auto iconAlone = differenceBounds(empty, paintButton(button, false));
    EXPECT_NEAR(iconAlone.getCentreX(), 80, 1);
    // At height 40 and font size 14 the limits are 0.64 * 40 = 25.6 and 14 + 2 = 16. The smaller
    // one wins, and 1 px is allowed for soft edges.
    EXPECT_LE(iconAlone.getWidth(), 17); // min(0.64 h, fontSize + 2) = 16

    // Text that does not parse as SVG must also clear the icon set earlier, not leave it in place.
    button.setMainIconFromSvg("not svg");
    EXPECT_FALSE(button.hasIcon());

    HorizontalButton badge("NEW");
    badge.setBadgeStyle(true, true, true);
    EXPECT_FALSE(badge.getClickingTogglesState());
    // Both flags start as true, so the false values below can only come from the call.
    bool self = true, children = true;
    badge.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    badge.setSize(1, 20);
    // The reference image is created cleared, so equality means that the 1 px badge left every
    // pixel transparent.
    EXPECT_TRUE(sameImage(paintButton(badge, false), juce::Image(juce::Image::ARGB, 1, 20, true)));
    badge.setSize(60, 20);
    EXPECT_FALSE(sameImage(paintButton(badge, false), juce::Image(juce::Image::ARGB, 60, 20, true)));
}
// The expected floors fit three quarters of the wanted size, but at least 10 and never above the
// wanted size: 14 gives 10.5, 12 gives 10 instead of 9, and 9 stays 9.
TEST(HorizontalButton, FittingFontSizeShrinksToAFloorBeforeEliding)
{
    const juce::String text = "ERNEUT SPEICHERN";
    const auto widthAt = [&](float size) { return juce::Font(size, juce::Font::bold).getStringWidthFloat(text); };
    struct Case
    {
        float size, roomShare, expected; // expected < 0: shrunk to fit, between the floor and the size
    };
    for (const auto& c : {Case{14.0f, 1.0f, 14.0f}, Case{14.0f, 2.0f, 14.0f}, Case{14.0f, 0.9f, -1.0f},
                          Case{14.0f, 0.76f, -1.0f}, Case{14.0f, 0.6f, 10.5f}, Case{12.0f, 0.6f, 10.0f},
                          Case{10.0f, 0.9f, 10.0f}, Case{9.0f, 0.5f, 9.0f}, Case{16.0f, 0.0f, 12.0f}})
    {
        SCOPED_TRACE(juce::String(c.size) + " at " + juce::String(c.roomShare));
        // The room is a share of the text's width at the wanted size. A share of 0.6 at size 14
        // would need about 8.4, so the result stops at the floor of 10.5.
        const float room = c.roomShare * widthAt(c.size);
        const float fitted = HorizontalButton::fittingFontSize(text, room, c.size);
        if (c.expected > 0.0f)
        {
            EXPECT_FLOAT_EQ(fitted, c.expected);
            continue;
        }
        EXPECT_LE(widthAt(fitted), room);
        EXPECT_GE(fitted, HorizontalButton::smallestFontSize(c.size));
        // Text width grows almost in proportion to font size, so a share of 0.9 at size 14 should
        // give about 12.6.
        EXPECT_NEAR(fitted, c.size * c.roomShare, 0.2f); // no smaller than it has to be
    }
    // Empty text needs no room, so it keeps the full size even when the room is 0.
    EXPECT_FLOAT_EQ(HorizontalButton::fittingFontSize({}, 0.0f, 14.0f), 14.0f);
    EXPECT_FLOAT_EQ(HorizontalButton::smallestFontSize(20.0f), 15.0f);
}

TEST(HorizontalButton, TooWideTextsShrinkWholeInEveryLookAndOnlyFarTooWideOnesElide)
{
    const juce::String svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                             "<rect x=\"2\" y=\"2\" width=\"20\" height=\"20\" fill=\"#FFFFFF\"/></svg>";
    const juce::String text = "PRESET EXPORTIEREN";
    const float wanted = juce::Font(14.0f, juce::Font::bold).getStringWidthFloat(text);

    enum Look
    {
        Plain,
        Badge,
        Icon,
        Underline
    };
    for (const auto look : {Plain, Badge, Icon, Underline})
    {
        // The trace prints the look as its position in the enum, 0 for Plain to 3 for Underline.
        SCOPED_TRACE((int) look);
        HorizontalButton button(text);
        if (look == Badge)
            button.setBadgeStyle(true, true, true);
        if (look == Icon)
            button.setMainIconFromSvg(svg);
        button.underlineIndicator = look == Underline;
        button.setSize(200, 36);
        // This must follow the style, icon and underline settings, since each look may leave a
        // different room. Truncating the room rounds the taken part up, so sizeFor gives at least
        // the share asked for, provided the taken part does not depend on the width.
        const int taken = 200 - (int) button.getTextRoom(); // what the look keeps from the width
        const auto sizeFor = [&](float roomShare) { button.setSize((int) std::ceil(roomShare * wanted) + taken, 36); };
        const auto shownWidth = [&] {
            return juce::Font(button.getShownFontSize(), juce::Font::bold).getStringWidthFloat(text);
        };

        sizeFor(1.0f);
        EXPECT_FLOAT_EQ(button.getShownFontSize(), 14.0f);

        // A share of 0.8 calls for about 14 * 0.8 = 11.2, which is still above the 10.5 floor.
        sizeFor(0.8f); // 1 / 0.8 too wide: drawn whole in a smaller font
        EXPECT_LT(button.getShownFontSize(), 14.0f);
        EXPECT_GE(button.getShownFontSize(), 10.5f);
        EXPECT_LE(shownWidth(), button.getTextRoom());

        // A share of 0.5 would call for about size 7. At the 10.5 floor the whole text still needs
        // about three quarters of its wanted width, so it has to be shortened.
        sizeFor(0.5f); // far too wide: the smallest size, shortened
        EXPECT_FLOAT_EQ(button.getShownFontSize(), 10.5f);
        EXPECT_GT(shownWidth(), button.getTextRoom());
        if (look == Icon)
        {
            // The shortened text keeps to its room, so the whole group fits and the icon
            // (16 px square) starts at the pill's left edge instead of being pushed out of it.
            EXPECT_EQ(paintButton(button, false).getPixelAt(8, 18), TC::Button::TEXT_NORMAL);
        }
    }
}
} // namespace
