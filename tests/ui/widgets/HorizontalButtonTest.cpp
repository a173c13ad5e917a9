#include "tests/support/RestingBeatCheck.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/TextFit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace tessaly::test;
namespace TC = TemplateConstantsV2;

juce::Image paintButton(HorizontalButton& button, bool over, bool down = false)
{
    return paintInto(button.getWidth(), button.getHeight(),
                     [&](juce::Graphics& g) { button.paintButton(g, over, down); });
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
    EXPECT_NEAR(button.getRipplePhase(), 12.0f / 13.0f, 1.0e-4f);
    EXPECT_EQ(button.getTimerInterval(), 60);
    button.timerCallback(); // the 13th tick ends the pulse
    EXPECT_EQ(button.getRipplePhase(), 0.0f);
    EXPECT_EQ(button.getRipplePauseTicks(), 32);
    EXPECT_EQ(button.getTimerInterval(), 32 * 60); // the pause passes in one callback
    button.timerCallback();
    EXPECT_EQ(button.getRipplePhase(), 0.0f);
    EXPECT_EQ(button.getTimerInterval(), 60);
    button.timerCallback();
    EXPECT_NEAR(button.getRipplePhase(), 1.0f / 13.0f, 1.0e-6f);

    for (int tick = 0; tick < 6; ++tick)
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
TEST(HorizontalButton, FittingFontSizeShrinksToAFloorBeforeEliding)
{
    const juce::String text = "ERNEUT SPEICHERN";
    const auto widthAt = [&](float size) { return juce::Font(size, juce::Font::bold).getStringWidthFloat(text); };
    struct Case
    {
        float size, roomShare, expected; // expected < 0: shrunk to fit, between the floor and the size
    };
    // The floor is the kit's (TextFit::floorScale, 0.8 of the size).
    for (const auto& c : {Case{14.0f, 1.0f, 14.0f}, Case{14.0f, 2.0f, 14.0f}, Case{14.0f, 0.9f, -1.0f},
                          Case{14.0f, 0.82f, -1.0f}, Case{14.0f, 0.76f, 11.2f}, Case{14.0f, 0.6f, 11.2f},
                          Case{12.0f, 0.6f, 9.6f}, Case{10.0f, 0.9f, -1.0f}, Case{16.0f, 0.0f, 12.8f}})
    {
        SCOPED_TRACE(juce::String(c.size) + " at " + juce::String(c.roomShare));
        const float room = c.roomShare * widthAt(c.size);
        const float fitted = HorizontalButton::fittingFontSize(text, room, c.size);
        if (c.expected > 0.0f)
        {
            EXPECT_FLOAT_EQ(fitted, c.expected);
            continue;
        }
        EXPECT_LE(widthAt(fitted), room);
        EXPECT_GE(fitted, HorizontalButton::smallestFontSize(c.size));
        EXPECT_NEAR(fitted, c.size * c.roomShare, 0.2f); // no smaller than it has to be
    }
    EXPECT_FLOAT_EQ(HorizontalButton::fittingFontSize({}, 0.0f, 14.0f), 14.0f);
    EXPECT_FLOAT_EQ(HorizontalButton::smallestFontSize(20.0f), 16.0f);
}

TEST(HorizontalButton, TooWideTextsTakeTheFitRuleInsideTheOutlineInEveryLook)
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
    // A pill 24 high holds one line: a text too wide shrinks whole down to the kit's floor, and
    // only a far too wide one is shortened there.
    for (const auto look : {Plain, Badge, Icon, Underline})
    {
        SCOPED_TRACE((int) look);
        HorizontalButton button(text);
        if (look == Badge)
            button.setBadgeStyle(true, true, true);
        if (look == Icon)
            button.setMainIconFromSvg(svg);
        button.underlineIndicator = look == Underline;
        const int height = look == Underline ? 30 : 24;
        button.setSize(200, height);
        const int taken = 200 - (int) button.getTextRoom(); // what the look keeps from the width
        const auto sizeFor = [&](float roomShare) {
            button.setSize((int) std::ceil(roomShare * wanted) + taken, height);
        };
        const auto shownWidth = [&] {
            return juce::Font(button.getShownFontSize(), juce::Font::bold).getStringWidthFloat(text);
        };

        sizeFor(1.0f);
        EXPECT_FLOAT_EQ(button.getShownFontSize(), 14.0f);

        sizeFor(0.85f); // too wide: drawn whole in a smaller font
        EXPECT_LT(button.getShownFontSize(), 14.0f);
        EXPECT_GE(button.getShownFontSize(), 11.2f);
        EXPECT_LE(shownWidth(), button.getTextRoom() + 0.01f);

        sizeFor(0.5f); // far too wide: the floor, shortened
        EXPECT_FLOAT_EQ(button.getShownFontSize(), 11.2f);
        EXPECT_GT(shownWidth(), button.getTextRoom());
        if (look == Icon)
        {
            // The shortened text keeps to its room, so the whole group fits and the icon starts
            // inside the pill instead of being pushed out of it.
            EXPECT_EQ(paintButton(button, false).getPixelAt(10, 12), TC::Button::TEXT_NORMAL);
        }
    }

    // A pill that holds two lines at the floor size gives a phrase one line cannot hold its second
    // line, whole.
    HorizontalButton tall(text);
    tall.setSize((int) std::ceil(0.6f * wanted) + 40, 44);
    EXPECT_GE(tall.getShownFontSize(), 11.2f);
    const auto lines = TextFit::layout(text, juce::Font(14.0f, juce::Font::bold), tall.getTextRoom(), 44.0f - 7.2f, 2);
    EXPECT_EQ(lines.lines.size(), 2);
    EXPECT_FALSE(lines.cut);
}

