// The painted styles as pictures: every frame is a function of the phase and the size, the
// standard styles follow the theme while their second-set twins keep their slate colours, a
// zero-sized style paints nothing, and the geometry edges of the patterns hold at the pixel.

#include "tests/ui/backgrounds/BackgroundTestSupport.h"
#include "ui/backgrounds/AtmosphericBackground.h"
#include "ui/backgrounds/AuroraBandsBackground.h"
#include "ui/backgrounds/BackgroundPaint.h"
#include "ui/backgrounds/BokehBlurBackground.h"
#include "ui/backgrounds/ConcentricRingsBackground.h"
#include "ui/backgrounds/CrossfeedImageBackground.h"
#include "ui/backgrounds/DiagonalStripesBackground.h"
#include "ui/backgrounds/DiamondFieldBackground.h"
#include "ui/backgrounds/DotMatrixBackground.h"
#include "ui/backgrounds/HexagonalGridBackground.h"
#include "ui/backgrounds/NoiseGrainBackground.h"
#include "ui/backgrounds/NoiseGrainBackgroundQuoz.h"
#include "ui/backgrounds/ScanlinesBackground.h"
#include "ui/backgrounds/StarburstRaysBackground.h"
#include "ui/backgrounds/TessalyHeroBackground.h"
#include "ui/theme/FactoryThemes.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;
namespace A = TemplateConstantsV2::Atmospheric;

// Styles are built at a chosen phase, painted into images and judged by their pixels. The first
// tests loop over the style values and compare whole frames; the FlatColours tests blank the
// themed colours and give back only the few under test, so that a pixel can be traced to one
// element of a pattern. Expected positions are worked out here from the same phase functions the
// styles use, so a change to a pattern's spacing or speed must be repeated in its test. The clock
// stands still during a paint, and styleAtPhase returns it to the same present time.
constexpr int width = 320, height = 200;

TEST(BackgroundStyles, TheFactoryBuildsTheClassOfEachValue)
{
    using Check = bool (*)(juce::Component&);
    // Indexed by style value, so the order is part of the check. The test is for the exact class,
    // so a twin cannot pass for its standard style. A count raised without a new entry here would
    // leave a null pointer for the loop to call.
    const Check expected[BackgroundStyles::count] = {
        is<AtmosphericBackground>,       is<DiamondFieldBackground>,        is<ScanlinesBackground>,
        is<StarburstRaysBackground>,     is<AuroraBandsBackground>,         is<DotMatrixBackground>,
        is<ConcentricRingsBackground>,   is<HexagonalGridBackground>,       is<DiagonalStripesBackground>,
        is<BokehBlurBackground>,         is<NoiseGrainBackground>,          is<AtmosphericBackgroundQuoz>,
        is<DiamondFieldBackgroundQuoz>,  is<ScanlinesBackgroundQuoz>,       is<StarburstRaysBackgroundQuoz>,
        is<AuroraBandsBackgroundQuoz>,   is<DotMatrixBackgroundQuoz>,       is<ConcentricRingsBackgroundQuoz>,
        is<HexagonalGridBackgroundQuoz>, is<DiagonalStripesBackgroundQuoz>, is<BokehBlurBackgroundQuoz>,
        is<NoiseGrainBackgroundQuoz>,    is<CrossfeedImageBackground>,      is<TessalyHeroBackground>,
        is<TessalyHeroBackground>,       is<TessalyHeroBackground>,         is<TessalyHeroBackground>,
    };
    for (int style = 0; style < BackgroundStyles::count; ++style)
    {
        SCOPED_TRACE(style);
        auto background = BackgroundStyles::create(static_cast<BackgroundStyle>(style), false);
        ASSERT_NE(background, nullptr);
        EXPECT_TRUE(expected[style](*background));
        // The pictures never animate, whatever the flag.
        EXPECT_EQ(dynamic_cast<AnimatedBackground&>(*background).isPauseLocked(), style >= 22);
    }
    // 27 is the first value past the last style. Values outside the range fall back to the diamond
    // field.
    for (int outside : {-1, 27, 1000})
        EXPECT_TRUE(
            is<DiamondFieldBackground>(*BackgroundStyles::create(static_cast<BackgroundStyle>(outside), false)));
}

