/*
 * Feeds hearing thresholds for two profile slots through the conditioning kernel and checks the
 * resulting loss curves, one per slot and ear. Loss is the threshold's excess over a reference
 * curve, floored at zero, so tests often define thresholds as the reference table plus a fixed
 * offset and expect that offset back. A Slot is built, condition() passes views of it to the
 * kernel, and the returned Losses are checked at chosen grid indices.
 */
#include "engine/kernels/profile_conditioning.h"

#include "engine/kernels/hearing_loss_routines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr int kGrid = HC_RESPONSE_POINTS;

// view() hands out pointers into these vectors, so the slot must outlive the view and must not be
// resized while it is in use. A default Slot has counts of zero.
struct Slot
{
    std::vector<double> f, l, r;
    genfirhcv2_profile_slot view() const
    {
        return {f.data(), (int32_t) f.size(), l.data(), (int32_t) l.size(), r.data(), (int32_t) r.size()};
    }
};

// Both ears get the same thresholds. The argument is the position in the profile grid, not a
// frequency: 3 is 750 Hz, 6 is 2000 Hz, 10 is 3800 Hz and 11 is 4000 Hz.
Slot gridSlot(double (*threshold)(int index))
{
    Slot s;
    for (int i = 0; i < HC_PROFILE_MAX_POINTS; ++i)
    {
        s.f.push_back(hc_profile_grid_hz[i]);
        s.l.push_back(threshold(i));
        s.r.push_back(threshold(i));
    }
    return s;
}

struct Losses
{
    // The other curves copy l1, which works because members are initialised in declaration order.
    // The fill of -1 differs from the zero loss that several tests expect, so a point left
    // unwritten shows up.
    std::vector<double> l1 = std::vector<double>(kGrid, -1), r1 = l1, l2 = l1, r2 = l1;
    std::vector<double> scratch = std::vector<double>(GENFIRHCV2_CONDITIONING_SCRATCH_DOUBLES);
    genfirhcv2_loss_curves view() { return {l1.data(), r1.data(), l2.data(), r2.data()}; }
};

// The sub-profile selectors apply per slot, while the outlier threshold and the low-frequency mode
// are shared by both. Mode 0 is the CLAMP behaviour.
Losses condition(const Slot& a, const Slot& b, double sub0, double sub1, double outlier, double lowFreqMode)
{
    Losses out;
    const auto va = a.view(), vb = b.view();
    const auto curves = out.view();
    genfirhcv2_condition_profiles(&va, &vb, sub0, sub1, outlier, lowFreqMode, out.scratch.data(), &curves);
    return out;
}

std::vector<double> referenceCurve()
{
    std::vector<double> ref(kGrid);
    genfirhcv2_reference_threshold_curve(ref.data());
    return ref;
}

double gridHz(int k)
{
    return k * HC_RESPONSE_SPACING_HZ;
}

} // namespace

TEST(ProfileConditioning, ReferenceCurveEndsAndGridPoints)
{
    const auto ref = referenceCurve();
    for (int k = 0; k <= 51; ++k)
        ASSERT_EQ(ref[k], 28.28667856); // up to 125 Hz
    EXPECT_EQ(ref[8192], 49.02567021);
    // Index 410 is 1000.98 Hz, just past the 1000 Hz table point. Values between points are linear
    // in dB over log frequency: the fraction towards 1400 Hz is 0.0029, which gives about 8.5206.
    EXPECT_NEAR(ref[410], 8.518437776 + (9.268206645 - 8.518437776) * std::log10(gridHz(410) / 1000) / std::log10(1.4),
                1e-12);
    EXPECT_EQ(ref[2048], 4.634221263); // 5000 Hz is a table point
}

TEST(ProfileConditioning, EmptyAndZeroSlotsGiveNoLoss)
{
    const Slot zeros = gridSlot([](int) { return 0.0; });
    const Slot empty;
    for (double mode : {0.0, 1.0, 2.0})
    {
        // At 5000 Hz a threshold of 0 lies 4.63 dB below the reference; it counts as no loss, not
        // as a negative one. The second slot has no points at all and gives the same result.
        const Losses out = condition(zeros, empty, 0, 0, 0, mode);
        for (int k = 0; k < kGrid; ++k)
        {
            ASSERT_EQ(out.l1[k], 0.0);
            ASSERT_EQ(out.r1[k], 0.0);
            ASSERT_EQ(out.l2[k], 0.0);
            ASSERT_EQ(out.r2[k], 0.0);
        }
    }
}

