// Analysis sessions of a shadow lane: evaluation pacing, the published result, the capture slots
// shared with the capture worker, the session starts and the analysis reset.

#include "processor/chain/OnyrLimiterShadowProcessor.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using Result = OnyrLimiterShadowProcessor::ShadowAnalysisResult;

constexpr double kRate = 48000.0;

class ShadowAnalysisSession : public testing::Test
{
protected:
    ShadowAnalysisSession()
    {
        // Fast settings: 100 ms evaluations, a 1 s baseline (10 evaluations), 0.5 dB per ramp
        // step up to 12 dB, and a knee threshold no level curve reaches, so that a session ends
        // at the maximum drive after exactly 24 ramp steps.
        snapshot.inputLevelingEnabled.store(true);
        snapshot.adaptEvalIntervalMs.store(100.0f);
        snapshot.adaptBaselineMs.store(1000.0f);
        snapshot.adaptRampRateDbSec.store(5.0f);
        snapshot.adaptMaxDriveDb.store(12.0f);
        snapshot.adaptAccelThreshold.store(5.0f);
    }

    /** Prepares the lane and makes the block a 1 kHz sine of amplitude 0.5 (whole cycles). */
    void prepare(int blockSize, OnyrLimiterShadowProcessor& target)
    {
        target.prepareToPlay(kRate, blockSize);
        source.setSize(2, blockSize);
        work.setSize(2, blockSize);
        const auto s = tessaly::test::sine(1000.0, kRate, blockSize, 0.5);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                source.setSample(c, i, (float) s[(size_t) i]);
    }
    void prepare(int blockSize) { prepare(blockSize, *lane); }

    /** Pushes the snapshot and runs one block, as the processor does; allocates nothing. */
    void runBlock(OnyrLimiterShadowProcessor& target)
    {
        target.pushSnapshot(snapshot);
        for (int c = 0; c < 2; ++c)
            work.copyFrom(c, 0, source, c, 0, source.getNumSamples());
        target.processBlock(work, midi);
    }
    void runBlock() { runBlock(*lane); }
    void runBlocks(int count)
    {
        for (int i = 0; i < count; ++i)
            runBlock();
    }