TEST(BackgroundStyles, EveryStylePaintsTheSameFrameForTheSamePhaseAndSize)
{
    ManualClock clock;
    for (int style = 0; style < BackgroundStyles::count; ++style)
    {
        SCOPED_TRACE(style);
        auto first = styleAtPhase(style, 7.3f, clock, width, height);
        // Built separately from the first, so state left over from construction or random numbers
        // without a fixed seed would show as a difference.
        auto second = styleAtPhase(style, 7.3f, clock, width, height);
        const auto a = paintOf(*first), b = paintOf(*second);
        EXPECT_TRUE(sameImage(a, b));
        // Rules out two frames that match only because both are empty.
        EXPECT_GT(a.getPixelAt(width / 2, height / 2).getAlpha(), 0);

        if (style < 22) // the animated ones move with the phase
        {
            // Half a minute further on, at the same size.
            auto later = styleAtPhase(style, 7.8f, clock, width, height);
            EXPECT_FALSE(sameImage(a, paintOf(*later)));
        }
    }
}

TEST(BackgroundStyles, ZeroWidthOrHeightPaintsNothing)
{
    ManualClock clock;
    for (int style = 0; style < BackgroundStyles::count; ++style)
        for (auto size : {juce::Point<int>(0, 50), juce::Point<int>(50, 0), juce::Point<int>(0, 0)})
        {
            SCOPED_TRACE(juce::String(style) + " at " + size.toString());
            auto background = styleAtPhase(style, 2.0f, clock, size.x, size.y);
            // The paint is not clipped to the component, and the offset of 5 leaves room above and
            // left of it, so stray shapes around the empty bounds would be seen.
            const auto image = paintWithOrigin(*background, 60, 60, 5, 5);
            EXPECT_TRUE(differenceBounds(image, juce::Image(juce::Image::ARGB, 60, 60, true)).isEmpty());
        }
}

class ThemedStyles : public ThemeManagerTest
{};

TEST_F(ThemedStyles, AThemeChangeShowsInTheNextFrameOfAStandardStyleOnly)
{
    ManualClock clock;
    for (int style = 0; style <= 10; ++style)
    {
        SCOPED_TRACE(style);
        auto standard = styleAtPhase(style, 4.0f, clock, width, height);
        // The twins follow in the same order 11 values later: 0 pairs with 11, and 10 with 21.
        auto twin = styleAtPhase(style + 11, 4.0f, clock, width, height);
        const auto standardBefore = paintOf(*standard), twinBefore = paintOf(*twin);

        manager.setSeeds(Theme::FactoryThemes::seeds(4));
        // Painted straight after the change, with no tick and no pumping, so the standard style
        // has to pick up its colours in the paint itself.
        const auto standardAfter = paintOf(*standard), twinAfter = paintOf(*twin);
        // Back to the default seeds before the next pair is built. Otherwise its first frame would
        // already carry theme 4 and the two standard frames would be equal.
        manager.setSeeds({});

        EXPECT_FALSE(sameImage(standardBefore, standardAfter));
        EXPECT_TRUE(sameImage(twinBefore, twinAfter));
    }
}

/** Sets every themed background colour to transparent black, then the given ones. */
class FlatColours : public ::testing::Test
{
protected:
    void clearAll()
    {
        // A themed colour left out of this list would keep its normal value and mix into the
        // pixels the tests measure.
        for (auto* c : {&A::BASE, &A::RADIAL_LARGE, &A::RADIAL_MEDIUM_1, &A::RADIAL_MEDIUM_2, &A::RADIAL_SMALL,
                        &A::RADIAL_ROAM, &A::RADIAL_UPPER_1, &A::RADIAL_UPPER_2, &A::DODGE_PRIMARY, &A::DODGE_SECONDARY,
                        &A::OVERLAY_GRAD_1, &A::OVERLAY_GRAD_2, &A::WAVY_SET_0, &A::WAVY_SET_1, &A::WAVY_SET_2})
            colours.set(*c, juce::Colour(0x00000000u));
    }

    ColourOverride colours;
};

