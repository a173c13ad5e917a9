/*
 * Checks how hearing loss curves become left and right correction targets, with family curves,
 * loss and settings chosen so that the expected values can be worked out by hand. The first two
 * tests cover the steps before that: building the family curves and resampling a design grid to
 * the response grid. The others fill a TargetFixture, call run() and compare its outputs. Settings
 * and curves persist between runs of one fixture, so later expectations in a test build on earlier
 * changes.
 */
#include "engine/kernels/correction_targets.h"

#include "engine/kernels/band_families.h"
#include "engine/kernels/hearing_loss_routines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// The literals below rely on 8193 points: index 8192 is 20 kHz, and 4916 points remain from index
// 3277 on.
constexpr int kGrid = HC_RESPONSE_POINTS;

using Curve = std::vector<double>;

// Eight family curves and four loss curves on the response grid, set by hand.
struct TargetFixture
{
    std::vector<Curve> families = std::vector<Curve>(GENFIRHCV2_FAMILY_COUNT, Curve(kGrid, 0.5));
    // Members initialise in declaration order, so l1 must stay ahead of the three curves copied
    // from it.
    Curve l1 = Curve(kGrid, 0.0), r1 = l1, l2 = l1, r2 = l1;
    genfirhcv2_target_settings settings{0, 0, 0, 1, 100, 1, 1, 1000, 0};
    // The -1 fill makes an output point that was never written stand out from a genuine 0 dB
    // result.
    Curve freq = Curve(kGrid, -1), left = freq, right = freq;
    Curve scratch = Curve(GENFIRHCV2_TARGET_SCRATCH_DOUBLES);

    void setFamily(int f, double v) { families[f].assign(kGrid, v); }

    // The pointer tables are rebuilt on every call because tests reassign the vectors between
    // runs, which may move their storage.
    void run()
    {
        const genfirhcv2_loss_curves loss{l1.data(), r1.data(), l2.data(), r2.data()};
        const double* curves[GENFIRHCV2_FAMILY_COUNT];
        for (int f = 0; f < GENFIRHCV2_FAMILY_COUNT; ++f)
            curves[f] = families[f].data();
        genfirhcv2_target_responses(&loss, curves, &settings, scratch.data(), freq.data(), left.data(), right.data());
    }
};

} // namespace

TEST(BandFamilies, EachFamilyGetsItsOwnSettingsInOrder)
{
    std::vector<std::vector<double>> edges(GENFIRHCV2_FAMILY_COUNT, std::vector<double>(5, 1000.0));
    std::vector<std::vector<double>> params(GENFIRHCV2_FAMILY_COUNT, std::vector<double>(18, 0.5));
    genfirhcv2_band_family families[GENFIRHCV2_FAMILY_COUNT];
    std::vector<Curve> out(GENFIRHCV2_FAMILY_COUNT, Curve(kGrid));
    double* curves[GENFIRHCV2_FAMILY_COUNT];
    for (int f = 0; f < GENFIRHCV2_FAMILY_COUNT; ++f)
    {
        // Distinct levels expose swapped families: family 2 must give 0.2 and family 5 must give
        // 0.5. Family 3 would give 0.3 from its level, but its leading 0.0 must yield the neutral
        // 0.5 instead.
        params[f][0] = 0.1 * f; // one band at level 0.1 f, except family 3 neutral
        families[f] = {f == 3 ? 0.0 : 1.0, edges[f].data(), params[f].data()};
        curves[f] = out[f].data();
    }
    Curve scratch(GENFIRHCV2_FAMILY_SCRATCH_DOUBLES);
    genfirhcv2_band_family_curves(families, scratch.data(), curves);
    for (int f = 0; f < GENFIRHCV2_FAMILY_COUNT; ++f)
        for (double v : out[f])
            ASSERT_NEAR(v, f == 3 ? 0.5 : 0.1 * f, 1e-15) << "family " << f;
}

