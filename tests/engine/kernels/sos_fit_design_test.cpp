/*
 * Checks the design of 31-section filter cascades from left and right magnitude responses in dB,
 * and the numerical routines that go with it. A fixture holds the buffers for a call of the
 * designer; a test runs it, then reads the band values or computes the cascade's gain from the
 * coefficients. That gain must be evaluated at the rate the designer reports, which with
 * oversampling can differ from the rate passed in. The later tests call the band sampling,
 * summing, log-gamma and FFT routines directly.
 */
#include "engine/kernels/sos_fit_design.h"

#include "engine/kernels/fft_routines.h"
#include "engine/kernels/geq_band_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace
{
// With steps of 2.44140625 Hz the last index, 8192, falls exactly on 20000 Hz.
constexpr int kGrid = 8193;

// Multiplies the responses of the 31 second-order sections. Coefficients are grouped by power of
// the delay, not by section: section k has its three at k, 31 + k and 62 + k.
double cascadeDb(const double* num, const double* den, double f, double fs)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / fs);
    std::complex<double> h = 1.0;
    for (int k = 0; k < 31; ++k)
        h *= (num[k] + num[31 + k] * z1 + num[62 + k] * z1 * z1) / (den[k] + den[31 + k] * z1 + den[62 + k] * z1 * z1);
    return 20.0 * std::log10(std::abs(h));
}

struct Fit
{
    std::vector<unsigned char> work = std::vector<unsigned char>(GENSOS_DESIGN_WORKSPACE_BYTES, 0);
    std::vector<double> freq = std::vector<double>(kGrid), leftOut = std::vector<double>(kGrid),
                        rightOut = std::vector<double>(kGrid);
    double leftBands[31], rightBands[31];
    double leftNum[93], leftDen[93], rightNum[93], rightDen[93];
    double designRate = 0.0;

    void run(const std::vector<double>& left, const std::vector<double>& right, double firSize, double fs,
             double spacing, double oversample)
    {
        // Clears the workspace so that a second run on the same object starts like the first.
        std::fill(work.begin(), work.end(), 0);
        generate_sos_from_mag_response_v2(work.data(), left.data(), right.data(), freq.data(), leftOut.data(),
                                          rightOut.data(), leftBands, rightBands, firSize, fs, spacing, oversample,
                                          leftNum, leftDen, rightNum, rightDen, &designRate);
    }
};

// A correction-like response: a gentle bass lift and a rising treble correction.
std::vector<double> correctionCurve(double offsetDb = 0.0)
{
    std::vector<double> r(kGrid);
    for (int k = 0; k < kGrid; ++k)
    {
        // Bin 0 would divide by zero in the treble term, so the frequency is held at 1 Hz or
        // above.
        const double f = std::max(k * 2.44140625, 1.0);
        // The bass term falls to half of its 3 dB at 80 Hz, and the treble term reaches half of
        // its 10 dB at 3000 Hz.
        r[(size_t) k] = offsetDb + 3.0 / (1.0 + std::pow(f / 80.0, 2.0)) + 10.0 / (1.0 + std::pow(3000.0 / f, 2.0));
    }
    return r;
}
} // namespace

TEST(SosFitDesign, DesignRateIsTheRateTheRunTimeFilterRunsAt)
{
    // With oversampling on, 44100 and 88200 go to 176400, and 48000 and 96000 to 192000. The other
    // rates listed stay as they are. An oversample of 2 acts like 1, and 0.4 like 0.
    const struct
    {
        double fs, oversample, expected;
    } cases[] = {{44100, 0, 44100},   {96000, 0, 96000},   {192000, 0, 192000}, {44100, 1, 176400},
                 {88200, 1, 176400},  {48000, 1, 192000},  {96000, 1, 192000},  {176400, 1, 176400},
                 {192000, 1, 192000}, {200000, 1, 200000}, {200000, 2, 200000}, {48000, 2, 192000},
                 {44000, 1, 44000},   {32000, 1, 32000},   {48000, 0.4, 48000}};
    for (const auto& c : cases)
        EXPECT_EQ(gensosmagv2_design_sample_rate(c.fs, c.oversample), c.expected) << c.fs << " " << c.oversample;

    Fit fit;
    const std::vector<double> flat(kGrid, 0.0);
    fit.run(flat, flat, 512, 88200, 0, 1);
    EXPECT_EQ(fit.designRate, 176400.0);
}

