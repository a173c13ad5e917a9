#pragma once

#include "ui/theme/ThemePalette.h"
#include "ui/theme/ThemeRecipe.h"
#include "ui/theme/ThemeSeeds.h"

#include <initializer_list>

// The vocabulary of the colour passes. A pass is a list of rows; each row holds one rule and the
// shared colour constants that take its value. The rows are data (DarkPassTable.cpp,
// OnboardingRampTable.cpp, LightPassTable.cpp) and ThemePass.cpp evaluates them in order, so a
// row that reads another constant sees what the rows above it wrote.

namespace Theme::Passes
{
struct Rule
{
    enum class Kind : juce::uint8
    {
        fixed,          // argb
        copy,           // the palette entry, or the current value of a constant
        derive,         // Detail::deriveColour (slot, argb) on the pastel-adjusted seeds
        sunlight,       // Detail::sunlight of a palette entry or constant by a seed amount
        overlaid,       // constant overlaid with constant2 (juce::Colour::overlaidWith)
        contrastText,   // Detail::contrastText of a palette entry or constant
        seedColour,     // the raw seed of a slot
        mix,            // light surface (p1) towards the light panel tint (p2) by p3
        shade,          // light control shade: saturation factor p1, brightness step p2
        rowShade,       // light table row: brightness step p1
        accent,         // light accent of a raw seed at brightness p1
        glow,           // light background glow: accent brightness p1, share p2
        themedPanel,    // the constant when the onboarding ramp runs for a themed panel, else argb
        seedFlag,       // a bool constant set from a seed flag
        onboardingRamp, // runs the onboarding ramp at this point of the pass
    };

    Kind kind = Kind::fixed;
    juce::uint32 argb = 0;
    SeedSlot slot = SeedSlot::backgroundBase;
    juce::Colour ThemePalette::*entry = nullptr;
    const juce::Colour* constant = nullptr;
    const juce::Colour* constant2 = nullptr;
    float ThemeSeeds::*amount = nullptr;
    bool* flag = nullptr;
    bool ThemeSeeds::*seedFlagMember = nullptr;
    float p1 = 0.0f, p2 = 0.0f, p3 = 0.0f;
    int alphaByte = -1; // replaces the alpha of the result when 0..255
    // When above zero: the result is moved (Theme::readableOn) until it reads at this ratio on the
    // background seed and on the list row Colour (hB, 0.18 sB, vB + readableRowStep).
    float readableMinimum = 0.0f, readableRowStep = 0.0f;

    /** This rule's result made to read as text at `minimum`:1 on the background seed and on the
        list row Colour (hB, 0.18 sB, vB + rowStep), for colours that are also drawn as text. */
    constexpr Rule readableOnRow(float rowStep, float minimum) const
    {
        Rule r = *this;
        r.readableMinimum = minimum;
        r.readableRowStep = rowStep;
        return r;
    }

