#include "tests/support/RestingBeatCheck.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/HorizontalButton.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;
namespace TC = TemplateConstantsV2;

juce::Image paintButton(HorizontalButton& button, bool over, bool down = false)
{
    return paintInto(button.getWidth(), button.getHeight(), [&](juce::Graphics& g) { button.paintButton(g, over, down); });
}

TEST(HorizontalButton, StateTextsFollowTheTextOperationsNotClicks)
{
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
    reorder.setToggleState(false, juce::sendNotificationSync);
    EXPECT_EQ(reorder.getButtonText(), "Reorder");
    EXPECT_EQ(clicks, 1);

    // A click toggles the state and leaves the text until a text operation runs.
    reorder.triggerClick();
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
    EXPECT_NEAR(disabledHovered.getPixelAt(20, 20).getAlpha(), 128, 1);
}

TEST(HorizontalButton, UnderlinePillUsesTheFullHeightWhenTooLow)
{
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
        EXPECT_EQ(image.getPixelAt(50, height - 1), TC::CorePalette::ACCENT_PINK);

        tab.setSelected(false);
        EXPECT_NE(paintButton(tab, false).getPixelAt(50, height - 1), TC::CorePalette::ACCENT_PINK);
    }
}

TEST(HorizontalButton, RippleRunsFiftyTicksThenPausesAndHidesWhileOn)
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

    for (int tick = 1; tick < 50; ++tick)
        button.timerCallback();
    EXPECT_NEAR(button.getRipplePhase(), 0.98f, 1.0e-4f);
    button.timerCallback(); // the 50th tick ends the pulse
    EXPECT_EQ(button.getRipplePhase(), 0.0f);
    EXPECT_EQ(button.getRipplePauseTicks(), 120);
    EXPECT_EQ(button.getTimerInterval(), 120 * 16); // the pause passes in one callback
    button.timerCallback();
    EXPECT_EQ(button.getRipplePhase(), 0.0f);
    EXPECT_EQ(button.getTimerInterval(), 16);
    button.timerCallback();
    EXPECT_NEAR(button.getRipplePhase(), 0.02f, 1.0e-6f);

    for (int tick = 0; tick < 24; ++tick)
        button.timerCallback(); // mid-pulse
    HorizontalButton plain("Start");
    plain.setSize(160, 40);
    EXPECT_FALSE(sameImage(paintButton(button, false), paintButton(plain, false)));
    button.setSelected(true);
    plain.setSelected(true);
    EXPECT_TRUE(sameImage(paintButton(button, false), paintButton(plain, false)));
    EXPECT_TRUE(button.isTimerRunning()); // the timer keeps running while on, slowly
    button.timerCallback();
    EXPECT_EQ(button.getRipplePhase(), 0.0f);
    EXPECT_TRUE(restsOnTheBeat(button));

    // Off screen it waits at its start, looking on the resting beat.
    button.setSelected(false);
    button.timerCallback();
    button.timerCallback();
    EXPECT_GT(button.getRipplePhase(), 0.0f);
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
    EXPECT_LE(iconAlone.getWidth(), 17); // min(0.64 h, fontSize + 2) = 16

    button.setMainIconFromSvg("not svg");
    EXPECT_FALSE(button.hasIcon());

    HorizontalButton badge("NEW");
    badge.setBadgeStyle(true, true, true);
    EXPECT_FALSE(badge.getClickingTogglesState());
    bool self = true, children = true;
    badge.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    badge.setSize(1, 20);
    EXPECT_TRUE(sameImage(paintButton(badge, false), juce::Image(juce::Image::ARGB, 1, 20, true)));
    badge.setSize(60, 20);
    EXPECT_FALSE(sameImage(paintButton(badge, false), juce::Image(juce::Image::ARGB, 60, 20, true)));
}
} // namespace