TEST_F(FlatColours, HexagonsOfRowAndColumnMinusOneTakeTheWrappedColourEntries)
{
    ManualClock clock;
    clearAll();
    colours.set(A::OVERLAY_GRAD_1, juce::Colour(0xFFFF0000u)); // entry 0
    colours.set(A::WAVY_SET_2, juce::Colour(0xFF00FF00u));     // entry 1
    colours.set(A::RADIAL_UPPER_1, juce::Colour(0xFF0000FFu)); // entry 2
    colours.set(A::DODGE_PRIMARY, juce::Colour(0xFFFFFF00u));  // entry 3
    auto grid = styleAtPhase(7, 1.0f, clock, width, height);
    // Drawn with the origin moved, so the cells above and left of the bounds show.
    const int ox = 100, oy = 60;
    // The image is 420 by 260, with the grid's own corner at (100, 60).
    const auto image = paintWithOrigin(*grid, width + ox, height + oy, ox, oy);

    struct Cell
    {
        int row, column;
        juce::uint32 colour;
    };
    // The entry is row plus column, wrapped into 0 to 3: cell (-1, -1) gives -2 and so entry 2,
    // blue; (-1, 0) gives -1 and entry 3, yellow; (-1, 2) gives entry 1, green.
    for (const auto& c : {Cell{-1, -1, 0xFF0000FFu}, Cell{-1, 0, 0xFFFFFF00u}, Cell{0, -1, 0xFFFFFF00u},
                          Cell{-1, 1, 0xFFFF0000u}, Cell{-1, 2, 0xFF00FF00u}})
    {
        SCOPED_TRACE(juce::String(c.row) + ", " + juce::String(c.column));
        // The remainder keeps its sign in C++, so row -1 shifts half a column to the left. Cell
        // (-1, -1) is centred at about (-65, -37.5).
        const float x = 43.30127f * (float) c.column + (float) (c.row % 2) * 21.650635f;
        const float y = 37.5f * (float) c.row;
        const auto pixel = image.getPixelAt(ox + juce::roundToInt(x), oy + juce::roundToInt(y));
        EXPECT_GT(pixel.getAlpha(), 0);
        // The cells are translucent, so the alpha is forced to full before comparing. The match
        // can be exact because the test colours use only 0 and 255 in their channels, which
        // survive premultiplied storage.
        EXPECT_EQ(pixel.withAlpha((juce::uint8) 0xff).getARGB(), c.colour);
    }
}

TEST_F(FlatColours, ScanlineMinusOneIsNeverHighlighted)
{
    ManualClock clock;
    clearAll();
    colours.set(A::OVERLAY_GRAD_1, juce::Colours::white);
    colours.set(A::DODGE_PRIMARY, juce::Colours::white);
    colours.set(A::WAVY_SET_2, juce::Colours::white);

    // Phases at which line -1 lies fully on row -1 (its offset 4 to 5 px) while the highlighted
    // line number is 7 modulo 8, the remainder a faulty non-negative modulo would give -1.
    int checked = 0;
    // Searches ten minutes of phase in 50 ms steps and stops after three hits.
    for (juce::uint32 ms = 0; ms < 600000 && checked < 3; ms += 50)
    {
        const float o = BackgroundPaint::omega(BackgroundClock::phaseMinutes(0, ms));
        // Lines are 6 px apart, so line -1 starts at the offset minus 6: an offset of 4.5 puts it
        // at -1.5.
        const float offset = std::fmod(20.0f * o, 6.0f);
        // The limits stay 0.1 inside the 4 to 5 px range, so rounding cannot move part of the line
        // off the row.
        if (((int) (2.0f * o)) % 8 != 7 || offset < 4.1f || offset > 4.9f)
            continue;
        SCOPED_TRACE(ms);
        // The minutes round back to the same whole milliseconds, so the style shows exactly the
        // phase chosen above.
        auto lines = styleAtPhase(2, (float) ms / 60000.0f, clock, width, height);
        const auto image = paintWithOrigin(*lines, width, height + 10, 0, 10);
        // Row -1 of the component is row 9 of the image. The base colour is cleared, so this alpha
        // belongs to the line alone.
        const float alpha = (float) image.getPixelAt(width / 2, 10 - 1).getAlpha() / 255.0f;
        EXPECT_GT(alpha, 0.04f);  // the line is there
        EXPECT_LT(alpha, 0.125f); // at most 0.05 + 0.07, never the extra 0.1
        ++checked;
    }
    // Without this the test would pass even if the search found no suitable phase.
    EXPECT_EQ(checked, 3);
}

