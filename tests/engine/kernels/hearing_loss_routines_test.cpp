/*
 * Checks the hearing-loss kernels one stage at a time, on small inputs whose results can be worked
 * out by hand. In turn the tests cover thinning a profile, rejecting outliers, drawing the band
 * curve, interpolating onto the response grid, taking the loss above a reference, and smoothing.
 * Helpers build profiles whose three lists have equal sizes, and parameter arrays for the band
 * curve. The kernels write through plain pointers, so the caller sizes each output beforehand;
 * some outputs are prefilled with -1 so that a point left unwritten shows up. No state passes from
 * one test to the next.
 */
#include "engine/kernels/hearing_loss_routines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{

constexpr int kGrid = HC_RESPONSE_POINTS;

double gridHz(int i)
{
    // The step is 20000 / 8192 = 2.44140625 Hz, so point 410 lies at 1000.98 Hz and point 8192 at
    // exactly 20000 Hz.
    return i * HC_RESPONSE_SPACING_HZ;
}

// Profile on the 37-point grid with left = index, right = 100 + index (so pairing is visible).
hc_profile gridProfile()
{
    hc_profile p{};
    for (int i = 0; i < HC_PROFILE_MAX_POINTS; ++i)
    {
        p.freqs[i] = hc_profile_grid_hz[i];
        p.left[i] = i;
        p.right[i] = 100 + i;
    }
    // The three counts are set together because the lists are parallel: entry i of each describes
    // the same point. The kernels shorten a profile by lowering these counts.
    p.freqsSize = p.leftSize = p.rightSize = HC_PROFILE_MAX_POINTS;
    return p;
}

// Gives n points 250 Hz apart with the same level in both ears, so no point deviates from its
// neighbours until a test changes one. n may not exceed HC_PROFILE_MAX_POINTS, since the lists
// have a fixed size.
hc_profile flatProfile(int n, double level)
{
    hc_profile p{};
    for (int i = 0; i < n; ++i)
    {
        p.freqs[i] = 250.0 * (i + 1);
        p.left[i] = level;
        p.right[i] = level;
    }
    p.freqsSize = p.leftSize = p.rightSize = n;
    return p;
}

// Takes both lists by value, so callers can pass brace lists and their own vectors stay unchanged.
// The -1 fill lies outside the 0 to 1 range of the curve, so a point the kernel skipped would fail
// the comparisons.
std::vector<double> curveFor(double numBand, std::vector<double> edges, std::vector<double> params)
{
    std::vector<double> curve(HC_DESIGN_POINTS, -1.0);
    gensoshcv2_hc_recompute_curve_l(edges.data(), params.data(), curve.data(), numBand);
    return curve;
}

std::vector<double> levels(const std::vector<double>& p0, double p1 = 0.5, double p2 = 0.5)
{
    // The parameter array holds three runs of six: levels at 0 to 5, P1 at 6 to 11 and P2 at 12 to
    // 17. Band 1 therefore owns entries 1, 7 and 13. Bands without a given level get 0, while the
    // two shape values are the same for every band.
    std::vector<double> p(HC_FAMILY_PARAMS, 0.0);
    for (int b = 0; b < 6; ++b)
    {
        p[b] = b < (int) p0.size() ? p0[b] : 0.0;
        p[b + 6] = p1;
        p[b + 12] = p2;
    }
    return p;
}

double designHz(int k)
{
    // The design grid divides 20000 Hz into 8191 steps, not the 8192 of the response grid. Its
    // last point, 8191, is exactly 20000 Hz, and the same index means slightly different
    // frequencies on the two grids.
    return k * 20000.0 / 8191.0;
}

} // namespace

// ---- Sub-profiles ---------------------------------------------------------------------------