    /** Runs blocks until the session completes; the published result after every evaluation. */
    std::vector<Result> runUntilComplete(int maxBlocks)
    {
        std::vector<Result> perEvaluation;
        for (int b = 0; b < maxBlocks && !lane->getShadowAnalysisResult().complete; ++b)
        {
            const int before = lane->stepIndex;
            runBlock();
            if (lane->stepIndex != before)
                perEvaluation.push_back(lane->getShadowAnalysisResult());
        }
        return perEvaluation;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<OnyrLimiterShadowProcessor> lane = std::make_unique<OnyrLimiterShadowProcessor>();
    MultibandParameterSnapshot snapshot;
    juce::AudioBuffer<float> source, work;
    juce::MidiBuffer midi;
};

TEST_F(ShadowAnalysisSession, EvaluatesOncePerIntervalRaisesTheDriveAndCompletes)
{
    prepare(480); // 100 ms at 48 kHz = 4800 samples = 10 blocks
    lane->beginShadowAnalysisSession();

    std::vector<Result> evals;
    int blocks = 0;
    while (!lane->getShadowAnalysisResult().complete && blocks < 1000)
    {
        const int before = lane->stepIndex;
        runBlock();
        ++blocks;
        ASSERT_EQ(lane->stepIndex, blocks / 10) << "block " << blocks;
        if (lane->stepIndex != before)
            evals.push_back(lane->getShadowAnalysisResult());
    }
    ASSERT_TRUE(lane->getShadowAnalysisResult().complete);
    ASSERT_GT(evals.size(), 34u); // 10 baseline steps and 24 ramp steps at least

    // Baseline: ten evaluations without drive, then the ramp.
    for (size_t i = 0; i < 10; ++i)
    {
        EXPECT_EQ(evals[i].evaluations, 0) << i;
        EXPECT_EQ(evals[i].driveDb, 0.0f) << i;
    }
    EXPECT_EQ(evals[8].rmsState, 0);
    EXPECT_EQ(evals[9].rmsState, 1);
    EXPECT_EQ(evals[10].evaluations, 1);
    EXPECT_FLOAT_EQ(evals[10].driveDb, 0.5f);

    int heldAtCap = 0;
    for (size_t i = 0; i + 1 < evals.size(); ++i)
    {
        const auto& r = evals[i];
        EXPECT_TRUE(r.active) << i;
        EXPECT_EQ(r.phase, 1) << i;
        EXPECT_FALSE(r.complete) << i;
        EXPECT_FLOAT_EQ(r.progress, std::min(0.0625f * (float) r.evaluations, 0.95f)) << i;
        if (r.evaluations >= 16)
        {
            EXPECT_FLOAT_EQ(r.progress, 0.95f) << i;
            ++heldAtCap;
        }
        if (i > 0)
        {
            EXPECT_GE(r.driveDb, evals[i - 1].driveDb) << i;
        }
        EXPECT_EQ(r.epoch, 1);
        EXPECT_GT(r.lastInputDb, -30.0f) << i; // the RMS meter's reading of the loud input
        // The driven peak (0.5 times the drive before the step) crosses the 1.0 gate between
        // 6 and 6.5 dB of drive; the lane reports the event from then on.
        if (r.driveDb <= 6.5f)
        {
            EXPECT_FALSE(r.peakEvent) << i;
        }
        else if (r.driveDb >= 7.0f)
        {
            EXPECT_TRUE(r.peakEvent) << i;
        }
    }
    EXPECT_GE(heldAtCap, 2); // the momentary evaluator lags, so 0.95 is held for a while

    const auto done = evals.back();
    EXPECT_TRUE(done.complete);
    EXPECT_FALSE(done.active);
    EXPECT_EQ(done.phase, 3);
    EXPECT_FLOAT_EQ(done.progress, 1.0f);
    EXPECT_EQ(done.rmsState, 2);
    EXPECT_EQ(done.momentaryState, 2);
    EXPECT_EQ(done.evaluations, 24);
    EXPECT_FLOAT_EQ(done.driveDb, 12.0f);
    EXPECT_FLOAT_EQ(done.momentaryDriveDb, 12.0f);
    EXPECT_FLOAT_EQ(lane->laneDriveOffsetDb.load(), 12.0f);

    // Histories: one point per evaluation and the finals.
    const auto& rms = lane->getRmsHistory();
    const auto& mom = lane->getMomentaryHistory();
    ASSERT_EQ(rms.count, (int32_t) evals.size());
    ASSERT_EQ(mom.count, (int32_t) evals.size());
    for (size_t i = 0; i < evals.size(); ++i)
    {
        EXPECT_EQ(rms.gainSeries[i], evals[i].driveDb) << i;
        EXPECT_EQ(mom.gainSeries[i], evals[i].momentaryDriveDb) << i;
    }
    EXPECT_FLOAT_EQ(rms.finalValue, 12.0f);
    EXPECT_FLOAT_EQ(mom.finalValue, 12.0f);

    // A completed lane evaluates no more.
    const int steps = lane->stepIndex;
    runBlocks(30);
    EXPECT_EQ(lane->stepIndex, steps);
    EXPECT_TRUE(lane->getShadowAnalysisResult().complete);
    EXPECT_EQ(lane->getShadowAnalysisResult().phase, 3);
}

TEST_F(ShadowAnalysisSession, CaptureFramesRecordEveryStepAndAreHandedOverAtCompletion)
{
    prepare(480);
    snapshot.adaptTargetPercent.store(1.25f);
    snapshot.adaptGrEngagementEvals.store(4);
    snapshot.adaptGrEngagementDb.store(0.2f);
    lane->beginShadowAnalysisSession();
    ASSERT_EQ(lane->ownedSlot, 0);
    const auto evals = runUntilComplete(1000);
    ASSERT_TRUE(lane->getShadowAnalysisResult().complete);
    ASSERT_LT(evals.size(), 64u);

    EXPECT_EQ(lane->ownedSlot, -1);
    EXPECT_EQ(lane->captureFlags[0].load(), 2);
    EXPECT_EQ(lane->captureFlags[1].load(), 0);
    EXPECT_EQ(lane->droppedFrames.load(), 0u);
    const auto& slot = lane->captureSlots[0];
    ASSERT_EQ(slot.frameCount.load(), (uint32_t) evals.size());
    EXPECT_EQ(lane->framesWritten, (int) evals.size());

    for (size_t i = 0; i < evals.size(); ++i)
    {
        const auto& f = slot.frames[i];
        SCOPED_TRACE(testing::Message() << "frame " << i);
        EXPECT_EQ(f.epoch, 1);
        EXPECT_EQ(f.role, 1);
        EXPECT_EQ(f.stepIndex, (int32_t) i);
        EXPECT_EQ(f.captureClock, (int64_t) (4800 * (i + 1) - 480)); // start of the evaluating block
        EXPECT_FLOAT_EQ(f.rmsDriveBeforeDb, i == 0 ? 0.0f : evals[i - 1].driveDb);
        EXPECT_FLOAT_EQ(f.momentaryDriveBeforeDb, i == 0 ? 0.0f : evals[i - 1].momentaryDriveDb);
        EXPECT_FLOAT_EQ(f.rmsInputDb, evals[i].lastInputDb);
        EXPECT_NEAR(f.drivenPeak, 0.5f * std::pow(10.0f, f.rmsDriveBeforeDb / 20.0f), 1.0e-4f);
        EXPECT_GE(f.blockGainReductionDb, 0.0f);
        EXPECT_FLOAT_EQ(f.targetPercent, 1.25f);
        EXPECT_FLOAT_EQ(f.evalIntervalMs, 100.0f);
        EXPECT_FLOAT_EQ(f.rampRateDbSec, 5.0f);
        EXPECT_FLOAT_EQ(f.maxDriveDb, 12.0f);
        EXPECT_FLOAT_EQ(f.peakThreshold, 1.0f);
        EXPECT_EQ(f.peakGate, 1);
        EXPECT_FLOAT_EQ(f.baselineMs, 1000.0f);
        EXPECT_FLOAT_EQ(f.accelThreshold, 5.0f);
        EXPECT_EQ(f.engagementEvals, 4);
        EXPECT_FLOAT_EQ(f.engagementDb, 0.2f);
        const float constants[5] = {1.0f, 0.7f, 1.0f, 1.5f, 1.0f};
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(f.constants[k], constants[k]);
        EXPECT_EQ(f.constantCount, 3);
        EXPECT_FLOAT_EQ(f.constantFactor, 0.3f);
        EXPECT_EQ(f.reserved, 0u);
    }
    // Loud enough at 12 dB of drive for the limiter to reduce gain.
    EXPECT_GT(slot.frames[evals.size() - 1].blockGainReductionDb, 0.5f);
    // The momentary readings need 400 ms before they are valid.
    EXPECT_EQ(slot.frames[0].momentaryInput, -100.0f);
    EXPECT_GT(slot.frames[evals.size() - 1].momentaryInput, -30.0f);
}

TEST_F(ShadowAnalysisSession, TheSixtyFifthFrameGoesToASecondSlot)
{
    snapshot.adaptEvalIntervalMs.store(5.0f); // 240 samples: one evaluation per block
    prepare(240);
    lane->beginShadowAnalysisSession();
    runBlocks(64);
    ASSERT_EQ(lane->ownedSlot, 0);
    EXPECT_EQ(lane->captureFlags[0].load(), 1);
    EXPECT_EQ(lane->captureSlots[0].frameCount.load(), 64u);

    runBlock();
    EXPECT_EQ(lane->captureFlags[0].load(), 2);
    EXPECT_EQ(lane->captureSlots[0].frameCount.load(), 64u);
    EXPECT_EQ(lane->captureSlots[0].frames[63].stepIndex, 63);
    EXPECT_EQ(lane->ownedSlot, 1);
    EXPECT_EQ(lane->captureFlags[1].load(), 1);
    EXPECT_EQ(lane->captureSlots[1].frameCount.load(), 1u);
    EXPECT_EQ(lane->captureSlots[1].frames[0].stepIndex, 64);
    EXPECT_EQ(lane->droppedFrames.load(), 0u);
    EXPECT_EQ(lane->framesWritten, 65);
}

TEST_F(ShadowAnalysisSession, FramesWithoutAFreeSlotAreDroppedAndCounted)
{
    snapshot.adaptEvalIntervalMs.store(5.0f);
    prepare(240);

    // Every slot held by the worker when the session starts: the lane owns none.
    lane->releaseCaptureSlot();
    for (auto& f : lane->captureFlags)
        f.store(2);
    lane->beginShadowAnalysisSession();
    ASSERT_EQ(lane->ownedSlot, -1);
    runBlocks(5);
    EXPECT_EQ(lane->droppedFrames.load(), 5u);
    EXPECT_EQ(lane->stepIndex, 5);
    EXPECT_EQ(lane->getShadowAnalysisResult().rmsState, 0); // the analysis goes on

    // The worker frees slot 2: the next frame lands there, with its step index.
    lane->captureSlots[2].frameCount.store(0);
    lane->captureFlags[2].store(0);
    runBlock();
    EXPECT_EQ(lane->ownedSlot, 2);
    EXPECT_EQ(lane->captureFlags[2].load(), 1);
    ASSERT_EQ(lane->captureSlots[2].frameCount.load(), 1u);
    EXPECT_EQ(lane->captureSlots[2].frames[0].stepIndex, 5);
    EXPECT_EQ(lane->droppedFrames.load(), 5u);

    // Slot 2 fills; with the other three still busy the 65th frame is dropped after the
    // hand-over, and the lane is left without a slot.
    runBlocks(63);
    EXPECT_EQ(lane->captureSlots[2].frameCount.load(), 64u);
    EXPECT_EQ(lane->droppedFrames.load(), 5u);
    runBlock();
    EXPECT_EQ(lane->captureFlags[2].load(), 2);
    EXPECT_EQ(lane->ownedSlot, -1);
    EXPECT_EQ(lane->droppedFrames.load(), 6u);
    for (int s : {0, 1, 3})
        EXPECT_EQ(lane->captureFlags[(size_t) s].load(), 2) << s;
}

TEST_F(ShadowAnalysisSession, CompletingWithoutASlotLeavesTheWorkersSlotsAlone)
{
    snapshot.adaptMaxDriveDb.store(1.0f); // two ramp steps
    prepare(480);
    lane->releaseCaptureSlot();
    for (auto& f : lane->captureFlags)
        f.store(3); // all being read by the worker
    lane->beginShadowAnalysisSession();
    runUntilComplete(1000);
    ASSERT_TRUE(lane->getShadowAnalysisResult().complete);
    EXPECT_EQ(lane->ownedSlot, -1);
    for (auto& f : lane->captureFlags)
        EXPECT_EQ(f.load(), 3);
    EXPECT_EQ(lane->droppedFrames.load(), (uint64_t) lane->stepIndex);

    // An owned slot without frames is freed rather than handed over.
    lane->captureFlags[1].store(0);
    lane->claimCaptureSlot();
    ASSERT_EQ(lane->ownedSlot, 1);
    lane->releaseCaptureSlot();
    EXPECT_EQ(lane->captureFlags[1].load(), 0);
    EXPECT_EQ(lane->ownedSlot, -1);
}

TEST_F(ShadowAnalysisSession, RampFromWarmStateStartsBothEvaluatorsInTheRamp)
{
    prepare(480);
    lane->beginShadowWarmupSession();
    runBlocks(60); // 600 ms: both meters read the warm chain
    auto r = lane->getShadowAnalysisResult();
    EXPECT_FALSE(r.active);
    EXPECT_EQ(r.phase, 0);
    EXPECT_EQ(r.epoch, 0);
    EXPECT_EQ(lane->stepIndex, 0); // a warming lane does not evaluate
    ASSERT_TRUE(lane->rmsMeter.isValid());
    const int settleBefore = lane->chain.settleState.load();

    lane->laneDriveOffsetDb.store(3.0f);
    lane->beginShadowRampFromWarmState();
    r = lane->getShadowAnalysisResult();
    EXPECT_EQ(r.epoch, 1);
    EXPECT_TRUE(r.active);
    EXPECT_EQ(r.phase, 1);
    EXPECT_EQ(r.rmsState, 1);
    EXPECT_EQ(r.momentaryState, 1);
    EXPECT_EQ(lane->laneDriveOffsetDb.load(), 0.0f);
    EXPECT_EQ(lane->role, OnyrLimiterShadowProcessor::AdaptiveEvalCaptureRole::laneTwoRamp);
    for (const AdaptiveGainState* e : {&lane->rmsEvaluator, &lane->momentaryEvaluator})
    {
        EXPECT_EQ(e->phase, 1);
        EXPECT_TRUE(e->baselineDone);
        EXPECT_FALSE(e->tracking);
        EXPECT_EQ(e->gain, 0.0f);
        EXPECT_EQ(e->stepCount, 0);
        EXPECT_EQ(e->sampleRate, kRate);
        EXPECT_EQ(e->samplesPerEvaluation, 4800);
    }
    // Chain and meters are kept: no settle, no ring emptying, the RMS meter stays valid.
    EXPECT_TRUE(lane->rmsMeter.isValid());
    EXPECT_TRUE(lane->snapshotReceived.load());
    EXPECT_EQ(lane->chain.settleState.load(), settleBefore);

    // The first evaluation is already a ramp step.
    runBlocks(10);
    r = lane->getShadowAnalysisResult();
    EXPECT_EQ(r.evaluations, 1);
    EXPECT_FLOAT_EQ(r.driveDb, 0.5f);
    EXPECT_FLOAT_EQ(r.momentaryDriveDb, 0.5f);
    ASSERT_EQ(lane->ownedSlot, 0);
    EXPECT_EQ(lane->captureSlots[0].frames[0].role, 2);
    EXPECT_EQ(lane->captureSlots[0].frames[0].epoch, 1);
    EXPECT_EQ(lane->captureSlots[0].frames[0].captureClock, 9 * 480);
}

TEST_F(ShadowAnalysisSession, AnalysisFromWarmStateRestartsFromBaselineKeepingTheChain)
{
    prepare(480);
    lane->beginShadowAnalysisSession();
    runBlocks(150); // into the ramp
    ASSERT_GT(lane->getShadowAnalysisResult().driveDb, 0.0f);
    ASSERT_EQ(lane->chain.settleState.load(), 0);
    const int64_t epoch = lane->getShadowAnalysisResult().epoch;

    lane->beginShadowAnalysisFromWarmState();
    auto r = lane->getShadowAnalysisResult();
    EXPECT_EQ(r.epoch, epoch + 1);
    EXPECT_TRUE(r.active);
    EXPECT_EQ(r.phase, 1);
    EXPECT_EQ(r.rmsState, 0);
    EXPECT_EQ(r.evaluations, 0);
    EXPECT_EQ(r.driveDb, 0.0f);
    EXPECT_FLOAT_EQ(r.progress, 0.0f);
    EXPECT_EQ(lane->laneDriveOffsetDb.load(), 0.0f);
    EXPECT_EQ(lane->role, OnyrLimiterShadowProcessor::AdaptiveEvalCaptureRole::laneThreeAnalysis);
    EXPECT_EQ(lane->stepIndex, 0);
    EXPECT_EQ(lane->framesWritten, 0);
    EXPECT_EQ(lane->captureClock, 0);
    EXPECT_EQ(lane->getRmsHistory().count, 0);
    EXPECT_EQ(lane->getMomentaryHistory().count, 0);
    ASSERT_GE(lane->ownedSlot, 0);
    EXPECT_EQ(lane->captureSlots[(size_t) lane->ownedSlot].frameCount.load(), 0u);
    for (const AdaptiveGainState* e : {&lane->rmsEvaluator, &lane->momentaryEvaluator})
    {
        EXPECT_EQ(e->phase, 0);
        EXPECT_FALSE(e->baselineDone);
        EXPECT_EQ(e->gain, 0.0f);
    }
    EXPECT_TRUE(lane->snapshotReceived.load());
    EXPECT_TRUE(lane->rmsMeter.isValid());
    EXPECT_EQ(lane->chain.settleState.load(), 0);

    // It evaluates on the next interval, from baseline, with frames of role 3.
    runBlocks(10);
    r = lane->getShadowAnalysisResult();
    EXPECT_EQ(lane->stepIndex, 1);
    EXPECT_EQ(r.evaluations, 0);
    EXPECT_EQ(lane->captureSlots[(size_t) lane->ownedSlot].frames[0].role, 3);
    EXPECT_EQ(lane->captureSlots[(size_t) lane->ownedSlot].frames[0].epoch, epoch + 1);
}

TEST_F(ShadowAnalysisSession, ResetStopsTheAnalysisButKeepsDriveOffsetEpochAndSlot)
{
    prepare(480);
    lane->beginShadowAnalysisSession();
    runBlocks(150); // 15 evaluations: 5 ramp steps
    const auto before = lane->getShadowAnalysisResult();
    ASSERT_FLOAT_EQ(before.driveDb, 2.5f);
    const int slot = lane->ownedSlot;
    ASSERT_GE(slot, 0);
    const uint32_t frames = lane->captureSlots[(size_t) slot].frameCount.load();

    lane->resetShadowAnalysisState("test");
    const auto r = lane->getShadowAnalysisResult();
    EXPECT_FALSE(r.active);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.phase, 0);
    EXPECT_EQ(r.driveDb, 0.0f);
    EXPECT_EQ(r.momentaryDriveDb, 0.0f);
    EXPECT_EQ(r.progress, 0.0f);
    EXPECT_EQ(r.evaluations, 0);
    EXPECT_EQ(r.lastInputDb, -100.0f);
    EXPECT_EQ(r.rmsState, 0);
    EXPECT_EQ(r.momentaryState, 0);
    EXPECT_FALSE(r.peakEvent);
    // Kept: epoch, velocities and accelerations, the lane drive offset and the owned slot.
    EXPECT_EQ(r.epoch, before.epoch);
    EXPECT_EQ(r.rmsVelocity, before.rmsVelocity);
    EXPECT_EQ(r.rmsAcceleration, before.rmsAcceleration);
    EXPECT_EQ(r.momentaryVelocity, before.momentaryVelocity);
    EXPECT_EQ(r.momentaryAcceleration, before.momentaryAcceleration);
    EXPECT_FLOAT_EQ(lane->laneDriveOffsetDb.load(), 2.5f);
    EXPECT_EQ(lane->ownedSlot, slot);
    EXPECT_EQ(lane->captureSlots[(size_t) slot].frameCount.load(), frames);
    // Evaluators back to baseline at their rate; rings emptied; histories cleared.
    for (const AdaptiveGainState* e : {&lane->rmsEvaluator, &lane->momentaryEvaluator})
    {
        EXPECT_EQ(e->phase, 0);
        EXPECT_EQ(e->gain, 0.0f);
        EXPECT_EQ(e->sampleRate, kRate);
        EXPECT_EQ(e->samplesPerEvaluation, 4800);
    }
    EXPECT_FALSE(lane->snapshotReceived.load());
    EXPECT_EQ(lane->getRmsHistory().count, 0);
    EXPECT_EQ(lane->getMomentaryHistory().count, 0);

