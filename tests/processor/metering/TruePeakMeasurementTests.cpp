#include "tests/processor/metering/MeasurementRig.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using metering_test::MeasurementRig;

namespace
{
double maxAfterFirst(const std::vector<double>& peaks)
{
    double m = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < peaks.size(); ++i)
        m = std::max(m, peaks[i]);
    return m;
}
} // namespace

TEST(TruePeakMeasurement, FactorsAndFilterShape)
{
    EXPECT_EQ(LoudnessMeasurement::truePeakFactor(1000.0), 256);
    EXPECT_EQ(LoudnessMeasurement::truePeakFactor(44100.0), 8);
    EXPECT_EQ(LoudnessMeasurement::truePeakFactor(48000.0), 4);
    EXPECT_EQ(LoudnessMeasurement::truePeakFactor(88200.0), 4);
    EXPECT_EQ(LoudnessMeasurement::truePeakFactor(96000.0), 2);
    EXPECT_EQ(LoudnessMeasurement::truePeakFactor(176400.0), 2);
    EXPECT_EQ(LoudnessMeasurement::truePeakFactor(192000.0), 1);

    const auto& taps = LoudnessMeasurement::truePeakFilter(8);
    ASSERT_EQ(taps.size(), 192u);
    EXPECT_EQ(taps[0], 0.0);
    EXPECT_EQ(taps[96], 1.0);
    EXPECT_EQ(taps[96 + 8], 0.0);
    double sum = 0.0;
    for (double t : taps)
        sum += t;
    EXPECT_NEAR(sum, 7.99977, 1e-5);
    EXPECT_TRUE(LoudnessMeasurement::truePeakFilter(1).empty());
}

// EBU Tech 3341 true-peak signals 15-19 generated at 48 kHz: expected reading within
// +0.2 / -0.4 dB.
struct TruePeakCase
{
    const char* name;
    double frequencyFraction; // of the sample rate
    double phaseDegrees;
    double expectedDb; // also the sine's true peak level
};

class Tech3341TruePeak : public ::testing::TestWithParam<TruePeakCase>
{};

TEST_P(Tech3341TruePeak, MatchesWithinTolerance)
{
    const auto& c = GetParam();
    const double rate = 48000.0;
    const auto x = tessaly::test::sine(c.frequencyFraction * rate, rate, 48000, std::pow(10.0, c.expectedDb / 20.0),
                                       c.phaseDegrees * std::numbers::pi / 180.0);
    MeasurementRig rig(rate);
    const double peak = maxAfterFirst(rig.truePeaks(x, x));
    EXPECT_LE(peak, c.expectedDb + 0.2);
    EXPECT_GE(peak, c.expectedDb - 0.4);
}

