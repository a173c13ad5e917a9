/*
 * Checks the stages that turn a response in dB into an impulse response: sampling the target at
 * the bins, windowing, the linear-phase path, and the minimum-phase path with its cepstral pass
 * and refinement. A last group covers the common gain that sets the energy of a channel pair. Each
 * test runs the stages it needs in order, passing the output array of one as the input of the
 * next. StageBuffers supplies the arrays for one transform length. The cases are chosen so that
 * the expected taps follow from simple arithmetic, such as a flat response giving a single
 * impulse.
 */
#include "engine/kernels/fft_routines.h"
#include "engine/kernels/minimum_phase.h"
#include "engine/kernels/pair_energy.h"
#include "engine/kernels/target_sampling.h"

#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The Kaiser window with shape 6 has the value 1 / I0(6), about 0.01487, at both ends. Any impulse
// that lands on the first or last tap is scaled by it.
constexpr double kInverseI0Of6 = 1.0 / 67.23440697647798;

std::vector<double> flatResponse(double db)
{
    return std::vector<double>(GENFIR_RESPONSE_POINTS, db);
}

// Holds the arrays for length n: n doubles for the spectrum and the real output, 2n for
// interleaved real and imaginary parts, and 6n of scratch. The transform workspace has a fixed
// size that does not depend on n. Reuse for a longer length would overrun the arrays, so each
// length gets its own instance.
struct StageBuffers
{
    explicit StageBuffers(int n)
        : spectrum((size_t) n), scratch(6 * (size_t) n), complexOut(2 * (size_t) n), out((size_t) n)
    {
    }

    std::vector<double> workspace = std::vector<double>(GENFIR_FFT_WORKSPACE_DOUBLES);
    std::vector<double> spectrum, scratch, complexOut, out;
};
} // namespace

TEST(TargetSampling, BinsTakeInterpolatedDbWithFloorAndTopValue)
{
    // A ramp in dB makes every position visible: value = index / 100.
    std::vector<double> ramp(GENFIR_RESPONSE_POINTS);
    for (int i = 0; i < GENFIR_RESPONSE_POINTS; ++i)
        ramp[(size_t) i] = i / 100.0;

    // 96 kHz, N = 4096: bins from 854 up (>= 20015.625 Hz) take the 20 kHz value.
    {
        const int n = 4096;
        std::vector<double> H(n);
        genfirpv1_sample_target(ramp.data(), n, 96000.0, H.data());
        // The ramp's last point has index 8192 and so holds 81.92 dB. Bin 853 at 19992.19 Hz still
        // falls short of it, while bins beyond 20 kHz, up to 2048 at the Nyquist frequency, repeat
        // it.
        EXPECT_DOUBLE_EQ(H[854], std::pow(10.0, 81.92 / 20.0));
        EXPECT_LT(H[853], H[854]);
        EXPECT_DOUBLE_EQ(H[2048], H[854]);
        // Even spectrum, DC and Nyquist once.
        for (int k = 1; k < n / 2; ++k)
            ASSERT_EQ(H[(size_t) (n - k)], H[(size_t) k]);
    }
    // 44.1 kHz, N = 4096: bin 1858 (20004.35 Hz) is the first to take the top value.
    {
        const int n = 4096;
        std::vector<double> H(n);
        genfirpv1_sample_target(ramp.data(), n, 44100.0, H.data());
        EXPECT_DOUBLE_EQ(H[1858], std::pow(10.0, 81.92 / 20.0));
        EXPECT_LT(H[1857], H[1858]);
    }
    // 32 kHz: the top bin samples 16 kHz, position 6554.6 between points 6553 and 6554.
    {
        const int n = 64;
        std::vector<double> H(n);
        genfirpv1_sample_target(ramp.data(), n, 32000.0, H.data());
        // Counted from index 0, the bin lies at 16000 / 2.44140625 = 6553.6, where the ramp reads
        // 65.536 dB.
        EXPECT_NEAR(20.0 * std::log10(H[32]), 65.536, 1e-9);
    }
    // Floors: -120 dB and NaN read as -100 dB (a gain of 1e-5).
    {
        auto low = flatResponse(-120.0);
        // The NaN sits at point 0, which feeds the DC bin, so that bin checks the NaN case and the
        // others check the -120 dB case.
        low[0] = std::numeric_limits<double>::quiet_NaN();
        std::vector<double> H(8);
        genfirpv1_sample_target(low.data(), 8, 48000.0, H.data());
        for (double g : H)
            EXPECT_DOUBLE_EQ(g, 1e-5);
    }
}

