/*
 * Turns a theme number into a ThemeSeeds value built from a constant table, and passes either the
 * light preview's seeds or default-constructed ones to the ThemeManager singleton. The table is
 * never written, so no state is kept here.
 */
#include "ui/theme/FactoryThemes.h"

#include "ui/theme/ThemeManager.h"

namespace Theme::FactoryThemes
{
namespace
{
// The table fills this by position, so the member order must match its columns; two swapped floats
// would still compile.
struct Row
{
    // Packed as 0xAARRGGBB, so the leading FF makes a colour opaque.
    juce::uint32 backgroundBase, panelTint, accentPrimary, accentSecondary;
    // The base value may be negative: theme 8 has -0.29.
    float pastelAmount, sunlightBasePastel, sunlightStackedPastel;
    bool sunlightPanelBacking;
};

// clang-format off
constexpr Row rows[count] = {
    //  background    panel tint   primary      secondary    pastel  base   stacked backing
    {0xFF0A0A0Au, 0xFF4E198Eu, 0xFFC315FFu, 0xFF511CE3u, 0.0f,   0.0f,  0.0f,   false},
    {0xFF060010u, 0xFF100C2Fu, 0xFFED1D6Bu, 0xFF5337B0u, 0.0f,   0.0f,  0.0f,   false},
    {0xFF0A0F1Au, 0xFF1A2540u, 0xFF2563EBu, 0xFF4F46E5u, 0.0f,   0.0f,  0.0f,   false},
    {0xFF050010u, 0xFF0F0C2Fu, 0xFFEDA11Du, 0xFF291782u, 0.0f,   0.0f,  0.0f,   false},
    {0xFF14192Cu, 0xFF120F0Fu, 0xFF0C4150u, 0xFF006E75u, 0.0f,   0.0f,  0.0f,   false},
    {0xFF1B1630u, 0xFF4A3C8Cu, 0xFFE04DFFu, 0xFFB39DFFu, 0.0f,   0.1f,  0.4f,   true},
    {0xFF06050Du, 0xFF171329u, 0xFF4C63F7u, 0xFF7C5CFFu, 0.65f,  0.0f,  0.0f,   false},
    {0xFFFAFAFAu, 0xFF0E121Du, 0xFF4F7CFFu, 0xFF7C5CFFu, 0.88f, -0.29f, 1.0f,   true},
    {0xFF060010u, 0xFF100C2Fu, 0xFFC315FFu, 0xFF5337B0u, 0.0f,   0.0f,  0.0f,   false},
    {0xFFE4E2EEu, 0xFF4A3A8Au, 0xFFC315FFu, 0xFF5B3FD6u, 0.0f,  -0.2f,  0.3f,   true},
};
// clang-format on
} // namespace

ThemeSeeds seeds(int number)
{
    if (number < 1 || number > count)
        return {};

    // Numbers start at 1, rows at 0: theme 8 reads rows[7], background 0xFFFAFAFA.
    const auto& r = rows[number - 1];
    ThemeSeeds s;
    s.backgroundBase = juce::Colour(r.backgroundBase);
    s.panelTint = juce::Colour(r.panelTint);
    s.accentPrimary = juce::Colour(r.accentPrimary);
    s.accentSecondary = juce::Colour(r.accentSecondary);
    s.pastelAmount = r.pastelAmount;
    s.sunlightBasePastel = r.sunlightBasePastel;
    s.sunlightStackedPastel = r.sunlightStackedPastel;
    s.sunlightPanelBacking = r.sunlightPanelBacking;
    return s;
}

void applyLightPreview()
{
    ThemeManager::getInstance().setSeeds(seeds(lightPreview));
}

void applyDefault()
{
    // Takes ThemeSeeds's own defaults, not rows[0], so a change to the default theme must be made
    // in both.
    ThemeManager::getInstance().setSeeds(ThemeSeeds{});
}
} // namespace Theme::FactoryThemes
