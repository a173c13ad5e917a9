/*
 * Feeds generated programmes through a MeasurementRig and compares the readings of its
 * LoudnessMeasurement object with levels that can be worked out by hand. Audio advances the
 * measurement in hops of 100 ms: four hops fill the momentary window and thirty the short-term
 * one, and until then those values are minus infinity. Integrated loudness and range build on a
 * history that survives a reset but not a release. The parameterised suites run the EBU Tech 3341
 * and 3342 programmes through the same path.
 */
#include "tests/processor/metering/MeasurementRig.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using metering_test::MeasurementRig;
using metering_test::Segment;
using metering_test::toneProgramme;

namespace
{
constexpr double kRate = 48000.0;

struct Readings
{
    // Finite values in order of arrival; the windows still filling contribute nothing, so index 0
    // is the first full window.
    std::vector<double> momentary, shortTerm;
};

/** Feeds a stereo programme with identical channels and collects every new momentary and
    short-term value. */
Readings run(MeasurementRig& rig, const std::vector<double>& x, int block = 512)
{
    Readings r;
    auto& m = rig.object();
    double lastHopsM = 0, lastHopsS = 0;
    rig.feed(x, x, block, [&](int) {
        // A changed hop count marks a new value. With 512 frames per call and 4800 per hop at 48
        // kHz, a call completes at most one hop, so no value is missed; a block longer than a hop
        // would merge several into one.
        if (m.momentary.hopsSeen != lastHopsM && std::isfinite(m.momentaryValue))
            r.momentary.push_back(m.momentaryValue);
        if (m.shortTerm.hopsSeen != lastHopsS && std::isfinite(m.shortTermValue))
            r.shortTerm.push_back(m.shortTermValue);
        lastHopsM = m.momentary.hopsSeen;
        lastHopsS = m.shortTerm.hopsSeen;
    });
    return r;
}
} // namespace

// Six values per section: three numerator coefficients, then three denominator coefficients led by
// the 1.0 at index 3. At 48 kHz the table must come back bit for bit, so the comparison is exact;
// at 44.1 kHz the recomputed values may differ by 1e-8.
TEST(LoudnessMeasurement, KWeightingIsTheTableAt48kAndRemappedAt44k1)
{
    double s1[6], s2[6];
    LoudnessMeasurement::kWeightingSections(48000.0, s1, s2);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(s1[i], LoudnessMeasurement::kKWeightingStage1[i]);
        EXPECT_EQ(s2[i], LoudnessMeasurement::kKWeightingStage2[i]);
    }

    LoudnessMeasurement::kWeightingSections(44100.0, s1, s2);
    const double expected1[6] = {1.53084123, -2.65097999, 1.16907908, 1.0, -1.66365511, 0.71259543};
    const double expected2[6] = {0.99956006, -1.99912013, 0.99956006, 1.0, -1.98916967, 0.98919904};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(s1[i], expected1[i], 1e-8) << "stage 1 coefficient " << i;
        EXPECT_NEAR(s2[i], expected2[i], 1e-8) << "stage 2 coefficient " << i;
    }
}

TEST(LoudnessMeasurement, FullScaleSineReadsMinusThreeInOneChannelAndZeroInBoth)
{
    // Half a second is five hops, enough for the momentary window. A full-scale sine has a mean
    // square of 0.5, about -3.01 dB; the channel powers add, so the same sine in both gives 1.0,
    // about 0 dB.
    const auto x = tessaly::test::sine(1000.0, kRate, 24000);
    const std::vector<double> silence(x.size(), 0.0);

    MeasurementRig leftOnly(kRate);
    leftOnly.feed(x, silence);
    EXPECT_NEAR(leftOnly.object().momentaryValue, -3.00, 0.01);

    MeasurementRig both(kRate);
    both.feed(x, x);
    EXPECT_NEAR(both.object().momentaryValue, 0.01, 0.01);
}

