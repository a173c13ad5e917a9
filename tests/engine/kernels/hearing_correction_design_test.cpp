/*
 * Runs the complete hearing correction design from threshold profiles to target curves and impulse
 * responses, and checks the results by their properties: level, energy, symmetry, limits and
 * finiteness. A Design holds every argument, the workspace and the outputs; a test changes a few
 * fields, calls run and then reads the arrays. The free helpers build profiles from loss curves
 * and measure responses directly from the taps. Further tests cover the argument checks, agreement
 * with the post-DSP design, concurrent runs and the table cache. Output arrays start filled with a
 * sentinel, so writes where none belong can be seen.
 */
#include "engine/kernels/hearing_correction_design.h"

#include "engine/kernels/band_families.h"
#include "engine/kernels/fft_routines.h"
#include "engine/kernels/hearing_loss_routines.h"
#include "engine/kernels/postdsp_ir_design.h"
#include "engine/kernels/profile_conditioning.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <thread>
#include <vector>

namespace
{

constexpr int kGrid = HC_RESPONSE_POINTS;
// Equals the largest firSize that the settings check accepts, so every valid design fits in the
// output arrays.
constexpr int kCapacity = 65536;
constexpr double kSentinel = 12345.0;

using Vec = std::vector<double>;

struct Profile
{
    // Frequencies with the left and right thresholds, matched by index. The faulty cases break
    // that pairing on purpose, so code here must not assume equal lengths.
    Vec f, l, r;
};

// Thresholds of a listener with the given hearing level (dB above the reference) per ear.
Profile profileWithLevels(double (*leftLevel)(double hz), double (*rightLevel)(double hz))
{
    Profile p;
    for (int i = 0; i < HC_PROFILE_MAX_POINTS; ++i)
    {
        const double hz = hc_profile_grid_hz[i];
        p.f.push_back(hz);
        // The reference is added because the design measures loss against it. A level of 0
        // therefore gives the thresholds of normal hearing and a target of 0 dB, not thresholds of
        // 0.
        p.l.push_back(genfirhcv2_reference_threshold_db[i] + leftLevel(hz));
        p.r.push_back(genfirhcv2_reference_threshold_db[i] + rightLevel(hz));
    }
    return p;
}

// 0 dB HL up to 250 Hz, rising linearly in log frequency to 40 dB HL at 8 kHz, 40 above.
double slopingLoss(double hz)
{
    if (hz <= 250)
        return 0.0;
    if (hz >= 8000)
        return 40.0;
    // This is 8 dB per octave over the five octaves from 250 Hz to 8 kHz: 1 kHz gives 16 dB and 2
    // kHz gives 24 dB. Both ends meet the constant parts without a step.
    return 40.0 * std::log(hz / 250.0) / std::log(32.0);
}
double noLoss(double)
{
    return 0.0;
}
double flat20(double)
{
    return 20.0;
}
double notch(double hz)
{
    return hz >= 2000 && hz <= 6000 ? 35.0 : 5.0;
}

Profile zeroProfile()
{
    Profile p;
    p.f.assign(hc_profile_grid_hz, hc_profile_grid_hz + HC_PROFILE_MAX_POINTS);
    // These are raw zeros without the reference added, unlike profileWithLevels(noLoss, noLoss).
    // The flat profile test expects a 0 dB target from both.
    p.l.assign(HC_PROFILE_MAX_POINTS, 0.0);
    p.r.assign(HC_PROFILE_MAX_POINTS, 0.0);
    return p;
}

// One family's settings: a single band at the given level, or neutral with level < 0.
struct Family
{
    double numBand = 1;
    Vec edges = {250, 1000, 2000, 4000, 8000};
    // The parentheses matter: braces would make a vector of the two values 18 and 0.5 instead of
    // 18 copies of 0.5.
    Vec params = Vec(18, 0.5);
    // A negative level only sets the band count to 0 and leaves the parameters at 0.5. A level of
    // 0 is not neutral: it keeps one band and stores 0 as its first parameter.
    explicit Family(double level)
    {
        if (level < 0)
            numBand = 0;
        else
            params[0] = level;
    }
};

// All arguments of one design with plain defaults: every factor at 1, slot 1 only.
struct Design
{
    Profile slot1 = zeroProfile(), slot2 = zeroProfile();
    double phaseMode = 1, subProfile0 = 0, subProfile1 = 0, globCorrUp = 1, globCorrDown = 1, lrMonoWeight = 0,
           smooth = 0, firSize = 4096, outlierThresholdDb = 0, maxCorrDb = 30, maxStereoCorr = 12, stereoMode = 0,
           htMode = 0, htBlend = 0, lowFreqMode = 0, sampleRate = 48000;
    // Ref, Htb, MsM, MsS, LrP, LrL, LrR, Cr
    std::vector<Family> families = {Family(1), Family(-1), Family(1), Family(1),
                                    Family(1), Family(1),  Family(1), Family(1)};

