/*
 * Steps the parts of the adaptive analysis by hand, without an engine, so that counts, gains and
 * stop reasons can be predicted. AdaptiveGainState takes one set of levels per evaluation and
 * moves from baseline (phase 0) through ramp (phase 1) to completion (phase 2). LaneRmsMeter
 * measures levels over a sliding window. derive replays stored EvalHistory records through the
 * same baseline and ramp, and AnalysisSummary averages the curves of several passes.
 */
#include "engine/AdaptiveGainState.h"
#include "engine/AnalysisSummary.h"
#include "engine/EvalHistory.h"
#include "engine/LaneRmsMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

/** A state with a short baseline (5000 ms / 50 ms = 100 evaluations) and an instant engagement. */
AdaptiveGainState makeState()
{
    AdaptiveGainState s;
    s.intervalMs = 50.0f;
    s.baselineMs = 5000.0f;
    s.rampRateDbPerSec = 2.0f;
    s.engagementSteps = 1;
    s.setSampleRate(48000.0);
    s.reset();
    return s;
}

// Feeds exactly the 100 valid evaluations that makeState's baseline needs, without gain reduction,
// so the next evaluate call is the first ramp step.
void runBaseline(AdaptiveGainState& s, float peak = 0.5f)
{
    for (int i = 0; i < 100; ++i)
        s.evaluate(-20.0f, -20.0f, peak, 0.0f);
}

} // namespace

TEST(AdaptiveGainState, BaselineEndsAtItsCountAndTheRampStartsWithTheNextStep)
{
    auto s = makeState();
    EXPECT_EQ(s.samplesPerEvaluation, 2400);
    for (int i = 0; i < 99; ++i)
        s.evaluate(-20.0f, -20.0f, 0.5f, 0.0f);
    EXPECT_EQ(s.phase, 0);
    s.evaluate(-20.0f, -20.0f, 0.5f, 0.0f);
    EXPECT_EQ(s.phase, 1);
    EXPECT_TRUE(s.baselineDone);
    EXPECT_EQ(s.gain, 0.0f);
    s.evaluate(-20.0f, -20.0f, 0.5f, 0.0f);
    EXPECT_EQ(s.stepCount, 1);
    EXPECT_FLOAT_EQ(s.gain, 0.1f); // 2 dB/s × 50 ms
}

TEST(AdaptiveGainState, InvalidInputLevelsLeaveTheStateAlone)
{
    auto s = makeState();
    s.evaluate(-30.0f, -30.0f, 0.1f, 0.0f);
    EXPECT_EQ(s.baselineCount, 1) << "-30 dB is still valid";
    // The second argument stays valid at 0 dB, so the rejection comes from the input level alone.
    // Positive infinity must be refused too, which a plain lower bound would let through.
    for (float bad : {-30.01f, NAN, INFINITY, -INFINITY})
    {
        s.evaluate(bad, 0.0f, 0.1f, 0.0f);
        EXPECT_TRUE(s.lastStepInvalid);
        EXPECT_EQ(s.baselineCount, 1);
        EXPECT_EQ(s.phase, 0);
    }
}

TEST(AdaptiveGainState, GateTripsOnlyAboveThirtyPercentOfBaselinePeaks)
{
    struct Case
    {
        int above;
        bool tripped;
    };
    for (const Case c : {Case{31, true}, Case{30, false}, Case{0, false}})
    {
        auto s = makeState();
        // 31 of 100 baseline peaks at 1.0 trip the gate and exactly 30 do not, so the comparison
        // is strict. The phase reaches 1 either way: a tripped gate does not hold the ramp back.
        for (int i = 0; i < 100; ++i)
            s.evaluate(-20.0f, -20.0f, i < c.above ? 1.0f : 0.5f, 0.0f);
        EXPECT_EQ(s.gateTripped, c.tripped) << c.above;
        EXPECT_EQ(s.phase, 1);
    }
}