TEST(HearingLossRoutines, SubProfileKeepsItsSetInOrder)
{
    struct Case
    {
        double selector;
        int count;
        double first;
        double last;
    };
    // Selectors 1 to 4 pick a fixed set of frequencies. Everything else leaves the 37 points in
    // place, including 1.5, which is neither rounded nor cut to a valid selector, and NaN.
    const Case cases[] = {{1, 16, 125, 20000},   {2, 17, 125, 20000},  {3, 20, 125, 20000},
                          {4, 21, 750, 19000},   {0, 37, 125, 20000},  {5, 37, 125, 20000},
                          {1.5, 37, 125, 20000}, {-1, 37, 125, 20000}, {NAN, 37, 125, 20000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.selector);
        hc_profile p = gridProfile();
        gensoshcv2_hc_build_profile_for(&p, c.selector);
        // Stops here on a wrong count, because the checks below index the lists by the expected
        // count.
        ASSERT_EQ(p.freqsSize, c.count);
        EXPECT_EQ(p.leftSize, c.count);
        EXPECT_EQ(p.rightSize, c.count);
        EXPECT_EQ(p.freqs[0], c.first);
        EXPECT_EQ(p.freqs[c.count - 1], c.last);
        for (int i = 0; i < c.count; ++i)
        {
            // Left and right travel with their frequency.
            int gridIndex = 0;
            // Exact comparison is enough, as the kept frequencies are copies of grid values and
            // not computed ones. The index found is what gridProfile stored in left, so a list
            // shifted against the others shows at once.
            while (hc_profile_grid_hz[gridIndex] != p.freqs[i])
                ++gridIndex;
            EXPECT_EQ(p.left[i], gridIndex);
            EXPECT_EQ(p.right[i], 100 + gridIndex);
            if (i > 0)
            {
                EXPECT_GT(p.freqs[i], p.freqs[i - 1]);
            }
        }
    }
}

// Two matching points are not enough to form a sub-profile. The kernel then leaves the four
// original points standing instead of returning a list of two.
TEST(HearingLossRoutines, SubProfileWithTooFewMatchesLeavesProfile)
{
    hc_profile p{};
    const double f[] = {125, 300, 600, 20000}; // only 125 and 20000 belong to set 1
    for (int i = 0; i < 4; ++i)
    {
        p.freqs[i] = f[i];
        p.left[i] = i;
        p.right[i] = i;
    }
    p.freqsSize = p.leftSize = p.rightSize = 4;
    // The kernel edits the profile in place, so the comparison needs a copy taken before the call.
    const hc_profile before = p;
    gensoshcv2_hc_build_profile_for(&p, 1);
    EXPECT_EQ(p.freqsSize, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p.freqs[i], before.freqs[i]);
}

// ---- Outlier rejection ----------------------------------------------------------------------

TEST(HearingLossRoutines, OutlierRejectionDropsSpikeAndFarNeighbours)
{
    struct Case
    {
        double spike;
        int kept;
    };
    // +30: the neighbours deviate by 15 >= 10 and go too; +15: they deviate by 7.5 and stay.
    for (const Case c : {Case{30, 7}, Case{15, 9}, Case{9.99, 10}})
    {
        SCOPED_TRACE(c.spike);
        hc_profile p = flatProfile(10, 20.0);
        // Only the left ear gets the spike, yet a rejected point leaves all three lists. With +30
        // the neighbours see a mean of (20 + 50) / 2 = 35 against their own 20, so points 4, 5 and
        // 6 go and 7 remain. With +15 only point 5 goes. A spike of 9.99 stays below the limit of
        // 10.
        p.left[5] += c.spike;
        gensoshcv2_hc_post_process_prof(&p, 10.0);
        ASSERT_EQ(p.freqsSize, c.kept);
        EXPECT_EQ(p.leftSize, c.kept);
        EXPECT_EQ(p.rightSize, c.kept);
        // In the 9.99 case the spike is still in the list, so the levels are flat only where
        // something was dropped.
        if (c.kept < 10)
        {
            for (int i = 0; i < p.freqsSize; ++i)
                EXPECT_EQ(p.left[i], 20.0);
        }
        for (int i = 1; i < p.freqsSize; ++i)
            EXPECT_GT(p.freqs[i], p.freqs[i - 1]);
    }
}

