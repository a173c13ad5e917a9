#pragma once
// The look the player panel's floating cards share (the output-volume popup and the file-information
// sheet): a full-area overlay that catches clicks outside its card, the card as blurred glass with
// an even shadow and a four-stop gradient border drawn over the content.

#include <juce_gui_basics/juce_gui_basics.h>

class FrostedGlassCard;

namespace OverlayCardLook
{
constexpr float cornerSize = 15.0f;

/** The glass settings of an overlay's card: blur 16, corner 15, the transparent button tint, no
    border, fallback fill, noise or glow of its own; the overlay is hidden while the glass captures.
    The glass takes no clicks. */
void configureGlass(FrostedGlassCard& glass, juce::Component& overlay);
/** The glass's tint again for the current theme (drops its cached surface). */
void retintGlass(FrostedGlassCard& glass);
/** A click at this point (overlay coordinates) dismisses: it lies outside the card. */
bool dismisses(juce::Rectangle<int> card, juce::Point<int> point);
/** The shadow around the card; nothing for a card narrower or lower than 1 px. */
void paintShadow(juce::Graphics& g, juce::Rectangle<int> card);
/** The gradient border along the card, half a pixel inside; nothing for an empty card. */
void paintBorder(juce::Graphics& g, juce::Rectangle<int> card);
} // namespace OverlayCardLook