TEST(AdaptiveGainState, WithoutKneeTheRampStopsAtTheMaximumGainWithReasonThree)
{
    auto s = makeState();
    s.maximumGain = 3.0f;
    runBaseline(s);
    int steps = 0;
    // Gain reduction stays 0, so no slope tracking ends the ramp early and the maximum decides: 3
    // dB at 0.1 dB per step is 30 steps.
    while (s.phase == 1 && steps < 1000)
    {
        s.evaluate(-20.0f, -20.0f, 0.5f, 0.0f);
        EXPECT_LE(s.gain, 3.0f);
        ++steps;
    }
    EXPECT_EQ(s.phase, 2);
    EXPECT_EQ(s.completionReason, 3);
    EXPECT_FLOAT_EQ(s.gain, 3.0f);
    EXPECT_NEAR(steps, 30, 1) << "0.1 dB steps accumulate in single precision";
}

TEST(AdaptiveGainState, SlopeTrackingStartsThreeEvaluationsAfterEngagement)
{
    auto s = makeState();
    runBaseline(s);
    // Engagement step: the limiter reduces gain; the output then lags the input by 0.5 dB per step.
    float in = -20.0f, out = -20.0f;
    s.evaluate(in, out, 0.5f, 0.5f);
    ASSERT_TRUE(s.tracking);
    for (int k = 1; k <= 2; ++k)
    {
        in += 0.1f;
        out += 0.05f;
        s.evaluate(in, out, 0.5f, 0.5f);
        EXPECT_EQ(s.velocity, 0.0f) << k;
        EXPECT_EQ(s.acceleration, 0.0f) << k;
    }
    in += 0.1f;
    out += 0.05f;
    s.evaluate(in, out, 0.5f, 0.5f);
    // The output gains 0.05 dB while the input gains 0.1 dB, a slope of 0.05 / 0.1 - 1 = -0.5.
    // Smoothing by 0.3 from a velocity of 0 gives -0.15.
    EXPECT_NEAR(s.velocity, 0.3f * (-0.5f), 1e-3f);
}

TEST(AdaptiveGainState, VelocityFloorStopsInCompletionModeOne)
{
    auto s = makeState();
    s.completionMode = 1;
    s.velocityFloor = 0.05f;
    runBaseline(s);
    // Output follows the input exactly: velocity 0, so the stop comes once the checks run.
    for (int i = 0; i < 40 && s.phase == 1; ++i)
        s.evaluate(-20.0f, -20.0f, 0.5f, 0.5f);
    EXPECT_EQ(s.phase, 2);
    EXPECT_EQ(s.completionReason, 1);
    // A velocity of 0 is under the 0.05 floor from the start, yet the stop waits until tracked
    // step 18, so a flat stretch just after engagement cannot end the ramp.
    EXPECT_EQ(s.trackingSteps, 18) << "16th tracked step plus the stable steps";
}

TEST(AdaptiveGainState, ResetKeepsSettingsAndClearsRunState)
{
    auto s = makeState();
    s.maximumGain = 1.0f;
    runBaseline(s);
    // At 0.1 dB per step the 1 dB maximum is reached after about 10 of these 20 evaluations, so
    // reset has a completed state to clear.
    for (int i = 0; i < 20; ++i)
        s.evaluate(-20.0f, -20.0f, 0.5f, 0.0f);
    ASSERT_EQ(s.phase, 2);
    s.reset();
    EXPECT_EQ(s.phase, 0);
    EXPECT_EQ(s.gain, 0.0f);
    EXPECT_EQ(s.step, 0.05f);
    EXPECT_FALSE(s.hadValidStep);
    EXPECT_EQ(s.maximumGain, 1.0f);
    EXPECT_EQ(s.intervalMs, 50.0f);
}

