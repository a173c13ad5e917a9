/*
 * Runs complete engine calls on synthetic audio and checks what the adaptive drive analysis
 * publishes. The fixture queues settings as events, which take effect when the next call drains
 * the ring, then feeds noise until the status record reports a result. Tests read drive, status
 * and lane reports straight from the engine state, so the values describe the latest call. An
 * analysis starts from a request taken inside a call, passes a baseline and a ramp, and leaves a
 * drive scaled by the target. Later tests compare the engine's signal and parameters with its
 * shadow lanes.
 */
#include "engine/EvalHistory.h"
#include "engine/onyr_dsp_state.h"
#include "tests/engine/TestEngine.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/PinkNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{

using tessaly::test::PinkNoise;

class AdaptiveDriveEngine : public ::testing::Test
{
protected:
    static constexpr int kBlock = 512;

    // Fixes the settings the expected numbers depend on: 1000 ms of baseline at 50 ms is 20
    // evaluations, and 4 dB/s gives 0.2 dB per evaluation. Input levelling is left alone, so a
    // test that wants an analysis has to enable it itself.
    void configure(double mode)
    {
        e.param(ONYR_PARAM_adaptShadowAnalysisMode, mode);
        e.param(ONYR_PARAM_adaptEvalIntervalMs, 50.0);
        e.param(ONYR_PARAM_adaptBaselineMs, 1000.0);
        e.param(ONYR_PARAM_adaptRampRateDbSec, 4.0);
        e.param(ONYR_PARAM_adaptMaxDriveDb, 12.0);
        // With a target of 1.0 the published drive equals the score, which the comparisons with
        // the score and the replayed gain rely on; at 0.5 it is half the score.
        e.param(ONYR_PARAM_adaptTargetPercent, 1.0);
        // Walks the enum from the first weight row to the last, so these rows must stay
        // contiguous. Equal weights turn the combined three-lane result into a plain mean.
        for (int row = ONYR_PARAM_adaptWeightA1Momentary; row <= ONYR_PARAM_adaptWeightCMomentary; ++row)
            e.param(row, 1.0);
        e.param(ONYR_PARAM_hearingCorrectionEnabled, 0.0);
        e.drain();
    }

    float drive() const { return e.state->adaptive.status.publishedDrive.load(); }
    int32_t status() const { return e.state->adaptive.status.status.load(); }

    /** Runs blocks of pink noise until the analysis has a result or the time runs out; returns seconds. */
    double runUntilDone(float levelDb, double maxSeconds, std::vector<float>* driveTrace = nullptr)
    {
        const int blocks = static_cast<int>(maxSeconds * 48000.0 / kBlock);
        for (int b = 0; b < blocks; ++b)
        {
            block(levelDb);
            if (driveTrace != nullptr)
                driveTrace->push_back(drive());
            // A nonzero session id counts as soon as nothing runs, so a leftover result would end
            // the wait at once. A caller that requests a new analysis therefore runs one block
            // first, in which the request is taken.
            if (e.state->adaptive.status.resultSessionId.load() != 0 && !e.state->adaptive.status.running)
                return (b + 1) * kBlock / 48000.0;
        }
        return -1.0;
    }

    // Leaves the input in left and right, where the lane comparison test reads it after the call.
    // The noise carries on from block to block, with a different seed for each channel.
    void block(float levelDb)
    {
        left.resize(kBlock);
        right.resize(kBlock);
        noiseL.fill(left, levelDb);
        noiseR.fill(right, levelDb);
        e.process(left, right, outL, outR, kBlock);
    }

    TestEngine e;
    PinkNoise noiseL{1}, noiseR{2};
    std::vector<float> left, right, outL, outR;
};

} // namespace