TEST(HearingLossRoutines, OutlierRejectionKeepsProfileWhenTooFewRemain)
{
    // Zig-zag: every point deviates, nothing would remain.
    hc_profile p = flatProfile(5, 0.0);
    for (int i = 0; i < 5; ++i)
        p.left[i] = (i % 2) ? 40.0 : 0.0;
    gensoshcv2_hc_post_process_prof(&p, 5.0);
    EXPECT_EQ(p.freqsSize, 5);
    EXPECT_EQ(p.left[1], 40.0);

    // The two points differ by 100 against a limit of 1 and both are still kept: a profile this
    // short is returned as it came.
    hc_profile two = flatProfile(2, 0.0);
    two.left[1] = 100.0;
    gensoshcv2_hc_post_process_prof(&two, 1.0);
    EXPECT_EQ(two.freqsSize, 2);
}

TEST(HearingLossRoutines, OutlierRejectionDropsNaNPoint)
{
    hc_profile p = flatProfile(8, 10.0);
    p.right[0] = NAN; // its own deviation is NaN, and so is its neighbour's
    gensoshcv2_hc_post_process_prof(&p, 3.0);
    // Points 0 and 1 go, which leaves 6 of 8. A NaN deviation has to count as a rejection,
    // although an ordinary comparison of NaN with the limit is false.
    ASSERT_EQ(p.freqsSize, 6);
    for (int i = 0; i < p.freqsSize; ++i)
        EXPECT_FALSE(std::isnan(p.right[i]));
}

// ---- Band-family curve ----------------------------------------------------------------------

TEST(HearingLossRoutines, CurveBandCountRounding)
{
    // Six bands need five edges. Lower band counts use just the first edges and levels.
    const std::vector<double> edges = {1000, 2000, 4000, 8000, 12000};
    const std::vector<double> p = levels({0.1, 0.2, 0.3, 0.4, 0.5, 0.6});
    // The last band's level holds at 20000 Hz, so it reveals the number of bands used.
    struct Case
    {
        double numBand;
        double atEnd;
    };
    // The count is rounded to the nearest whole number with halves going up, then capped at 6:
    // 2.4999 uses two bands and ends at 0.2, 2.5 uses three and ends at 0.3, and 100 ends at band
    // six's 0.6.
    const Case cases[] = {{1, 0.1}, {2, 0.2}, {2.4999, 0.2}, {2.5, 0.3}, {6, 0.6}, {6.7, 0.6}, {7.3, 0.6}, {100, 0.6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.numBand);
        const auto curve = curveFor(c.numBand, edges, p);
        EXPECT_DOUBLE_EQ(curve[0], 0.1);
        EXPECT_DOUBLE_EQ(curve[HC_DESIGN_POINTS - 1], c.atEnd);
    }
    // Counts that round to less than one band, and NaN, give the neutral curve: exactly 0.5 at
    // every point, whatever the levels are.
    for (double neutral : {0.0, 0.4, -3.0, (double) NAN})
    {
        SCOPED_TRACE(neutral);
        for (double v : curveFor(neutral, edges, p))
            ASSERT_EQ(v, 0.5);
    }
    // With one band there is no crossover, so its level holds over the whole range.
    for (double v : curveFor(1, edges, p))
        ASSERT_DOUBLE_EQ(v, 0.1);
}