TEST_F(FlatColours, EveryFourthMainStripeIsFourPixelsWideAndStronger)
{
    ManualClock clock;
    clearAll();
    colours.set(A::BASE, juce::Colours::black); // opaque: a pixel's red is the stripe's coverage
    for (auto* c : {&A::OVERLAY_GRAD_1, &A::WAVY_SET_2, &A::RADIAL_UPPER_1, &A::RADIAL_UPPER_2})
        colours.set(*c, juce::Colours::white); // stripe entries 0, 1, 2 and 4; entry 3 stays clear
    const int w = 400, h = 300;
    auto stripes = styleAtPhase(8, 0.0f, clock, w, h); // phase 0: 45 degrees, no scroll
    const auto image = paintOf(*stripes);

    const float cx = w / 2.0f, cy = h / 2.0f, d = std::sqrt((float) (w * w + h * h));
    // For 400 by 300 the diagonal d is 500, so n is 12 and half is 8, and k runs from -8 to 7.
    const int n = (int) (d / 40.0f), half = (n + 4) / 2;
    const float cosine = std::cos(0.7853982f), sine = std::sin(0.7853982f);
    struct Stripe
    {
        int k;
        float width, opacityPerAlpha;
    };
    std::vector<Stripe> measured;
    for (int row : {(int) cy, 40})
        for (int k = (-4 - n) / 2; k <= half - 1; ++k)
        {
            // These stripes use the clear entry and leave nothing to measure: k = -7, -2 and 3.
            if ((((k + 100) % 5) + 5) % 5 == 3)
                continue;
            // Where the stripe's centre line crosses this row.
            const float x = cx + (40.0f * (float) k - d / 2.0f - ((float) row - cy) * sine) / cosine;
            // Keeps the window of 6 px to either side inside the image.
            if (x < 8.0f || x > (float) w - 8.0f)
                continue;
            float alpha = 0.06f + 0.12f * BackgroundPaint::s(std::sin(6.0f * (float) (k + half) / (float) (n + 4)));
            // Masking with 3 also finds the multiples of four among negative numbers: -4 & 3 is 0.
            if ((k & 3) == 0)
                alpha *= 1.5f;
            float covered = 0.0f, plateau = 0.0f;
            // Stripes lie about 57 px apart along a row, so this window of 13 px holds only one.
            for (int px = (int) x - 6; px <= (int) x + 6; ++px)
            {
                const float red = (float) image.getPixelAt(px, row).getRed();
                covered += red;
                plateau = std::max(plateau, red);
            }
            // The summed red over its peak is the width along the row; the cosine turns that into
            // the width across the stripe. A 4 px stripe covers about 5.7 px of a row at 45
            // degrees.
            measured.push_back({k, covered / plateau * cosine, plateau / alpha});
        }

    // The stripe's own darkening layers are the same everywhere, so its brightest pixel over its
    // alpha is the same for every stripe, the wider ones included.
    std::vector<float> ratios;
    for (const auto& m : measured)
        ratios.push_back(m.opacityPerAlpha);
    std::sort(ratios.begin(), ratios.end());
    // The median serves as the reference, so a single odd measurement cannot shift it.
    const float typical = ratios[ratios.size() / 2];
    int wide = 0;
    for (const auto& m : measured)
    {
        SCOPED_TRACE("stripe " + juce::String(m.k));
        const bool fourth = (m.k & 3) == 0;
        EXPECT_NEAR(m.width, fourth ? 4.0f : 2.0f, 0.7f);
        // If a wide stripe lacked its factor of 1.5, its ratio would be about 0.67, well outside
        // the tolerance.
        EXPECT_NEAR(m.opacityPerAlpha / typical, 1.0f, 0.2f);
        wide += fourth ? 1 : 0;
    }
    // Makes sure both kinds were measured, so the loop above cannot pass on one kind alone.
    EXPECT_GE(wide, 1);
    EXPECT_GE((int) measured.size() - wide, 4);
}