TEST_F(AdaptiveDriveEngine, OffMeansNoAnalysisAndNoDrive)
{
    configure(0.0);
    // 200 blocks are 2.13 s, well past the 1 s baseline, so a ramp that ran by mistake would have
    // shown in the drive.
    for (int b = 0; b < 200; ++b)
        block(-20.0f);
    EXPECT_EQ(drive(), 0.0f);
    EXPECT_FALSE(e.state->adaptive.status.running);
    EXPECT_EQ(e.state->adaptive.lanes[0].report.stepsA, 0);
    EXPECT_EQ(e.state->gains.adaptiveDb, 0.0f);
}

TEST_F(AdaptiveDriveEngine, SingleLaneConvergesToTheReplayedEvaluationWithinLimits)
{
    configure(0.0);
    e.param(ONYR_PARAM_inputLevelingEnabled, 1.0);
    std::vector<float> trace;
    const double seconds = runUntilDone(-20.0f, 30.0, &trace);
    ASSERT_GT(seconds, 0.0) << "no result";
    const float result = drive();
    RecordProperty("drive_db", std::to_string(result));
    RecordProperty("seconds", std::to_string(seconds));
    EXPECT_GT(result, 0.0f);
    EXPECT_LE(result, 12.0f);
    EXPECT_EQ(status(), 3);
    // Nothing moves during the 1 s baseline; afterwards the drive follows the 4 dB/s ramp.
    const int baselineBlocks = static_cast<int>(1.0 * 48000 / kBlock);
    EXPECT_EQ(trace[static_cast<size_t>(baselineBlocks - 5)], 0.0f);
    size_t start = 0;
    while (start < trace.size() && trace[start] == 0.0f)
        ++start;
    const double startSeconds = static_cast<double>(start) * kBlock / 48000.0;
    EXPECT_GE(startSeconds, 1.0);
    EXPECT_LE(startSeconds, 1.25) << "the ramp begins at the end of the baseline";
    const size_t halfSecond = static_cast<size_t>(0.5 * 48000 / kBlock);
    // The slope is measured between 46 and 92 blocks after the first movement. The ramp needs
    // about 4 dB to get that far, so with a result under 4.5 dB it might stop inside the measured
    // span.
    if (start + 2 * halfSecond < trace.size() && result > 4.5f)
    {
        // 46 blocks are 0.49 s, or 1.96 dB at 4 dB/s; the tolerance leaves room for 0.2 dB steps
        // that straddle the block ends.
        EXPECT_NEAR(trace[start + 2 * halfSecond] - trace[start + halfSecond], 2.0f, 0.25f)
            << "half a second of a 4 dB/s ramp";
    }
    for (size_t i = 1; i < trace.size(); ++i)
        EXPECT_GE(trace[i], trace[i - 1] - 1e-6f) << "the drive only rises during a single-lane analysis";

    // The stored evaluations, replayed with the settings in force, give the published drive.
    block(-20.0f);
    const auto& h = e.state->history;
    ASSERT_GT(h.count, 0);
    const auto replay =
        onyr::derive(h, onyr::CaptureRole::analysis, onyr::ReplayLane::rms, h.records[h.count - 1].config, 48000.0);
    ASSERT_TRUE(replay.produced);
    EXPECT_TRUE(replay.completed);
    EXPECT_NEAR(replay.gain, result, 1e-4f);

    // Stays there while the same material plays on.
    for (int b = 0; b < 200; ++b)
        block(-20.0f);
    EXPECT_EQ(drive(), result);
    // The audible limiter's drive includes it.
    EXPECT_FLOAT_EQ(e.state->gains.adaptiveDb, result);
}

TEST_F(AdaptiveDriveEngine, LouderMaterialGetsLessDrive)
{
    configure(0.0);
    // A sensitive knee detector and room above the knee, so that the ramp stops at the knee.
    e.param(ONYR_PARAM_adaptAccelThreshold, 0.01);
    e.param(ONYR_PARAM_adaptMaxDriveDb, 24.0);
    e.param(ONYR_PARAM_inputLevelingEnabled, 1.0);
    ASSERT_GT(runUntilDone(-24.0f, 30.0), 0.0);
    const float quiet = drive();
    EXPECT_LT(quiet, 24.0f) << "the knee stops the ramp";

    // A level step of +12 dB with a new analysis (a track change).
    e.state->adaptive.status.analysisRequest.store(true);
    block(-12.0f);
    ASSERT_GT(runUntilDone(-12.0f, 30.0), 0.0);
    const float loud = drive();
    RecordProperty("quiet_drive_db", std::to_string(quiet));
    RecordProperty("loud_drive_db", std::to_string(loud));
    EXPECT_LT(loud, quiet - 1.0f) << "quiet " << quiet << " loud " << loud;
}