TEST(BandFamilies, ResamplingInterpolatesBetweenDesignPoints)
{
    // The two grids differ slightly in spacing, 20000/8191 against 20000/8192 Hz. Response point
    // 4096 is 10000 Hz and falls at design position 4095.5, so copying the nearest point would
    // miss the tolerance, while linear interpolation reproduces a straight line.
    Curve design(HC_DESIGN_POINTS), response(kGrid);
    for (int j = 0; j < HC_DESIGN_POINTS; ++j)
        design[j] = j * 20000.0 / 8191.0; // the frequency itself
    genfirhcv2_resample_design_to_response(design.data(), response.data());
    for (int k = 0; k < kGrid; ++k)
        ASSERT_NEAR(response[k], k * HC_RESPONSE_SPACING_HZ, 1e-9);
}

TEST(CorrectionTargets, NeutralFamiliesTakeAnEighthOfTheLoss)
{
    TargetFixture t;
    // Both ears get the same ramp, so there is no side component and only the common path counts.
    // Three families at 0.5 (Ref, Msm and Cr, as the next test shows by setting them to 1) give
    // 0.5 * 0.5 * 0.5 = 0.125.
    for (int k = 0; k < kGrid; ++k)
        t.l1[k] = t.r1[k] = 40.0 * k / kGrid;
    t.run();
    EXPECT_EQ(t.freq[8192], 20000.0);
    EXPECT_EQ(t.freq[1], HC_RESPONSE_SPACING_HZ);
    for (int k = 0; k < kGrid; ++k)
    {
        ASSERT_NEAR(t.left[k], 0.125 * t.l1[k], 1e-12);
        ASSERT_NEAR(t.right[k], 0.125 * t.r1[k], 1e-12);
    }
}

TEST(CorrectionTargets, SlotBlend)
{
    TargetFixture t;
    t.setFamily(GENFIRHCV2_FAMILY_REF, 1.0);
    t.setFamily(GENFIRHCV2_FAMILY_MSM, 1.0);
    t.setFamily(GENFIRHCV2_FAMILY_CR, 1.0);
    t.l1.assign(kGrid, 10.0);
    t.r1 = t.l1;
    // Infinity also catches a blend that merely multiplies slot 2 by zero, since 0 * infinity is
    // NaN.
    t.l2.assign(kGrid, INFINITY); // slot 2 must take no part in single mode, whatever it holds
    t.r2 = t.l2;

    for (double blend : {0.0, 0.7, 1.0})
    {
        t.settings.htMode = 0;
        t.settings.htBlend = blend;
        t.run();
        for (int k = 0; k < kGrid; ++k)
            ASSERT_EQ(t.left[k], 10.0);
    }

    t.l2.assign(kGrid, 30.0);
    t.r2 = t.l2;
    t.settings.htMode = 1;
    // The slot 2 share is blend times Htb: 1.0 * 0.5 gives 0.5 * 10 + 0.5 * 30 = 20. Raising Htb
    // to 1 below leaves slot 2 alone, hence 30.
    t.settings.htBlend = 1.0; // with Htb neutral: an even mix
    t.run();
    for (int k = 0; k < kGrid; ++k)
        ASSERT_NEAR(t.left[k], 20.0, 1e-12);
    t.setFamily(GENFIRHCV2_FAMILY_HTB, 1.0);
    t.run();
    for (int k = 0; k < kGrid; ++k)
        ASSERT_NEAR(t.right[k], 30.0, 1e-12);
}