TEST(TargetSampling, InterpolatesInDbNotInGain)
{
    auto r = flatResponse(0.0);
    r[1] = 20.0; // 2.44140625 Hz
    std::vector<double> H(2);
    // N = 2 at fs = 2.44140625 Hz: bin 1 lies at half a grid step.
    genfirpv1_sample_target(r.data(), 2, 2.44140625, H.data());
    EXPECT_DOUBLE_EQ(H[0], 1.0);
    // Halfway between 0 dB and 20 dB is 10 dB, a gain of about 3.162. Interpolating the gains 1
    // and 10 would give 5.5 instead.
    EXPECT_NEAR(H[1], std::pow(10.0, 10.0 / 20.0), 1e-12);
}

TEST(KaiserWindow, KnownValuesAndSymmetry)
{
    std::vector<double> w4(4);
    genfirpv1_kaiser_window(4, w4.data());
    // For four taps, tap 1 lies at -1/3 of the half width, so it takes I0(6 * sqrt(8/9)) / I0(6),
    // about 0.7319.
    EXPECT_NEAR(w4[0], 0.0148733, 1e-7);
    EXPECT_NEAR(w4[1], 0.7318954, 1e-7);
    EXPECT_EQ(w4[1], w4[2]);
    EXPECT_EQ(w4[0], w4[3]);

    std::vector<double> w((size_t) 4096);
    genfirpv1_kaiser_window(4096, w.data());
    EXPECT_NEAR(w[0], kInverseI0Of6, 1e-15);
    // An even length has no tap at the exact centre, so the two middle taps lie just under 1.
    EXPECT_NEAR(w[2047], 0.99999984, 1e-8);
    EXPECT_EQ(w[2047], w[2048]);
    for (int m = 0; m < 4096; ++m)
        ASSERT_NEAR(w[(size_t) m], w[(size_t) (4095 - m)], 1e-15);

    // A length of one would divide by n - 1 = 0 when placing the tap. The window is defined as 1
    // there.
    double one = 0;
    genfirpv1_kaiser_window(1, &one);
    EXPECT_EQ(one, 1.0);
}

TEST(LinearPhaseImpulseResponse, FlatTargetIsWindowedImpulseAtCentre)
{
    const int n = 4096;
    StageBuffers b(n);
    const auto flat = flatResponse(0.0);
    genfirpv1_sample_target(flat.data(), n, 48000.0, b.spectrum.data());
    int count = 0;
    genfirpv1_linear_phase_ir(b.workspace.data(), b.scratch.data(), b.spectrum.data(), n, b.out.data(), &count);
    EXPECT_EQ(count, n);
    // A gain of 1 in every bin is an impulse at tap 0. The stage moves it to n / 2, where the
    // window is not quite 1, and the other taps stay at rounding level.
    EXPECT_NEAR(b.out[n / 2], 0.99999984, 1e-8);
    for (int i = 0; i < n; ++i)
    {
        if (i != n / 2)
        {
            ASSERT_NEAR(b.out[(size_t) i], 0.0, 1e-15) << i;
        }
    }
}

