/*
 * Shows a titled sheet of text cells on a glass card inside a full-area overlay. cardBounds drives
 * all of it: layout, shadow, border and the test for a dismissing click read the same rectangle.
 * The owner sets it through setCardBounds and writes texts through setCellText; layout and text do
 * not depend on each other's order.
 */
#include "desktop/player/PlayerFileInfoPanel.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "desktop/player/OverlayCardLook.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

PlayerFileInfoPanel::PlayerFileInfoPanel()
{
    setInterceptsMouseClicks(true, true);
    OverlayCardLook::configureGlass(glassCard, *this);
    addAndMakeVisible(glassCard);

    titleLabel.setText(LocaleManager::getInstance().getString("playerfileinfo_title"), juce::dontSendNotification);
    titleLabel.setFont(titleFont);
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    titleLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(titleLabel);
    for (auto& cell : cellLabels)
    {
        cell.setFont(cellFont);
        cell.setJustificationType(juce::Justification::centredLeft);
        // Long texts are squeezed to 60 % of their width before they are cut.
        cell.setMinimumHorizontalScale(0.6f);
        cell.setInterceptsMouseClicks(false, false);
        addAndMakeVisible(cell);
    }
    // The label colours are set only there, so a new sheet needs this call too.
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
    // numCells is the count, not a cell, so it is turned away as well.
    if (cell >= 0 && cell < numCells)
        cellLabels[(size_t) cell].setText(text, juce::dontSendNotification);
}

void PlayerFileInfoPanel::layoutSheet()
{
    const int x = cardBounds.getX();
    const int y = cardBounds.getY();
    const int w = cardBounds.getWidth();
    const int h = cardBounds.getHeight();
    // An empty card leaves the labels at their earlier bounds.
    if (w <= 0 || h <= 0)
        return;
    // A 300 x 200 card has 276 x 176 px inside; the title takes 18 and the gap 6, so each row gets
    // 152 / 5 = 30 px and each column 138. Cell 7 then starts at x + 150, y + 126.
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
    // cardBounds is in this component's coordinates, so the click is converted to them first.
    if (OverlayCardLook::dismisses(cardBounds, e.getEventRelativeTo(this).getPosition()) && onDismissRequested)
        onDismissRequested();
}

void PlayerFileInfoPanel::paint(juce::Graphics& g)
{
    OverlayCardLook::paintShadow(g, cardBounds);
}

void PlayerFileInfoPanel::paintOverChildren(juce::Graphics& g)
{
    OverlayCardLook::paintBorder(g, cardBounds);
}

void PlayerFileInfoPanel::resized()
{
    layoutSheet();
}

void PlayerFileInfoPanel::refreshThemeColours()
{
    OverlayCardLook::retintGlass(glassCard);
    if (titleLabel.findColour(juce::Label::textColourId) != TC::Text::PRIMARY)
        titleLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    for (auto& cell : cellLabels)
        cell.setColour(juce::Label::textColourId, TC::Text::SECONDARY);
    repaint();
}