TEST_F(AdaptiveDriveEngine, ThreeLanesCombineTheirResults)
{
    configure(1.0);
    e.param(ONYR_PARAM_inputLevelingEnabled, 1.0);
    const auto& st = e.state->adaptive.status;
    bool laneBStarted = false;
    int blocks = 0;
    for (; blocks < static_cast<int>(60.0 * 48000 / kBlock); ++blocks)
    {
        block(-20.0f);
        // Lane B's flags can be gone again by the time the analysis ends, so they are latched
        // after each block. The loop gives up after 60 s of audio, 5625 blocks.
        laneBStarted = laneBStarted || st.laneBWarming || st.laneBRamping;
        if (st.state.load() == 5)
            break;
    }
    ASSERT_EQ(st.state.load(), 5) << "analysis did not finish";
    EXPECT_TRUE(laneBStarted);
    const float result = drive();
    EXPECT_GE(result, 0.0f);
    EXPECT_LE(result, 12.0f);
    if (st.resultKind.load() == 2)
    {
        // Entry 0 is not part of the mean: results of 2, 3, 4, 5 and 6 dB in entries 1 to 5 give 4
        // dB. The plain division by five holds because configure makes the weights equal.
        const float* v = st.laneResults;
        EXPECT_NEAR(result, (v[1] + v[2] + v[3] + v[4] + v[5]) / 5.0f, 1e-4f);
    }
    else
    {
        // Lane A finished before lane B could take over: its result stands alone.
        EXPECT_EQ(st.resultKind.load(), 1);
        EXPECT_FLOAT_EQ(result, st.score.load());
    }
}