TEST(LinearPhaseImpulseResponse, ShapedTargetIsSymmetricAboutCentreBeforeTheTaper)
{
    const int n = 2048;
    StageBuffers b(n);
    std::vector<double> r(GENFIR_RESPONSE_POINTS);
    // A slow ripple of 6 dB with a 3 dB step down after point 4000, so the response has many taps
    // that matter and not one lone impulse.
    for (int i = 0; i < GENFIR_RESPONSE_POINTS; ++i)
        r[(size_t) i] = 6.0 * std::sin(i / 700.0) - 3.0 * (i > 4000);
    genfirpv1_sample_target(r.data(), n, 44100.0, b.spectrum.data());
    int count = 0;
    genfirpv1_linear_phase_ir(b.workspace.data(), b.scratch.data(), b.spectrum.data(), n, b.out.data(), &count);
    std::vector<double> w((size_t) n);
    genfirpv1_kaiser_window(n, w.data());
    double peak = 0;
    for (double v : b.out)
        peak = std::max(peak, std::abs(v));
    // The impulse response is symmetric about tap n / 2 = 1024, but the window is symmetric about
    // 1023.5, so the tapered taps do not match. Dividing the window out restores the symmetry.
    // This magnifies rounding errors where the window is small, hence a tolerance that grows with
    // 1 / w. Tap 0 has no partner, so m stops before n / 2.
    for (int m = 1; m < n / 2; ++m)
        ASSERT_NEAR(b.out[(size_t) (n / 2 + m)] / w[(size_t) (n / 2 + m)],
                    b.out[(size_t) (n / 2 - m)] / w[(size_t) (n / 2 - m)], 1e-9 * peak / w[(size_t) (n / 2 + m)])
            << m;
}

TEST(LinearPhaseImpulseResponse, TwoTaps)
{
    StageBuffers b(2);
    const double H[2] = {2.0, 0.5};
    int count = 0;
    genfirpv1_linear_phase_ir(b.workspace.data(), b.scratch.data(), H, 2, b.out.data(), &count);
    EXPECT_EQ(count, 2);
    // The inverse transform of {2, 0.5} is 1.25 at tap 0 and 0.75 at tap 1. The shift by n / 2
    // swaps them, and both taps are window ends scaled by 1 / I0(6).
    EXPECT_NEAR(b.out[0], (2.0 - 0.5) / 2 * kInverseI0Of6, 1e-15);
    EXPECT_NEAR(b.out[1], (2.0 + 0.5) / 2 * kInverseI0Of6, 1e-15);
}

TEST(CepstralMinimumPhase, ConstantLogMagnitudesGiveScaledImpulses)
{
    // A constant log magnitude has a cepstrum with one term, at index 0, so the result is an
    // impulse of height A. The length 1000 covers a transform whose size is not a power of two.
    for (double A : {1.0, 0.5011872336272722, 3.0})
        for (int n : {8, 1000, 4096})
        {
            StageBuffers b(n);
            std::vector<double> L((size_t) n, std::log(A));
            int count = 0;
            genfirpv1_cepstral_min_phase(b.workspace.data(), b.scratch.data(), L.data(), n, b.complexOut.data(),
                                         &count);
            EXPECT_EQ(count, n);
            EXPECT_NEAR(b.complexOut[0], A, 1e-12);
            for (int i = 1; i < 2 * n; ++i)
                ASSERT_NEAR(b.complexOut[(size_t) i], 0.0, 1e-12) << "n " << n << " i " << i;
        }

    StageBuffers b(2);
    const double L[2] = {std::log(3.0), std::log(1.0)};
    int count = 0;
    genfirpv1_cepstral_min_phase(b.workspace.data(), b.scratch.data(), L, 2, b.complexOut.data(), &count);
    // Magnitudes 3 and 1 give taps (3 + 1) / 2 = 2 and (3 - 1) / 2 = 1. Real parts are at even
    // indices and imaginary parts at odd ones.
    EXPECT_NEAR(b.complexOut[0], 2.0, 1e-15);
    EXPECT_NEAR(b.complexOut[2], 1.0, 1e-15);
    EXPECT_EQ(b.complexOut[1], 0.0);
    EXPECT_EQ(b.complexOut[3], 0.0);
}

