/*
 * Runs the filter design on synthetic dB curves and examines the taps it returns for both ears, in
 * a linear-phase and a minimum-phase version. The usual path builds a curve with flatResponse or
 * headphoneCurve, passes it through Design::run, and compares the output buffers with an impulse,
 * another run or the target spectrum. Buffers start filled with a sentinel, which shows what a
 * call wrote and what it left alone. Later tests cover refused arguments, the separate argument
 * check and the absence of allocations.
 */
#include "engine/kernels/fft_routines.h"
#include "engine/kernels/postdsp_ir_design.h"
#include "engine/kernels/target_sampling.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Equal to the largest size designed here, so a 65536-tap result fills a buffer exactly, and 65538
// is the next even size that no longer fits.
constexpr int kCapacity = 65536;
// Has an exact binary form and lies far from the tap values expected here, so a plain comparison
// tells an untouched element from a written one.
constexpr double kSentinel = 1234.5;

std::vector<double> flatResponse(double db)
{
    return std::vector<double>(GENFIR_RESPONSE_POINTS, db);
}

// A headphone-style correction: bass shelf, presence dip and treble rise, smooth in dB.
std::vector<double> headphoneCurve(double offsetDb = 0.0)
{
    std::vector<double> r(GENFIR_RESPONSE_POINTS);
    for (int i = 0; i < GENFIR_RESPONSE_POINTS; ++i)
    {
        // Index 0 would be 0 Hz, where log2 gives minus infinity and 9000 / f divides by zero, so
        // frequencies are held at 10 Hz or more.
        const double f = std::max(i * GENFIR_RESPONSE_SPACING_HZ, 10.0);
        const double octavesFrom3k = std::log2(f / 3000.0);
        r[(size_t) i] = offsetDb + 4.0 / (1.0 + std::pow(f / 120.0, 2.0))
                        - 3.0 * std::exp(-octavesFrom3k * octavesFrom3k) + 2.0 / (1.0 + std::pow(9000.0 / f, 4.0));
    }
    return r;
}

// Owns the work area and the four output buffers of a design call. The sizes start at -1, distinct
// from both the 0 of a refused call and the N of an accepted one. Outputs keep their contents
// between runs, so checking for sentinels beyond N requires that no earlier run on the same object
// was longer.
struct Design
{
    std::vector<unsigned char> workspace = std::vector<unsigned char>(GENERATE_POSTDSP_IR_V1_WORKSPACE_BYTES, 0);
    std::vector<double> linearLeft = std::vector<double>(kCapacity, kSentinel);
    std::vector<double> linearRight = std::vector<double>(kCapacity, kSentinel);
    std::vector<double> minimumLeft = std::vector<double>(kCapacity, kSentinel);
    std::vector<double> minimumRight = std::vector<double>(kCapacity, kSentinel);
    int linearLeftSize = -1, linearRightSize = -1, minimumLeftSize = -1, minimumRightSize = -1;

    void run(const std::vector<double>& left, const std::vector<double>& right, double phaseMode, double firSize,
             double sampleRate)
    {
        // Each run starts from a zeroed work area, so its result cannot depend on what the
        // previous design left there.
        std::fill(workspace.begin(), workspace.end(), 0);
        generate_postdsp_ir_v1(workspace.data(), left.data(), right.data(), phaseMode, firSize, sampleRate,
                               linearLeft.data(), &linearLeftSize, linearRight.data(), &linearRightSize,
                               minimumLeft.data(), &minimumLeftSize, minimumRight.data(), &minimumRightSize);
    }

    std::vector<int> counts() const { return {linearLeftSize, linearRightSize, minimumLeftSize, minimumRightSize}; }
};

// An ASSERT in a void helper returns from the helper only; after a failure the calling test
// carries on with its next check.
void expectImpulse(const std::vector<double>& ir, int n, int at, double height, double tolerance)
{
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(ir[(size_t) i], i == at ? height : 0.0, tolerance) << "tap " << i;
}