TEST(CorrectionTargets, StereoTreatments)
{
    struct Case
    {
        double mode;
        double monoWeight;
        double left;
        double right;
    };
    // L = 30, R = 0 after the blend, every family at 1, maxStereoCorr 10.
    const Case cases[] = {
        {0, 0, 20, 10},                                   // MS: side 15 limited to 5
        {2, 0, 20, 10},                                   // LR-SEP: difference 30 limited to 10, halved
        {1, 0, 30, 0},                                    // LR-XF keeps the full difference
        {1, 1, 15, 15},                                   // g = 0: both ears the mean
        {0, 1, 15, 15}, {2, 1, 15, 15}, {0, 0.8, 18, 12}, // g = 0.2: side 3, under the limit
        {7, 0, 30, 0},                                    // unknown mode: ears unchanged
    };
    // A fresh fixture per case keeps settings from leaking between rows. The side gain is g = 1 -
    // monoWeight: at 0.8 the side 15 shrinks to 3 around the mean 15, giving 18 and 12.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " weight " << c.monoWeight);
        TargetFixture t;
        for (int f = 0; f < GENFIRHCV2_FAMILY_COUNT; ++f)
            t.setFamily(f, 1.0);
        t.l1.assign(kGrid, 30.0);
        t.settings.stereoMode = c.mode;
        t.settings.lrMonoWeight = c.monoWeight;
        t.settings.maxStereoCorr = 10;
        t.run();
        EXPECT_NEAR(t.left[1000], c.left, 1e-12);
        EXPECT_NEAR(t.right[1000], c.right, 1e-12);
    }
}

TEST(CorrectionTargets, StereoFamiliesWeightTheirComponent)
{
    TargetFixture t;
    for (int f = 0; f < GENFIRHCV2_FAMILY_COUNT; ++f)
        t.setFamily(f, 1.0);
    t.l1.assign(kGrid, 20.0);
    t.r1.assign(kGrid, 10.0);
    t.settings.lrMonoWeight = 0;
    t.settings.stereoMode = 2;
    // Lrl scales the left ear only, 20 * 0.5 = 10, which equals the untouched right ear, so no
    // difference is left to add back.
    t.setFamily(GENFIRHCV2_FAMILY_LRL, 0.5); // a = 10, b = 10
    t.run();
    EXPECT_NEAR(t.left[10], 10.0, 1e-12);
    EXPECT_NEAR(t.right[10], 10.0, 1e-12);
    t.settings.stereoMode = 1;
    // Lrl is still 0.5 here, so the left ear stays at 10 while Lrp takes the right from 10 to 5.
    t.setFamily(GENFIRHCV2_FAMILY_LRP, 0.5);
    t.run();
    EXPECT_NEAR(t.left[10], 10.0, 1e-12);
    EXPECT_NEAR(t.right[10], 5.0, 1e-12);
}

TEST(CorrectionTargets, UpDownFactorsAndCap)
{
    TargetFixture t;
    for (int f = 0; f < GENFIRHCV2_FAMILY_COUNT; ++f)
        t.setFamily(f, 1.0);
    // The sign of each value picks its factor: -15 takes globCorrDown and becomes -7.5, +15 takes
    // globCorrUp and becomes 30.
    t.setFamily(GENFIRHCV2_FAMILY_MSM, 0.0); // mid removed: left -15, right +15
    t.l1.assign(kGrid, 0.0);
    t.r1.assign(kGrid, 30.0);
    t.settings.lrMonoWeight = 0;
    t.settings.globCorrDown = 0.5;
    t.settings.globCorrUp = 2.0;
    t.run();
    EXPECT_NEAR(t.left[50], -7.5, 1e-12);
    EXPECT_NEAR(t.right[50], 30.0, 1e-12);

    // The cap must come after the Cr weight: the right ear goes 30 * 0.5 = 15, then is cut to 12.
    // Capping first would give 6. The left ear, at -3.75, is within the cap.
    t.settings.maxCorrDb = 12;
    t.setFamily(GENFIRHCV2_FAMILY_CR, 0.5);
    t.run();
    EXPECT_NEAR(t.left[50], -3.75, 1e-12);
    EXPECT_NEAR(t.right[50], 12.0, 1e-12);

    t.r1.assign(kGrid, 0.0); // zero stays zero
    t.run();
    EXPECT_EQ(t.left[50], 0.0);
    EXPECT_EQ(t.right[50], 0.0);
}