TEST(CepstralMinimumPhase, SmoothMagnitudeIsReproducedWithEnergyAtTheStart)
{
    const int n = 4096;
    StageBuffers b(n);
    std::vector<double> L((size_t) n);
    for (int k = 0; k <= n / 2; ++k)
    {
        const double f = (double) k / n;
        L[(size_t) k] = std::log(1.0 + 3.0 * std::exp(-std::pow((f - 0.1) / 0.03, 2.0)) + 0.5 * f);
        // Mirrors the upper half so the spectrum is even, as a real impulse response needs. Bin 0
        // has no mirror inside the array, and bin n / 2 is its own.
        if (k > 0 && k < n / 2)
            L[(size_t) (n - k)] = L[(size_t) k];
    }
    int count = 0;
    genfirpv1_cepstral_min_phase(b.workspace.data(), b.scratch.data(), L.data(), n, b.complexOut.data(), &count);

    std::vector<double> re((size_t) n), spectrum(2 * (size_t) n);
    for (int i = 0; i < n; ++i)
        re[(size_t) i] = b.complexOut[(size_t) (2 * i)];
    genfir_real_transform(b.workspace.data(), re.data(), n, 0, spectrum.data());
    for (int k = 0; k < n; ++k)
        ASSERT_NEAR(std::hypot(spectrum[(size_t) (2 * k)], spectrum[(size_t) (2 * k + 1)]), std::exp(L[(size_t) k]),
                    1e-6)
            << k;

    const double total = tessaly::test::energy(re.data(), n);
    // Minimum phase packs the energy as early as the magnitudes allow: the first 256 of 4096 taps
    // must hold more than 99.9 percent of it.
    EXPECT_GT(tessaly::test::energy(re.data(), n / 16), 0.999 * total);
}

TEST(CepstralMinimumPhase, ZeroMagnitudeReadsAsTheFloor)
{
    const int n = 16;
    StageBuffers b(n);
    std::vector<double> H((size_t) n, 1.0);
    H[3] = 0.0;
    H[n - 3] = std::numeric_limits<double>::quiet_NaN();
    // The first pass takes gains and not logarithms, and the logarithm of 0 is minus infinity.
    // Without the floor, that one bin would spread to every tap through the transform.
    genfirpv1_min_phase_first_pass(b.workspace.data(), b.scratch.data(), H.data(), n, b.complexOut.data());
    for (double v : b.complexOut)
        ASSERT_TRUE(std::isfinite(v));
}

TEST(MinimumPhaseRefinement, FlatTargetBecomesImpulseOfInverseI0)
{
    for (int n : {2, 64, 4096})
    {
        StageBuffers b(n);
        const auto flat = flatResponse(0.0);
        genfirpv1_sample_target(flat.data(), n, 48000.0, b.spectrum.data());
        genfirpv1_min_phase_first_pass(b.workspace.data(), b.scratch.data(), b.spectrum.data(), n, b.complexOut.data());
        EXPECT_NEAR(b.complexOut[0], 1.0, 1e-12);
        int count = 0;
        genfirpv1_min_phase_refine(b.workspace.data(), b.scratch.data(), b.complexOut.data(), n, b.out.data(), &count);
        EXPECT_EQ(count, n);
        // Here the impulse stays at tap 0, the very end of the window, so refinement scales it by
        // 1 / I0(6). In the linear-phase path it sits at the centre and is hardly changed.
        EXPECT_NEAR(b.out[0], kInverseI0Of6, 1e-12);
        for (int i = 1; i < n; ++i)
            ASSERT_NEAR(b.out[(size_t) i], 0.0, 1e-12);
    }

    StageBuffers b(4);
    // Starts at 7 so that the 0 written for an empty response can be told from a count left alone.
    int count = 7;
    genfirpv1_min_phase_refine(b.workspace.data(), b.scratch.data(), b.complexOut.data(), 0, b.out.data(), &count);
    EXPECT_EQ(count, 0);
}

TEST(MinimumPhaseRefinement, FirstPassMinusSixDb)
{
    const int n = 256;
    StageBuffers b(n);
    const auto r = flatResponse(-6.0);
    genfirpv1_sample_target(r.data(), n, 48000.0, b.spectrum.data());
    genfirpv1_min_phase_first_pass(b.workspace.data(), b.scratch.data(), b.spectrum.data(), n, b.complexOut.data());
    EXPECT_NEAR(b.complexOut[0], std::pow(10.0, -6.0 / 20.0), 1e-12);
}

