/*
 * Draws a rounded strip with a title and a chevron and reports clicks through onClick. The setters
 * and the hover handlers change one flag each and then call updateTitleColour, which picks the
 * colour from all three flags and repaints. A click doesn't change the expanded flag here: the
 * owner has to call setExpanded in response.
 */
#include "onboarding/demonstration/ListenCompareHeader.h"

#include "common/TemplateConstantsV2.h"

namespace TC = TemplateConstantsV2;

ListenCompareHeader::ListenCompareHeader()
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    updateTitleColour();
}

void ListenCompareHeader::setTitle(const juce::String& text)
{
    title = text;
    repaint();
}

void ListenCompareHeader::setExpanded(bool shouldBeExpanded)
{
    expanded = shouldBeExpanded;
    updateTitleColour();
}

void ListenCompareHeader::setInteractive(bool shouldBeInteractive)
{
    interactive = shouldBeInteractive;
    setMouseCursor(interactive ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    updateTitleColour();
}

// The order of the tests matters: a header that isn't interactive keeps the 50 colour even while
// hovered or expanded.
void ListenCompareHeader::updateTitleColour()
{
    if (!interactive)
        titleColour = TC::Onboarding::TEXT_PRIMARY_50;
    else if (hovered || expanded)
        titleColour = TC::Onboarding::TEXT_PRIMARY;
    else
        titleColour = TC::Onboarding::TEXT_PRIMARY_80;
    repaint();
}

void ListenCompareHeader::mouseEnter(const juce::MouseEvent&)
{
    hovered = true;
    updateTitleColour();
}

void ListenCompareHeader::mouseExit(const juce::MouseEvent&)
{
    hovered = false;
    updateTitleColour();
}

void ListenCompareHeader::mouseUp(const juce::MouseEvent& e)
{
    // The release must land inside the strip, so dragging off before letting go cancels the click.
    if (interactive && getLocalBounds().contains(e.getPosition()) && onClick)
        onClick();
}

void ListenCompareHeader::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(TC::Onboarding::WHITE_OVERLAY_08);
    g.fillRoundedRectangle(bounds, juce::jmin(10.0f, bounds.getHeight() / 2.0f));
    g.setColour(TC::Onboarding::WHITE_OVERLAY_15);
    g.drawRoundedRectangle(bounds.reduced(0.5f), juce::jmin(10.0f, bounds.getHeight() / 2.0f), 1.0f);

    g.setColour(titleColour);
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    // At a width of 300 the text runs from 14 to 262, while the chevron spans 273 to 283, so a
    // long title is cut short before reaching it.
    g.drawText(title, getLocalBounds().reduced(14, 0).withTrimmedRight(24), juce::Justification::centredLeft, true);

    // The chevron: down while folded, up while open.
    const float cx = bounds.getRight() - 22.0f, cy = bounds.getCentreY(), r = 5.0f;
    juce::Path chevron;
    // y grows downwards, so with dir 1 the ends lie at cy - 2.5 and the tip at cy + 2.5, which
    // points down; -1 mirrors it.
    const float dir = expanded ? -1.0f : 1.0f;
    chevron.startNewSubPath(cx - r, cy - dir * r / 2.0f);
    chevron.lineTo(cx, cy + dir * r / 2.0f);
    chevron.lineTo(cx + r, cy - dir * r / 2.0f);
    g.strokePath(chevron, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