INSTANTIATE_TEST_SUITE_P(Cases, Tech3341TruePeak,
                         ::testing::Values(TruePeakCase{"case15", 0.25, 0.0, -6.0},
                                           TruePeakCase{"case16", 0.25, 45.0, -6.0},
                                           TruePeakCase{"case17", 1.0 / 6.0, 60.0, -6.0},
                                           TruePeakCase{"case18", 0.125, 67.5, -6.0},
                                           TruePeakCase{"case19", 0.25, 45.0, 3.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TruePeakMeasurement, InterSamplePeaksOfFullScaleSinesReadZero)
{
    const double rate = 48000.0;
    // Quarter-rate sine sampled 45 degrees off its crests: samples +-0.7071 (-3.01 dBFS).
    const auto quarter = tessaly::test::sine(12000.0, rate, 4096, 1.0, std::numbers::pi / 4.0);
    MeasurementRig a(rate);
    EXPECT_NEAR(maxAfterFirst(a.truePeaks(quarter, quarter)), 0.0, 0.01);

    const auto kilo = tessaly::test::sine(1000.0, rate, 4096);
    MeasurementRig b(rate);
    EXPECT_NEAR(maxAfterFirst(b.truePeaks(kilo, kilo)), 0.0, 0.01);
}

TEST(TruePeakMeasurement, AtHighRatesTheReadingIsTheSamplePeak)
{
    const double rate = 192000.0;
    const auto x = tessaly::test::sine(12000.0, rate, 512, 0.8, 0.3);
    MeasurementRig rig(rate);
    rig.object().properties.sampleRate = rate;
    double samplePeak = 0.0;
    for (double v : x)
        samplePeak = std::max(samplePeak, std::fabs(v));
    const auto peaks = rig.truePeaks(x, x);
    ASSERT_EQ(peaks.size(), 1u);
    EXPECT_DOUBLE_EQ(peaks[0], 20.0 * std::log10(samplePeak));
}

TEST(TruePeakMeasurement, ZerosReadMinusInfinityAndNoRowsGiveNoReading)
{
    MeasurementRig rig(48000.0);
    const std::vector<double> zeros(512, 0.0);
    EXPECT_EQ(rig.truePeaks(zeros, zeros)[0], -std::numeric_limits<double>::infinity());

    LoudnessMeasurement::ColumnArray empty, out;
    empty.resize(0, 2);
    LoudnessMeasurement::computeTruePeak(rig.scratch(), empty, out);
    EXPECT_TRUE(out.values.empty());
}

TEST(TruePeakMeasurement, BlockwiseInterpolationEqualsOnePiece)
{
    const double rate = 44100.0;
    const auto left = tessaly::test::noise(4000, 5u, 0.9);
    const auto right = tessaly::test::noise(4000, 6u, 0.9);
    auto oversample = [&](int block) {
        MeasurementRig rig(rate);
        rig.object().properties.sampleRate = rate;
        std::vector<double> all;
        for (int start = 0; start < 4000; start += block)
        {
            const int n = std::min(block, 4000 - start);
            LoudnessMeasurement::ColumnArray in, out;
            in.resize(n, 2);
            std::copy(left.begin() + start, left.begin() + start + n, in.column(0));
            std::copy(right.begin() + start, right.begin() + start + n, in.column(1));
            LoudnessMeasurement::interpolateTruePeak(rig.scratch(), in, out);
            all.insert(all.end(), out.column(1), out.column(1) + out.rows);
        }
        return all;
    };
    const auto whole = oversample(4000);
    for (int block : {512, 10, 1})
    {
        const auto pieces = oversample(block);
        ASSERT_EQ(pieces.size(), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i)
            ASSERT_NEAR(pieces[i], whole[i], 1e-12) << "block " << block << " row " << i;
    }
    // Each input sample reappears unchanged at its centre-tap position (12 samples later).
    for (int k = 0; k + 12 < 4000; k += 97)
        EXPECT_NEAR(whole[(std::size_t)(k + 12) * 8], right[(std::size_t) k], 1e-12);
}

TEST(TruePeakMeasurement, PeakInTheLastTwelveSamplesShowsInTheNextBlock)
{
    MeasurementRig rig(48000.0);
    std::vector<double> first(512, 0.0), second(512, 0.0);
    first[505] = 1.0;
    const auto a = rig.truePeaks(first, first);
    const auto b = rig.truePeaks(second, second);
    EXPECT_LT(a[0], -1.0);
    EXPECT_NEAR(b[0], 0.0, 1e-9);
}

TEST(TruePeakMeasurement, EachFactorKeepsItsOwnHistory)
{
    MeasurementRig rig(48000.0);
    auto& props = rig.object().properties;
    const auto tone = tessaly::test::sine(1000.0, 48000.0, 512);
    const std::vector<double> zeros(512, 0.0);
    rig.truePeaks(tone, tone);

    props.sampleRate = 44100.0; // 8x filter: its history has never seen signal
    EXPECT_EQ(rig.truePeaks(zeros, zeros)[0], -std::numeric_limits<double>::infinity());

    props.sampleRate = 48000.0; // back to the 4x filter, whose history still rings
    EXPECT_GT(rig.truePeaks(zeros, zeros)[0], -40.0);
}
