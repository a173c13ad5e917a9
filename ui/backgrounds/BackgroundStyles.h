#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The panel background styles: the index of the choice parameter "backgroundStyle". */
enum class BackgroundStyle : int
{
    orbs = 0,
    diamonds = 1,
    scanlines = 2,
    starburst = 3,
    aurora = 4,
    matrix = 5,
    rings = 6,
    hexagons = 7,
    stripes = 8,
    bokeh = 9,
    grain = 10,
    orbsB = 11,
    diamondsB = 12,
    scanlinesB = 13,
    starburstB = 14,
    auroraB = 15,
    matrixB = 16,
    ringsB = 17,
    hexagonsB = 18,
    stripesB = 19,
    bokehB = 20,
    spectrum = 21, // "Grain B": the audio-reactive style
    crossfeed = 22,
    tessaly = 23,
    heroRipples = 24,
    heroTerrain = 25,
    heroPulse = 26
};

namespace BackgroundStyles
{
inline constexpr int count = 27;

/** A new background for the style; every animated one is built with the start-paused flag (the
    crossfeed and hero pictures are always still). A value outside 0 to 26 builds style 1. */
std::unique_ptr<juce::Component> create(BackgroundStyle style, bool startPaused);
} // namespace BackgroundStyles
