/*
 * Lays a glass card with a title line and a two-column grid of text cells over whatever lies
 * behind it. The card's rectangle, handed in through setCardBounds, is the state the rest hangs
 * on: the label layout, the shadow, the border and the test for a press beside the card all read
 * it. Texts arrive separately through setCellText, in any order with the layout. The panel doesn't
 * close itself: a press outside the card is passed to onDismissRequested and the owner decides.
 */
#include "player/panel/PlayerFileInfoPanel.h"

#include "common/TemplateConstantsV2.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

PlayerFileInfoPanel::PlayerFileInfoPanel()
{
    // Takes presses over its whole area, not just the card, so that one beside the card reaches
    // mouseDown; the glass and the labels let theirs through to it as well.
    setInterceptsMouseClicks(true, true);
    auto settings = glassCard.getSettings();
    settings.blurRadius = 16;
    settings.cornerRadius = 15.0f;
    settings.tint = TC::Button::TRANSPARENT_BG;
    settings.borderEnabled = false;
    settings.fallbackFillEnabled = false;
    settings.enhancedEffects = false;
    settings.glowEnabled = false;
    settings.hideDuringCapture = this; // a capture never shows the sheet itself
    glassCard.setSettings(settings);
    glassCard.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(glassCard);

    titleLabel.setFont(titleFont);
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    titleLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(titleLabel);
    for (auto& cell : cellLabels)
    {
        cell.setFont(cellFont);
        cell.setJustificationType(juce::Justification::centredLeft);
        // A long text is squeezed to as little as 60 % of its width before it is cut with an
        // ellipsis.
        cell.setMinimumHorizontalScale(0.6f);
        cell.setInterceptsMouseClicks(false, false);
        addAndMakeVisible(cell);
    }
    refreshThemeColours();
}

PlayerFileInfoPanel::~PlayerFileInfoPanel()
{
    onDismissRequested = nullptr;
}

void PlayerFileInfoPanel::setCardBounds(juce::Rectangle<int> bounds)
{
    cardBounds = bounds;
    glassCard.setBounds(bounds);
    layoutSheet();
    repaint();
}

void PlayerFileInfoPanel::setCellText(Cell cell, const juce::String& text)
{
    // A number outside the cells is ignored, so a cast from a plain int can't write past the
    // labels.
    if (cell >= 0 && cell < numCells)
        cellLabels[(size_t) cell].setText(text, juce::dontSendNotification);
}

// Places the labels in five rows of two inside a 12-px margin. A 312 x 172 card leaves 288 x 148:
// 18 for the title, 6 for the gap, then 124 / 5 = 24 px a row and 144 px a column; the 4 px lost
// in the division stay free at the bottom.
void PlayerFileInfoPanel::layoutSheet()
{
    const int x = cardBounds.getX();
    const int y = cardBounds.getY();
    const int w = cardBounds.getWidth();
    const int h = cardBounds.getHeight();
    // An empty card leaves the labels where they were.
    if (w <= 0 || h <= 0)
        return;
    // A side of 24 px or less would be all margin, so it counts as 0 and no label gets a negative
    // size.
    const int iw = w >= 25 ? w - 24 : 0;
    const int ih = h >= 25 ? h - 24 : 0;
    const int th = std::min(ih, 18);
    titleLabel.setBounds(x + 12, y + 12, iw, th);
    const int g = std::min(ih - th, 6);
    const int ry = y + 12 + th + g;
    const int rh = (ih - th - g) / 5;
    const int cw = iw / 2;
    for (int i = 0; i < numCells; ++i)
        cellLabels[(size_t) i].setBounds(x + 12 + (i % 2) * cw, ry + (i / 2) * rh, cw, rh);
}

void PlayerFileInfoPanel::mouseDown(const juce::MouseEvent& e)
{
    if (cardBounds.contains(e.getEventRelativeTo(this).getPosition()))
        return;
    if (onDismissRequested)
        onDismissRequested();
}

// Draws just the shadow: this runs before the children, so the glass then covers the part under
// the card.
void PlayerFileInfoPanel::paint(juce::Graphics& g)
{
    if (cardBounds.getWidth() < 1 || cardBounds.getHeight() < 1)
        return;
    juce::Path card;
    card.addRoundedRectangle(cardBounds.toFloat(), 15.0f);
    juce::DropShadow(juce::Colours::black.withAlpha((juce::uint8) 0x73), 18, {0, 0}).drawForPath(g, card);
}

// The border has to come after the children, or the glass would cover its inner edge.
void PlayerFileInfoPanel::paintOverChildren(juce::Graphics& g)
{
    if (cardBounds.isEmpty())
        return;
    const auto card = cardBounds.toFloat();
    juce::ColourGradient border(TC::RoundedPanel::BORDER_GRADIENT_1, card.getTopLeft(), TC::RoundedPanel::BORDER_GRADIENT_4,
                                card.getBottomRight(), false);
    border.addColour(0.08, TC::RoundedPanel::BORDER_GRADIENT_2);
    border.addColour(0.87, TC::RoundedPanel::BORDER_GRADIENT_3);
    g.setGradientFill(border);
    const juce::Rectangle<float> line{card.getX() + 0.5f, card.getY() + 0.5f, std::max(card.getWidth() - 1.0f, 0.0f),
                                      std::max(card.getHeight() - 1.0f, 0.0f)};
    g.drawRoundedRectangle(line, 15.0f, 1.4f);
}

void PlayerFileInfoPanel::resized()
{
    layoutSheet();
}

void PlayerFileInfoPanel::refreshThemeColours()
{
    // Starts from the current settings so that the blur, the radius and the capture rule set by
    // the constructor survive the new tint.
    auto settings = glassCard.getSettings();
    settings.tint = TC::Button::TRANSPARENT_BG;
    glassCard.setSettings(settings); // drops the cached surface and repaints
    if (titleLabel.findColour(juce::Label::textColourId) != TC::Text::PRIMARY)
        titleLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    for (auto& cell : cellLabels)
        cell.setColour(juce::Label::textColourId, TC::Text::SECONDARY);
    repaint();
}
