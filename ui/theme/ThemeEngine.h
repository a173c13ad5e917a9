#pragma once

#include "ui/theme/ThemePalette.h"
#include "ui/theme/ThemeRecipe.h"
#include "ui/theme/ThemeSeeds.h"

// The colour arithmetic of the theme. Everything works in juce::Colour's HSB model (brightness =
// largest channel / 255, saturation = (largest - smallest) / largest) and builds colours back
// with its Colour (hue, saturation, brightness, alpha) constructor. All functions are pure.

namespace Theme::ThemeEngine
{
/** The 22 palette colours of a seed set (the pastel amount applied first). */
ThemePalette buildPalette(const ThemeSeeds& seeds);
} // namespace Theme::ThemeEngine

namespace Theme::Detail
{
/** Softens the seed colours of a dark theme towards pastel by `pastelAmount`; a light background
    or an amount of 0 returns the seeds unchanged. Amounts and flag are kept. */
ThemeSeeds applyPastelAmount(const ThemeSeeds& seeds);

/** Moves the recipe's base colour onto its slot's seed: the brightness distance and saturation
    ratio to the slot's default seed are kept, the hue lands 40 % of the base's hue distance away
    from the seed's hue, and the base's alpha is carried over. Default seeds return the base. */
juce::Colour deriveColour(const ThemeSeeds& adjustedSeeds, const ThemeRecipe& recipe);

/** The panel-backing tone: a positive amount desaturates and lifts the colour, a negative one
    saturates and darkens it (amount clamped to -1..1); the result takes `alpha`. */
juce::Colour sunlight(juce::Colour colour, float amount, juce::uint8 alpha);

/** White on dark colours, the light theme's ink (FF030408) on light ones. */
juce::Colour contrastText(juce::Colour background) noexcept;

/** Colour (h, s, v) with s and v clamped to 0..1. */
juce::Colour fromHsb(float hue, float saturation, float brightness, juce::uint8 alpha = 0xff) noexcept;
} // namespace Theme::Detail