TEST_F(AdaptiveDriveEngine, HostileInputNeverProducesNaNAndAllocatesNothing)
{
    configure(1.0);
    e.param(ONYR_PARAM_inputLevelingEnabled, 1.0);
    e.param(ONYR_PARAM_hearingCorrectionEnabled, 1.0);
    e.param(ONYR_PARAM_macro_enabled, 1.0);
    e.drain();
    std::vector<float> l(kBlock), r(kBlock);
    size_t allocations = 0;
    bool finite = true;
    for (int b = 0; b < 3000; ++b)
    {
        // Each kind lasts 50 blocks, so 3000 blocks go through the four kinds 15 times. Kind 0
        // leaves v at zero, and the sine follows directly on the non-finite samples.
        const int kind = (b / 50) % 4;
        for (int i = 0; i < kBlock; ++i)
        {
            float v = 0.0f;
            if (kind == 1)
                v = ((i / 24) & 1) ? 1.0f : -1.0f; // full-scale square wave
            else if (kind == 2)
                v = (i % 7 == 0) ? std::numeric_limits<float>::quiet_NaN()
                                 : ((i % 11 == 0) ? std::numeric_limits<float>::infinity() : 0.3f);
            else if (kind == 3)
                v = 0.2f * std::sin(0.01f * static_cast<float>(i + b * kBlock));
            l[static_cast<size_t>(i)] = v;
            r[static_cast<size_t>(i)] = -v;
        }
        // The buffers are sized before the scope opens and onyr_dsp_process is called directly, so
        // that only allocations inside the engine call are counted.
        outL.assign(kBlock, 0.0f);
        outR.assign(kBlock, 0.0f);
        const float* in[2] = {l.data(), r.data()};
        float* out[2] = {outL.data(), outR.data()};
        {
            tessaly::test::AllocationScope scope;
            onyr_dsp_process(e.state, in, out, kBlock);
            allocations += scope.count();
        }
        for (int i = 0; i < kBlock; ++i)
            finite =
                finite && std::isfinite(outL[static_cast<size_t>(i)]) && std::isfinite(outR[static_cast<size_t>(i)]);
        finite = finite && std::isfinite(drive());
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(finite);
    // The output alone would not show a NaN that stayed behind in a lane's gain or level meter.
    for (const auto& lane : e.state->adaptive.lanes)
    {
        EXPECT_TRUE(std::isfinite(lane.report.gainA));
        EXPECT_TRUE(std::isfinite(lane.rmsMeter.getInputRmsDb()));
    }
}

TEST_F(AdaptiveDriveEngine, ChangingTheTargetReDerivesFromTheHistory)
{
    configure(0.0);
    e.param(ONYR_PARAM_inputLevelingEnabled, 1.0);
    ASSERT_GT(runUntilDone(-20.0f, 30.0), 0.0);
    block(-20.0f);
    const float score = e.state->adaptive.status.score.load();
    ASSERT_GT(score, 0.0f);
    e.param(ONYR_PARAM_adaptTargetPercent, 0.5);
    block(-20.0f);
    // Kind 3 marks a drive derived from the stored records. Halving the target halves the drive
    // but leaves the score: a score of 6 dB gives a drive of 3 dB.
    EXPECT_EQ(e.state->adaptive.status.resultKind.load(), 3);
    EXPECT_NEAR(drive(), 0.5f * e.state->adaptive.derivedScore, 1e-5f);
    EXPECT_NEAR(e.state->adaptive.derivedScore, score, 1e-4f) << "same settings replay to the same score";
}

TEST(AdaptiveDriveLaneSchedule, LaneBWarmsUpAQuarterSecondAfterTheStart)
{
    TestEngine e(44100.0, 512, 2);
    e.param(ONYR_PARAM_adaptShadowAnalysisMode, 1.0);
    e.param(ONYR_PARAM_inputLevelingEnabled, 1.0);
    std::vector<float> l(512, 0.1f), r(512, 0.1f), a, b;
    e.process(l, r, a, b, 512); // takes the analysis request
    ASSERT_TRUE(e.state->adaptive.status.running);
    // Counting starts after the block that took the request. 21 blocks are 10752 samples, short of
    // a quarter second at 44.1 kHz; 22 are 11264 and pass it.
    int block = 0;
    while (!e.state->adaptive.status.laneBWarming && block < 100)
    {
        e.process(l, r, a, b, 512);
        ++block;
    }
    EXPECT_EQ(block, 22) << "11025 samples in blocks of 512";
}

namespace
{
float peakOf(const float* a, const float* b, int n)
{
    float p = 0.0f;
    for (int i = 0; i < n; ++i)
        p = std::max(p, std::max(std::fabs(a[i]), std::fabs(b[i])));
    return p;
}
} // namespace

// The comparison of engine and lane A: empty without lane A, and with it the peaks of the input,
// the engine's signal and the lane's signal, and the largest and RMS difference of the two.
TEST_F(AdaptiveDriveEngine, LaneComparisonDescribesEngineAgainstLaneA)
{
    configure(0.0);
    for (int b = 0; b < 4; ++b)
        block(-20.0f);
    const onyr_dsp_lane_comparison& c = e.state->laneComparison;
    EXPECT_EQ(c.present, 0);
    EXPECT_EQ(c.inputLevelingEnabled, 0);
    EXPECT_EQ(c.sampleCount, 0);
    EXPECT_EQ(c.inputPeak, 0.0f);

    e.param(ONYR_PARAM_inputLevelingEnabled, 1.0);
    e.state->adaptive.status.analysisRequest.store(true);
    e.drain();
    bool sawValid = false;
    for (int b = 0; b < 20; ++b)
    {
        block(-20.0f);
        SCOPED_TRACE(b);
        ASSERT_EQ(c.present, 1);
        EXPECT_EQ(c.inputLevelingEnabled, 1);
        EXPECT_EQ(c.sampleCount, 2 * kBlock);
        EXPECT_EQ(c.inputPeak, peakOf(left.data(), right.data(), kBlock));
        EXPECT_EQ(c.enginePeak, peakOf(e.state->meterLeft, e.state->meterRight, kBlock));
        const auto& lane = e.state->adaptive.lanes[0];
        EXPECT_EQ(c.lanePeak, peakOf(lane.wetLeft, lane.wetRight, kBlock));
        EXPECT_GT(c.inputPeak, 0.0f);
        EXPECT_EQ(c.laneParametersValid, lane.parametersValid ? 1 : 0);
        // While the lane's parameters are not valid its peak is still reported, but both
        // differences stay at exactly zero.
        if (c.laneParametersValid == 0)
        {
            EXPECT_EQ(c.maxDifference, 0.0f);
            EXPECT_EQ(c.rmsDifference, 0.0f);
            continue;
        }
        sawValid = true;
        float maxDiff = 0.0f;
        double sum = 0.0;
        for (int i = 0; i < kBlock; ++i)
            for (const float d : {e.state->meterLeft[i] - lane.wetLeft[i], e.state->meterRight[i] - lane.wetRight[i]})
            {
                maxDiff = std::max(maxDiff, std::fabs(d));
                sum += static_cast<double>(d) * d;
            }
        // The maximum is one of the float differences and must match exactly; the RMS is rounded
        // from a sum of squares and gets a tolerance.
        EXPECT_EQ(c.maxDifference, maxDiff);
        EXPECT_NEAR(c.rmsDifference, std::sqrt(sum / (2 * kBlock)), 1e-6);
        EXPECT_LE(c.rmsDifference, c.maxDifference);
    }
    // Guards against all 20 blocks taking the early continue, which would leave the difference
    // checks unrun.
    EXPECT_TRUE(sawValid);

    e.param(ONYR_PARAM_inputLevelingEnabled, 0.0);
    e.drain();
    block(-20.0f);
    EXPECT_EQ(c.present, 0);
    EXPECT_EQ(c.inputLevelingEnabled, 0);
    EXPECT_EQ(c.lanePeak, 0.0f);
}

TEST_F(AdaptiveDriveEngine, EveryLaneThatRunsHoldsTheCallsValuesBitForBit)
{
    // A lane copies the engine's values only when they changed since its last copy: through
    // changes, changes back and a zero of the other sign, every lane that ran a block (and was
    // not just starting a session) holds the values of that call, bit for bit.
    configure(1.0);
    e.param(ONYR_PARAM_inputLevelingEnabled, 1.0);
    // Moving from -0.0 to 0.0 changes the sign bit although the two compare equal, so a lane that
    // tested for change with == would keep the old bits. The repeated 1.5 is the case without a
    // change.
    const double outputs[] = {0.0, 1.5, 1.5, -0.0, 0.0, -2.25};
    int checked = 0;
    for (int b = 0; b < 400; ++b)
    {
        if (b % 30 == 0)
            e.param(ONYR_PARAM_output, outputs[(b / 30) % 6]);
        // A lane that does not run in this call keeps its sample position, so the saved positions
        // tell which lanes to check.
        int64_t before[3];
        for (int k = 0; k < 3; ++k)
            before[k] = e.state->adaptive.lanes[k].samplePosition;
        block(-20.0f);
        for (int k = 0; k < 3; ++k)
        {
            const auto& lane = e.state->adaptive.lanes[k];
            if (lane.samplePosition == before[k] || !lane.parametersValid)
                continue;
            ++checked;
            ASSERT_EQ(std::memcmp(lane.params, e.state->effectiveValues, sizeof(lane.params)), 0)
                << "lane " << k << " in block " << b;
        }
    }
    // Lane A alone can give at most 400 checks, one per block, so passing 500 needs the other
    // lanes.
    EXPECT_GT(checked, 500); // lanes B and C ran beside A
}