TEST(CorrectionTargets, NaNSettingsEndAsZeroNotNaN)
{
    TargetFixture t;
    t.l1.assign(kGrid, 20.0);
    t.r1.assign(kGrid, 25.0);
    t.settings.htMode = 1;
    t.settings.htBlend = NAN;
    // An infinite cap cannot bind, so the zero expected here does not come from a finite limit.
    t.settings.maxCorrDb = INFINITY;
    t.run();
    for (int k = 0; k < kGrid; ++k)
        ASSERT_EQ(t.left[k], 0.0);

    TargetFixture u;
    u.l1.assign(kGrid, 20.0);
    // The left target is positive, so the NaN up factor is the one applied and must end as 0.
    u.settings.globCorrUp = NAN;
    u.settings.maxStereoCorr = NAN; // no limit
    u.settings.smooth = NAN;        // no smoothing
    u.run();
    for (int k = 0; k < kGrid; ++k)
        ASSERT_EQ(u.left[k], 0.0);
}

TEST(CorrectionTargets, SmoothingAndHighFrequencyFlattening)
{
    TargetFixture t;
    for (int f = 0; f < GENFIRHCV2_FAMILY_COUNT; ++f)
        t.setFamily(f, 1.0);
    for (int k = 0; k < kGrid; ++k)
        t.l1[k] = t.r1[k] = k < 3000 ? 0.0 : 20.0 + 10.0 * std::sin(k * 0.01);
    t.l1[1000] = 50.0; // a spike in the left ear only
    // Without this the default mono weight would average the ears and spread the spike into both.
    t.settings.lrMonoWeight = 0;

    // Reference: the unsmoothed target, smoothed with W = 38 (37.5 rounds up) and flattened.
    t.run();
    // A copy is needed because the second run overwrites t.left.
    const Curve raw = t.left;
    Curve smoothed(kGrid);
    gensoshcv2_smoothdata(raw.data(), smoothed.data(), 38);
    const double smooth = 0.1;
    double sum = 0;
    // Point 3277 is 8000.5 Hz, the first at or above 8 kHz. The mean is taken from the smoothed
    // curve before the loop below alters it in place.
    for (int k = 3277; k < kGrid; ++k)
        sum += smoothed[k];
    const double mean = sum / 4916;
    for (int k = 3277; k < kGrid; ++k)
    {
        // The weight eases from 0 at 8 kHz to 1 at 14 kHz. At 11 kHz s is 0.5, so sp is half of
        // smooth, or 0.05.
        const double s = std::min((k * HC_RESPONSE_SPACING_HZ - 8000) / 6000, 1.0);
        const double sp = s * s * (3 - 2 * s) * smooth;
        smoothed[k] = (1 - sp) * smoothed[k] + sp * mean;
    }

    t.settings.smooth = smooth;
    t.run();
    for (int k = 0; k < kGrid; ++k)
        ASSERT_NEAR(t.left[k], smoothed[k], 1e-12) << k;
    // Output n averages n - 19 .. n + 18, so the spike reaches 982 .. 1019.
    EXPECT_GT(t.left[982], 0.0);
    EXPECT_GT(t.left[1019], 0.0);
    EXPECT_EQ(t.left[981], 0.0);
    EXPECT_EQ(t.left[1020], 0.0);

    // smooth = 1: flat at the 8-20 kHz mean from 14 kHz up.
    t.settings.smooth = 1.0;
    t.run();
    // Point 5734 is 13999.0 Hz, still on the ramp, so 5735 is the first where the mean fully
    // replaces the curve.
    const int k14k = 5735; // 14001.5 Hz
    for (int k = k14k; k < kGrid; ++k)
        ASSERT_NEAR(t.left[k], t.left[k14k], 1e-9);
    for (int k = k14k; k < kGrid; ++k)
        ASSERT_NEAR(t.right[k], t.right[k14k], 1e-9);
}