TEST(LoudnessMeasurement, FirstValuesComeWithTheFourthAndThirtiethHop)
{
    const auto x = tessaly::test::sine(1000.0, kRate, 144000, 0.5);
    MeasurementRig rig(kRate);
    auto& m = rig.object();
    int firstMomentary = -1, firstShortTerm = -1;
    // Blocks of 100 divide the hop of 4800, so the callback lands exactly on 4 * 4800 = 19200 and
    // 30 * 4800 = 144000. With 512 the first value would only be seen at 19456.
    rig.feed(x, x, 100, [&](int fed) {
        if (firstMomentary < 0 && std::isfinite(m.momentaryValue))
            firstMomentary = fed;
        if (firstShortTerm < 0 && std::isfinite(m.shortTermValue))
            firstShortTerm = fed;
    });
    EXPECT_EQ(firstMomentary, 19200);
    EXPECT_EQ(firstShortTerm, 144000);
}

TEST(LoudnessMeasurement, BlockSizeDoesNotChangeTheMeasuresAt44k1)
{
    // Hops of 4410 samples straddle 512-frame blocks: the result must equal other splits.
    const double rate = 44100.0;
    const auto left = tessaly::test::noise(5 * 44100, 11u, 0.3);
    const auto right = tessaly::test::noise(5 * 44100, 12u, 0.2);
    double expected[4] = {};
    bool first = true;
    for (int block : {512, 441, 7, 1})
    {
        MeasurementRig rig(rate);
        rig.feed(left, right, block);
        const auto& m = rig.object();
        // The hop count joins the three loudness values as a double, so a split that lost or added
        // a hop fails in the same loop.
        const double got[4] = {m.momentaryValue, m.shortTermValue, m.integratedValue, (double) m.momentary.hopsSeen};
        ASSERT_TRUE(std::isfinite(got[1]));
        // The 512-frame run supplies the reference and then compares with itself; the real checks
        // are the later splits.
        if (first)
            std::copy(got, got + 4, expected);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], expected[i], 1e-9) << "block " << block << " measure " << i;
        first = false;
    }
}

