/*
 * Checks the design of a 31-section second-order cascade from 31 band gains in dB, mostly by
 * evaluating the designed response rather than by comparing stored coefficients. The parameterised
 * tests run through both entry points; the others call one entry point or a helper such as the
 * band tables, the solver or the interaction matrix. Coefficients are grouped by order, not by
 * section: for section k the constant term is at k, the z^-1 term at 31 + k and the z^-2 term at
 * 62 + k. A response must be measured with the rate and spacing that its design call received.
 */
#include "engine/kernels/geq_band_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace
{
using DesignFn = double (*)(const double*, double*, double*, double, double);

// Response in dB of the cascade at frequency f (Hz).
double cascadeDb(const double* num, const double* den, double f, double fs)
{
    // One sample of delay on the unit circle, e^(-jw). With it, each factor of the product below
    // is the transfer function of one section, and h ends as the response of the whole cascade.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / fs);
    std::complex<double> h = 1.0;
    for (int k = 0; k < 31; ++k)
        h *= (num[k] + num[31 + k] * z1 + num[62 + k] * z1 * z1) / (den[k] + den[31 + k] * z1 + den[62 + k] * z1 * z1);
    return 20.0 * std::log10(std::abs(h));
}

// Largest deviation of the cascade from the 61 grid targets.
double gridError(const double* gains, const double* num, const double* den, double fs, double spacing)
{
    double fc[31], bw[31];
    // The centres come from the spacing argument, so a spacing other than the designed one would
    // measure the cascade at the wrong frequencies.
    gensoshcv2_band_set(spacing, fc, bw);
    double worst = 0.0;
    for (int k = 0; k < 31; ++k)
    {
        worst = std::max(worst, std::abs(cascadeDb(num, den, fc[k], fs) - gains[k]));
        if (k < 30)
        {
            // A midpoint is the geometric mean of two centres, and its target is the mean of their
            // gains in dB: gains of -12 and 12 ask for 0 dB between them. The guard keeps fc[k +
            // 1] inside the array, which gives 31 centres plus 30 midpoints.
            const double mid = cascadeDb(num, den, std::sqrt(fc[k] * fc[k + 1]), fs);
            worst = std::max(worst, std::abs(mid - (gains[k] + gains[k + 1]) / 2.0));
        }
    }
    return worst;
}

struct EntryPoint
{
    const char* name;
    DesignFn fn;
};

// Both functions share one signature, so every parameterised test applies the same limits to each
// of them.
const EntryPoint kEntryPoints[] = {{"PostDsp", &gensosmagv2_acge3}, {"HearingCorrection", &gensoshcv2_acge3}};

class BandDesign : public ::testing::TestWithParam<EntryPoint>
{};
} // namespace

TEST_P(BandDesign, MeetsConstantAndAlternatingGainsOnTheGrid)
{
    const DesignFn design = GetParam().fn;
    double gains[31], num[93], den[93];

    for (double& g : gains)
        g = 6.0;
    design(gains, num, den, 44100.0, 0.0);
    EXPECT_LT(gridError(gains, num, den, 44100.0, 0.0), 0.3);

    // Neighbouring bands now differ by 24 dB, so each section has to work against the skirts of
    // the next ones. The limit is wider here than for the constant curve.
    for (int k = 0; k < 31; ++k)
        gains[k] = k % 2 == 0 ? -12.0 : 12.0;
    design(gains, num, den, 44100.0, 0.0);
    EXPECT_LT(gridError(gains, num, den, 44100.0, 0.0), 1.0);

    // A correction-like curve (up to about 16 dB, with a rising tilt) on both band sets, at a
    // base and an oversampled rate: the worst grid points are at the top bands.
    for (int k = 0; k < 31; ++k)
        gains[k] = 10.0 * std::sin(k * 0.3) + 0.3 * k;
    for (double spacing : {0.0, 1.0})
        for (double fs : {48000.0, 192000.0})
        {
            design(gains, num, den, fs, spacing);
            EXPECT_LT(gridError(gains, num, den, fs, spacing), 1.5) << spacing << " " << fs;
        }
}

TEST_P(BandDesign, SectionsHaveTheSharedPoleZeroStructure)
{
    const DesignFn design = GetParam().fn;
    double gains[31], num[93], den[93];
    // Scatters the gains between -9 and 10 dB without symmetry: k = 0, 1, 2, 3 give -9, -1.7, 5.6
    // and -6.1.
    for (int k = 0; k < 31; ++k)
        gains[k] = std::fmod(k * 7.3, 19.0) - 9.0;
    design(gains, num, den, 96000.0, 1.0);
    for (int k = 0; k < 31; ++k)
    {
        EXPECT_EQ(den[k], 1.0);
        // Numerator and denominator must hold the same z^-1 coefficient, not merely a close one,
        // hence the exact comparison.
        EXPECT_EQ(num[31 + k], den[31 + k]);
        EXPECT_TRUE(std::isfinite(num[k]) && std::isfinite(num[62 + k]) && std::isfinite(den[62 + k]));
        // Stable: |a2| < 1.
        EXPECT_LT(std::abs(den[62 + k]), 1.0);
    }
}

