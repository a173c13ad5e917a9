#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Theme
{
/** The text colours of a light theme: ink and its two lighter steps. */
namespace LightText
{
inline constexpr juce::uint32 primary = 0xFF030408u;
inline constexpr juce::uint32 secondary = 0xFF374151u;
inline constexpr juce::uint32 hint = 0xFF4B5563u;
} // namespace LightText

/** The 22 colours derived from the seeds, in this order. The shared colour constants are written
    from them; backgrounds, panels and graphs also read them directly. */
struct ThemePalette
{
    juce::Colour darkBg;            // 0  background
    juce::Colour darkBgRaised;      // 1  background
    juce::Colour darkPurpleBlack;   // 2  background
    juce::Colour backgroundColour1; // 3  panel tint
    juce::Colour darkNavy;          // 4  panel tint
    juce::Colour borderAccent1;     // 5  secondary accent
    juce::Colour borderGray;        // 6  background
    juce::Colour textPrimary;       // 7  dark or light ink
    juce::Colour textSecondary;     // 8
    juce::Colour textHint;          // 9
    juce::Colour accentPink;        // 10 primary accent
    juce::Colour accentPinkBright;  // 11 primary accent
    juce::Colour accentPurple;      // 12 secondary accent
    juce::Colour hoverPurple;       // 13 secondary accent
    juce::Colour purpleMagenta;     // 14 primary accent
    juce::Colour success;           // 15 secondary accent
    juce::Colour warningOrange;     // 16 fixed
    juce::Colour danger;            // 17 fixed
    juce::Colour leftChannel;       // 18 primary accent
    juce::Colour rightChannel;      // 19 secondary accent
    juce::Colour waveformPurple;    // 20 secondary accent
    juce::Colour waveformPink;      // 21 primary accent

    static constexpr int numColours = 22;

    /** The entries in their order (index 0 to 21). */
    static juce::Colour ThemePalette::*const entries[numColours];
};
} // namespace Theme
