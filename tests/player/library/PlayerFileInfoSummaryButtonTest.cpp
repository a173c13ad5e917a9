// The transport card's file summary: clicks only when released inside, the highlight of each state
// (active over hover and press), its line layout down to sizes that leave no room, and its colours.

#include "player/library/PlayerFileInfoSummaryButton.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/theme/FactoryThemes.h"
#include "ui/theme/ThemeContrast.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
// Drives the button with made-up pointer events and setActive calls, then reads back the click
// count, the highlight strength, the bounds, texts and colours of its two labels, and rendered
// pixels. Each step stands for one event, so a case can spell out a pointer's history as a list
// that apply plays in order. The colour test switches the global theme and puts the default back
// before it renders.
enum Step
{
    enter,
    exitButton,
    down,
    upInside,
    upOutside,
    activate,
    deactivate
};

// The positions are meant for the 120 by 34 button of the click test: x 10, 20 and 150 or 200 lie
// inside, inside and beyond the right edge. A button needs its size before a step is applied.
void apply(PlayerFileInfoSummaryButton& button, Step step)
{
    switch (step)
    {
        case enter: button.mouseEnter(mouseAt(button, {10.0f, 10.0f})); break;
        case exitButton: button.mouseExit(mouseAt(button, {200.0f, 10.0f})); break;
        case down: button.mouseDown(mouseAt(button, {10.0f, 10.0f})); break;
        // Ten pixels right of the press and two below it: a click does not need the pointer to
        // stay still.
        case upInside: button.mouseUp(mouseAt(button, {20.0f, 12.0f}, {})); break;
        case upOutside: button.mouseUp(mouseAt(button, {150.0f, 12.0f}, {})); break;
        case activate: button.setActive(true); break;
        case deactivate: button.setActive(false); break;
    }
}
} // namespace

TEST(PlayerFileInfoSummaryButton, ClicksAndHighlightsFollowThePointerAndTheSheet)
{
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        int clicks;
        // The highlight after the last step: 0.38 pressed, 0.32 active, 0.18 hovered, 0 otherwise.
        float strength;
    };
    // Leaving ends the press for good, so "left while pressed" gives no click though its release
    // lies inside. "released outside" still ends at 0.18, because no exit event was sent: the
    // hover ends with the exit, not with where the release lies.
    const std::vector<Case> cases = {
        {"hover", {enter}, 0, 0.18f},
        {"press", {enter, down}, 0, 0.38f},
        {"click", {enter, down, upInside}, 1, 0.18f},
        {"released outside", {enter, down, upOutside}, 0, 0.18f},
        {"left while pressed", {enter, down, exitButton, upInside}, 0, 0.0f},
        {"release without a press", {enter, upInside}, 0, 0.18f},
        {"active while hovered and pressed", {activate, enter, down}, 0, 0.32f},
        {"active alone", {activate}, 0, 0.32f},
        {"sheet closed again", {activate, deactivate}, 0, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new button for each case, so that no hover, press or active state carries over.
        PlayerFileInfoSummaryButton button;
        button.setSize(120, 34);
        int clicks = 0;
        button.onClick = [&] { ++clicks; };
        for (auto step : c.steps)
            apply(button, step);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_FLOAT_EQ(button.getHighlightStrength(), c.strength);
    }
}

TEST(PlayerFileInfoSummaryButton, LinesShareTheInnerHeightAndVanishWhenTooSmall)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> line1, line2;
    };
    // The insets are 10 at each side and 3 above and below. A height of 34 leaves 28, two lines of
    // 14; 35 leaves 29, and the odd pixel goes to the second line. At 19 by 5 the insets need 20
    // by 6, and the lines become empty instead of negative.
    for (const auto& c : std::vector<Case>{{120, 34, {10, 3, 100, 14}, {10, 17, 100, 14}},
                                           {120, 35, {10, 3, 100, 14}, {10, 17, 100, 15}},
                                           {19, 5, {10, 3, 0, 0}, {10, 3, 0, 0}}})
    {
        PlayerFileInfoSummaryButton button;
        button.setSize(c.w, c.h);
        EXPECT_EQ(button.getLine1().getBounds(), c.line1) << c.w << "x" << c.h;
        EXPECT_EQ(button.getLine2().getBounds(), c.line2) << c.w << "x" << c.h;
    }
}

TEST(PlayerFileInfoSummaryButton, ShowsItsLinesAndLightsUpWhileActive)
{
    PlayerFileInfoSummaryButton button;
    button.setSize(120, 34);
    button.setLines("Audio", "-- kHz");
    EXPECT_EQ(button.getLine1().getText(), "Audio");
    EXPECT_EQ(button.getLine2().getText(), "-- kHz");
    button.setLines("Audio", "44.1 kHz");
    EXPECT_EQ(button.getLine1().getText(), "Audio");
    EXPECT_EQ(button.getLine2().getText(), "44.1 kHz");
    // The first line is the accent, moved where it would not read on the theme's surfaces or on
    // the lit gradient over them, in either theme.
    for (const bool light : {false, true})
    {
        SCOPED_TRACE(light ? "light" : "dark");
        if (light)
            Theme::FactoryThemes::applyLightPreview();
        // Comes after the change of theme, so that the label colours are worked out from the theme
        // now in force.
        button.refreshThemeColours();
        const auto line1 = button.getLine1().findColour(juce::Label::textColourId);
        EXPECT_GE(Theme::contrastRatio(line1, TemplateConstantsV2::CorePalette::DARK_BG), 4.5);
        for (const auto lit : {TemplateConstantsV2::AudioPlayer::TRACK_PROGRESS_FILL_1,
                               TemplateConstantsV2::AudioPlayer::TRACK_PROGRESS_FILL_2})
        {
            // The gradient colour is laid over the opaque surface first and the text over that, so
            // the contrast is measured between the colours as they end up on screen.
            const auto ground = TemplateConstantsV2::CorePalette::DARK_BG.withAlpha(1.0f).overlaidWith(lit);
            EXPECT_GE(Theme::contrastRatio(ground.overlaidWith(line1), ground), 4.5);
        }
    }
    // The theme is global: the pixels below and later tests need the default back.
    Theme::FactoryThemes::applyDefault();
    button.refreshThemeColours();

    // The middle of the 120 by 34 button, read twice with only setActive in between.
    const auto idle = render(button).getPixelAt(60, 17);
    button.setActive(true);
    const auto lit = render(button).getPixelAt(60, 17);
    EXPECT_NE(idle, lit) << "the accent gradient lies over the surface";
}