TEST(HearingLossRoutines, CurveTwoBandsShape)
{
    // The curve passes the edge at 1000 Hz with the mean of both levels, 0.5. It leaves the first
    // level at the band's middle, 500 Hz, and reaches the second at (1000 + 20000) / 2 = 10500 Hz.
    // At 750 Hz it is 0.2 + 0.3 * 0.5^4 = 0.21875, and at 5750 Hz 0.5 + 0.3 * (1 - 0.5^4) =
    // 0.78125.
    const auto curve = curveFor(2, {1000, 2000, 4000, 8000, 12000}, levels({0.2, 0.8}, 0.0, 0.0));
    // Exponents 4 with P1 = P2 = 0.
    for (int k = 0; k < HC_DESIGN_POINTS; ++k)
    {
        const double g = designHz(k);
        double expected;
        if (g <= 500)
            expected = 0.2;
        else if (g <= 1000)
            expected = 0.2 + 0.3 * std::pow((g - 500) / 500, 4.0); // flat start, steep end
        else if (g <= 10500)
            expected = 0.5 + 0.3 * (1 - std::pow(1 - (g - 1000) / 9500, 4.0)); // steep start, flat end
        else
            expected = 0.8;
        ASSERT_NEAR(curve[k], expected, 1e-12) << "at " << g << " Hz";
    }
}

TEST(HearingLossRoutines, CurveShapeParameterSetsExponent)
{
    // P2 of band 0 = 1: exponent 30 on the rise into the first crossover.
    const auto p = levels({0.0, 1.0}, 0.0, 1.0);
    const auto curve = curveFor(2, {1000, 2000, 4000, 8000, 12000}, p);
    const int k = 307; // about 750 Hz
    const double t = (designHz(k) - 500.0) / 500.0;
    // Here t is about 0.4992, so the expected value is near 4.4e-10, while exponent 4 would give
    // about 0.031. The tolerance of 1e-12 is small enough to tell the value from zero.
    EXPECT_NEAR(curve[k], 0.5 * std::pow(t, 30.0), 1e-12);
}

TEST(HearingLossRoutines, CurveClampsInputs)
{
    const auto p = levels({0.3, 0.9, 0.1}, 0.2, 0.7);
    // Edges below 20 Hz read as 20 Hz. The curves are compared for exact equality because both
    // calls should compute with the same numbers after clamping.
    EXPECT_EQ(curveFor(3, {5, 4000, 0, 0, 0}, p), curveFor(3, {20, 4000, 20, 20, 20}, p));
    EXPECT_EQ(curveFor(3, {1000, 30000, 0, 0, 0}, p), curveFor(3, {1000, 20000, 20, 20, 20}, p));
    auto wild = p;
    // Levels and shape values are limited to 0 to 1, and a NaN shape reads as 0. Entries 7 and 13
    // are the P1 and P2 of band 1, which is in use with three bands.
    wild[0] = -1;
    wild[1] = 2;
    wild[7] = NAN;
    wild[13] = 5;
    auto tame = p;
    tame[0] = 0;
    tame[1] = 1;
    tame[7] = 0;
    tame[13] = 1;
    EXPECT_EQ(curveFor(3, {1000, 4000, 0, 0, 0}, wild), curveFor(3, {1000, 4000, 0, 0, 0}, tame));
}

TEST(HearingLossRoutines, CurveEqualLevelsFlatWhateverShape)
{
    for (double shape : {0.0, 0.37, 1.0})
        for (double v :
             curveFor(6, {300, 900, 2500, 6000, 11000}, levels({0.7, 0.7, 0.7, 0.7, 0.7, 0.7}, shape, 1 - shape)))
            ASSERT_DOUBLE_EQ(v, 0.7);
}

TEST(HearingLossRoutines, CurveWithUnsortedEdgesStaysBounded)
{
    // The edges fall, repeat and rise again, so some bands have no width or a negative one. The
    // curve must still be finite and stay within the range of the levels.
    const auto curve = curveFor(6, {12000, 300, 300, 20000, 50}, levels({0, 1, 0.2, 0.9, 0.4, 1}, 0.3, 0.8));
    for (double v : curve)
    {
        ASSERT_TRUE(std::isfinite(v));
        ASSERT_GE(v, 0.0);
        ASSERT_LE(v, 1.0);
    }
}

// ---- Interpolation onto the response grid ----------------------------------------------------