TEST(SosFitDesign, FlatResponsesGiveTheWindowOffsetAndNearUnitCascades)
{
    Fit fit;
    const std::vector<double> flat(kGrid, 0.0);
    fit.run(flat, flat, 4096, 48000, 0, 0);
    EXPECT_EQ(fit.designRate, 48000.0);
    // A flat 0 dB input does not give exactly 0: a tiny offset remains, and it must be identical
    // in all bands and both channels.
    EXPECT_GT(fit.leftBands[0], 1.3e-6);
    EXPECT_LT(fit.leftBands[0], 1.5e-6);
    for (int k = 0; k < 31; ++k)
    {
        EXPECT_EQ(fit.leftBands[k], fit.leftBands[0]);
        EXPECT_EQ(fit.rightBands[k], fit.leftBands[0]);
    }
    for (double f = 10.0; f < 24000.0; f *= 1.1)
    {
        EXPECT_NEAR(cascadeDb(fit.leftNum, fit.leftDen, f, 48000), 0.0, 1e-5) << f;
        EXPECT_NEAR(cascadeDb(fit.rightNum, fit.rightDen, f, 48000), 0.0, 1e-5) << f;
    }
    for (int k = 0; k < kGrid; ++k)
        ASSERT_EQ(fit.freq[(size_t) k], k * 2.44140625);
    EXPECT_EQ(fit.leftOut, flat);

    // Two taps: each FIR is one tap of 1 / I0(6).
    fit.run(flat, flat, 2, 48000, 0, 0);
    // The offset cancels the FIR's level of 1 / 67.234..., so the bands read 20 *
    // log10(67.234...), about 36.55 dB.
    EXPECT_NEAR(fit.leftBands[5], 20 * std::log10(67.23440697647798), 1e-9);
}

TEST(SosFitDesign, ConstantLevelShiftCancelsInTheOffset)
{
    // Both channels of b lie 7 dB above those of a, so the 2 dB between left and right is the same
    // in both.
    Fit a, b;
    a.run(correctionCurve(), correctionCurve(-2.0), 8192, 44100, 1, 0);
    b.run(correctionCurve(7.0), correctionCurve(5.0), 8192, 44100, 1, 0);
    for (int k = 0; k < 31; ++k)
    {
        EXPECT_NEAR(a.leftBands[k], b.leftBands[k], 1e-9) << k;
        EXPECT_NEAR(a.rightBands[k], b.rightBands[k], 1e-9) << k;
    }
    // The response handed back is the input curve, without the offset.
    EXPECT_EQ(b.rightOut, correctionCurve(5.0));
}

TEST(SosFitDesign, CascadesFollowTheCorrectionResponse)
{
    for (double oversample : {0.0, 1.0})
        for (double spacing : {0.0, 1.0})
        {
            Fit fit;
            const auto left = correctionCurve();
            const auto right = correctionCurve(-4.0);
            fit.run(left, right, 4096, 48000, spacing, oversample);
            double fc[31], bw[31];
            gensoshcv2_band_set(spacing, fc, bw);
            // The offset is common: the two channels keep their 4 dB difference.
            EXPECT_NEAR(fit.leftBands[10] - fit.rightBands[10], 4.0, 1e-9);
            // The offset is read from one band and then expected in the others. The curve is
            // looked up at the nearest grid point: 1000 Hz is 409.6 steps, so index 410.
            const double offset = fit.leftBands[10] - left[(size_t) std::lround(fc[10] / 2.44140625)];
            for (int k = 0; k < 31; ++k)
            {
                // Above 20000 Hz the lookup below could run past the last grid point.
                if (fc[k] > 20000.0)
                    continue;
                const double want = left[(size_t) std::lround(fc[k] / 2.44140625)] + offset;
                // With oversampling the cascade is designed for 192000 Hz; evaluated at 48000 its
                // bands would appear at the wrong frequencies.
                EXPECT_NEAR(cascadeDb(fit.leftNum, fit.leftDen, fc[k], fit.designRate), want, 0.35)
                    << spacing << " " << oversample << " band " << k;
            }
        }
}

TEST(SosFitDesign, BandTargetsInterpolateInLogFrequencyAndExtrapolateAtTheTop)
{
    std::vector<double> grid(kGrid), target(kGrid);
    for (int k = 0; k < kGrid; ++k)
    {
        grid[(size_t) k] = k * 2.44140625;
        // Linear in log frequency above 1 Hz: 6 dB per decade.
        target[(size_t) k] = 6.0 * std::log10(std::max(grid[(size_t) k], 1.0));
    }
    double out[31];
    gensoshcv2_sample_target_at_ban(grid.data(), target.data(), gensoshcv2_dv, out);
    // Interpolation in log frequency reproduces this line up to rounding. Interpolation in plain
    // Hz would miss it between grid points, most of all in the low bands.
    for (int k = 0; k < 31; ++k)
        EXPECT_NEAR(out[k], 6.0 * std::log10(gensoshcv2_dv[k]), 1e-6) << k; // band 30 extrapolated

    // Below the grid: the first value. A descending copy of the grid gives the same targets.
    const double low[31] = {0.0, 0.5};
    double lowOut[31];
    gensoshcv2_sample_target_at_ban(grid.data(), target.data(), low, lowOut);
    // 0 Hz has no logarithm, so the first grid value is taken, here 6 * log10(1) = 0.
    EXPECT_EQ(lowOut[0], target[0]);
    // Both arrays are reversed together so that each frequency keeps its target.
    std::vector<double> rgrid(grid.rbegin(), grid.rend()), rtarget(target.rbegin(), target.rend());
    double outReversed[31];
    gensoshcv2_sample_target_at_ban(rgrid.data(), rtarget.data(), gensoshcv2_dv, outReversed);
    for (int k = 0; k < 31; ++k)
        EXPECT_NEAR(outReversed[k], out[k], 1e-9) << k;
}