TEST_P(BandDesign, BandAboveNyquistIsDesignedWithoutError)
{
    double gains[31], num[93], den[93];
    // The gains cycle through 3, 4 and 5 dB, so no band is neutral, including the one above
    // Nyquist. Only finite coefficients are required, not an accurate response.
    for (int k = 0; k < 31; ++k)
        gains[k] = 3.0 + (k % 3);
    GetParam().fn(gains, num, den, 32000.0, 0.0); // band 30 (20160 Hz) lies above 16 kHz
    for (int e = 0; e < 93; ++e)
    {
        EXPECT_TRUE(std::isfinite(num[e])) << e;
        EXPECT_TRUE(std::isfinite(den[e])) << e;
    }
}

// The name becomes the suffix of the generated test names, so it must be unique and contain only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothEntryPoints, BandDesign, ::testing::ValuesIn(kEntryPoints),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BandDesign, PostDspFlatGainsGiveIdentitySections)
{
    // Gains this close to 0 dB, of either sign, must give exact pass-through sections: 1 in the
    // constant terms and 0 in all others. A tiny gain must not leave rounding residue in the
    // coefficients.
    for (double level : {0.0, 5e-10, -9e-10})
    {
        double gains[31], num[93], den[93];
        for (double& g : gains)
            g = level;
        gensosmagv2_acge3(gains, num, den, 48000.0, 0.0);
        for (int e = 0; e < 93; ++e)
        {
            EXPECT_EQ(num[e], e < 31 ? 1.0 : 0.0);
            EXPECT_EQ(den[e], e < 31 ? 1.0 : 0.0);
        }
    }
}

TEST(BandDesign, HearingCorrectionZeroGainsGiveUnitSectionsWithoutNaN)
{
    // The first solve gives exactly 0 dB everywhere: a case whose leakage per dB is 0/0.
    double gains[31] = {}, num[93], den[93];
    gensoshcv2_acge3(gains, num, den, 48000.0, 1.0);
    for (int e = 0; e < 93; ++e)
    {
        ASSERT_TRUE(std::isfinite(num[e])) << e;
        // Equal numerator and denominator make each section's response 1, without requiring the
        // plain 1, 0, 0 form that the other entry point returns. As num is already known to be
        // finite, this also rules out NaN in den.
        EXPECT_EQ(num[e], den[e]) << e;
    }

    // One band at exactly 0 dB among others still gives a finite, accurate cascade.
    for (int k = 0; k < 31; ++k)
        gains[k] = k == 15 ? 0.0 : 4.0;
    gensoshcv2_acge3(gains, num, den, 48000.0, 0.0);
    for (int e = 0; e < 93; ++e)
        ASSERT_TRUE(std::isfinite(num[e])) << e;
    EXPECT_LT(gridError(gains, num, den, 48000.0, 0.0), 0.5);
}

TEST(BandDesign, BandSetsFollowTheirTables)
{
    double fc[31], bw[31];
    gensoshcv2_band_set(0.0, fc, bw);
    EXPECT_EQ(fc[0], 19.69);
    EXPECT_EQ(fc[30], 20160.0);
    EXPECT_EQ(bw[30], 5570.0);
    for (int k = 0; k < 31; ++k)
        EXPECT_EQ(fc[k], gensoshcv2_dv[k]);

    gensoshcv2_band_set(1.0, fc, bw);
    struct Row
    {
        int k;
        double centre, bandwidth;
    };
    const Row rows[] = {{0, 28, 20.5466},     {1, 40.32939381, 29.59399}, {6, 250, 144.6305},
                        {7, 315, 124.7266},   {8, 373.4619095, 127.3124}, {17, 1728.49509, 589.2407},
                        {26, 8000, 3265.547}, {27, 10080, 3813.821},      {28, 11758.36712, 3625.436},
                        {30, 16000, 4933.25}};
    for (const Row& r : rows)
    {
        // The tolerances are relative, so low and high bands are held to the same precision: 1e-6
        // of 16000 Hz allows 0.016 Hz, while 1e-6 of 28 Hz allows 0.000028 Hz.
        EXPECT_NEAR(fc[r.k], r.centre, 1e-6 * r.centre) << r.k;
        EXPECT_NEAR(bw[r.k], r.bandwidth, 1e-5 * r.bandwidth) << r.k;
    }
    double fc2[31], bw2[31];
    // A NaN spacing must still select a band set; the top centre of 16000 Hz shows that it is the
    // one chosen by 1.0, not by 0.0.
    gensoshcv2_band_set(std::numeric_limits<double>::quiet_NaN(), fc2, bw2);
    EXPECT_EQ(fc2[30], 16000.0);
}

