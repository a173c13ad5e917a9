/*
 * Turns rows of rules into colours and stores them through the rows' target pointers. The
 * constructor splits the raw background and panel tint into HSB once; run() then walks the rows,
 * and evaluate() computes a colour row's value, with the private helpers building the light-theme
 * shades. Values are stored at once, so row order matters to rules that read a constant. The
 * runner keeps references to the seeds and palette, so both must outlive it.
 */
#include "ui/theme/ThemePass.h"

#include "ui/theme/ThemeContrast.h"
#include "ui/theme/ThemeEngine.h"
#include "ui/theme/ThemePassTables.h"

#include <algorithm>

namespace Theme::Passes
{
namespace
{
constexpr juce::uint32 slate = 0xFF4B5563u;

juce::Colour opaque(juce::Colour c) noexcept
{
    return c.withAlpha((juce::uint8) 0xff);
}
} // namespace

// The pastel-adjusted copy serves derive rules only; the other seed-based rules read the raw
// seeds.
PassRunner::PassRunner(const ThemeSeeds& rawSeeds, const ThemePalette& p)
    : raw(rawSeeds), adjusted(Detail::applyPastelAmount(rawSeeds)), palette(p)
{
    raw.backgroundBase.getHSB(hB, sB, vB);
    raw.panelTint.getHSB(hP, sP, vP);
}

void PassRunner::run(std::span<const PassRow> rows, bool themedPanel) const
{
    for (const auto& row : rows)
    {
        switch (row.rule.kind)
        {
            // The ramp's rows finish before the next row here starts. They must not hold this
            // marker themselves, or the call would recurse without end.
            case Rule::Kind::onboardingRamp: run(onboardingRampRows(), themedPanel); break;
            case Rule::Kind::seedFlag: *row.rule.flag = raw.*row.rule.seedFlagMember; break;
            default:
            {
                // Evaluated before any target is written, so a row may list its own source among
                // its targets.
                const auto value = evaluate(row.rule, themedPanel);
                for (auto* target : row.targets)
                    *target = value;
                break;
            }
        }
    }
}

juce::Colour PassRunner::surface(float step) const noexcept
{
    return Detail::fromHsb(hB, std::clamp(0.08f * sB, 0.0f, 0.22f), vB + step);
}

juce::Colour PassRunner::tint(float step) const noexcept
{
    // Hue and saturation come from the panel tint but brightness from the background, which keeps
    // tinted layers level with the surface.
    return Detail::fromHsb(hP, std::clamp(0.18f * sP, 0.0f, 0.20f), vB + step);
}

juce::Colour PassRunner::mix(float surfaceStep, float tintStep, float t) const noexcept
{
    return opaque(surface(surfaceStep).interpolatedWith(tint(tintStep), t));
}

juce::Colour PassRunner::accent(SeedSlot slot, float brightness) const noexcept
{
    float h = 0.0f, s = 0.0f, v = 0.0f;
    raw.colourOf((int) slot).getHSB(h, s, v);
    // Without this exit the 0.46 saturation floor below would give a grey seed a vivid, arbitrary
    // hue.
    if (v <= 0.0f || s < 0.08f)
        return juce::Colour(slate);
    // A seed saturation of 0.3 gives 0.282, raised to 0.46; 1.0 gives 0.94, cut to 0.92.
    return Detail::fromHsb(h, std::clamp(0.94f * s, 0.46f, 0.92f), brightness);
}

juce::Colour PassRunner::evaluate(const Rule& rule, bool themedPanel) const
{
    using Kind = Rule::Kind;
    // Called only by kinds that need a source, because a fixed rule leaves both pointers null.
    const auto source = [&] { return rule.entry != nullptr ? palette.*rule.entry : *rule.constant; };

    juce::Colour c;
    switch (rule.kind)
    {
        case Kind::fixed: c = juce::Colour(rule.argb); break;
        case Kind::copy: c = source(); break;
        case Kind::derive: c = Detail::deriveColour(adjusted, {(int) rule.slot, juce::Colour(rule.argb)}); break;
        case Kind::sunlight:
        {
            const auto from = source();
            c = Detail::sunlight(from, raw.*rule.amount, from.getAlpha());
            break;
        }
        case Kind::overlaid: c = rule.constant->overlaidWith(*rule.constant2); break;
        case Kind::contrastText: c = Detail::contrastText(source()); break;
        case Kind::seedColour: c = raw.colourOf((int) rule.slot); break;
        case Kind::mix: c = mix(rule.p1, rule.p2, rule.p3); break;
        case Kind::shade:
            c = Detail::fromHsb(hB, std::clamp(rule.p1 * sB, 0.0f, 0.18f), std::clamp(vB + rule.p2, 0.18f, 1.0f));
            break;
        case Kind::rowShade: c = Detail::fromHsb(hB, 0.18f * sB, vB + rule.p1); break;
        case Kind::accent: c = accent(rule.slot, rule.p1); break;
        case Kind::glow:
            c = opaque(mix(-0.035f, -0.025f, 0.12f)
                           .interpolatedWith(accent(rule.slot, std::clamp(rule.p1, 0.38f, 0.86f)), rule.p2));
            break;
        case Kind::themedPanel: c = themedPanel ? *rule.constant : juce::Colour(rule.argb); break;
        case Kind::seedFlag:
        case Kind::onboardingRamp: break;
    }

    if (rule.readableMinimum > 0.0f)
        c = Theme::readableOn(c,
                              {opaque(raw.backgroundBase), Detail::fromHsb(hB, 0.18f * sB, vB + rule.readableRowStep)},
                              rule.readableMinimum);
    // Applied last, so the readability step above works on the colour before its alpha is
    // replaced.
    if (rule.alphaByte >= 0)
        c = c.withAlpha((juce::uint8) rule.alphaByte);
    return c;
}
} // namespace Theme::Passes