// Covers the half-open range [from, to) with exact comparison. A NaN counts as a mismatch, and an
// empty range gives true.
bool allEqual(const std::vector<double>& v, int from, int to, double value)
{
    for (int i = from; i < to; ++i)
        if (v[(size_t) i] != value)
            return false;
    return true;
}

// Magnitude in dB of the first n taps at bin k of an n-point transform.
std::vector<double> magnitudeDb(const std::vector<double>& ir, int n)
{
    // The spectrum is interleaved, with the real part of bin k at 2k and the imaginary part at 2k
    // + 1. Bins 0 to n / 2 are enough because the rest of a real signal's spectrum mirrors them.
    std::vector<double> workspace(GENFIR_FFT_WORKSPACE_DOUBLES), spectrum(2 * (size_t) n);
    genfir_real_transform(workspace.data(), ir.data(), n, 0, spectrum.data());
    std::vector<double> db((size_t) n / 2 + 1);
    for (int k = 0; k <= n / 2; ++k)
        db[(size_t) k] = 20.0 * std::log10(std::hypot(spectrum[(size_t) (2 * k)], spectrum[(size_t) (2 * k + 1)]));
    return db;
}
} // namespace

TEST(PostDspIrDesign, FlatResponsesGiveUnitImpulses)
{
    Design d;
    const auto flat = flatResponse(0.0);
    const int n = 4096;

    // Mode 1 designs the linear pair and writes zeros over the N taps of the minimum pair, while
    // all four counts still report N.
    d.run(flat, flat, 1, n, 48000);
    EXPECT_EQ(d.counts(), std::vector<int>(4, n));
    // The linear-phase impulse sits in the middle, at tap 2048 of 4096; the minimum-phase one
    // below sits at tap 0.
    expectImpulse(d.linearLeft, n, n / 2, 1.0, 1e-12);
    expectImpulse(d.linearRight, n, n / 2, 1.0, 1e-12);
    EXPECT_TRUE(allEqual(d.minimumLeft, 0, n, 0.0));
    EXPECT_TRUE(allEqual(d.minimumRight, 0, n, 0.0));

    d.run(flat, flat, 2, n, 48000);
    expectImpulse(d.minimumLeft, n, 0, 1.0, 1e-12);
    expectImpulse(d.minimumRight, n, 0, 1.0, 1e-12);
    // The first run left an impulse at tap 2048 of this buffer, so zeros here show that mode 2
    // clears the pair it does not design.
    EXPECT_TRUE(allEqual(d.linearLeft, 0, n, 0.0));

    // Values beyond N stay as the caller left them.
    EXPECT_TRUE(allEqual(d.linearLeft, n, kCapacity, kSentinel));
    EXPECT_TRUE(allEqual(d.minimumRight, n, kCapacity, kSentinel));
}

TEST(PostDspIrDesign, PairKeepsTheEarsLevelDifference)
{
    // The two ears share one gain that brings their summed energy to 2. For 0 and -6 dB, b is
    // 0.5012, so left is sqrt(2 / 1.2512) = 1.2643 and right is 0.6337; their squares, 1.5985 and
    // 0.4015, add up to 2.
    const double b = std::pow(10.0, -6.0 / 20.0);
    const double left = std::sqrt(2.0 / (1.0 + b * b));
    EXPECT_NEAR(left, 1.2643, 1e-4);

    Design d;
    const int n = 2048;
    d.run(flatResponse(0.0), flatResponse(-6.0), 1, n, 48000);
    expectImpulse(d.linearLeft, n, n / 2, left, 1e-12);
    expectImpulse(d.linearRight, n, n / 2, b * left, 1e-12);
    d.run(flatResponse(0.0), flatResponse(-6.0), 2, n, 48000);
    expectImpulse(d.minimumLeft, n, 0, left, 1e-12);
    expectImpulse(d.minimumRight, n, 0, b * left, 1e-12);

    // A right response 20 dB above the left gives a right response ten times the left.
    const auto curve = headphoneCurve();
    // The shared gain cancels in the ratio between the ears, so a constant 20 dB offset must
    // appear as a factor of 10 on each tap, in both phase versions.
    d.run(curve, headphoneCurve(20.0), 3, n, 44100);
    for (int i = 0; i < n; ++i)
    {
        ASSERT_NEAR(d.linearRight[(size_t) i], 10.0 * d.linearLeft[(size_t) i], 1e-9);
        ASSERT_NEAR(d.minimumRight[(size_t) i], 10.0 * d.minimumLeft[(size_t) i], 1e-9);
    }
}

