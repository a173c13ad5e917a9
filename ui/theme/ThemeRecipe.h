#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Theme
{
/** The four seed colours of a theme, in the order of ThemeSeeds. */
enum class SeedSlot : int
{
    backgroundBase = 0,
    panelTint = 1,
    accentPrimary = 2,
    accentSecondary = 3
};

/** How one themed colour follows a seed: the build-time colour `base` is moved onto the seed of
    slot `seedIndex` (0 background, 1 panel tint, 2 primary accent, 3 secondary accent; any other
    value counts as the background). */
struct ThemeRecipe
{
    int seedIndex = 0;
    juce::Colour base;
};
} // namespace Theme