TEST(BandDesign, LeastSquaresSolveMatchesNormalEquationsAndZeroesBeyondRank)
{
    // Full rank: compare with the normal-equation residual condition A'(Ax - b) = 0.
    std::vector<double> A(61 * 31), b(61);
    for (int i = 0; i < 31; ++i)
        for (int j = 0; j < 61; ++j)
            A[(size_t) (j + 61 * i)] = std::sin(0.37 * (i + 1) * (j + 1)) + (i == j / 2 ? 2.0 : 0.0);
    for (int j = 0; j < 61; ++j)
        b[(size_t) j] = std::cos(0.11 * j);
    const std::vector<double> A0 = A, b0 = b;
    double x[31];
    gensoshcv2_mldivide(A.data(), b.data(), x);
    // The solver must leave its inputs untouched. The residual below also relies on this, because
    // it is computed from A and b after the call.
    EXPECT_EQ(A, A0);
    EXPECT_EQ(b, b0);
    std::vector<double> r(61);
    for (int j = 0; j < 61; ++j)
    {
        double s = -b[(size_t) j];
        for (int i = 0; i < 31; ++i)
            s += A[(size_t) (j + 61 * i)] * x[i];
        r[(size_t) j] = s;
    }
    for (int i = 0; i < 31; ++i)
    {
        // At the least-squares minimum the residual is orthogonal to every column, so each of
        // these 31 dot products must vanish.
        double g = 0.0;
        for (int j = 0; j < 61; ++j)
            g += A[(size_t) (j + 61 * i)] * r[(size_t) j];
        EXPECT_NEAR(g, 0.0, 1e-10) << i;
    }

    // Rank 2: columns 0 and 1 independent, every other column zero. The basic solution puts
    // zeros on the unknowns outside the rank.
    std::fill(A.begin(), A.end(), 0.0);
    for (int j = 0; j < 61; ++j)
    {
        // Row j reads x0 + j * x1 = 3 - 0.5j, which x0 = 3 and x1 = -0.5 solve exactly; row 4
        // gives 3 - 2 = 1.
        A[(size_t) j] = 1.0;
        A[(size_t) (j + 61)] = j;
        b[(size_t) j] = 3.0 - 0.5 * j;
    }
    gensoshcv2_mldivide(A.data(), b.data(), x);
    EXPECT_NEAR(x[0], 3.0, 1e-12);
    EXPECT_NEAR(x[1], -0.5, 1e-12);
    for (int i = 2; i < 31; ++i)
        EXPECT_EQ(x[i], 0.0) << i;
}

TEST(BandDesign, InteractionMatrixAtUnitGainIsFlooredNotNaN)
{
    double G[31], wc[31], wB[31], w[61], leak[31 * 61];
    double fc[31], bw[31];
    gensoshcv2_band_set(0.0, fc, bw);
    for (int k = 0; k < 31; ++k)
    {
        // Gains are linear here, so 1.0 is 0 dB and dividing a response in dB by it would be 0/0.
        // The other bands use 2.0, about 6.02 dB.
        G[k] = k == 4 ? 1.0 : 2.0;
        wc[k] = 2 * M_PI * fc[k] / 48000.0;
        wB[k] = 2 * M_PI * bw[k] / 48000.0;
        // Centres take the even grid indices and midpoints the odd ones, all in radians per
        // sample. Band 10 therefore has its own centre at grid point 20, the entry checked at the
        // end.
        w[2 * k] = wc[k];
        if (k < 30)
            w[2 * k + 1] = 2 * M_PI * std::sqrt(fc[k] * fc[k + 1]) / 48000.0;
    }
    gensosmagv2_interactionMatrix(G, wc, w, wB, leak);
    for (int j = 0; j < 61; ++j)
    {
        ASSERT_TRUE(std::isfinite(leak[4 + 31 * j]));
        EXPECT_LT(leak[4 + 31 * j], 1e-3);
    }
    // Band 10 at its own centre responds with its full gain: 1 dB per dB.
    EXPECT_NEAR(leak[10 + 31 * 20], 1.0, 1e-9);
}