TEST(LaneRmsMeter, SilenceSquareWaveAndUnfilledWindow)
{
    auto m = std::make_unique<onyr::LaneRmsMeter>();
    m->prepare(48000.0);
    // The window is 0.3 s at 48 kHz. Silence reads as a floor of -100 dB instead of minus
    // infinity.
    EXPECT_EQ(m->window, 14400);
    EXPECT_EQ(m->getInputRmsDb(), -100.0f);
    for (int i = 0; i < m->window / 2; ++i)
        m->update(1.0f, -1.0f, 0.5f, 0.5f);
    EXPECT_NEAR(m->getInputRmsDb(), -3.0103f, 1e-3f) << "half a window divided by the full window";
    for (int i = 0; i < 3 * m->window; ++i)
        m->update((i & 1) ? 1.0f : -1.0f, 0.0f, 0.5f, NAN);
    // The right input is silent here, yet the level is 0 dB and not -3 dB, so the louder channel
    // sets the reading and not the mean of the two. Three windows of frames have pushed out the
    // earlier samples.
    EXPECT_NEAR(m->getInputRmsDb(), 0.0f, 1e-4f);
    EXPECT_NEAR(m->getOutputRmsDb(), -6.0206f, 1e-3f);
    EXPECT_TRUE(std::isfinite(m->getOutputRmsDb())) << "a NaN sample counts as silence";
    m->prepare(1e9);
    EXPECT_EQ(m->window, onyr::LaneRmsMeter::kMaxWindow);
}

TEST(LaneRmsMeter, BlocksSumExactlyAsSampleBySampleInBothForms)
{
    // Every block form (the 256-bit one where the machine has it, and the 128-bit one) against the
    // frame-by-frame update: sums, write index and rings bit for bit, over odd block sizes, runs
    // that end at the window's wrap, non-finite and subnormal samples, one input read as two
    // channels, and a window made shorter while the write index is past its new end.
    std::vector<float> x[4];
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 4000; ++i)
        {
            const float special[] = {NAN, INFINITY, -INFINITY, -0.0f, 1.0e-41f, -3.0e-39f, 3.0e38f};
            // Ring r gets its special values at frames 7r, 7r + 211 and so on, so they fall on
            // different frames in the four rings, and the rotating index lets each ring meet all
            // seven.
            x[r].push_back(i % 211 == 7 * r ? special[(i / 211 + r) % 7]
                                            : std::sin(0.01f * static_cast<float>(i * (r + 1))) * 0.3f * (r + 1));
        }
    struct Step
    {
        int frames;
        int window; // 0: the window is kept
    };
    // Covers an empty call, a call of exactly one 300-frame window and one of 811 frames that laps
    // the ring more than twice. After 2012 frames the write index stands at 212, past the new end
    // when the window shrinks to 101.
    const Step steps[] = {{1, 0}, {77, 0}, {512, 0},  {299, 0}, {300, 0}, {811, 0}, {3, 0},     {4, 0},
                          {5, 0}, {0, 0},  {13, 101}, {250, 0}, {7, 64},  {640, 0}, {301, 300}, {297, 0}};
    for (const bool wide : {true, false})
        for (const bool mono : {false, true})
        {
            SCOPED_TRACE(std::string(wide ? "wide" : "narrow") + (mono ? " mono" : " stereo"));
            auto blocks = std::make_unique<onyr::LaneRmsMeter>();
            auto samples = std::make_unique<onyr::LaneRmsMeter>();
            blocks->prepare(1000.0); // a 300-frame window, wrapped many times below
            samples->prepare(1000.0);
            const float* in[4] = {x[0].data(), mono ? x[0].data() : x[1].data(), x[2].data(),
                                  mono ? x[2].data() : x[3].data()};
            int at = 0;
            for (const Step& step : steps)
            {
                if (step.window != 0)
                    blocks->window = samples->window = step.window;
                blocks->update(in[0] + at, in[1] + at, in[2] + at, in[3] + at, step.frames, wide);
                for (int i = at; i < at + step.frames; ++i)
                    samples->update(in[0][i], in[1][i], in[2][i], in[3][i]);
                at += step.frames;
                // A byte comparison also tells -0.0 from 0.0 and catches a different order of
                // additions, which can change the last bits of a double sum.
                for (int r = 0; r < 4; ++r)
                    ASSERT_EQ(0, std::memcmp(&blocks->sums[r], &samples->sums[r], sizeof(double)))
                        << "ring " << r << " after " << at << ": " << blocks->sums[r] << " vs " << samples->sums[r];
                ASSERT_EQ(blocks->writeIndex, samples->writeIndex) << "after " << at;
                ASSERT_EQ(0, std::memcmp(blocks->rings, samples->rings, sizeof(blocks->rings))) << "after " << at;
            }
            EXPECT_TRUE(std::isfinite(blocks->getInputRmsDb()));
        }
}