TEST(ProfileConditioning, ThresholdsAtReferenceGiveNoLossExceptClampedBottom)
{
    const Slot atRef = gridSlot([](int i) { return genfirhcv2_reference_threshold_db[i]; });
    const Losses raw = condition(atRef, atRef, 0, 0, 0, 1);
    for (int k = 0; k < kGrid; ++k)
    {
        ASSERT_NEAR(raw.l1[k], 0.0, 1e-12) << k;
        ASSERT_NEAR(raw.r2[k], 0.0, 1e-12) << k;
    }

    // CLAMP: points at and below 125 Hz use the reference at 126.95 Hz (k = 52).
    const auto ref = referenceCurve();
    const Losses clamp = condition(atRef, atRef, 0, 0, 0, 0);
    // The 125 Hz threshold of 28.29 dB is set against a reference that has already fallen to about
    // 28.05 dB at index 52, which leaves a small constant loss below that point.
    const double expected = 28.28667856 - ref[52];
    EXPECT_NEAR(expected, 0.24, 0.01);
    for (int k = 0; k <= 51; ++k)
        ASSERT_NEAR(clamp.l1[k], expected, 1e-12);
    for (int k = 52; k < kGrid; ++k)
        ASSERT_NEAR(clamp.l1[k], 0.0, 1e-12);
}

TEST(ProfileConditioning, SubProfileSelectorsPerSlot)
{
    // 10 dB above the reference, except a dip at 2000 Hz, which sub-profile 2 ("BARK") leaves out.
    const Slot s = gridSlot([](int i) { return genfirhcv2_reference_threshold_db[i] + (i == 6 ? 0.0 : 10.0); });
    // The same slot is passed twice, so any difference between the two results comes from the
    // selectors 0 and 2.
    const Losses out = condition(s, s, 0, 2, 0, 1);
    const int k2000 = 819; // 1999.5 Hz
    EXPECT_LT(out.l1[k2000], 1.0);
    EXPECT_GT(out.l2[k2000], 5.0);

    // Sub-profile 4 ("PART2") starts at 750 Hz: with CLAMP the loss is constant up to it.
    const Losses part2 = condition(s, s, 4, 4, 0, 0);
    const auto ref = referenceCurve();
    const double atBottom = part2.l1[0];
    for (int k = 0; k <= 307; ++k)
        ASSERT_DOUBLE_EQ(part2.l1[k], atBottom); // up to 749.5 Hz
    // Index 308, about 752 Hz, is the first grid point above the 750 Hz profile point, and its
    // reference serves the whole flat part.
    EXPECT_NEAR(atBottom, genfirhcv2_reference_threshold_db[3] + 10 - ref[308], 1e-12);
}

TEST(ProfileConditioning, OutlierThresholdEnablesRejection)
{
    // A +20 dB point at 4000 Hz on an otherwise 10 dB-above-reference profile.
    const Slot s = gridSlot([](int i) { return genfirhcv2_reference_threshold_db[i] + (i == 11 ? 30.0 : 10.0); });
    const int k4000 = 1638;
    // Zero and negative thresholds both switch the rejection off, so the peak of 30 dB above the
    // reference survives.
    for (double off : {0.0, -5.0})
        EXPECT_GT(condition(s, s, 0, 0, off, 1).l1[k4000], 25.0);
    const Losses cleaned = condition(s, s, 0, 0, 5.0, 1);
    // The point and both neighbours are gone; 3525 and 4800 Hz now span 4000 Hz.
    EXPECT_NEAR(cleaned.l1[k4000], 10.0, 1.0);
    EXPECT_NEAR(cleaned.r2[k4000], 10.0, 1.0);
}

TEST(ProfileConditioning, NaNThresholdGivesZeroLossAroundItAndNoNaN)
{
    Slot s = gridSlot([](int i) { return genfirhcv2_reference_threshold_db[i] + 20.0; });
    // Only the left ear of the shared slot is spoiled, so the right curve serves as the control.
    s.l[10] = NAN; // 3800 Hz
    const Losses out = condition(s, s, 0, 0, 0, 1);
    for (int k = 0; k < kGrid; ++k)
        ASSERT_FALSE(std::isnan(out.l1[k]));
    EXPECT_EQ(out.l1[1500], 0.0);          // 3662 Hz, between 3525 and 3800 Hz
    EXPECT_NEAR(out.l1[1000], 20.0, 1e-9); // 2441 Hz, untouched
    EXPECT_NEAR(out.r1[1500], 20.0, 1e-9); // the other ear keeps its loss
}

TEST(ProfileConditioning, SinglePointAndMismatchedCounts)
{
    Slot one;
    one.f = {1000};
    one.l = {50};
    one.r = {30};
    const auto ref = referenceCurve();
    const Losses out = condition(one, Slot{}, 0, 0, 0, 1);
    // A single point acts as the same threshold at all frequencies. At index 8192 the left ear
    // gives 50 - 49.03 = 0.97 dB, while the right one, 30 - 49.03, is floored to 0.
    for (int k : {0, 100, 4000, 8192})
    {
        EXPECT_DOUBLE_EQ(out.l1[k], std::max(50 - ref[k], 0.0));
        EXPECT_DOUBLE_EQ(out.r1[k], std::max(30 - ref[k], 0.0));
    }

    // Counts that disagree: only the common points are read.
    Slot odd = gridSlot([](int) { return 40.0; });
    // Frequencies and right thresholds keep their full counts while the left has 3, so the kernel
    // has to go by the smallest count.
    odd.l.resize(3);
    const Losses clipped = condition(odd, odd, 0, 0, 0, 1);
    for (int k = 0; k < kGrid; ++k)
        ASSERT_TRUE(std::isfinite(clipped.l1[k]) && std::isfinite(clipped.r1[k]));
}