    /** This rule with the alpha byte of its result replaced (red, green and blue kept). */
    constexpr Rule alpha(int newAlpha) const
    {
        Rule r = *this;
        r.alphaByte = newAlpha;
        return r;
    }
};

struct PassRow
{
    Rule rule;
    std::initializer_list<juce::Colour*> targets;
};

//==============================================================================
// Rules of both passes.

constexpr Rule fixed(juce::uint32 argb)
{
    Rule r;
    r.kind = Rule::Kind::fixed;
    r.argb = argb;
    return r;
}

constexpr Rule palette(juce::Colour ThemePalette::*entry)
{
    Rule r;
    r.kind = Rule::Kind::copy;
    r.entry = entry;
    return r;
}

/** The value the constant holds when the row runs (written above, or never themed). */
constexpr Rule current(const juce::Colour& constant)
{
    Rule r;
    r.kind = Rule::Kind::copy;
    r.constant = &constant;
    return r;
}

constexpr Rule sunlight(Rule source, float ThemeSeeds::*amount)
{
    Rule r = source;
    r.kind = Rule::Kind::sunlight;
    r.amount = amount;
    return r;
}

constexpr Rule contrastText(Rule source)
{
    Rule r = source;
    r.kind = Rule::Kind::contrastText;
    return r;
}

/** `over` painted over `under`; both are current() constants. */
constexpr Rule overlaid(Rule under, Rule over)
{
    Rule r;
    r.kind = Rule::Kind::overlaid;
    r.constant = under.constant;
    r.constant2 = over.constant;
    return r;
}

constexpr Rule fromSeedFlag(bool& target, bool ThemeSeeds::*member)
{
    Rule r;
    r.kind = Rule::Kind::seedFlag;
    r.flag = &target;
    r.seedFlagMember = member;
    return r;
}

inline constexpr Rule onboardingRamp{Rule::Kind::onboardingRamp};

//==============================================================================
// Rules of the dark pass.

constexpr Rule derive(SeedSlot slot, juce::uint32 base)
{
    Rule r;
    r.kind = Rule::Kind::derive;
    r.slot = slot;
    r.argb = base;
    return r;
}

inline constexpr Rule darkBg = palette(&ThemePalette::darkBg);
inline constexpr Rule darkBgRaised = palette(&ThemePalette::darkBgRaised);
inline constexpr Rule darkPurpleBlack = palette(&ThemePalette::darkPurpleBlack);
inline constexpr Rule backgroundColour1 = palette(&ThemePalette::backgroundColour1);
inline constexpr Rule darkNavy = palette(&ThemePalette::darkNavy);
inline constexpr Rule borderAccent1 = palette(&ThemePalette::borderAccent1);
inline constexpr Rule borderGray = palette(&ThemePalette::borderGray);
inline constexpr Rule accentPink = palette(&ThemePalette::accentPink);
inline constexpr Rule accentPinkBright = palette(&ThemePalette::accentPinkBright);
inline constexpr Rule accentPurple = palette(&ThemePalette::accentPurple);
inline constexpr Rule hoverPurple = palette(&ThemePalette::hoverPurple);
inline constexpr Rule purpleMagenta = palette(&ThemePalette::purpleMagenta);
inline constexpr Rule success = palette(&ThemePalette::success);
inline constexpr Rule leftChannel = palette(&ThemePalette::leftChannel);
inline constexpr Rule rightChannel = palette(&ThemePalette::rightChannel);
inline constexpr Rule waveformPurple = palette(&ThemePalette::waveformPurple);
inline constexpr Rule waveformPink = palette(&ThemePalette::waveformPink);

//==============================================================================
// Rules of the onboarding ramp.

/** `whenThemed` (a current() constant) when the ramp runs for a themed panel, else `otherwise`
    (a fixed colour). */
constexpr Rule themedPanelOr(Rule whenThemed, Rule otherwise)
{
    Rule r;
    r.kind = Rule::Kind::themedPanel;
    r.constant = whenThemed.constant;
    r.argb = otherwise.argb;
    return r;
}

//==============================================================================
// Rules of the light pass. (hB, sB, vB) is the raw background seed, (hP, sP) the raw panel tint.

inline constexpr Rule ink = fixed(LightText::primary);
inline constexpr Rule black = fixed(0xFF000000u);

constexpr Rule seedColour(SeedSlot slot)
{
    Rule r;
    r.kind = Rule::Kind::seedColour;
    r.slot = slot;
    return r;
}

/** surface(ds) = Colour (hB, 0.08 sB (at most 0.22), vB + ds) interpolated towards
    tint(dt) = Colour (hP, 0.18 sP (at most 0.20), vB + dt) by t; opaque. */
constexpr Rule mix(float surfaceStep, float tintStep, float t)
{
    Rule r;
    r.kind = Rule::Kind::mix;
    r.p1 = surfaceStep;
    r.p2 = tintStep;
    r.p3 = t;
    return r;
}

/** Colour (hB, k sB (at most 0.18), vB + step (at least 0.18)). */
constexpr Rule shade(float k, float step)
{
    Rule r;
    r.kind = Rule::Kind::shade;
    r.p1 = k;
    r.p2 = step;
    return r;
}

/** Colour (hB, 0.18 sB, vB + step). */
constexpr Rule rowShade(float step)
{
    Rule r;
    r.kind = Rule::Kind::rowShade;
    r.p1 = step;
    return r;
}

/** The slate FF4B5563 for a black or nearly grey seed (saturation below 0.08), else
    Colour (seed hue, 0.94 x seed saturation within 0.46..0.92, brightness). */
constexpr Rule accent(SeedSlot slot, float brightness)
{
    Rule r;
    r.kind = Rule::Kind::accent;
    r.slot = slot;
    r.p1 = brightness;
    return r;
}

/** mix (-0.035, -0.025, 0.12) interpolated towards accent (slot, brightness within 0.38..0.86)
    by t; opaque. */
constexpr Rule glow(SeedSlot slot, float brightness, float t)
{
    Rule r;
    r.kind = Rule::Kind::glow;
    r.slot = slot;
    r.p1 = brightness;
    r.p2 = t;
    return r;
}
} // namespace Theme::Passes