TEST(PostDspIrDesign, EveryModeAndSizeCarriesCombinedEnergyTwo)
{
    Design d;
    const auto left = headphoneCurve();
    const auto right = headphoneCurve(-1.5);
    for (int n : {4096, 8192, 16384, 32768, 65536})
        for (double mode : {1.0, 2.0})
        {
            SCOPED_TRACE(testing::Message() << "N " << n << " mode " << mode);
            d.run(left, right, mode, n, 48000);
            const auto& a = mode == 1.0 ? d.linearLeft : d.minimumLeft;
            const auto& b = mode == 1.0 ? d.linearRight : d.minimumRight;
            // The same total holds whatever the curve, size or phase; two unit impulses, as in the
            // flat case, are the simplest example.
            EXPECT_NEAR(tessaly::test::energy(a.data(), n) + tessaly::test::energy(b.data(), n), 2.0, 1e-12);
            for (int i = 0; i < n; ++i)
                ASSERT_TRUE(std::isfinite(a[(size_t) i]) && std::isfinite(b[(size_t) i]));
        }
}

TEST(PostDspIrDesign, BothModesEqualTheSingleModes)
{
    // Comparisons are exact, not within a tolerance: asking for both phases at once must give the
    // very same doubles as asking for each alone.
    Design single, both;
    const auto left = headphoneCurve();
    const auto right = headphoneCurve(2.0);
    const int n = 8192;
    both.run(left, right, 3, n, 96000);
    single.run(left, right, 1, n, 96000);
    for (int i = 0; i < n; ++i)
    {
        ASSERT_EQ(both.linearLeft[(size_t) i], single.linearLeft[(size_t) i]);
        ASSERT_EQ(both.linearRight[(size_t) i], single.linearRight[(size_t) i]);
    }
    // Reuses the object, and mode 2 zeroes its linear pair, so the linear comparison has to be
    // finished before this run.
    single.run(left, right, 2, n, 96000);
    for (int i = 0; i < n; ++i)
    {
        ASSERT_EQ(both.minimumLeft[(size_t) i], single.minimumLeft[(size_t) i]);
        ASSERT_EQ(both.minimumRight[(size_t) i], single.minimumRight[(size_t) i]);
    }
}

TEST(PostDspIrDesign, DesignedMagnitudeFollowsTheTarget)
{
    // Both phases reproduce the shape of the correction (up to the pair's common level) across
    // the audible band. The refinement pass weights the minimum-phase response with the Kaiser
    // window, which gives the long tail of the bass shelf a little more weight: that design is
    // held to a looser bound below 100 Hz. It also carries its energy at the start.
    Design d;
    const auto curve = headphoneCurve();
    const int n = 8192;
    const double fs = 48000;
    d.run(curve, curve, 3, n, fs);

    std::vector<double> target((size_t) n);
    genfirpv1_sample_target(curve.data(), n, fs, target.data());

    // Points at a buffer inside d rather than copying it, so d must outlive the bands and must not
    // be run again while they are in use.
    struct Band
    {
        const char* name;
        const std::vector<double>* ir;
        double fromHz, toHz, toleranceDb;
    };
    for (const Band& band :
         {Band{"linear", &d.linearLeft, 40, 19000, 0.1}, Band{"minimum", &d.minimumLeft, 100, 19000, 0.25},
          Band{"minimum, bass", &d.minimumLeft, 40, 100, 1.5}})
    {
        SCOPED_TRACE(band.name);
        const auto db = magnitudeDb(*band.ir, n);
        // 1000 * 8192 / 48000 is 170.67, which rounds to bin 171, about 1002 Hz.
        const int ref = (int) std::lround(1000.0 * n / fs);
        // The difference at this one bin stands for the pair's common level. Removing it leaves
        // only the shape to compare, with zero error at the reference bin by construction.
        const double offset = db[(size_t) ref] - 20.0 * std::log10(target[(size_t) ref]);
        // Band edges truncate to bins: 40 Hz gives 6, 100 Hz gives 17 and 19000 Hz gives 3242.
        // Both ends are included, so bin 17 belongs to both minimum-phase bands and has to meet
        // the tighter 0.25 dB bound as well.
        for (int k = (int) (band.fromHz * n / fs); k <= (int) (band.toHz * n / fs); ++k)
            ASSERT_NEAR(db[(size_t) k] - offset, 20.0 * std::log10(target[(size_t) k]), band.toleranceDb)
                << "bin " << k;
    }
    // With equal ears the left one holds half of the combined energy of 2, so this asks for 99
    // percent of it within the first 1024 taps.
    EXPECT_GT(tessaly::test::energy(d.minimumLeft.data(), n / 8), 0.99);
}