TEST(Derive, ReplaysOnlyTheRequestedRoleAndStopsAtCompletion)
{
    auto h = std::make_unique<onyr::EvalHistory>();
    onyr::CaptureConfig config;
    config.intervalMs = 50.0f;
    config.baselineMs = 1000.0f; // 20 evaluations
    config.rampRateDbPerSec = 10.0f;
    config.maximumGain = 2.0f;

    auto none = onyr::derive(*h, onyr::CaptureRole::analysis, onyr::ReplayLane::rms, config, 48000.0);
    EXPECT_FALSE(none.produced);

    for (int i = 0; i < 100; ++i)
    {
        auto& r = h->records[h->count++];
        // Session ids are unique, so the id in the result names the record at which the replay
        // stopped. Even indexes are analysis records, odd ones are ramps from warm state.
        r.sessionId = 7 + i;
        r.role = (i % 2 == 0) ? onyr::CaptureRole::analysis : onyr::CaptureRole::rampFromWarm;
        r.rmsIn = r.rmsOut = -20.0f;
        r.loudnessIn = r.loudnessOut = -99.0f; // invalid: the loudness replay never advances
        r.peak = 0.5f;
    }
    const auto rms = onyr::derive(*h, onyr::CaptureRole::analysis, onyr::ReplayLane::rms, config, 48000.0);
    EXPECT_TRUE(rms.produced);
    EXPECT_TRUE(rms.completed);
    EXPECT_EQ(rms.completionReason, 3);
    EXPECT_FLOAT_EQ(rms.gain, 2.0f);
    // 20 baseline + 4 ramp steps of 0.5 dB, every other record: the 24th analysis record is index 46.
    EXPECT_EQ(rms.sessionId, 7 + 46);

    const auto ramp = onyr::derive(*h, onyr::CaptureRole::rampFromWarm, onyr::ReplayLane::rms, config, 48000.0);
    EXPECT_TRUE(ramp.completed) << "a ramp from warm state skips the baseline";
    EXPECT_EQ(ramp.sessionId, 7 + 7);

    const auto loud = onyr::derive(*h, onyr::CaptureRole::analysis, onyr::ReplayLane::loudness, config, 48000.0);
    EXPECT_TRUE(loud.produced);
    EXPECT_FALSE(loud.completed);
    EXPECT_EQ(loud.gain, 0.0f);
}

TEST(AnalysisSummary, FoldsEvenlySpacedPointsAndAverages)
{
    auto scratch = std::make_unique<onyr::PassScratch>();
    for (int i = 0; i < 2048; ++i)
        scratch->push(static_cast<float>(i), -static_cast<float>(i));
    scratch->push(1.0f, 1.0f);
    EXPECT_EQ(scratch->count, 2048) << "full scratch takes no more points";
    scratch->finalValue = 4.0f;

    onyr::AnalysisSummary summary;
    // Curve point k reads position k × 2047 / 255 of the pass. Point 128 falls at about 1027.5,
    // between two stored points, so its value has to be interpolated.
    summary.foldInPass(*scratch);
    EXPECT_EQ(summary.passCount, 1);
    EXPECT_FLOAT_EQ(summary.gainCurve[0], 0.0f);
    EXPECT_FLOAT_EQ(summary.gainCurve[255], 2047.0f);
    EXPECT_NEAR(summary.gainCurve[128], 2047.0f / 255.0f * 128.0f, 1e-2f);
    EXPECT_FLOAT_EQ(summary.accelerationCurve[255], -2047.0f);

    onyr::PassScratch single;
    single.push(1000.0f, 0.0f);
    single.finalValue = 2.0f;
    summary.foldInPass(single);
    EXPECT_EQ(summary.passCount, 2);
    // The two passes average to (0 + 1000) / 2 = 500 at point 0, and their final values to (4 + 2)
    // / 2 = 3.
    EXPECT_FLOAT_EQ(summary.gainCurve[0], 500.0f);
    EXPECT_FLOAT_EQ(summary.meanFinalValue, 3.0f);

    onyr::PassScratch empty;
    // A pass without points must not count, since it would pull the means towards zero.
    summary.foldInPass(empty);
    EXPECT_EQ(summary.passCount, 2);
}
