/*
 * Shows two stacked lines of text in a rounded panel and reports a click through onClick. The
 * mouse handlers and setActive() record flags and ask for a repaint; getHighlightStrength() turns
 * those flags into one number, and paintContent() scales the alpha of the gradient by it. Text and
 * colours go into the labels only when they differ from what is already there, so repeated calls
 * with the same values leave the labels alone.
 */
#include "player/library/PlayerFileInfoSummaryButton.h"

#include "common/LocaleForms.h"
#include "common/LocaleManager.h"
#include "ui/theme/ThemeContrast.h"

#include <algorithm>
#include <cmath>

namespace TC = TemplateConstantsV2;

std::array<juce::String, 2> PlayerFileInfoSummaryButton::linesWithNoFile()
{
    return {LocaleManager::getInstance().getString("player_summary_no_file"),
            LocaleForms::withUnit("--", LocaleForms::Unit::kilohertz)};
}

PlayerFileInfoSummaryButton::PlayerFileInfoSummaryButton()
{
    borderThickness = 1.4f;
    line1Label.setFont(line1Font);
    line2Label.setFont(line2Font);
    for (auto* label : {&line1Label, &line2Label})
    {
        label->setJustificationType(juce::Justification::centredLeft);
        label->setMinimumHorizontalScale(0.7f);
        // The labels cover most of the button, so they let the mouse through; otherwise they would
        // receive the hover and the clicks in its place.
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
    }
    refreshThemeColours();
}

void PlayerFileInfoSummaryButton::setLines(const juce::String& line1, const juce::String& line2)
{
    if (line1 != line1Text)
    {
        line1Text = line1;
        line1Label.setText(line1, juce::dontSendNotification);
    }
    if (line2 != line2Text)
    {
        line2Text = line2;
        line2Label.setText(line2, juce::dontSendNotification);
    }
}

void PlayerFileInfoSummaryButton::setActive(bool isActive)
{
    if (isActive == active)
        return;
    active = isActive;
    repaint();
}

float PlayerFileInfoSummaryButton::getHighlightStrength() const noexcept
{
    // Active is tested first, so pressing an active button leaves it at 0.32 instead of raising it
    // to 0.38.
    if (active)
        return 0.32f;
    if (pressed)
        return 0.38f;
    return hovered ? 0.18f : 0.0f;
}

void PlayerFileInfoSummaryButton::mouseEnter(const juce::MouseEvent&)
{
    if (hovered)
        return;
    hovered = true;
    repaint();
}

void PlayerFileInfoSummaryButton::mouseExit(const juce::MouseEvent&)
{
    if (!hovered && !pressed)
        return;
    hovered = false;
    pressed = false;
    repaint();
}

void PlayerFileInfoSummaryButton::mouseDown(const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void PlayerFileInfoSummaryButton::mouseUp(const juce::MouseEvent& e)
{
    const bool wasPressed = pressed;
    pressed = false;
    repaint();
    // The release counts only for x from 0 to width - 1 and y from 0 to height - 1, so dragging
    // off the button before letting go calls nothing.
    const auto p = e.getEventRelativeTo(this).getPosition();
    if (wasPressed && p.x >= 0 && p.y >= 0 && p.x < getWidth() && p.y < getHeight() && onClick)
        onClick();
}

void PlayerFileInfoSummaryButton::resized()
{
    // At 120 by 33 each line is 100 wide, and the remaining height of 27 splits into 13 and 14:
    // the odd pixel goes to the second line.
    const int w = std::max(getWidth() - 20, 0);
    const int h = std::max(getHeight() - 6, 0);
    line1Label.setBounds(10, 3, w, h / 2);
    line2Label.setBounds(10, 3 + h / 2, w, h - h / 2);
}

void PlayerFileInfoSummaryButton::paintContent(juce::Graphics& g)
{
    const float strength = getHighlightStrength();
    if (strength <= 0.0f)
        return;
    const auto scaled = [strength](juce::Colour c) {
        // An opaque colour at strength 0.18 gets alpha 46 (255 * 0.18 = 45.9, rounded). The cap
        // keeps the cast to eight bits from wrapping.
        return c.withAlpha((juce::uint8) std::min(255, (int) std::lround(c.getAlpha() * strength)));
    };
    const juce::Rectangle<float> area{1.5f, 1.5f, (float) std::max(getWidth() - 3, 0),
                                      (float) std::max(getHeight() - 3, 0)};
    g.setGradientFill(juce::ColourGradient(scaled(TC::AudioPlayer::TRACK_PROGRESS_FILL_1), area.getTopLeft(),
                                           scaled(TC::AudioPlayer::TRACK_PROGRESS_FILL_2), area.getBottomRight(),
                                           false));
    // Half the shorter side gives fully rounded ends, up to a radius of 15.
    g.fillRoundedRectangle(area, std::min(std::min(area.getWidth(), area.getHeight()) * 0.5f, 15.0f));
}

void PlayerFileInfoSummaryButton::refreshThemeColours()
{
    // The accent, moved as far as it must to read on the theme's surfaces and on the lit gradient over them.
    const auto accentText =
        Theme::readableOnFill(Theme::readableOnFill(Theme::readableText(TC::CorePalette::ACCENT_PINK),
                                                    TC::AudioPlayer::TRACK_PROGRESS_FILL_1),
                              TC::AudioPlayer::TRACK_PROGRESS_FILL_2);
    if (line1Label.findColour(juce::Label::textColourId) != accentText)
        line1Label.setColour(juce::Label::textColourId, accentText);
    if (line2Label.findColour(juce::Label::textColourId) != TC::Text::SECONDARY)
        line2Label.setColour(juce::Label::textColourId, TC::Text::SECONDARY);
    repaint();
}