TEST(HearingLossRoutines, InterpolationDegenerateInputs)
{
    std::vector<double> out(kGrid, -1);
    const double f[] = {1000, 2000};
    const double v[] = {7, 9};
    // An empty value list gives 0 at every point. The -1 fill proves that the zeros were written.
    gensoshcv2_hc_interpolate_to_gr(f, 2, v, 0, out.data());
    for (double x : out)
        ASSERT_EQ(x, 0.0);
    gensoshcv2_hc_interpolate_to_gr(f, 1, v, 1, out.data());
    for (double x : out)
        ASSERT_EQ(x, 7.0);
    // With no frequencies but some values, the first value holds everywhere, just as for a single
    // point.
    gensoshcv2_hc_interpolate_to_gr(f, 0, v, 2, out.data());
    for (double x : out)
        ASSERT_EQ(x, 7.0);
}

TEST(HearingLossRoutines, InterpolationLogFrequencyAndSlopeAbove)
{
    const double f[] = {1000, 4000, 10000};
    const double v[] = {0, 20, 30};
    std::vector<double> out(kGrid);
    gensoshcv2_hc_interpolate_to_gr(f, 3, v, 3, out.data());
    for (int i = 0; i < kGrid; ++i)
    {
        const double hz = gridHz(i);
        // Point 0 lies at 0 Hz, which has no finite logarithm, so the frequency is limited to 1 Hz
        // from below.
        const double lg = std::log10(std::max(hz, 1.0));
        double expected;
        if (hz <= 1000)
            expected = 0;
        else if (hz < 4000)
            expected = 20 * (lg - 3) / std::log10(4.0);
        else if (hz < 10000)
            expected = 20 + 10 * (lg - std::log10(4000.0)) / (4 - std::log10(4000.0));
        else
            expected = 30 + 10 / (4 - std::log10(4000.0)) * (lg - 4); // last slope per decade continues
        // Halfway in log frequency means halfway in level: 2000 Hz gives 20 * 0.30103 / 0.60206 =
        // 10. Above 10 kHz the last slope of about 25.13 per decade goes on, which gives about
        // 37.56 at 20 kHz.
        ASSERT_NEAR(out[i], expected, 1e-9) << "at " << hz << " Hz";
    }
}

TEST(HearingLossRoutines, InterpolationDisorderedListsGiveFiniteValues)
{
    const double descending[] = {8000, 4000, 1000};
    // The repeated 2000 Hz makes a segment of zero length in log frequency, where a plain slope
    // would divide by zero.
    const double unordered[] = {1000, 8000, 2000, 2000, 500};
    const double v[] = {10, 20, 30, 40, 50};
    std::vector<double> out(kGrid);
    // Building the pairs turns both arrays into pointers, so arrays of different lengths fit in
    // one list; the length travels as the second member.
    for (auto [f, n] : {std::pair{descending, 3}, std::pair{unordered, 5}})
    {
        gensoshcv2_hc_interpolate_to_gr(f, n, v, n, out.data());
        for (double x : out)
            ASSERT_TRUE(std::isfinite(x));
    }
}

// ---- Hearing loss ---------------------------------------------------------------------------

TEST(HearingLossRoutines, LossIsThresholdAboveReference)
{
    std::vector<double> ref(kGrid, 10.0), grid(kGrid), left(kGrid), right(kGrid);
    const double f[] = {500, 1000, 2000, 4000};
    const double l[] = {0, 10, 25, 40};  // at, below and above the reference
    const double r[] = {5, NAN, 10, 10}; // a NaN gives no loss between its neighbours
    gensoshcv2_hc_calculate_hearing(f, 4, l, 4, r, 4, ref.data(), grid.data(), 1, left.data(), right.data());
    // The frequency grid is an output of the same call, filled beside the two loss curves.
    EXPECT_EQ(grid[8192], 20000.0);
    EXPECT_EQ(grid[1], HC_RESPONSE_SPACING_HZ);
    for (int i = 0; i < kGrid; ++i)
    {
        ASSERT_GE(left[i], 0.0);
        ASSERT_EQ(right[i], 0.0);
        if (gridHz(i) <= 1000)
        {
            ASSERT_EQ(left[i], 0.0);
        }
    }
    // Point 1638 is 3999.02 Hz, just below the last threshold. The interpolated threshold is about
    // 39.995 dB, and taking off the 10 dB reference leaves a loss of about 29.995 dB.
    const double f1638 = gridHz(1638); // between 2000 Hz (25 dB) and 4000 Hz (40 dB)
    EXPECT_NEAR(left[1638], 25 + 15 * std::log10(f1638 / 2000) / std::log10(2.0) - 10, 1e-9);
    // Point 8000 lies at 19531 Hz. The rising slope goes on past the last threshold, so the loss
    // there exceeds the 30 dB found at 4000 Hz.
    EXPECT_GT(left[8000], 30.0);
}

