#pragma once

#include "ui/theme/ThemePassRule.h"

#include <span>

namespace Theme::Passes
{
/** Runs pass rows for one seed set: each row's rule is evaluated once, on the message thread,
    and written to all of the row's constants. Nothing is allocated. */
class PassRunner
{
public:
    PassRunner(const ThemeSeeds& rawSeeds, const ThemePalette& palette);

    /** Writes the rows in order. `themedPanel` is what an onboarding-ramp marker row (and the
        ramp's own panel row) runs with. */
    void run(std::span<const PassRow> rows, bool themedPanel) const;

private:
    juce::Colour evaluate(const Rule& rule, bool themedPanel) const;
    juce::Colour surface(float step) const noexcept;
    juce::Colour tint(float step) const noexcept;
    juce::Colour mix(float surfaceStep, float tintStep, float t) const noexcept;
    juce::Colour accent(SeedSlot slot, float brightness) const noexcept;

    const ThemeSeeds& raw;
    const ThemeSeeds adjusted;
    const ThemePalette& palette;
    float hB = 0.0f, sB = 0.0f, vB = 0.0f; // raw background seed
    float hP = 0.0f, sP = 0.0f, vP = 0.0f; // raw panel tint
};
} // namespace Theme::Passes
