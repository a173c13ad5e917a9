#include "tests/ui/theme/ThemeTestSupport.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/theme/ThemeEngine.h"

#include <gtest/gtest.h>

namespace
{
using tessaly::test::hex;
using tessaly::test::makeSeeds;
using Theme::ThemePalette;

constexpr juce::uint32 defaultBg = 0xFF0A0A0Au, defaultPanel = 0xFF4E198Eu, defaultPrimary = 0xFFC315FFu,
                       defaultSecondary = 0xFF511CE3u;

TEST(ThemeSeeds, LightMeansLargestChannelAboveHalf)
{
    const struct
    {
        juce::uint32 argb;
        bool light;
    } cases[] = {
        {0xFF808080u, true},                       // 128 / 255
        {0xFF7F7F7Fu, false},                      // 127 / 255
        {0xFF800000u, true},                       // one channel is enough: brightness is the largest channel
        {0xFF7F0000u, false},                      // saturated but dark
        {0xFF000000u, false}, {0x00FFFFFFu, true}, // alpha plays no part
    };
    for (const auto& c : cases)
        EXPECT_EQ(Theme::isLightSeed(juce::Colour(c.argb)), c.light) << hex(juce::Colour(c.argb));
}

TEST(ThemeSeeds, EquivalenceAllowsOnlyTinyAmountDifferences)
{
    const Theme::ThemeSeeds base = makeSeeds(0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u, 0.5f, 0.25f, -0.25f);

    auto nearly = base;
    nearly.pastelAmount += 0.00009f;
    nearly.sunlightBasePastel -= 0.00009f;
    EXPECT_TRUE(nearly.isEquivalentTo(base));

    auto amount = base;
    amount.sunlightStackedPastel += 0.0002f;
    auto alpha = base;
    alpha.accentSecondary = alpha.accentSecondary.withAlpha((juce::uint8) 0xFE);
    auto flag = base;
    flag.sunlightPanelBacking = true;
    EXPECT_FALSE(amount.isEquivalentTo(base));
    EXPECT_FALSE(alpha.isEquivalentTo(base)) << "colours compare in all 32 bits";
    EXPECT_FALSE(flag.isEquivalentTo(base));

    EXPECT_TRUE(Theme::ThemeSeeds{}.isDefault());
    EXPECT_FALSE(flag.isDefault());
}

TEST(ThemePalette, DefaultSeedsGiveTheBuildTimeColours)
{
    const auto palette = Theme::ThemeEngine::buildPalette({});
    const juce::uint32 expected[ThemePalette::numColours] = {
        0xFF0A0A0Au, 0xFF1A1A1Au, 0xFF0C0213u, 0xFF4E198Eu, 0xFF1A1A2Eu, 0xFF7F39D0u, 0xFF666666u, 0xFFFFFFFFu,
        0xFFD3D3D3u, 0x99FFFFFFu, 0xFFC315FFu, 0xFFE519FFu, 0xFF511CE3u, 0xFF7030E8u, 0xFFAA14F0u, 0xFF008000u,
        0xFFFF9800u, 0xFFFF0000u, 0xFF5518FFu, 0xFFFF00F4u, 0xFF6A0BF2u, 0xFFD00FF2u};
    for (int i = 0; i < ThemePalette::numColours; ++i)
        EXPECT_EQ(hex(palette.*ThemePalette::entries[i]), hex(juce::Colour(expected[i]))) << "entry " << i;
}

TEST(ThemePalette, TextEntriesFollowThePastelAdjustedBackground)
{
    // A light background takes the dark ink; the fixed entries 16 and 17 never move.
    const auto light =
        Theme::ThemeEngine::buildPalette(makeSeeds(0xFFF0F0F0u, defaultPanel, defaultPrimary, defaultSecondary));
    EXPECT_EQ(hex(light.textPrimary), "FF030408");
    EXPECT_EQ(hex(light.textSecondary), "FF374151");
    EXPECT_EQ(hex(light.textHint), "FF4B5563");
    EXPECT_EQ(hex(light.warningOrange), "FFFF9800");
    EXPECT_EQ(hex(light.danger), "FFFF0000");

    // Full pastel lifts a black background only to brightness 0.23: still dark text.
    const auto pastel =
        Theme::ThemeEngine::buildPalette(makeSeeds(0xFF000000u, defaultPanel, defaultPrimary, defaultSecondary, 1.0f));
    EXPECT_EQ(hex(pastel.textPrimary), "FFFFFFFF");
    EXPECT_EQ(hex(pastel.textHint), "99FFFFFF");
}

TEST(ThemeDerivation, GreyOrBlackSeedsGiveGreys)
{
    // A grey primary accent: the hue still moves, but every derived colour has saturation 0 and
    // the base's brightness distance to the reference seed (FFC315FF, brightness 1).
    const auto grey =
        Theme::ThemeEngine::buildPalette(makeSeeds(defaultBg, defaultPanel, 0xFF808080u, defaultSecondary));
    for (auto entry : {&ThemePalette::accentPink, &ThemePalette::accentPinkBright, &ThemePalette::purpleMagenta,
                       &ThemePalette::leftChannel, &ThemePalette::waveformPink})
        EXPECT_EQ((grey.*entry).getSaturation(), 0.0f) << hex(grey.*entry);
    EXPECT_EQ(hex(grey.accentPink), "FF808080");
    EXPECT_EQ(hex(grey.purpleMagenta), "FF717171"); // F0 - FF + 80

    // Black background and secondary accent: greys of brightness clamp (vB - vR).
    const auto black =
        Theme::ThemeEngine::buildPalette(makeSeeds(0xFF000000u, defaultPanel, defaultPrimary, 0xFF000000u));
    const struct
    {
        juce::Colour ThemePalette::*entry;
        const char* expected;
    } cases[] = {
        {&ThemePalette::darkBg, "FF000000"},          // 0A - 0A
        {&ThemePalette::darkBgRaised, "FF101010"},    // 1A - 0A
        {&ThemePalette::darkPurpleBlack, "FF090909"}, // 13 - 0A
        {&ThemePalette::borderGray, "FF5C5C5C"},      // 66 - 0A
        {&ThemePalette::accentPurple, "FF000000"},    // E3 - E3
        {&ThemePalette::hoverPurple, "FF050505"},     // E8 - E3
        {&ThemePalette::borderAccent1, "FF000000"},   // D0 - E3, clamped at 0
        {&ThemePalette::rightChannel, "FF1C1C1C"},    // FF - E3
        {&ThemePalette::waveformPurple, "FF0F0F0F"},  // F2 - E3
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(black.*c.entry), c.expected);
}

TEST(ThemeDerivation, AlphaIsCarriedAndUnknownSlotsReadTheBackground)
{
    const auto seeds = makeSeeds(0xFF102030u, defaultPanel, 0xFF20C060u, 0xFF3070FFu);
    const juce::Colour phaseRamp(0x15448AFFu);

    EXPECT_EQ(hex(Theme::Detail::deriveColour(seeds, {3, phaseRamp})), "1552B4FF");
    EXPECT_EQ(Theme::Detail::deriveColour({}, {3, phaseRamp}), phaseRamp) << "default seeds keep the base";

    const juce::Colour base(0xFF2A2A2Au);
    for (int index : {-1, 4, 99})
        EXPECT_EQ(Theme::Detail::deriveColour(seeds, {index, base}), Theme::Detail::deriveColour(seeds, {0, base}));
}

TEST(ThemePastel, SoftensDarkSeedsOnly)
{
    namespace Detail = Theme::Detail;

    // A light background keeps every seed, accents included.
    const auto light = makeSeeds(0xFFE0E0E0u, 0xFF103080u, 0xFFFF0000u, 0xFF0000FFu, 0.5f);
    const auto kept = Detail::applyPastelAmount(light);
    EXPECT_TRUE(kept.isEquivalentTo(light));

    // A black background gets saturation 0 and brightness 0.23 x t; the amount is clamped to 1.
    const auto black =
        Detail::applyPastelAmount(makeSeeds(0xFF000000u, defaultPanel, defaultPrimary, defaultSecondary, 0.5f));
    EXPECT_EQ(hex(black.backgroundBase), "FF1D1D1D");
    EXPECT_EQ(hex(black.panelTint), "FF53238E");
    EXPECT_EQ(hex(black.accentPrimary), "FFC419FF");
    EXPECT_EQ(hex(black.accentSecondary), "FF5521E3");
    EXPECT_EQ(black.pastelAmount, 0.5f) << "amounts are returned unchanged";

    const auto full =
        Detail::applyPastelAmount(makeSeeds(0xFF102030u, defaultPanel, defaultPrimary, defaultSecondary, 1.0f));
    const auto over =
        Detail::applyPastelAmount(makeSeeds(0xFF102030u, defaultPanel, defaultPrimary, defaultSecondary, 3.0f));
    EXPECT_EQ(hex(full.backgroundBase), "FF24303B");
    EXPECT_EQ(over.backgroundBase, full.backgroundBase);
    EXPECT_EQ(over.accentSecondary, full.accentSecondary);

    const auto none = makeSeeds(0xFF102030u, defaultPanel, defaultPrimary, defaultSecondary, -1.0f);
    EXPECT_TRUE(Detail::applyPastelAmount(none).isEquivalentTo(none));
}

TEST(ThemeSunlight, LiftsOrDeepensThePanelTone)
{
    // FF4E198E: saturation 0.824, brightness 0.557.
    const juce::Colour tint(0xFF4E198Eu);
    const auto up = Theme::Detail::sunlight(tint, 1.0f, 0xAD);
    const auto down = Theme::Detail::sunlight(tint, -1.0f, 0xAD);

    EXPECT_EQ(hex(up), "AD8974A2"); // saturation x 0.35, brightness 18 % of the way to 1
    EXPECT_NEAR(up.getSaturation(), tint.getSaturation() * 0.35f, 0.01f);
    EXPECT_NEAR(up.getBrightness(), tint.getBrightness() + (1.0f - tint.getBrightness()) * 0.18f, 0.005f);

    EXPECT_EQ(hex(down), "AD3C0D74"); // saturation 35 % of the way to 1, brightness x 0.82
    EXPECT_NEAR(down.getBrightness(), tint.getBrightness() * 0.82f, 0.005f);

    EXPECT_EQ(Theme::Detail::sunlight(tint, 5.0f, 0xAD), up) << "the amount is clamped to 1";
    EXPECT_EQ(hex(Theme::Detail::sunlight(tint, 0.0f, 0x57)), "574E198E");
}

TEST(ThemeContrast, PerceivedBrightnessChoosesTheText)
{
    EXPECT_EQ(hex(Theme::Detail::contrastText(juce::Colour(0xFF060010u))), "FFFFFFFF");
    EXPECT_EQ(hex(Theme::Detail::contrastText(juce::Colour(0xFFF0F0F0u))), "FF030408");

    // For a grey the weighted brightness is its level: 140 / 255 is below 0.55, 141 / 255 is not.
    const juce::Colour light(0xFFFFFFFFu), dark(0xFF060010u);
    EXPECT_EQ(Theme::contrastColour(juce::Colour(0xFF8C8C8Cu), light, dark), light);
    EXPECT_EQ(Theme::contrastColour(juce::Colour(0xFF8D8D8Du), light, dark), dark);
    // Green weighs most: a pure green of 200 reads as light, a pure blue never does.
    EXPECT_EQ(Theme::contrastColour(juce::Colour(0xFF00C800u), light, dark), dark);
    EXPECT_EQ(Theme::contrastColour(juce::Colour(0xFF0000FFu), light, dark), light);
}
} // namespace