TEST(HearingLossRoutines, LowFrequencyModes)
{
    // Rising reference towards low frequencies; flat 30 dB thresholds from 1000 Hz.
    std::vector<double> ref(kGrid), grid(kGrid), left(kGrid), right(kGrid);
    // The reference falls from 30 dB at 0 Hz to 20 dB at 1000 Hz. Against flat 30 dB thresholds
    // the raw loss below 1000 Hz is simply the frequency divided by 100.
    for (int i = 0; i < kGrid; ++i)
        ref[i] = gridHz(i) < 1000 ? 30 - gridHz(i) / 100 : 20;
    const double f[] = {1000, 2000, 4000};
    const double t[] = {30, 30, 30};

    // CLAMP: below 1000 Hz the reference is held at its value at 1000.98 Hz (k = 410).
    gensoshcv2_hc_calculate_hearing(f, 3, t, 3, t, 3, ref.data(), grid.data(), 0, left.data(), right.data());
    for (int i = 0; i <= 409; ++i)
        ASSERT_DOUBLE_EQ(left[i], 10.0);

    // RAW: the rising reference eats into the loss.
    gensoshcv2_hc_calculate_hearing(f, 3, t, 3, t, 3, ref.data(), grid.data(), 1, left.data(), right.data());
    EXPECT_DOUBLE_EQ(left[0], 0.0);
    EXPECT_NEAR(left[205], 30 - (30 - gridHz(205) / 100), 1e-12);

    // SHAPED: mean of the loss up to 500 Hz (points of at least 0.01 dB) below 422 Hz, blend to 542 Hz.
    gensoshcv2_hc_calculate_hearing(f, 3, t, 3, t, 3, ref.data(), grid.data(), 2, left.data(), right.data());
    double sum = 0;
    int count = 0;
    for (int i = 0; gridHz(i) <= 500; ++i)
    {
        const double raw = std::max(30 - ref[i], 0.0);
        // Point 0 has a loss of 0 and is left out; points 1 to 204 count, since 205 lies at 500.49
        // Hz. Their mean is 0.0244140625 * 102.5, about 2.502 dB. Counting the zero as well would
        // pull the mean down.
        if (raw >= 0.01)
        {
            sum += raw;
            ++count;
        }
    }
    const double mean = sum / count;
    for (int i = 0; gridHz(i) <= 422; ++i)
        ASSERT_DOUBLE_EQ(left[i], mean);
    const int k = 200; // 488.3 Hz
    // The weight w rises smoothly from 0 at 422 Hz to 1 at 542 Hz with no slope at either end. For
    // point 200, s is 0.5523 and w 0.5782, so the mean of 2.502 and the raw loss of 4.883 blend to
    // about 3.88 dB.
    const double s = (gridHz(k) - 422) / 120, w = s * s * (3 - 2 * s);
    EXPECT_NEAR(left[k], (1 - w) * mean + w * (30 - ref[k]), 1e-12);
    EXPECT_DOUBLE_EQ(left[223], 30 - ref[223]); // 544.4 Hz: from 542 Hz on keep their loss
}

