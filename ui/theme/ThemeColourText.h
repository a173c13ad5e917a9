#pragma once

#include <juce_graphics/juce_graphics.h>

// The colour texts of the theme: how seed colours are written (state tree, theme file, the colour
// rows' hex fields) and which texts are read back as colours.
namespace Theme::Detail
{
/** Reads a CSS-style colour text. Blanks, tabs and line breaks anywhere are ignored; one prefix,
    "#" or else "0x"/"0X", may lead; the rest is six hexadecimal digits (RRGGBB, opaque) or eight
    (RRGGBBAA, alpha last). False, leaving `colour` untouched, for anything else. */
bool parseCssHex(juce::String text, juce::Colour& colour);

/** "#RRGGBB" in upper case; the alpha is not written. */
juce::String seedHexText(juce::Colour colour);
} // namespace Theme::Detail