TEST(PostDspIrDesign, OtherModesDesignNothing)
{
    Design d;
    const auto curve = headphoneCurve();
    // An unknown mode is not an error: sizes are still reported and taps are written as zeros,
    // unlike refused arguments, which give zero counts and leave the buffers alone. The value 1.5
    // must not be rounded to a valid mode.
    for (double mode : {0.0, 4.0, 1.5, std::numeric_limits<double>::quiet_NaN()})
    {
        d.run(curve, curve, mode, 1024, 48000);
        EXPECT_EQ(d.counts(), std::vector<int>(4, 1024));
        EXPECT_TRUE(allEqual(d.linearLeft, 0, 1024, 0.0));
        EXPECT_TRUE(allEqual(d.minimumRight, 0, 1024, 0.0));
    }
}

TEST(PostDspIrDesign, UnusableArgumentsDesignNothingAndTouchNothing)
{
    const auto curve = headphoneCurve();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        double firSize, sampleRate;
    };
    // Each case spoils one argument and keeps the other usable. 65538 is even, so only its range
    // can rule it out, while 4095 is in range but odd. 1e12 does not fit an int, so it has to be
    // refused before any conversion.
    for (const Case& c :
         {Case{"size below one", 0.5, 48000}, Case{"zero size", 0, 48000}, Case{"over the capacity", 65538, 48000},
          Case{"far over", 1e12, 48000}, Case{"odd size", 4095, 48000}, Case{"size NaN", nan, 48000},
          Case{"rate zero", 4096, 0}, Case{"rate negative", 4096, -44100}, Case{"rate NaN", 4096, nan},
          Case{"rate infinite", 4096, std::numeric_limits<double>::infinity()}})
    {
        SCOPED_TRACE(c.name);
        // A new object per case brings back the sentinels and the -1 sizes that the checks rely
        // on.
        Design d;
        d.run(curve, curve, 3, c.firSize, c.sampleRate);
        EXPECT_EQ(d.counts(), std::vector<int>(4, 0));
        EXPECT_TRUE(allEqual(d.linearLeft, 0, kCapacity, kSentinel));
        EXPECT_TRUE(allEqual(d.minimumRight, 0, kCapacity, kSentinel));
    }

    // A missing work area or response.
    Design d;
    // Starting from 9 means that zeros at the end can only have been written by the calls.
    int counts[4] = {9, 9, 9, 9};
    generate_postdsp_ir_v1(nullptr, curve.data(), curve.data(), 1, 4096, 48000, d.linearLeft.data(), &counts[0],
                           d.linearRight.data(), &counts[1], d.minimumLeft.data(), &counts[2], d.minimumRight.data(),
                           &counts[3]);
    generate_postdsp_ir_v1(d.workspace.data(), nullptr, curve.data(), 1, 4096, 48000, d.linearLeft.data(), &counts[0],
                           d.linearRight.data(), &counts[1], d.minimumLeft.data(), &counts[2], d.minimumRight.data(),
                           &counts[3]);
    EXPECT_EQ(std::vector<int>(counts, counts + 4), std::vector<int>(4, 0));
    EXPECT_TRUE(allEqual(d.linearLeft, 0, kCapacity, kSentinel));
}