TEST(HearingLossRoutines, ShapedModeWithoutLowLossRisesFromZero)
{
    std::vector<double> ref(kGrid, 10.0), grid(kGrid), left(kGrid), right(kGrid);
    const double f[] = {600, 1000};
    const double t[] = {20, 20};
    const double z[] = {0, 0};
    // RAW keeps the flat 10 dB loss; the low region has none of at least 0.01 dB only with z.
    gensoshcv2_hc_calculate_hearing(f, 2, z, 2, t, 2, ref.data(), grid.data(), 2, left.data(), right.data());
    // The left thresholds lie below the reference, so no point counts towards the mean. The result
    // must be 0 dB and not the NaN of 0 / 0.
    for (int i = 0; gridHz(i) <= 422; ++i)
        ASSERT_EQ(left[i], 0.0);
    for (int i = 0; gridHz(i) <= 422; ++i)
        ASSERT_DOUBLE_EQ(right[i], 10.0);
}

// ---- Smoothing ------------------------------------------------------------------------------

TEST(HearingLossRoutines, SmoothingWindowExtent)
{
    std::vector<double> in(kGrid, 0.0), out(kGrid);
    const int spike = 4000;
    in[spike] = 1.0;
    struct Case
    {
        double window;
        int before;
        int after;
    }; // reach of the spike in the output
    // An even window cannot be centred. Output i averages inputs i - 19 to i + 18 for a window of
    // 38, so the spike reaches 18 points back and 19 forward. An odd window of 25 reaches 12 both
    // ways.
    for (const Case c : {Case{1, 0, 0}, Case{25, 12, 12}, Case{38, 18, 19}, Case{150, 74, 75}})
    {
        SCOPED_TRACE(c.window);
        gensoshcv2_smoothdata(in.data(), out.data(), c.window);
        for (int i = 0; i < kGrid; ++i)
        {
            const bool inside = i >= spike - c.before && i <= spike + c.after;
            if (inside)
            {
                ASSERT_GT(out[i], 0.0) << i;
            }
            else
            {
                ASSERT_EQ(out[i], 0.0) << i;
            }
        }
    }
    gensoshcv2_smoothdata(in.data(), out.data(), 1);
    EXPECT_EQ(out, in);
}

TEST(HearingLossRoutines, SmoothingKeepsConstantAndRenormalisesAtEnds)
{
    std::vector<double> in(kGrid, 3.25), out(kGrid);
    // The weights are divided by their sum over the points that exist. A constant therefore
    // survives at both ends, and even with a window longer than the grid.
    for (double w : {2.0, 25.0, 38.0, 150.0, 20000.0})
    {
        gensoshcv2_smoothdata(in.data(), out.data(), w);
        for (double v : out)
            ASSERT_NEAR(v, 3.25, 1e-12);
    }
    // Ramp: the first point averages only its own half window, so it lies above its input.
    for (int i = 0; i < kGrid; ++i)
        in[i] = i;
    gensoshcv2_smoothdata(in.data(), out.data(), 25);
    EXPECT_GT(out[0], 0.0);
    EXPECT_NEAR(out[4000], 4000.0, 1e-9);
    // Window 25, sigma 5: the weighted mean of points 0..12 at its first point.
    double s = 0, ws = 0;
    for (int k = 0; k <= 12; ++k)
    {
        // The divisor 50 is twice the square of sigma 5.
        const double w = std::exp(-(k * k) / 50.0);
        s += w * k;
        ws += w;
    }
    EXPECT_NEAR(out[0], s / ws, 1e-12);
}

TEST(HearingLossRoutines, SmoothingSpreadsNaN)
{
    std::vector<double> in(kGrid, 1.0), out(kGrid);
    in[100] = NAN;
    gensoshcv2_smoothdata(in.data(), out.data(), 25);
    // The NaN spoils just the outputs whose window covers it, 100 - 12 to 100 + 12. A running sum
    // would carry it on to every later point.
    EXPECT_TRUE(std::isnan(out[88]));
    EXPECT_TRUE(std::isnan(out[112]));
    EXPECT_FALSE(std::isnan(out[87]));
    EXPECT_FALSE(std::isnan(out[113]));
}
