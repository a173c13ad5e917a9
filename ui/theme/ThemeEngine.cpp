/*
 * Computes the whole theme palette from a few seed colours. buildPalette first softens the seeds
 * with applyPastelAmount, then shifts a fixed default colour for each derived entry by the
 * distance between its seed and that slot's default seed. Text and warning colours are not
 * derived: they are picked from fixed sets. Saturation and brightness may leave 0..1 during the
 * arithmetic, and fromHsb brings them back at the end.
 */
#include "ui/theme/ThemeEngine.h"

#include "ui/theme/ThemeContrast.h"

#include <algorithm>

namespace Theme::Detail
{
namespace
{
struct Hsb
{
    float h = 0.0f, s = 0.0f, v = 0.0f;
};

Hsb hsbOf(juce::Colour c) noexcept
{
    Hsb r;
    c.getHSB(r.h, r.s, r.v);
    return r;
}

// One seed colour softened towards pastel: saturation pulled down to `cap` and brightness lifted
// to `floor`, each by the share t.
juce::Colour pastel(juce::Colour c, float t, float cap, float floor) noexcept
{
    // The min and max make this one-sided: a saturation already under the cap or a brightness over
    // the floor stays as it is. With a cap of 0.38 and t = 0.5, a saturation of 0.80 becomes 0.59.
    const auto [h, s, v] = hsbOf(c);
    const float s2 = s + (std::min(s, cap) - s) * t;
    const float v2 = v + (std::max(v, floor) - v) * t;
    return fromHsb(h, s2, v2, c.getAlpha());
}
} // namespace

juce::Colour fromHsb(float hue, float saturation, float brightness, juce::uint8 alpha) noexcept
{
    return juce::Colour(hue, std::clamp(saturation, 0.0f, 1.0f), std::clamp(brightness, 0.0f, 1.0f), alpha);
}

ThemeSeeds applyPastelAmount(const ThemeSeeds& seeds)
{
    const float a = std::clamp(seeds.pastelAmount, 0.0f, 1.0f);
    if (a <= 0.0f || isLightSeed(seeds.backgroundBase))
        return seeds;

    ThemeSeeds out = seeds;
    out.backgroundBase = pastel(seeds.backgroundBase, a, 0.38f, 0.23f);
    out.panelTint = pastel(seeds.panelTint, std::clamp(0.35f * a, 0.0f, 1.0f), 0.42f, 0.30f);
    out.accentPrimary = pastel(seeds.accentPrimary, std::clamp(0.15f * a, 0.0f, 1.0f), 0.70f, 0.88f);
    out.accentSecondary = pastel(seeds.accentSecondary, std::clamp(0.20f * a, 0.0f, 1.0f), 0.64f, 0.68f);
    return out;
}

juce::Colour deriveColour(const ThemeSeeds& adjustedSeeds, const ThemeRecipe& recipe)
{
    // Returning the base directly keeps the default theme exact, with no rounding from a trip
    // through HSB.
    if (adjustedSeeds.isDefault())
        return recipe.base;

    static const ThemeSeeds defaults;
    const auto ref = hsbOf(defaults.colourOf(recipe.seedIndex));
    const auto seed = hsbOf(adjustedSeeds.colourOf(recipe.seedIndex));
    const auto base = hsbOf(recipe.base);

    float h = seed.h;
    float s = seed.s;
    // A nearly grey default seed has no meaningful hue, and dividing by its saturation would give
    // huge ratios, so the seed's own hue and saturation are used instead.
    if (ref.s >= 0.05f)
    {
        // Hue is a circle, so the shorter way round is taken. Base 0.95 and reference 0.05 give
        // 0.90, which becomes -0.10; a seed hue of 0.60 then lands on 0.56.
        float d = base.h - ref.h;
        if (d > 0.5f)
            d -= 1.0f;
        if (d < -0.5f)
            d += 1.0f;
        h = seed.h + 0.4f * d;
        while (h < 0.0f)
            h += 1.0f;
        while (h >= 1.0f)
            h -= 1.0f;
        s = (base.s / ref.s) * seed.s;
    }
    // Brightness moves by a difference, not a ratio: base 0.30, reference 0.10 and seed 0.25 give
    // 0.45.
    return fromHsb(h, s, base.v - ref.v + seed.v, recipe.base.getAlpha());
}

juce::Colour sunlight(juce::Colour colour, float amount, juce::uint8 alpha)
{
    const float a = std::clamp(amount, -1.0f, 1.0f);
    auto [h, s, v] = hsbOf(colour);
    if (a >= 0.0f)
    {
        s = s * (1.0f - 0.65f * a);
        v = v + (1.0f - v) * 0.18f * a;
    }
    else
    {
        // The amount is negative here, so the minus sign adds saturation: at -1, saturation 0.40
        // rises to 0.61 and brightness 0.50 falls to 0.41.
        s = s - 0.35f * a * (1.0f - s);
        v = v * (1.0f + 0.18f * a);
    }
    return fromHsb(h, s, v, alpha);
}

juce::Colour contrastText(juce::Colour background) noexcept
{
    return contrastColour(background, juce::Colour(0xFFFFFFFFu), juce::Colour(LightText::primary));
}
} // namespace Theme::Detail