    // Nothing evaluates afterwards, and only a session start clears the offset.
    const int steps = lane->stepIndex;
    runBlocks(30);
    EXPECT_EQ(lane->stepIndex, steps);
    EXPECT_FLOAT_EQ(lane->laneDriveOffsetDb.load(), 2.5f);
    lane->beginShadowAnalysisSession();
    EXPECT_EQ(lane->laneDriveOffsetDb.load(), 0.0f);
    EXPECT_EQ(lane->getShadowAnalysisResult().epoch, before.epoch + 1);
}

struct NoEvaluationCase
{
    const char* name;
    bool leveling;
    bool bypass;
};

class ShadowAnalysisWithoutEvaluation : public ShadowAnalysisSession,
                                        public testing::WithParamInterface<NoEvaluationCase>
{};

TEST_P(ShadowAnalysisWithoutEvaluation, AnActiveSessionDoesNotEvaluate)
{
    snapshot.inputLevelingEnabled.store(GetParam().leveling);
    snapshot.bypass.store(GetParam().bypass);
    prepare(480);
    lane->beginShadowAnalysisSession();
    runBlocks(40); // four intervals
    const auto r = lane->getShadowAnalysisResult();
    EXPECT_EQ(lane->stepIndex, 0);
    EXPECT_EQ(lane->framesWritten, 0);
    EXPECT_EQ(lane->rmsEvaluator.sampleCounter, 0);
    EXPECT_EQ(r.evaluations, 0);
    EXPECT_EQ(r.lastInputDb, -100.0f);
    EXPECT_EQ(lane->getRmsHistory().count, 0);
    EXPECT_TRUE(r.active); // the processor decides what becomes of the session
    // The capture clock and the input peak run in every block.
    EXPECT_EQ(lane->captureClock, 40 * 480);
    EXPECT_FLOAT_EQ(lane->lastInputPeak.load(), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShadowAnalysisWithoutEvaluation,
                         testing::Values(NoEvaluationCase{"LevelingOff", false, false},
                                         NoEvaluationCase{"Bypassed", true, true},
                                         NoEvaluationCase{"BypassedLevelingOff", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShadowAnalysisSession, TheLaneDriveOffsetCountsOnlyWithLevelingOn)
{
    // Two lanes on the same quiet material (below the limiter, where drive is plain gain), one
    // with a 6 dB offset, one without.
    auto reference = std::make_unique<OnyrLimiterShadowProcessor>();
    auto compare = [&](bool leveling) {
        snapshot.inputLevelingEnabled.store(leveling);
        for (auto* l : {lane.get(), reference.get()})
            prepare(480, *l);
        source.applyGain(0.1f);
        lane->laneDriveOffsetDb.store(6.0f);
        reference->laneDriveOffsetDb.store(0.0f);
        float largestDifference = 0.0f;
        for (int b = 0; b < 20; ++b)
        {
            runBlock(*lane);
            const auto withOffset = work;
            runBlock(*reference);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < work.getNumSamples(); ++i)
                    largestDifference =
                        std::max(largestDifference, std::abs(withOffset.getSample(c, i) - work.getSample(c, i)));
        }
        return largestDifference;
    };
    EXPECT_EQ(compare(false), 0.0f);
    EXPECT_GT(compare(true), 0.01f);
}

TEST_F(ShadowAnalysisSession, AnEvaluatingSessionAllocatesNothing)
{
    // One evaluation per block, through a slot hand-over and on to completion.
    snapshot.adaptEvalIntervalMs.store(5.0f);
    snapshot.adaptBaselineMs.store(50.0f);
    snapshot.adaptMaxDriveDb.store(2.0f);
    prepare(240);
    lane->beginShadowAnalysisSession();
    runBlock();

    std::size_t allocations = 0;
    {
        tessaly::test::AllocationScope scope;
        for (int b = 0; b < 400 && !lane->getShadowAnalysisResult().complete; ++b)
            runBlock();
        allocations = scope.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(lane->getShadowAnalysisResult().complete);
    EXPECT_GT(lane->framesWritten, 64);
    EXPECT_EQ(lane->captureFlags[0].load(), 2);
    EXPECT_EQ(lane->droppedFrames.load(), 0u);
}

} // namespace