TEST(SosFitDesign, SupportRoutines)
{
    std::vector<double> x(1025);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.001 * (double) i + 1e-3 / (1.0 + (double) i);
    // Exact equality pins the order of additions: the last value is added to the finished sum of
    // the first 1024, since another grouping could round differently.
    EXPECT_EQ(gensoshcv2_sum(x.data(), 1025), gensoshcv2_sum(x.data(), 1024) + x[1024]);
    EXPECT_EQ(gensoshcv2_sum(x.data(), 0), 0.0);

    // Each input is replaced in place by the log of its gamma function: 5 gives log(4!) = log(24).
    // Near zero gamma is close to 1 / x, hence the last entry. The negative input comes back
    // unchanged.
    const struct
    {
        double in, out;
    } gamma[] = {{1, 0},
                 {2, 0},
                 {5, std::log(24.0)},
                 {100, 359.1342053695754},
                 {0.5, 0.5 * std::log(M_PI)},
                 {2.5, std::log(1.329340388179137)},
                 {-1, -1},
                 {1e-17, -std::log(1e-17)}};
    for (const auto& g : gamma)
    {
        double v = g.in;
        gensoshcv2_gammaln(&v);
        // The bound is relative for results above 1 and absolute below: for 100 it is about
        // 3.6e-11.
        EXPECT_NEAR(v, g.out, 1e-13 * std::max(1.0, std::abs(g.out))) << g.in;
    }
    double zero = 0.0, nan = std::numeric_limits<double>::quiet_NaN();
    gensoshcv2_gammaln(&zero);
    gensoshcv2_gammaln(&nan);
    EXPECT_EQ(zero, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(nan));

    std::vector<unsigned char> work(GENSOS_DESIGN_WORKSPACE_BYTES, 0);
    // Powers of two and other lengths take turns on one workspace, which is not cleared in
    // between.
    for (int n : {1, 2, 8, 6, 7, 1000})
    {
        // The inverse transform of all ones is a single 1 followed by zeros, provided it divides
        // by n. The output holds n complex values as pairs, and the -1 fill exposes any left
        // unwritten.
        std::vector<double> ones((size_t) n, 1.0), y(2 * (size_t) n, -1.0);
        ASSERT_EQ(gensoshcv2_ifft(work.data(), ones.data(), n, y.data()), n);
        EXPECT_NEAR(y[0], 1.0, 1e-12) << n;
        for (size_t i = 1; i < y.size(); ++i)
            ASSERT_NEAR(y[i], 0.0, 1e-12) << n << " " << i;
    }
    // Length 0 returns 0 and leaves the output as it was.
    double dummy[2] = {5, 5};
    EXPECT_EQ(gensoshcv2_ifft(work.data(), dummy, 0, dummy), 0);
    EXPECT_EQ(dummy[0], 5.0);

    // The table-driven complex pair: i undoes h.
    const int n = 16;
    std::vector<double> c(n / 2 + 1), s(n / 2 + 1), si(n / 2 + 1), z(2 * n), spectrum(2 * n), back(2 * n);
    genfir_make_twiddle_tables(n, c.data(), s.data(), si.data());
    for (int i = 0; i < 2 * n; ++i)
        z[(size_t) i] = std::sin(0.7 * i) + 0.1 * i;
    EXPECT_EQ(gensoshcv2_h_FFTImplementationC(z.data(), n, n, c.data(), s.data(), spectrum.data()), n);
    // The inverse takes si where the forward transform takes s. It must also divide by n itself,
    // because the comparison below does no scaling.
    EXPECT_EQ(gensoshcv2_i_FFTImplementationC(spectrum.data(), n, n, c.data(), si.data(), back.data()), n);
    for (int i = 0; i < 2 * n; ++i)
        EXPECT_NEAR(back[(size_t) i], z[(size_t) i], 1e-14);
}
