#pragma once

#include "common/TemplateConstantsV2Default.h"
#include "ui/theme/ThemeRecipe.h"

namespace Theme
{
/** The eight values a theme is made from: four seed colours and four amounts. The defaults are
    the build-time palette, and each default colour is also the reference colour of its slot when
    other colours are derived from a seed. */
struct ThemeSeeds
{
    juce::Colour backgroundBase = TemplateConstantsV2Default::CorePalette::DARK_BG;
    juce::Colour panelTint = TemplateConstantsV2Default::MasterTint::BACKGROUND_COLOR_1;
    juce::Colour accentPrimary = TemplateConstantsV2Default::CorePalette::ACCENT_PINK;
    juce::Colour accentSecondary = TemplateConstantsV2Default::CorePalette::ACCENT_PURPLE;
    float pastelAmount = 0.0f;          // 0..1 where used
    float sunlightBasePastel = 0.0f;    // -1..1 where used
    float sunlightStackedPastel = 0.0f; // -1..1 where used
    bool sunlightPanelBacking = false;

    /** The seed colour of a slot (an out-of-range index reads the background). */
    juce::Colour colourOf(int seedIndex) const noexcept;

    /** Equal colours in all 32 bits, amounts within 0.0001 of each other, equal flags. */
    bool isEquivalentTo(const ThemeSeeds& other) const noexcept;

    /** The default seeds exactly: default colours, every amount below 0.0001 in magnitude, flag
        off. */
    bool isDefault() const noexcept;
};

/** A colour is light when its HSB brightness (largest channel / 255) is above one half. */
bool isLightSeed(juce::Colour colour) noexcept;
} // namespace Theme