TEST(PostDspIrDesign, NanResponseValuesReadAsTheFloor)
{
    Design withNan, withFloor;
    auto a = headphoneCurve();
    auto b = a;
    // Both curves differ from the plain one at the same 100 points, NaN in one and -100 dB in the
    // other. Exact equality also rules out a leaked NaN, which compares unequal to everything.
    for (int i = 3000; i < 3100; ++i)
    {
        a[(size_t) i] = std::numeric_limits<double>::quiet_NaN();
        b[(size_t) i] = -100.0;
    }
    withNan.run(a, a, 3, 4096, 48000);
    withFloor.run(b, b, 3, 4096, 48000);
    for (int i = 0; i < 4096; ++i)
    {
        ASSERT_EQ(withNan.linearLeft[(size_t) i], withFloor.linearLeft[(size_t) i]);
        ASSERT_EQ(withNan.minimumLeft[(size_t) i], withFloor.minimumLeft[(size_t) i]);
        ASSERT_TRUE(std::isfinite(withNan.minimumLeft[(size_t) i]));
    }
}

// This check is stricter than the design call about responses: a NaN that the design reads as the
// floor is reported here as an error.
TEST(PostDspIrDesign, ArgumentCheckOfTheDesignWorker)
{
    const auto curve = headphoneCurve();
    auto withInf = curve;
    withInf[100] = std::numeric_limits<double>::infinity();
    auto withNan = curve;
    withNan[8192] = std::numeric_limits<double>::quiet_NaN();

    EXPECT_EQ(generate_postdsp_ir_v1_check_arguments(curve.data(), curve.data(), 4096, 48000), POSTDSP_IR_ARGUMENTS_OK);
    EXPECT_EQ(generate_postdsp_ir_v1_check_arguments(curve.data(), curve.data(), 2, 48000), POSTDSP_IR_ARGUMENTS_OK);
    // The size must be a whole even number from 2 to 65536; 4096.5 is refused instead of being
    // truncated to 4096.
    for (double size : {0.0, 1.0, 3.0, 4096.5, 65538.0, -2.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(generate_postdsp_ir_v1_check_arguments(curve.data(), curve.data(), size, 48000),
                  POSTDSP_IR_BAD_FIR_SIZE)
            << size;
    for (double rate : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(generate_postdsp_ir_v1_check_arguments(curve.data(), curve.data(), 4096, rate),
                  POSTDSP_IR_BAD_SAMPLE_RATE)
            << rate;
    EXPECT_EQ(generate_postdsp_ir_v1_check_arguments(withInf.data(), curve.data(), 4096, 48000),
              POSTDSP_IR_NON_FINITE_RESPONSE);
    EXPECT_EQ(generate_postdsp_ir_v1_check_arguments(curve.data(), withNan.data(), 4096, 48000),
              POSTDSP_IR_NON_FINITE_RESPONSE);
    // A null response has no code of its own and shares the one for non-finite values.
    EXPECT_EQ(generate_postdsp_ir_v1_check_arguments(nullptr, curve.data(), 4096, 48000),
              POSTDSP_IR_NON_FINITE_RESPONSE);
}

TEST(PostDspIrDesign, AllocatesNothing)
{
    Design d;
    const auto curve = headphoneCurve();
    std::fill(d.workspace.begin(), d.workspace.end(), 0);
    // Opened after the vectors of d and curve have been allocated, so the count covers the design
    // call alone. Mode 3 takes it through both phase designs.
    tessaly::test::AllocationScope scope;
    generate_postdsp_ir_v1(d.workspace.data(), curve.data(), curve.data(), 3, 16384, 48000, d.linearLeft.data(),
                           &d.linearLeftSize, d.linearRight.data(), &d.linearRightSize, d.minimumLeft.data(),
                           &d.minimumLeftSize, d.minimumRight.data(), &d.minimumRightSize);
    EXPECT_EQ(scope.count(), 0u);
}