// The label's ink keeps off the pill's outline in every case of the fit rule: every pixel the text
// changes lies inside the outline's stroke.
TEST(HorizontalButton, ItsTextNeverReachesItsOutline)
{
    struct Case
    {
        const char* text;
        int width, height;
    };
    for (const auto& c : {Case{"CHECK FOR UPDATES", 150, 28}, Case{"RECHERCHER DES MISES \xc3\x80 JOUR", 150, 28},
                          Case{"SE CONNECTER", 80, 22}, Case{"RECHERCHER DES MISES \xc3\x80 JOUR", 150, 44},
                          Case{"EINSTELLUNGEN", 60, 40}})
    {
        const auto text = juce::String::fromUTF8(c.text);
        SCOPED_TRACE(text + " in " + juce::String(c.width) + "x" + juce::String(c.height));
        HorizontalButton labelled(text), blank("");
        for (auto* b : {&labelled, &blank})
            b->setSize(c.width, c.height);
        const auto withText = paintButton(labelled, false), without = paintButton(blank, false);
        // Inside the stroke: the pill (drawn 0.7 px in) less its 1.4 px outline.
        const auto inner = juce::Rectangle<float>(0.0f, 0.0f, (float) c.width, (float) c.height).reduced(0.7f + 1.4f);
        juce::Path inside;
        inside.addRoundedRectangle(inner, inner.getHeight() * 0.5f);
        int changed = 0, outside = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (withText.getPixelAt(x, y) != without.getPixelAt(x, y))
                {
                    ++changed;
                    outside += inside.contains((float) x + 0.5f, (float) y + 0.5f) ? 0 : 1;
                }
        EXPECT_GT(changed, 20);
        EXPECT_EQ(outside, 0);
    }
}
} // namespace

namespace
{
// At the width it asks for, a button shows its text (the wider of a toggle's two) whole at its own
// size in every look; narrower by a few pixels, it has to shrink it.
TEST(HorizontalButton, AtTheWidthItAsksForItsTextReadsWholeAtItsOwnSize)
{
    const juce::String svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                             "<rect x=\"2\" y=\"2\" width=\"20\" height=\"20\" fill=\"#FFFFFF\"/></svg>";
    struct Case
    {
        const char *off, *on;
        int height;
        bool icon, underline;
    };
    for (const auto& c :
         {Case{"\xd0\x9f\xd0\x9e\xd0\x9a\xd0\x90\xd0\x97\xd0\x90\xd0\xa2\xd0\xac", "HIDE", 34, false, false},
          Case{"SHOW", "\xd0\xa1\xd0\x9a\xd0\xa0\xd0\xab\xd0\xa2\xd0\xac \xd0\x92\xd0\xa1\xd0\x81", 22, false, false},
          Case{"Pular", "Pular", 24, true, false}, Case{"UMBENENNEN", "UMBENENNEN", 30, false, true}})
    {
        HorizontalButton button(juce::String::fromUTF8(c.off));
        button.setStateTexts(juce::String::fromUTF8(c.off), juce::String::fromUTF8(c.on));
        if (c.icon)
        {
            button.setMainIconFromSvg(svg);
            button.showTextWithIcon = true;
        }
        button.underlineIndicator = c.underline;
        const int width = button.getWidthToShowWhole(c.height);
        for (const bool on : {false, true})
        {
            button.setToggleState(on, juce::dontSendNotification);
            button.updateButtonText();
            SCOPED_TRACE(button.getButtonText() + " at " + juce::String(c.height));
            button.setSize(width, c.height);
            EXPECT_FLOAT_EQ(button.getShownFontSize(), button.getFontSize());
            const juce::Font font(button.getFontSize(), juce::Font::bold);
            const auto other = juce::String::fromUTF8(on ? c.off : c.on);
            if (font.getStringWidthFloat(button.getButtonText()) >= font.getStringWidthFloat(other))
            {
                button.setSize(width - 4, c.height);
                EXPECT_LT(button.getShownFontSize(), button.getFontSize());
            }
        }
    }
}
} // namespace
