/*
 * Turns theme seeds into the complete set of colours and strengths for one hero picture, and tells
 * when two such sets need the same wave image. The base colour is derived first, because its
 * brightness decides the glow colour, the final brightness and the wave lift.
 */
#include "ui/backgrounds/HeroStyle.h"

#include "ui/theme/ThemeEngine.h"

#include <cmath>

namespace HeroBackground
{
Style Style::fromTheme(const Theme::ThemeSeeds& seeds, bool mirrored, float brightness)
{
    const auto adjusted = Theme::Detail::applyPastelAmount(seeds);
    const auto derive = [&adjusted](int seedIndex, juce::uint32 base) {
        return Theme::Detail::deriveColour(adjusted, {seedIndex, juce::Colour(base)});
    };

    Style style;
    style.seeds = seeds;
    style.mirrored = mirrored;
    style.brightness = brightness;
    style.glowStrength = 1.0f;
    style.markAlpha = 0.039215688f;
    style.waveArt = tessalyWave();
    style.waveLift = 0.0f;
    style.baseColour = derive(0, 0xFF060010u);
    style.markColourStart = derive(3, 0xFF511CE3u);
    style.markColourEnd = derive(2, 0xFFD116EAu);

    const float r = style.baseColour.getFloatRed(), g = style.baseColour.getFloatGreen(),
                b = style.baseColour.getFloatBlue();
    // A weighted root mean square in which green counts most. It measures the derived base, before
    // the light branch replaces that colour.
    const float perceived = std::sqrt(0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    if (perceived > 0.5f)
    {
        style.baseColour = seeds.backgroundBase.withAlpha((juce::uint8) 0xff);
        style.brightness = 1.0f;
        style.glowColour = adjusted.accentPrimary;
    }
    else
        style.glowColour = derive(2, 0xFF650175u);
    // A perceived brightness up to 0.08 gives no lift, 0.23 gives 0.5, and 0.38 or more gives 1,
    // so a light theme has the full lift.
    style.waveLift = juce::jlimit(0.0f, 1.0f, (perceived - 0.08f) / 0.3f);
    return style;
}

bool Style::waveNeedsRetint() const noexcept
{
    return !(seeds.isDefault() && std::abs(brightness - 1.0f) <= 0.0001f && waveLift <= 0.0001f);
}

bool Style::waveLayerEquals(const Style& other) const noexcept
{
    // Mirroring, glow and mark colours are left out, as they do not change the wave's pixels.
    return seeds.isEquivalentTo(other.seeds) && baseColour == other.baseColour && waveArt.data == other.waveArt.data
           && std::abs(brightness - other.brightness) < 0.0001f && std::abs(waveLift - other.waveLift) < 0.0001f;
}
} // namespace HeroBackground
