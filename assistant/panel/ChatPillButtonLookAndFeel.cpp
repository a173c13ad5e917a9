/*
 * Draws the usual dialog pill and, for a toggled button, lays a second pill over it.
 */
#include "assistant/panel/ChatPillButtonLookAndFeel.h"

#include <algorithm>
#include <cmath>

void ChatPillButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                     const juce::Colour& backgroundColour, bool, bool)
{
    // Both mouse flags are passed on as false, so hovering and pressing do not reach the base
    // drawing.
    DialogPillButtonLookAndFeel::drawButtonBackground(g, button, backgroundColour, false, false);
    if (!button.getToggleState())
        return;

    auto on = button.findColour(juce::TextButton::buttonOnColourId);
    // An opaque on-colour drops from alpha 255 to 153 here.
    if (!button.isEnabled()) // false also when a parent is disabled
        on = on.withAlpha((juce::uint8) std::min((int) std::lround(on.getAlpha() * 0.6), 255));
    const float w = std::max((float) button.getWidth() - 3.0f, 0.0f);
    const float h = std::max((float) button.getHeight() - 3.0f, 0.0f);
    g.setColour(on);
    // A 28 px high button gets an inner pill 25 px high with a corner of 12.5, so its ends are
    // full half circles.
    g.fillRoundedRectangle(1.5f, 1.5f, w, h, h * 0.5f);
}