struct PairCase
{
    const char* name;
    std::vector<double> left, right;
    double leftEnergyAfter, rightEnergyAfter;
};

TEST(PairEnergyNormalisation, CommonGainCases)
{
    // One gain serves both channels: 1 over the square root of the mean energy, where a silent
    // channel is left out of the mean. Energies 1 and 4 have the mean 2.5, so they become 0.4 and
    // 1.6. With a silent left, the right's 4 is divided by 4 and becomes 1, not by 2.
    const std::vector<PairCase> cases = {
        {"equal energies of five", {1.0, 2.0}, {2.0, 1.0}, 1.0, 1.0},
        {"one and four", {1.0}, {2.0}, 0.4, 1.6},
        {"silent left", {0.0, 0.0}, {2.0, 0.0}, 0.0, 1.0},
        {"silent right", {0.0, 3.0}, {0.0}, 1.0, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto a = c.left, b = c.right;
        genfirpv1_normalise_pair_energy(a.data(), (int) a.size(), b.data(), (int) b.size());
        EXPECT_NEAR(tessaly::test::energy(a.data(), (int) a.size()), c.leftEnergyAfter, 1e-15);
        EXPECT_NEAR(tessaly::test::energy(b.data(), (int) b.size()), c.rightEnergyAfter, 1e-15);
    }

    // With no energy on either side there is nothing to divide by, and the zeros must stay zeros.
    std::vector<double> zeros(4, 0.0), other(4, 0.0);
    genfirpv1_normalise_pair_energy(zeros.data(), 4, other.data(), 4);
    EXPECT_EQ(zeros, std::vector<double>(4, 0.0));

    // A count of 0 gives that side no energy, yet the gain is still applied to both sides.
    std::vector<double> a = {3.0}, b = {2.0};
    // The energy is the right's 4 alone, so the gain is 0.5 and 2.0 becomes 1.0.
    genfirpv1_normalise_pair_energy(a.data(), 0, b.data(), 1);
    EXPECT_DOUBLE_EQ(b[0], 1.0);
    EXPECT_EQ(a[0], 3.0); // beyond its count: untouched
}

TEST(PairEnergyNormalisation, NanAndOverflowFollowTheOtherChannel)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> a = {nan, 1.0}, b = {0.0, 2.0};
    // The left energy is NaN, so the gain comes from the right's energy of 4 and is 0.5. Both
    // channels get it, and the NaN sample itself remains NaN.
    genfirpv1_normalise_pair_energy(a.data(), 2, b.data(), 2);
    EXPECT_TRUE(std::isnan(a[0]));
    EXPECT_DOUBLE_EQ(a[1], 0.5);
    EXPECT_DOUBLE_EQ(b[1], 1.0);

    std::vector<double> big = {1e200, 1.0}, small = {1.0};
    // Squaring 1e200 exceeds the range of a double and gives an infinite energy. The gain becomes
    // 0 and silences the finite samples of both channels.
    genfirpv1_normalise_pair_energy(big.data(), 2, small.data(), 1);
    EXPECT_EQ(big[1], 0.0);
    EXPECT_EQ(small[0], 0.0);
}

TEST(PairEnergyNormalisation, BlockedSumMatchesPlainSum)
{
    const auto x = tessaly::test::noise(5000, 11);
    // Adding in blocks rounds differently from adding in sequence, so the sums are compared with a
    // tolerance. Zero and negative counts give exactly 0.
    EXPECT_NEAR(genfirpv1_blocked_energy(x.data(), 5000), tessaly::test::energy(x.data(), 5000), 1e-10);
    EXPECT_EQ(genfirpv1_blocked_energy(x.data(), 0), 0.0);
    EXPECT_EQ(genfirpv1_blocked_energy(x.data(), -4), 0.0);
}