TEST_F(FlatColours, RingsAreSkippedUntilTheirRadiusPassesFivePixels)
{
    ManualClock clock;
    clearAll();
    colours.set(A::BASE, juce::Colours::black);
    colours.set(A::OVERLAY_GRAD_1, juce::Colours::white); // set 0 only
    // Set 0: 12 rings up to 0.9 of the longer side; ring 0's radius is the expansion times a step.
    const float step = 0.9f * (float) width / 12.0f;
    for (float radius : {4.5f, 6.5f})
    {
        SCOPED_TRACE(radius);
        const float wanted = radius / step; // the expansion fraction, fmod(0.5 o, 1)
        const auto ms = (juce::uint32) std::lround(2.0f * wanted / (2.0f * BackgroundPaint::pi) * 60000.0f);
        // Worked out again from the whole milliseconds, so that radius and centre match what the
        // style will draw.
        const float o = BackgroundPaint::omega(BackgroundClock::phaseMinutes(0, ms));
        const float r = std::fmod(0.5f * o, 1.0f) * step;
        const float cx = (0.35f + 0.15f * std::sin(0.2f * o)) * (float) width;
        const float cy = (0.45f + 0.1f * std::cos(0.15f * o)) * (float) height;

        auto rings = styleAtPhase(6, (float) ms / 60000.0f, clock, width, height);
        const auto image = paintOf(*rings);
        int brightest = 0;
        // Samples 24 points around the circle and keeps the brightest, since rounding to whole
        // pixels can miss a thin ring at some angles.
        for (int angle = 0; angle < 360; angle += 15)
        {
            const float a = juce::degreesToRadians((float) angle);
            brightest = std::max(
                brightest,
                (int) image.getPixelAt(juce::roundToInt(cx + r * std::cos(a)), juce::roundToInt(cy + r * std::sin(a)))
                    .getRed());
        }
        // The base is black and the other colours are clear, so a skipped ring must leave exactly
        // 0.
        if (r <= 5.0f)
            EXPECT_EQ(brightest, 0);
        else
            EXPECT_GT(brightest, 10);
    }
}

TEST_F(FlatColours, OnlyBokehLightsZeroToFourCarryARing)
{
    ManualClock clock;
    // The position in this array is the number of the light that uses the colour, so one white
    // entry leaves a single light visible.
    juce::Colour* lightColours[10] = {&A::RADIAL_LARGE,   &A::RADIAL_MEDIUM_2, &A::RADIAL_SMALL,   &A::RADIAL_ROAM,
                                      &A::RADIAL_UPPER_1, &A::DODGE_PRIMARY,   &A::RADIAL_UPPER_2, &A::DODGE_SECONDARY,
                                      &A::OVERLAY_GRAD_1, &A::WAVY_SET_2};
    const int w = 400, h = 300;
    for (int light = 0; light < 10; ++light)
    {
        SCOPED_TRACE(light);
        clearAll();
        colours.set(A::BASE, juce::Colours::black);
        colours.set(*lightColours[light], juce::Colours::white);
        auto bokeh = styleAtPhase(9, 0.0f, clock, w, h);
        const auto image = paintOf(*bokeh); // opaque: red is the light's contribution

        // The light's centre is its brightest pixel; walk from it the way with the most room
        // and look for the ring's bump on the falling gradient.
        juce::Point<int> centre;
        // Below any red value, so the first pixel always sets a centre.
        int peak = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (const int red = image.getPixelAt(x, y).getRed(); red > peak)
                {
                    peak = red;
                    centre = {x, y};
                }
        const juce::Point<int> ways[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        // Same order as the ways above, because one index picks from both arrays.
        const int room[4] = {w - 1 - centre.x, centre.x, h - 1 - centre.y, centre.y};
        const int way = (int) (std::max_element(room, room + 4) - room);
        int bump = 0, lowest = peak;
        for (int step = 1; step <= room[way]; ++step)
        {
            const int red = image.getPixelAt(centre.x + ways[way].x * step, centre.y + ways[way].y * step).getRed();
            lowest = std::min(lowest, red);
            // The rise above the lowest value so far: a gradient that only falls gives 0, while
            // 90, 60, 66 gives 6.
            bump = std::max(bump, red - lowest);
        }
        if (light <= 4)
            EXPECT_GT(bump, 3);
        else
            EXPECT_LE(bump, 1);
    }
}
} // namespace