    std::vector<unsigned char> workspace = std::vector<unsigned char>(GENERATE_HEARING_CORRECTION_V2_WORKSPACE_BYTES);
    // Members are initialised in order of declaration, so freq must come before left and right,
    // which copy it, and lpL before the three vectors copied from it.
    Vec freq = Vec(kGrid, kSentinel), left = freq, right = freq;
    Vec lpL = Vec(kCapacity, kSentinel), lpR = lpL, mpL = lpL, mpR = lpL;
    // Starts at a value that no test expects, so a check for a count of 0 fails unless the design
    // really writes it.
    int32_t nLpL = -7, nLpR = -7, nMpL = -7, nMpR = -7;

    void run()
    {
        // Clears what an earlier run left, since tests copy a Design that has already run. The
        // output arrays are not reset, so such a copy begins with the results of its source until
        // its own run overwrites them.
        std::fill(workspace.begin(), workspace.end(), 0);
        auto& F = families;
        // The arguments are positional and many share a type, so a swapped pair would still
        // compile. Slot 2 is split: its frequencies come before the scalar settings, its count and
        // thresholds after firSize. The pointers are taken at each call, so a copied Design uses
        // its own buffers.
        generate_hearing_correction_v2(
            workspace.data(), slot1.f.data(), (int32_t) slot1.f.size(), slot1.l.data(), (int32_t) slot1.l.size(),
            slot1.r.data(), (int32_t) slot1.r.size(), slot2.f.data(), phaseMode, subProfile0, subProfile1, globCorrUp,
            globCorrDown, lrMonoWeight, smooth, firSize, (int32_t) slot2.f.size(), slot2.l.data(),
            (int32_t) slot2.l.size(), slot2.r.data(), (int32_t) slot2.r.size(), outlierThresholdDb, maxCorrDb,
            maxStereoCorr, stereoMode, htMode, htBlend, lowFreqMode, sampleRate, F[0].numBand, F[1].numBand,
            F[2].numBand, F[3].numBand, F[4].numBand, F[5].numBand, F[6].numBand, F[7].numBand, F[0].edges.data(),
            F[1].edges.data(), F[2].edges.data(), F[3].edges.data(), F[4].edges.data(), F[5].edges.data(),
            F[6].edges.data(), F[7].edges.data(), F[0].params.data(), F[1].params.data(), F[2].params.data(),
            F[3].params.data(), F[4].params.data(), F[5].params.data(), F[6].params.data(), F[7].params.data(),
            freq.data(), left.data(), right.data(), lpL.data(), &nLpL, lpR.data(), &nLpR, mpL.data(), &nMpL, mpR.data(),
            &nMpR);
    }
};

double energy(const Vec& x, int n)
{
    double e = 0;
    for (int i = 0; i < n; ++i)
        e += x[i] * x[i];
    return e;
}

// Magnitude in dB of the first n taps of h at frequency hz.
double responseDb(const Vec& h, int n, double hz, double fs)
{
    std::complex<double> sum = 0;
    const double w = -2.0 * M_PI * hz / fs;
    // Evaluates the Fourier sum directly at one frequency, so hz need not fall on a transform bin.
    // The cost is n complex terms for each call.
    for (int i = 0; i < n; ++i)
        sum += h[i] * std::polar(1.0, w * i);
    return 20.0 * std::log10(std::abs(sum));
}

double targetAt(const Vec& target, double hz)
{
    // Interpolates linearly between two grid points. With 20 kHz at index 8192 the spacing is
    // 2.44140625 Hz, so 1000 Hz gives u = 409.6: point 409 plus 0.6 of the step to point 410. The
    // read of i + 1 requires hz to lie below the last grid point.
    const double u = hz / HC_RESPONSE_SPACING_HZ;
    const int i = (int) u;
    return target[i] + (u - i) * (target[i + 1] - target[i]);
}

// Largest deviation of the designed magnitude from the target, after removing the common level
// set by the pair normalisation (taken at 1 kHz of the left ear).
double worstMagnitudeError(const Vec& ir, int n, const Vec& target, double fs, double offset, double fromHz)
{
    double worst = 0;
    // Steps by 5 percent, which spreads the checks evenly over the octaves; from 50 Hz this makes
    // about 120 frequencies. Ending at 18 kHz stays below both the 20 kHz grid point and Nyquist
    // at 48 kHz.
    for (double hz = fromHz; hz <= 18000; hz *= 1.05)
        worst = std::max(worst, std::fabs(responseDb(ir, n, hz, fs) - targetAt(target, hz) - offset));
    return worst;
}

bool allFinite(const Vec& v, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

// A height of 0 checks for silence. The assertion leaves only this function when it fails, so the
// calling test carries on with its next check.
void expectImpulse(const Vec& h, int n, int at, double height)
{
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(h[i], i == at ? height : 0.0, 1e-9) << "tap " << i;
}

} // namespace

TEST(HearingCorrectionDesign, FlatProfileGivesUnitImpulses)
{
    struct Case
    {
        double phaseMode;
        bool linear;
        bool minimum;
    };
    // Mode 1 asks for the linear phase pair, 2 for the minimum phase pair, 3 for both and 0 for
    // neither.
    for (const Case c : {Case{1, true, false}, Case{2, false, true}, Case{3, true, true}, Case{0, false, false}})
    {
        SCOPED_TRACE(c.phaseMode);
        // An empty slot and one with the reference thresholds of normal hearing.
        for (bool normalHearing : {false, true})
        {
            Design d;
            if (normalHearing)
                d.slot1 = profileWithLevels(noLoss, noLoss);
            d.lowFreqMode = 1;
            d.phaseMode = c.phaseMode;
            d.firSize = 1024;
            d.run();
            EXPECT_EQ(d.freq[8192], 20000.0);
            EXPECT_EQ(d.freq[4096], 10000.0);
            for (int k = 0; k < kGrid; ++k)
            {
                ASSERT_NEAR(d.left[k], 0.0, 1e-9);
                ASSERT_NEAR(d.right[k], 0.0, 1e-9);
            }
            // All four counts are N even for a pair that was not requested; the checks below
            // expect that pair to be filled with zeros, not left at the sentinel.
            for (int32_t n : {d.nLpL, d.nLpR, d.nMpL, d.nMpR})
                EXPECT_EQ(n, 1024);
            // The linear phase impulse sits at N/2 = 512 and the minimum phase one at tap 0. Unit
            // height in both ears fits a pair energy of 2.
            expectImpulse(d.lpL, 1024, 512, c.linear ? 1.0 : 0.0);
            expectImpulse(d.lpR, 1024, 512, c.linear ? 1.0 : 0.0);
            expectImpulse(d.mpL, 1024, 0, c.minimum ? 1.0 : 0.0);
            expectImpulse(d.mpR, 1024, 0, c.minimum ? 1.0 : 0.0);
            EXPECT_EQ(d.lpL[1024], kSentinel); // nothing beyond N
        }
    }
}

TEST(HearingCorrectionDesign, SlopingHighFrequencyLossIsFollowedAndCapped)
{
    Design d;
    d.slot1 = profileWithLevels(slopingLoss, slopingLoss);
    d.phaseMode = 3;
    d.run();

    // The target is the loss, capped at maxCorrDb = 30 dB (reached near 3.4 kHz).
    EXPECT_NEAR(targetAt(d.left, 250), 0.0, 0.05);
    EXPECT_NEAR(targetAt(d.left, 1000), slopingLoss(1000), 0.05);
    EXPECT_NEAR(targetAt(d.left, 2000), 24.0, 0.05);
    for (int k = 0; k < kGrid; ++k)
    {
        ASSERT_LE(d.left[k], 30.0);
        ASSERT_GE(d.left[k], 0.0);
        // Both ears have the same profile, so their targets must agree exactly, not just within a
        // tolerance.
        ASSERT_EQ(d.left[k], d.right[k]);
        const double hz = d.freq[k];
        if (hz >= 250 && hz <= 8000 && k > 0)
        {
            ASSERT_GE(d.left[k], d.left[k - 1] - 1e-9) << hz;
        }
        // The loss reaches 30 dB after 3.75 octaves, at 250 * 2^3.75, about 3364 Hz. From 3500 Hz
        // on the cap must hold exactly.
        if (hz >= 3500)
        {
            ASSERT_EQ(d.left[k], 30.0) << hz;
        }
    }

    // Both designs follow the target; each pair carries an energy of 2.
    const int n = 4096;
    EXPECT_NEAR(energy(d.lpL, n) + energy(d.lpR, n), 2.0, 1e-9);
    EXPECT_NEAR(energy(d.mpL, n) + energy(d.mpR, n), 2.0, 1e-9);
    // The normalisation shifts a whole pair by one level. The shift is measured once, in the left
    // ear, and used for both ears, so a level error between the ears still shows up as a
    // deviation.
    const double lpOffset = responseDb(d.lpL, n, 1000, 48000) - targetAt(d.left, 1000);
    const double mpOffset = responseDb(d.mpL, n, 1000, 48000) - targetAt(d.left, 1000);
    EXPECT_LT(worstMagnitudeError(d.lpL, n, d.left, 48000, lpOffset, 50), 0.25);
    EXPECT_LT(worstMagnitudeError(d.lpR, n, d.right, 48000, lpOffset, 50), 0.25);
    EXPECT_LT(worstMagnitudeError(d.mpL, n, d.left, 48000, mpOffset, 50), 0.25);
    EXPECT_LT(worstMagnitudeError(d.mpR, n, d.right, 48000, mpOffset, 50), 0.25);
    // Both pairs follow the same target and carry the same energy, so their level shifts must
    // nearly agree.
    EXPECT_NEAR(lpOffset, mpOffset, 0.2);
    // Linear phase peaks at N/2; minimum phase near the start.
    const auto lpPeak = std::max_element(d.lpL.begin(), d.lpL.begin() + n,
                                         [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_EQ(lpPeak - d.lpL.begin(), n / 2);
    const auto peak = std::max_element(d.mpL.begin(), d.mpL.begin() + n,
                                       [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_LT(peak - d.mpL.begin(), 16);
}

TEST(HearingCorrectionDesign, MinimumPhaseKeepsThePassNearerTheTargets)
{
    // The refined pass alone (as the post-DSP design keeps it) strays from these targets below a
    // few hundred hertz at 4096 taps; the correction keeps the first pass there. At every length
    // the kept pair is never further from the targets than the refined pair.
    for (const double taps : {4096.0, 16384.0})
    {
        SCOPED_TRACE(taps);
        Design d;
        d.slot1 = profileWithLevels(slopingLoss, notch);
        // Far above any difference between these two losses, so the stereo limit does not flatten
        // the targets that the passes are compared on.
        d.maxStereoCorr = 1000;
        d.phaseMode = 2;
        d.firSize = taps;
        d.run();
        const int n = (int) taps;

        std::vector<unsigned char> workspace(GENERATE_POSTDSP_IR_V1_WORKSPACE_BYTES);
        Vec lpL(kCapacity), lpR(kCapacity), refinedL(kCapacity), refinedR(kCapacity);
        int nLpL = 0, nLpR = 0, nRefinedL = 0, nRefinedR = 0;
        // Feeds the targets just designed to the post-DSP design with the same length, rate and
        // phase mode 2, so both results aim at identical curves and differ only in the pass that
        // was kept.
        generate_postdsp_ir_v1(workspace.data(), d.left.data(), d.right.data(), 2, taps, d.sampleRate, lpL.data(),
                               &nLpL, lpR.data(), &nLpR, refinedL.data(), &nRefinedL, refinedR.data(), &nRefinedR);

        // The largest deviation of either ear after the level offset of the left ear at 1 kHz.
        auto pairError = [&](const Vec& left, const Vec& right) {
            const double offset = responseDb(left, n, 1000, d.sampleRate) - targetAt(d.left, 1000);
            return std::max(worstMagnitudeError(left, n, d.left, d.sampleRate, offset, 50),
                            worstMagnitudeError(right, n, d.right, d.sampleRate, offset, 50));
        };
        const double kept = pairError(d.mpL, d.mpR);
        const double refined = pairError(refinedL, refinedR);
        EXPECT_LE(kept, refined + 1e-9);
        EXPECT_LT(kept, 0.25);
        // Shows that the comparison means something: at 4096 taps the refined pair really strays
        // by more than 1 dB, while the kept pair stays within 0.25 dB.
        if (n == 4096)
        {
            EXPECT_GT(refined, 1.0);
        }
        EXPECT_NEAR(energy(d.mpL, n) + energy(d.mpR, n), 2.0, 1e-9);
    }
}

TEST(HearingCorrectionDesign, OneAndTwoSlotDesigns)
{
    Design single;
    single.slot1 = profileWithLevels(slopingLoss, notch);
    single.slot2 = profileWithLevels(flat20, flat20);
    // Together with the stereo limit this removes clipping, which the averaging check below needs.
    // Losses of 40 and 20 dB mix to 30, but capping each at 30 first would average to 25.
    single.maxCorrDb = 100;
    single.maxStereoCorr = 1000; // no limit: the design stays linear in the losses
    single.run();

    // Slot 2 is ignored in single mode, whatever the blend.
    Design ignored = single;
    ignored.slot2 = zeroProfile();
    ignored.htBlend = 0.8;
    ignored.run();
    // Exact equality, because slot 2 must not enter the computation at all; even a rounding
    // difference would show that it was read.
    EXPECT_EQ(single.left, ignored.left);
    EXPECT_EQ(single.lpR, ignored.lpR);

    // The same profile in both slots: dual mode gives slot 1 alone.
    Design same = single;
    same.slot2 = same.slot1;
    same.htMode = 1;
    same.htBlend = 0.37;
    same.run();
    for (int k = 0; k < kGrid; ++k)
        ASSERT_NEAR(same.left[k], single.left[k], 1e-9);

    // Dual mode with blend 1 and Htb neutral: the even mix of both slots' corrections.
    Design second = single;
    second.slot1 = single.slot2;
    second.run();
    Design dual = single;
    dual.htMode = 1;
    dual.htBlend = 1;
    dual.run();
    for (int k = 0; k < kGrid; ++k)
    {
        ASSERT_NEAR(dual.left[k], (single.left[k] + second.left[k]) / 2, 1e-9);
        ASSERT_NEAR(dual.right[k], (single.right[k] + second.right[k]) / 2, 1e-9);
    }
}

TEST(HearingCorrectionDesign, ExchangingEarsExchangesOutputs)
{
    for (double mode : {0.0, 1.0})
    {
        SCOPED_TRACE(mode);
        Design d;
        d.slot1 = profileWithLevels(slopingLoss, notch);
        d.slot2 = profileWithLevels(flat20, noLoss);
        d.htMode = 1;
        d.htBlend = 0.5;
        d.stereoMode = mode;
        d.phaseMode = 3;
        d.firSize = 2048;
        d.run();

        Design e = d;
        std::swap(e.slot1.l, e.slot1.r);
        std::swap(e.slot2.l, e.slot2.r);
        e.run();
        // Makes the exchange meaningful: with equal ears the next two checks would pass without
        // any exchange. Targets must swap exactly, while the impulse responses may differ by
        // rounding.
        EXPECT_NE(d.left, d.right);
        EXPECT_EQ(d.left, e.right);
        EXPECT_EQ(d.right, e.left);
        for (int i = 0; i < 2048; ++i)
        {
            ASSERT_NEAR(d.lpL[i], e.lpR[i], 1e-12);
            ASSERT_NEAR(d.mpR[i], e.mpL[i], 1e-12);
        }
    }
}

TEST(HearingCorrectionDesign, StereoTreatmentLimitsEarDifference)
{
    struct Case
    {
        double mode;
        double monoWeight;
        double maxDifference;
    };
    // Left ear 30 dB worse than the right over 2-6 kHz.
    for (const Case c : {Case{0, 0, 12}, Case{2, 0, 12}, Case{1, 1, 0}, Case{0, 1, 0}, Case{2, 0.5, 12}})
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " weight " << c.monoWeight);
        Design d;
        d.slot1 = profileWithLevels(notch, [](double) { return 5.0; });
        d.stereoMode = c.mode;
        d.lrMonoWeight = c.monoWeight;
        d.run();
        double widest = 0;
        for (int k = 0; k < kGrid; ++k)
            widest = std::max(widest, std::fabs(d.left[k] - d.right[k]));
        EXPECT_LE(widest, c.maxDifference + 1e-9);
        if (c.maxDifference > 0)
        {
            // With the upper bound above, this pins the widest difference to 12 dB: the limit must
            // be reached, not merely respected. Cases that end with equal ears are left out, as
            // neither ear then asks for less.
            EXPECT_GT(widest, c.maxDifference - 1e-9);
            // The right ear asks for less: its impulse response carries less energy.
            EXPECT_LT(energy(d.lpR, 4096), energy(d.lpL, 4096));
        }
    }
}

TEST(HearingCorrectionDesign, TargetsOnlyWhenNoImpulseResponseCanBeDesigned)
{
    struct Case
    {
        double firSize;
        double sampleRate;
    };
    // Below 1: no response by design; the rest cannot carry one and must not touch the arrays.
    for (const Case c : {Case{0.5, 48000}, Case{4095, 48000}, Case{1, 48000}, Case{70000, 48000},
                         Case{(double) NAN, 48000}, Case{4096, 0}, Case{4096, (double) NAN}, Case{4096, INFINITY}})
    {
        SCOPED_TRACE(testing::Message() << c.firSize << " at " << c.sampleRate);
        Design d;
        d.slot1 = profileWithLevels(slopingLoss, slopingLoss);
        d.phaseMode = 3;
        d.firSize = c.firSize;
        d.sampleRate = c.sampleRate;
        d.run();
        for (int32_t n : {d.nLpL, d.nLpR, d.nMpL, d.nMpR})
            EXPECT_EQ(n, 0);
        for (const Vec* v : {&d.lpL, &d.lpR, &d.mpL, &d.mpR})
            EXPECT_TRUE(std::all_of(v->begin(), v->end(), [](double x) { return x == kSentinel; }));
        // The targets do not depend on the impulse response settings, so the loss at 2 kHz must
        // still come out as 24 dB.
        EXPECT_NEAR(targetAt(d.left, 2000), 24.0, 0.05);
    }
}

TEST(HearingCorrectionDesign, FaultyProfilesGiveStatusAndNeverNaN)
{
    struct Case
    {
        const char* what;
        Profile profile;
        hearing_correction_argument_status status;
    };
    Profile descending = profileWithLevels(slopingLoss, notch);
    std::reverse(descending.f.begin(), descending.f.end());
    Profile shuffled = profileWithLevels(slopingLoss, notch);
    std::swap(shuffled.f[3], shuffled.f[30]);
    Profile duplicate = profileWithLevels(slopingLoss, notch);
    // Frequencies must rise strictly, so an equal neighbour is as wrong as a descending one.
    duplicate.f[10] = duplicate.f[9];
    Profile nanThreshold = profileWithLevels(slopingLoss, notch);
    nanThreshold.l[12] = NAN;
    // The right ear loses its first and last points, which have a neighbour on one side only,
    // while the left ear loses an interior point.
    nanThreshold.r[0] = NAN;
    nanThreshold.r[36] = NAN;
    Profile infThreshold = profileWithLevels(slopingLoss, notch);
    infThreshold.l[20] = INFINITY;
    Profile nanFrequency = profileWithLevels(slopingLoss, notch);
    nanFrequency.f[5] = NAN;
    Profile negativeFrequency = profileWithLevels(slopingLoss, notch);
    // The sequence still ascends here, so only the sign of the first frequency can cause the
    // rejection.
    negativeFrequency.f[0] = -125;
    Profile shortLeft = profileWithLevels(slopingLoss, notch);
    shortLeft.l.resize(20);
    Profile tooLong = profileWithLevels(slopingLoss, notch);
    // Five points beyond the full grid exceed the maximum. The label's 42 points are the 37 of the
    // grid, whose last index is 36, plus these five.
    for (int i = 0; i < 5; ++i)
    {
        tooLong.f.push_back(20000.0 + 100 * (i + 1));
        tooLong.l.push_back(50);
        tooLong.r.push_back(50);
    }
    Profile empty;
    Profile one{{1000}, {40}, {30}};
    Profile two{{1000, 4000}, {30, 60}, {30, 60}};

    const Case cases[] = {
        {"descending", descending, HEARING_CORRECTION_BAD_PROFILE_FREQUENCY},
        {"shuffled", shuffled, HEARING_CORRECTION_BAD_PROFILE_FREQUENCY},
        {"duplicate", duplicate, HEARING_CORRECTION_BAD_PROFILE_FREQUENCY},
        {"NaN frequency", nanFrequency, HEARING_CORRECTION_BAD_PROFILE_FREQUENCY},
        {"negative frequency", negativeFrequency, HEARING_CORRECTION_BAD_PROFILE_FREQUENCY},
        {"NaN thresholds", nanThreshold, HEARING_CORRECTION_NON_FINITE_THRESHOLD},
        {"infinite threshold", infThreshold, HEARING_CORRECTION_NON_FINITE_THRESHOLD},
        {"short left", shortLeft, HEARING_CORRECTION_BAD_PROFILE_COUNT},
        {"42 points", tooLong, HEARING_CORRECTION_BAD_PROFILE_COUNT},
        {"empty", empty, HEARING_CORRECTION_ARGUMENTS_OK},
        {"one point", one, HEARING_CORRECTION_ARGUMENTS_OK},
        {"two points", two, HEARING_CORRECTION_ARGUMENTS_OK},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Profile& p = c.profile;
        // The check works on the profile alone and does not alter it, so the faulty data still
        // reaches the designs below.
        EXPECT_EQ(generate_hearing_correction_v2_check_profile(p.f.data(), (int32_t) p.f.size(), p.l.data(),
                                                               (int32_t) p.l.size(), p.r.data(), (int32_t) p.r.size()),
                  c.status);

        // Even unchecked, the design survives and produces numbers, in every sub-profile and mode.
        for (double sub : {0.0, 1.0, 4.0})
            for (double lowFreqMode : {0.0, 2.0})
            {
                Design d;
                d.slot1 = p;
                d.slot2 = p;
                d.htMode = 1;
                d.htBlend = 0.5;
                d.subProfile0 = sub;
                d.outlierThresholdDb = 10;
                d.lowFreqMode = lowFreqMode;
                d.phaseMode = 3;
                d.firSize = 512;
                d.smooth = 0.3;
                d.run();
                ASSERT_TRUE(allFinite(d.left, kGrid) && allFinite(d.right, kGrid));
                ASSERT_EQ(d.nLpL, 512);
                ASSERT_TRUE(allFinite(d.lpL, 512) && allFinite(d.lpR, 512));
                ASSERT_TRUE(allFinite(d.mpL, 512) && allFinite(d.mpR, 512));
            }
    }

    // What the stated behaviour gives for short profiles: one point is a constant loss.
    Design d;
    d.slot1 = one;
    d.lowFreqMode = 1;
    // The left result of 40 - 8.518, about 31.48 dB, lies above the default cap of 30 and would be
    // clipped without this. The ears differ by 10 dB, which stays within the default stereo limit
    // of 12.
    d.maxCorrDb = 100;
    d.run();
    const double ref1000 = 8.518437776; // the reference at 1 kHz
    EXPECT_NEAR(targetAt(d.left, 1000), 40 - ref1000, 0.01);
    EXPECT_NEAR(targetAt(d.right, 1000), 30 - ref1000, 0.01);
}

TEST(HearingCorrectionDesign, SettingsCheck)
{
    // The values are assigned by position, so they depend on the order of the fields in
    // genfirhcv2_target_settings.
    const genfirhcv2_target_settings good{1, 0.5, 0, 0.5, 12, 1, 1, 30, 0.2};
    struct Case
    {
        double phaseMode, firSize, sampleRate;
        genfirhcv2_target_settings settings;
        double outlier;
        hearing_correction_argument_status status;
    };
    // Returns a copy of the good settings with one change applied, so a rejected case has a single
    // cause and the shared settings stay valid for the other cases.
    auto with = [&](auto change) {
        genfirhcv2_target_settings s = good;
        change(s);
        return s;
    };
    // The statuses depend on each other's context: a size below 1 is accepted as targets only, and
    // a rate of 0 passes when phase mode 0 requests no pair. 65536 is the largest accepted length,
    // and 131072 fails although it is even.
    const Case cases[] = {
        {1, 4096, 48000, good, 0, HEARING_CORRECTION_ARGUMENTS_OK},
        {2, 65536, 44100, good, 5, HEARING_CORRECTION_ARGUMENTS_OK},
        {1, 0.5, 48000, good, 0, HEARING_CORRECTION_ARGUMENTS_OK}, // targets only
        {0, 4096, 0, good, 0, HEARING_CORRECTION_ARGUMENTS_OK},    // no pair, rate unused
        {1, 4095, 48000, good, 0, HEARING_CORRECTION_BAD_FIR_SIZE},
        {1, 4096.5, 48000, good, 0, HEARING_CORRECTION_BAD_FIR_SIZE},
        {1, 131072, 48000, good, 0, HEARING_CORRECTION_BAD_FIR_SIZE},
        {1, NAN, 48000, good, 0, HEARING_CORRECTION_BAD_FIR_SIZE},
        {1, 4096, 0, good, 0, HEARING_CORRECTION_BAD_SAMPLE_RATE},
        {3, 4096, INFINITY, good, 0, HEARING_CORRECTION_BAD_SAMPLE_RATE},
        {1, 4096, 48000, with([](auto& s) { s.maxCorrDb = -1; }), 0, HEARING_CORRECTION_BAD_SETTING},
        {1, 4096, 48000, with([](auto& s) { s.maxCorrDb = INFINITY; }), 0, HEARING_CORRECTION_BAD_SETTING},
        {1, 4096, 48000, with([](auto& s) { s.smooth = NAN; }), 0, HEARING_CORRECTION_BAD_SETTING},
        {1, 4096, 48000, with([](auto& s) { s.maxStereoCorr = -3; }), 0, HEARING_CORRECTION_BAD_SETTING},
        {1, 4096, 48000, good, NAN, HEARING_CORRECTION_BAD_SETTING},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.phaseMode << " " << c.firSize << " " << c.sampleRate);
        EXPECT_EQ(generate_hearing_correction_v2_check_settings(c.phaseMode, c.firSize, c.sampleRate, &c.settings, 0, 0,
                                                                c.outlier, 0),
                  c.status);
    }
    EXPECT_STREQ(generate_hearing_correction_v2_status_text(HEARING_CORRECTION_BAD_FIR_SIZE),
                 "firSize must be an even integer between 2 and 65536.");
}

TEST(HearingCorrectionDesign, AllocatesNothingAndIsReentrant)
{
    Design a;
    a.slot1 = profileWithLevels(slopingLoss, notch);
    a.phaseMode = 3;
    a.smooth = 0.5;
    a.firSize = 8192;
    Design b = a;
    b.slot1 = profileWithLevels(notch, flat20);
    // Copied before any run, so these hold only inputs and sentinels; equality with a and b at the
    // end must come from their own runs.
    Design aAgain = a, bAgain = b;

    {
        tessaly::test::AllocationScope scope;
        // All vectors already exist and run only fills them and passes pointers, so an allocation
        // counted here would come from the design itself.
        a.run();
        EXPECT_EQ(scope.count(), 0u);
    }
    b.run();

    // Each thread works on its own Design and therefore its own workspace and outputs. Both must
    // be joined before the results are read.
    std::thread first([&] { aAgain.run(); });
    std::thread second([&] { bAgain.run(); });
    first.join();
    second.join();
    // Exact comparison: two designs running at the same time must give the same bits as runs made
    // one after the other.
    EXPECT_EQ(aAgain.left, a.left);
    EXPECT_EQ(aAgain.mpL, a.mpL);
    EXPECT_EQ(bAgain.right, b.right);
    EXPECT_EQ(bAgain.lpR, b.lpR);
}

// A design thread keeps its transform tables and windows in a table cache from one design to the
// next: designs of two lengths in turn, through one cache, come out as without it, bit for bit,
// and a design through a filled cache allocates nothing.
TEST(HearingCorrectionDesign, TableCacheGivesTheSameResponsesAndAllocatesNothing)
{
    Design longer;
    longer.slot1 = profileWithLevels(slopingLoss, notch);
    longer.phaseMode = 3;
    longer.smooth = 0.5;
    longer.firSize = 8192;
    Design shorter = longer;
    shorter.slot1 = profileWithLevels(notch, flat20);
    shorter.firSize = 4096;
    // The copies are taken before the reference runs, so they carry no results. The references
    // then run without the cache, since it is attached only afterwards.
    Design longerCached = longer, shorterCached = shorter, longerAgain = longer;
    longer.run();
    shorter.run();

    auto cache = std::make_unique<genfir_table_cache>();
    // Later runs take no cache argument, so the pointer stays in effect between calls. The cache
    // must outlive every run made while it is attached.
    genfir_use_table_cache(cache.get());
    longerCached.run();
    shorterCached.run();
    {
        tessaly::test::AllocationScope scope;
        // Returns to 8192 taps after the 4096-tap design, which tests that a change of length
        // neither spoils the tables nor makes the design allocate.
        longerAgain.run();
        EXPECT_EQ(scope.count(), 0u);
    }
    // Detaches the cache before it is destroyed at the end of the test; later designs would
    // otherwise use a dangling pointer. The checks so far use EXPECT, which continues after a
    // failure, so this line is still reached.
    genfir_use_table_cache(nullptr);

    for (const auto* cached : {&longerCached, &longerAgain})
    {
        EXPECT_EQ(cached->left, longer.left);
        EXPECT_EQ(cached->lpL, longer.lpL);
        EXPECT_EQ(cached->lpR, longer.lpR);
        EXPECT_EQ(cached->mpL, longer.mpL);
        EXPECT_EQ(cached->mpR, longer.mpR);
    }
    EXPECT_EQ(shorterCached.lpL, shorter.lpL);
    EXPECT_EQ(shorterCached.mpR, shorter.mpR);
    // The last design through the cache had 8192 taps, and the cache must report tables of that
    // length, which also shows that it was used.
    EXPECT_EQ(cache->twiddleLength, 8192);
}