TEST(LoudnessMeasurement, SilenceGivesMinusInfinityAndNoRange)
{
    const std::vector<double> silence(5 * 48000, 0.0);
    MeasurementRig rig(kRate);
    rig.feed(silence, silence);
    EXPECT_EQ(rig.object().integratedValue, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(rig.object().momentaryValue, -std::numeric_limits<double>::infinity());
    // The range is a difference of levels, so with nothing to measure it reads zero, not minus
    // infinity like the loudness values.
    EXPECT_EQ(rig.object().rangeValue, 0.0);
}

TEST(LoudnessMeasurement, AbsoluteGateExcludesBlocksAboveTheRelativeThreshold)
{
    // Absolute-gated mean about -62 LUFS: the relative threshold lies near -72, so the -71 LUFS
    // part passes the relative gate but not the absolute one.
    const auto x = toneProgramme({{-62.0, 10.0}, {-71.0, 10.0}}, kRate);
    MeasurementRig rig(kRate);
    rig.feed(x, x);
    // This makes the case meaningful: with the threshold below -71, the relative gate alone would
    // let the quiet half in, so the -62 reading must come from the absolute gate.
    EXPECT_LT(rig.object().relativeThreshold, -71.0);
    EXPECT_NEAR(rig.object().integratedValue, -62.0, 0.1); // with them it would read about -64.5
}

TEST(LoudnessMeasurement, RangeOfOneOrOfEqualShortTermValuesIsZero)
{
    // Three seconds are exactly thirty hops, which give a single short-term value.
    const auto one = toneProgramme({{-23.0, 3.0}}, kRate);
    MeasurementRig single(kRate);
    single.feed(one, one);
    ASSERT_EQ(single.object().shortTermHistory.size(), 1u);
    EXPECT_EQ(single.object().rangeValue, 0.0);

    // A steady tone gives ten (and more) equal values, up to the filter's settling.
    const auto steady = toneProgramme({{-23.0, 4.0}}, kRate);
    MeasurementRig ten(kRate);
    ten.feed(steady, steady);
    ASSERT_GE(ten.object().shortTermHistory.size(), 10u);
    EXPECT_NEAR(ten.object().rangeValue, 0.0, 1e-6);
}

TEST(LoudnessMeasurement, ResetKeepsIntegratedAndRangeButRestartsTheWindows)
{
    const auto loud = toneProgramme({{-20.0, 4.0}, {-30.0, 4.0}}, kRate);
    MeasurementRig rig(kRate);
    rig.feed(loud, loud);
    // This reference is read again after the reset, the release and the new configuration, so the
    // test relies on the rig keeping the same object throughout.
    auto& m = rig.object();
    const double integrated = m.integratedValue;
    const double range = m.rangeValue;
    const std::size_t history = m.blockPowers.size();
    // A range of zero would also pass the later equality after a lost history, so the programme
    // must first produce a clear one.
    ASSERT_GT(range, 5.0);

    LoudnessMeasurement::configureMeasurement(rig.scratch(), kRate, true);
    // 0.2 s are two hops, fewer than the four a block needs. The windows therefore stay empty and
    // no new block power joins the history, which lets the checks below demand exact equality.
    const auto quiet = toneProgramme({{-30.0, 0.2}}, kRate);
    rig.feed(quiet, quiet);
    EXPECT_EQ(m.momentaryValue, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(m.shortTermValue, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(m.integratedValue, integrated);
    EXPECT_EQ(m.rangeValue, range);
    EXPECT_EQ(m.blockPowers.size(), history);

    // A release followed by a fresh configuration starts everything from scratch.
    LoudnessMeasurement::releaseMeasurement(rig.scratch());
    LoudnessMeasurement::configureMeasurement(rig.scratch(), kRate, false);
    rig.feed(quiet, quiet);
    EXPECT_EQ(m.blockPowers.size(), 0u);
    EXPECT_EQ(m.integratedValue, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(m.rangeValue, 0.0);
}

// EBU Tech 3341 minimum-requirement signals 1-5 (stereo, 48 kHz): integrated loudness, and
// for cases 1 and 2 also the momentary and short-term readings, within +-0.1 LU.
struct Tech3341Case
{
    // Becomes the suffix of the generated test name, so it must be unique within the suite and use
    // only letters, digits and underscores.
    const char* name;
    std::vector<Segment> programme;
    double expected;
    // Set only for programmes of one constant level, where the last 400 ms and the last 3 s read
    // the same as the whole.
    bool checkWindows;
};

class Tech3341Integrated : public ::testing::TestWithParam<Tech3341Case>
{};

TEST_P(Tech3341Integrated, MatchesWithinTolerance)
{
    const auto& c = GetParam();
    const auto x = toneProgramme(c.programme, kRate);
    MeasurementRig rig(kRate);
    rig.feed(x, x);
    EXPECT_NEAR(rig.object().integratedValue, c.expected, 0.1);
    if (c.checkWindows)
    {
        EXPECT_NEAR(rig.object().momentaryValue, c.expected, 0.1);
        EXPECT_NEAR(rig.object().shortTermValue, c.expected, 0.1);
    }
}

// In case 3 the absolute-gated mean is about -24.2, so the relative threshold near -34.2 removes
// the -36 parts and leaves -23. In case 4 the -72 parts already fail the absolute gate. In case 5
// nothing is gated: 40 s at -26 and 20.1 s at -20 average to -23.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tech3341Integrated,
    ::testing::Values(
        Tech3341Case{"case1", {{-23.0, 20.0}}, -23.0, true}, Tech3341Case{"case2", {{-33.0, 20.0}}, -33.0, true},
        Tech3341Case{"case3", {{-36.0, 10.0}, {-23.0, 60.0}, {-36.0, 10.0}}, -23.0, false},
        Tech3341Case{
            "case4", {{-72.0, 10.0}, {-36.0, 10.0}, {-23.0, 60.0}, {-36.0, 10.0}, {-72.0, 10.0}}, -23.0, false},
        Tech3341Case{"case5", {{-26.0, 20.0}, {-20.0, 20.1}, {-26.0, 20.0}}, -23.0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoudnessMeasurement, Tech3341Case9ShortTermIsSteadyAfterThreeSeconds)
{
    std::vector<Segment> programme;
    for (int i = 0; i < 5; ++i)
    {
        // The pattern repeats every 1.34 + 1.66 = 3 s, the length of the short-term window.
        // Wherever the window starts it holds 1.34 s of -20 and 1.66 s of -30, a mean power of
        // 0.00502, or about -23.
        programme.push_back({-20.0, 1.34});
        programme.push_back({-30.0, 1.66});
    }
    MeasurementRig rig(kRate);
    const auto readings = run(rig, toneProgramme(programme, kRate));
    // 15 s give 150 hops and 121 values; the check keeps the loop below from passing on an empty
    // or short list.
    ASSERT_GT(readings.shortTerm.size(), 100u);
    for (double s : readings.shortTerm)
        ASSERT_NEAR(s, -23.0, 0.1);
}

TEST(LoudnessMeasurement, Tech3341Case12MomentaryIsSteadyAfterOneSecond)
{
    std::vector<Segment> programme;
    for (int i = 0; i < 50; ++i)
    {
        // Here the period is 0.4 s, the momentary window: 0.18 s at -20 and 0.22 s at -30 average
        // to 0.00505, about -22.97.
        programme.push_back({-20.0, 0.18});
        programme.push_back({-30.0, 0.22});
    }
    MeasurementRig rig(kRate);
    const auto readings = run(rig, toneProgramme(programme, kRate));
    ASSERT_GT(readings.momentary.size(), 150u);
    // Value 0 arrives at 0.4 s and each further one 0.1 s later, so index 6 belongs to 1.0 s.
    for (std::size_t i = 6; i < readings.momentary.size(); ++i) // from 1 s on
        ASSERT_NEAR(readings.momentary[i], -23.0, 0.1) << "value " << i;
}

// EBU Tech 3342 loudness-range signals 1-4 (stereo 1 kHz, 48 kHz), within +-1 LU.
struct Tech3342Case
{
    const char* name;
    std::vector<Segment> programme;
    double expected;
};

class Tech3342Range : public ::testing::TestWithParam<Tech3342Case>
{};

TEST_P(Tech3342Range, MatchesWithinTolerance)
{
    const auto& c = GetParam();
    const auto x = toneProgramme(c.programme, kRate);
    MeasurementRig rig(kRate);
    rig.feed(x, x);
    EXPECT_NEAR(rig.object().rangeValue, c.expected, 1.0);
}

// The expected range is the distance between the loud and quiet levels that survive gating. In
// case 3 the mean is about -23, so a gate 20 LU lower, near -43, keeps the -40 part. In case 4 the
// gate lies near -46.7 and drops the -50 parts, leaving -35 to -20, which is 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tech3342Range,
    ::testing::Values(Tech3342Case{"case1", {{-20.0, 20.0}, {-30.0, 20.0}}, 10.0},
                      Tech3342Case{"case2", {{-20.0, 20.0}, {-15.0, 20.0}}, 5.0},
                      Tech3342Case{"case3", {{-40.0, 20.0}, {-20.0, 20.0}}, 20.0},
                      Tech3342Case{
                          "case4", {{-50.0, 20.0}, {-35.0, 20.0}, {-20.0, 20.0}, {-35.0, 20.0}, {-50.0, 20.0}}, 15.0}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the remapped filter coefficients and the 4410-sample hop through the whole measurement,
// where the coefficient test compares only numbers.
TEST(LoudnessMeasurement, Tech3341Case1At44k1)
{
    const double rate = 44100.0;
    const auto x = toneProgramme({{-23.0, 20.0}}, rate);
    MeasurementRig rig(rate);
    rig.feed(x, x);
    EXPECT_NEAR(rig.object().integratedValue, -23.0, 0.1);
    EXPECT_NEAR(rig.object().momentaryValue, -23.0, 0.1);
    EXPECT_NEAR(rig.object().shortTermValue, -23.0, 0.1);
}
