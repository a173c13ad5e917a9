/*
 * Looks up seeds by slot number, compares seed sets and classifies a colour as light. The default
 * check compares against a freshly built set, so it shares the tolerance used for any other
 * comparison.
 */
#include "ui/theme/ThemeSeeds.h"

#include <cmath>

namespace Theme
{
namespace
{
constexpr float amountTolerance = 0.0001f;

bool amountsMatch(float a, float b) noexcept
{
    // A NaN amount matches nothing, not even itself, so seeds holding one never compare as
    // equivalent.
    return std::abs(a - b) < amountTolerance;
}
} // namespace

juce::Colour ThemeSeeds::colourOf(int seedIndex) const noexcept
{
    switch (seedIndex)
    {
        case (int) SeedSlot::panelTint: return panelTint;
        case (int) SeedSlot::accentPrimary: return accentPrimary;
        case (int) SeedSlot::accentSecondary: return accentSecondary;
        default: return backgroundBase;
    }
}

bool ThemeSeeds::isEquivalentTo(const ThemeSeeds& other) const noexcept
{
    return backgroundBase.getARGB() == other.backgroundBase.getARGB()
           && panelTint.getARGB() == other.panelTint.getARGB()
           && accentPrimary.getARGB() == other.accentPrimary.getARGB()
           && accentSecondary.getARGB() == other.accentSecondary.getARGB()
           && amountsMatch(pastelAmount, other.pastelAmount)
           && amountsMatch(sunlightBasePastel, other.sunlightBasePastel)
           && amountsMatch(sunlightStackedPastel, other.sunlightStackedPastel)
           && sunlightPanelBacking == other.sunlightPanelBacking;
}

bool ThemeSeeds::isDefault() const noexcept
{
    return isEquivalentTo(ThemeSeeds{});
}

bool isLightSeed(juce::Colour colour) noexcept
{
    // The largest channel alone decides: grey 128 gives 0.502 and is light, 127 gives 0.498 and is
    // not, while pure blue counts as light.
    return colour.getBrightness() > 0.5f;
}
} // namespace Theme
