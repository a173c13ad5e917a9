#pragma once

#include "ui/backgrounds/HeroWaveArt.h"
#include "ui/theme/ThemeSeeds.h"

#include <juce_graphics/juce_graphics.h>

namespace HeroBackground
{
/** How a hero picture looks for one theme: its base, glow and logo-mark colours, the wave art,
    and the brightness and lift applied to the wave. A value, copied freely. */
struct Style
{
    Theme::ThemeSeeds seeds; // as stored, before the pastel amount is applied
    juce::Colour baseColour;
    juce::Colour glowColour;
    float glowStrength = 1.0f;
    juce::Colour markColourStart;
    juce::Colour markColourEnd;
    float markAlpha = 0.039215688f; // 10 / 255
    WaveArt waveArt;
    float brightness = 1.0f;
    float waveLift = 0.0f; // 0..1: how far dark wave pixels are lifted towards the base colour
    bool mirrored = false;

    /** The style of these seeds with the default wave. A light theme (perceived brightness of the
        derived base above 0.5) takes the background seed itself as base, brightness 1.0 and the
        primary accent for the glows. */
    static Style fromTheme(const Theme::ThemeSeeds& seeds, bool mirrored, float brightness);

    /** False only when the wave can be shown exactly as embedded: default seeds, brightness 1 and
        no lift. */
    bool waveNeedsRetint() const noexcept;

    /** True when both styles give the same themed wave image (seeds, base colour, wave data,
        brightness and lift); such styles share one image in the cache. */
    bool waveLayerEquals(const Style& other) const noexcept;
};
} // namespace HeroBackground
