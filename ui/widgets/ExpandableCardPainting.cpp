/*
 * Paints a card's fill, outline and chevron in that order, with every shade made from the primary
 * colour by changing its alpha.
 */
#include "ui/widgets/ExpandableCardPainting.h"

namespace ExpandableCardPainting
{
void paint(juce::Graphics& g, juce::Rectangle<float> card, juce::Colour primary, bool hover, bool expanded)
{
    g.setColour(primary.withAlpha(static_cast<juce::uint8>(hover ? 0x16 : 0x0d)));
    g.fillRoundedRectangle(card, 10.0f);
    g.setColour(primary.withAlpha(static_cast<juce::uint8>(expanded ? 0x38 : 0x24)));
    g.drawRoundedRectangle(card, 10.0f, 1.0f);

    // These points do not follow the card's position, so the caller's origin must be the card's
    // top left. Both shapes are centred on (16, 20), so the chevron turns in place.
    juce::Path chevron;
    if (expanded)
    {
        chevron.startNewSubPath(12.5f, 18.25f);
        chevron.lineTo(16.0f, 21.75f);
        chevron.lineTo(19.5f, 18.25f);
    }
    else
    {
        chevron.startNewSubPath(14.25f, 16.5f);
        chevron.lineTo(17.75f, 20.0f);
        chevron.lineTo(14.25f, 23.5f);
    }
    g.setColour(primary.withAlpha(static_cast<juce::uint8>(0xb2)));
    g.strokePath(chevron, juce::PathStrokeType(1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace ExpandableCardPainting