namespace Theme::ThemeEngine
{
namespace
{
namespace D = TemplateConstantsV2Default;

// One derived palette entry: the member to write, the seed it follows and its default colour. The
// bases come from the default constants, not the live ones that ThemeManager rewrites, so repeated
// builds do not add up their shifts.
struct Derived
{
    juce::Colour ThemePalette::*entry;
    SeedSlot slot;
    const juce::Colour* base;
};
} // namespace

ThemePalette buildPalette(const ThemeSeeds& seeds)
{
    using P = ThemePalette;
    using enum SeedSlot;
    static const juce::Colour borderGrayBase{0xFF666666u};
    static const Derived derived[] = {
        {&P::darkBg, backgroundBase, &D::CorePalette::DARK_BG},
        {&P::darkBgRaised, backgroundBase, &D::CorePalette::DARK_BG_RAISED},
        {&P::darkPurpleBlack, backgroundBase, &D::CorePalette::DARK_PURPLE_BLACK},
        {&P::backgroundColour1, panelTint, &D::MasterTint::BACKGROUND_COLOR_1},
        {&P::darkNavy, panelTint, &D::CorePalette::DARK_NAVY},
        {&P::borderAccent1, accentSecondary, &D::MasterTint::BORDER_ACCENT_1},
        {&P::borderGray, backgroundBase, &borderGrayBase},
        {&P::accentPink, accentPrimary, &D::CorePalette::ACCENT_PINK},
        {&P::accentPinkBright, accentPrimary, &D::CorePalette::ACCENT_PINK_BRIGHT},
        {&P::accentPurple, accentSecondary, &D::CorePalette::ACCENT_PURPLE},
        {&P::hoverPurple, accentSecondary, &D::CorePalette::HOVER_PURPLE},
        {&P::purpleMagenta, accentPrimary, &D::CorePalette::PURPLE_MAGENTA},
        {&P::success, accentSecondary, &D::Status::SUCCESS},
        {&P::leftChannel, accentPrimary, &D::CorePalette::LEFT_CHANNEL},
        {&P::rightChannel, accentSecondary, &D::CorePalette::RIGHT_CHANNEL},
        {&P::waveformPurple, accentSecondary, &D::CorePalette::WAVEFORM_PURPLE},
        {&P::waveformPink, accentPrimary, &D::CorePalette::WAVEFORM_PINK},
    };

    const ThemeSeeds adjusted = Detail::applyPastelAmount(seeds);

    ThemePalette palette;
    // Fills 17 of the 22 entries; the five assigned below complete the palette. A new derived
    // entry needs a table row, or it is left at its initial value.
    for (const auto& d : derived)
        palette.*d.entry = Detail::deriveColour(adjusted, {(int) d.slot, *d.base});

    const bool light = isLightSeed(adjusted.backgroundBase);
    palette.textPrimary = light ? juce::Colour(LightText::primary) : D::Text::PRIMARY;
    palette.textSecondary = light ? juce::Colour(LightText::secondary) : D::Text::SECONDARY;
    palette.textHint = light ? juce::Colour(LightText::hint) : D::Text::HINT;
    palette.warningOrange = D::Status::WARNING_ORANGE;
    palette.danger = D::Status::DANGER;
    return palette;
}
} // namespace Theme::ThemeEngine
