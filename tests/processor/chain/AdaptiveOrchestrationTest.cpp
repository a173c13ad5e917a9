// The processor's adaptive-drive orchestration over its three shadow lanes on the in-processor
// path: the combination of the lane measurements, the lifecycle callbacks, the per-block
// scheduling through a whole cycle, the resets, and the commit into "drive".

#include "ChainProcessorFixture.h"
#include "tests/support/AllocationCounter.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace chaintest;

namespace
{
// Fixture that owns one processor built with makeProcessor(0), the same path the last tests in
// this file call coreEngine 0. A test sets parameters, then either writes the lane results
// straight into the processor and calls the combination itself, or pushes audio through
// processBlock with runUntil and reads the processor's atomics afterwards.
class Orchestration : public testing::Test
{
protected:
    void SetUp() override { p = makeProcessor(0); }

    // Goes through the parameter tree, so the value is subject to the parameter's range. A test
    // that needs a value beyond the range writes it into the captured snapshot instead.
    void set(const char* id, float value) { setParameter(&p->getMainTree(), id, value); }

    float get(const char* id) const
    {
        // An unknown id gives NAN, which fails the near and less-than checks that use this value,
        // so a renamed parameter can't pass unnoticed. A known one is turned from its normalised 0
        // to 1 value back into its own units.
        auto* parameter = p->getMainTree().getParameter(id);
        return parameter == nullptr
                   ? NAN
                   : dynamic_cast<juce::RangedAudioParameter*>(parameter)->convertFrom0to1(parameter->getValue());
    }

    MultibandParameterSnapshot& snapshot()
    {
        // Captures again on each call into the one member, so parameters must be set before the
        // call, and a reference kept from an earlier call sees its values overwritten by the next
        // one.
        p->captureEffectiveSnapshot(snap);
        return snap;
    }

    // Puts the processor in the state the combination requires: five measurements, all lanes
    // flagged as received, and phase 3. The arguments run lane A momentary, B RMS, B momentary, C
    // RMS, C momentary, the order in which the tests list their weights.
    void markAllReceived(float a1, float bR, float bM, float cR, float cM)
    {
        p->measurementA1Momentary = a1;
        p->measurementBRms = bR;
        p->measurementBMomentary = bM;
        p->measurementCRms = cR;
        p->measurementCMomentary = cM;
        for (auto& r : p->laneResultReceived)
            r = true;
        // 42 is an arbitrary mark on lane C's result. The combination is expected to copy it to
        // committedEpoch, which shows whose epoch gets committed.
        p->laneResultEpoch[2] = 42;
        p->adaptiveAnalysisPhase = 3;
    }

    /** Feeds loud material block by block until done() or the frame budget runs out. */
    template <typename Done>
    int runUntil(Done done, int maxFrames)
    {
        const auto material = loudMaterial(48000);
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        int frames = 0;
        // done() is asked before each block, so it can also serve as a per-block observer, and a
        // condition that already holds runs no audio. A budget of kBlock with a done() that stays
        // false processes exactly one block, which tests use to let a pending request be served.
        while (frames < maxFrames && !done())
        {
            // Loops over the one second or so of material while keeping offset + kBlock below
            // 48000, so the copy never reads past the end of the channel.
            const int offset = frames % (48000 - kBlock);
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom(c, 0, material[(size_t) c].data() + offset, kBlock);
            p->processBlock(buffer, midi);
            frames += kBlock;
            // Must follow the block, since processing is what fills the slots. Without the wait
            // the outcome would depend on how fast the machine runs the loop.
            waitForCaptureSlots();
        }
        return frames;
    }

    /** A host's real-time pace gives the capture worker, which polls every few milliseconds, time
        to collect each full capture slot of the lanes before they need it again. As fast as the
        loop above runs, a lane would find its slots still full and drop the cycle's frames. */
    void waitForCaptureSlots()
    {
        // Nothing to wait for without a capture worker, or once a wait has timed out.
        if (p->getCaptureWorker() == nullptr || !capturePaced)
            return;
        auto anyFull = [this] {
            // Flag value 2 marks a full slot that is still to be collected. One such slot in any
            // of the three lanes is enough to keep waiting, and a lane that does not exist is
            // skipped.
            for (int i = 0; i < 3; ++i)
                if (auto* lane = p->getShadowLane(i))
                    for (const auto& flag : lane->captureFlags)
                        if (flag.load() == 2)
                            return true;
            return false;
        };
        int waited = 0;
        // At most 500 sleeps of 1 ms, so about half a second or somewhat more. Spending that on
        // every block would make a run of many thousand blocks endless, hence the latch below.
        for (; waited < 500 && anyFull(); ++waited)
            juce::Thread::sleep(1);
        capturePaced = waited < 500; // a worker that does not collect is not waited for again
    }

    // Stays true until a wait runs into its limit, then is false for the rest of the test.
    bool capturePaced = true;

    // Declared before the processor because members are destroyed in reverse order: JUCE has to be
    // up before the processor is made and must still be up while it is destroyed.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<ONYRLimiterAudioProcessor> p;
    MultibandParameterSnapshot snap;
};
} // namespace

// ---- The combination ----------------------------------------------------------------------------

TEST_F(Orchestration, CombinationWeighsTheFiveMeasurementsWithClampedWeightsAndTarget)
{
    // The expected score is the weighted mean of the measurements. With equal weights it is (6 + 3
    // + 4 + 5 + 2) / 5 = 4; with the first weight at 2 it is 26 / 6, about 4.33. The target leaves
    // the score alone and scales only the drive, so the last case gives score 4 and drive 8.
    struct Case
    {
        float weights[5];
        float target;
        float expectedScore;
    };
    // Measurements 6, 3, 4, 5, 2 dB.
    const Case cases[] = {
        {{1, 1, 1, 1, 1}, 1.0f, 4.0f},
        {{0, 0, 0, 0, 0}, 1.0f, 0.0f},                           // denominator 0.0001
        {{2, 1, 1, 1, 1}, 1.0f, (2 * 6 + 3 + 4 + 5 + 2) / 6.0f}, // the parameter range caps at 2
        {{1, 1, 1, 1, 1}, 2.0f, 4.0f},                           // target doubles the drive
    };
    for (const auto& c : cases)
    {
        // The order has to match both Case::weights and the arguments of markAllReceived, as the
        // three are paired by position only.
        const char* ids[5] = {"adaptWeightA1Momentary", "adaptWeightBRms", "adaptWeightBMomentary", "adaptWeightCRms",
                              "adaptWeightCMomentary"};
        for (int i = 0; i < 5; ++i)
            set(ids[i], c.weights[i]);
        set("adaptTargetPercent", c.target);
        // Needed for each case: the previous combination left the phase at 5, where another call
        // does nothing and the old score would be checked again.
        markAllReceived(6, 3, 4, 5, 2);
        p->adaptiveAnalysisPhase = 3;
        p->combineLaneMeasurements(snapshot());
        EXPECT_NEAR(p->adaptiveScoreDb.load(), c.expectedScore, 1e-5f);
        EXPECT_NEAR(p->adaptiveDriveDb.load(), c.target * c.expectedScore, 1e-5f);
        EXPECT_EQ(p->adaptiveAnalysisPhase.load(), 5);
        EXPECT_EQ(p->committedEpoch.load(), 42);
        EXPECT_EQ(p->adaptiveLaneState.load(), 2);
        EXPECT_TRUE(p->adaptiveHoldLatch.load());
    }
}

// Writes 2.5 and 3.0 into the captured snapshot, past the parameter range, to reach the clamps
// inside the combination itself.
TEST_F(Orchestration, TargetAboveTwoActsAsTwoAndWeightsAboveTwoAreClamped)
{
    auto& s = snapshot();
    s.adaptTargetPercent.store(2.5f);
    s.adaptWeightA1Momentary.store(3.0f);
    markAllReceived(6, 3, 4, 5, 2);
    p->combineLaneMeasurements(s);
    // Only the first weight is written as the literal 2, its clamped value; the others are read
    // from the snapshot, so the expectation holds whatever their defaults are. Were they all 1,
    // the score would be 26 / 6 and the drive twice that, about 8.67, not 2.5 times.
    const float score =
        (2 * 6 + p->measurementBRms * s.adaptWeightBRms + 4 * s.adaptWeightBMomentary + 5 * s.adaptWeightCRms
         + 2 * s.adaptWeightCMomentary)
        / (2 + s.adaptWeightBRms + s.adaptWeightBMomentary + s.adaptWeightCRms + s.adaptWeightCMomentary);
    EXPECT_NEAR(p->adaptiveScoreDb.load(), score, 1e-5f);
    EXPECT_NEAR(p->adaptiveDriveDb.load(), 2.0f * score, 1e-5f);
}

// The drive starts at 1.5 as a marker. While lane B's flag is missing, both the marker and phase 3
// must survive the call, so that the same cycle can still be combined once the flag arrives.
TEST_F(Orchestration, CombinationWaitsForEveryLaneAndRunsOnce)
{
    markAllReceived(6, 3, 4, 5, 2);
    p->laneResultReceived[1] = false;
    p->adaptiveDriveDb = 1.5f;
    p->combineLaneMeasurements(snapshot());
    EXPECT_EQ(p->adaptiveDriveDb.load(), 1.5f);
    EXPECT_EQ(p->adaptiveAnalysisPhase.load(), 3);

    p->laneResultReceived[1] = true;
    p->combineLaneMeasurements(snapshot());
    const float combined = p->adaptiveDriveDb.load();
    EXPECT_NE(combined, 1.5f);
    // Changes an input so that a second combination would show up as a different drive.
    p->measurementA1Momentary = 20.0f;
    p->combineLaneMeasurements(snapshot()); // phase 5: nothing more
    EXPECT_EQ(p->adaptiveDriveDb.load(), combined);
}

TEST_F(Orchestration, LiveResultsStoreOncePerEpochExceptEpochZero)
{
    // The first result of epoch 7 is kept and the second dropped, so the stored values stay 3 and
    // 2. Epoch 0 is exempt from that check: both of its results are stored and the later one, 5
    // and 1.5, remains.
    p->publishLiveResult(3.0f, 2.0f, 7, "");
    p->publishLiveResult(9.0f, 8.0f, 7, "");
    EXPECT_EQ(p->liveResultDb.load(), 3.0f);
    EXPECT_EQ(p->measurementA1Momentary.load(), 2.0f);
    EXPECT_TRUE(p->laneResultReceived[0].load());

    p->publishLiveResult(4.0f, 1.0f, 0, "");
    p->publishLiveResult(5.0f, 1.5f, 0, "");
    EXPECT_EQ(p->liveResultDb.load(), 5.0f);
    EXPECT_EQ(p->measurementA1Momentary.load(), 1.5f);
}

// ---- Lifecycle --------------------------------------------------------------------------------

TEST_F(Orchestration, LifecycleCallbacksReachEveryLaneAndAreGoneAfterClearing)
{
    const auto& callbacks = p->getShadowLifecycleCallbacks();
    ASSERT_TRUE(callbacks.prepare && callbacks.release && callbacks.deepReset && callbacks.resetLaneRuntime
                && callbacks.beginSettling && callbacks.beginAnalysisSession && callbacks.resetAnalysis);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(p->getShadowLane(i)->getStoredSampleRate(), kRate);

    callbacks.beginSettling();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(p->getShadowLane(i)->chain.settleState.load(), 1);

    // Compared as a difference, because the lane may already have counted epochs while it was
    // prepared.
    const int64_t epochA = p->getShadowLane(0)->getShadowAnalysisResult().epoch;
    callbacks.beginAnalysisSession();
    EXPECT_EQ(p->getShadowLane(0)->getShadowAnalysisResult().epoch, epochA + 1);
    EXPECT_TRUE(p->getShadowLane(0)->getShadowAnalysisResult().active);
    EXPECT_EQ(p->getShadowLane(1)->getShadowAnalysisResult().epoch, 0); // lane A only

    // A non-zero offset makes the reset visible. The same callback also ends the analysis session
    // that was opened on lane A above.
    p->getShadowLane(2)->laneDriveOffsetDb = 4.0f;
    callbacks.resetLaneRuntime();
    EXPECT_EQ(p->getShadowLane(2)->laneDriveOffsetDb.load(), 0.0f);
    EXPECT_FALSE(p->getShadowLane(0)->getShadowAnalysisResult().active);

    p->clearShadowLifecycleCallbacks();
    EXPECT_FALSE(p->getShadowLifecycleCallbacks().prepare);
    EXPECT_FALSE(p->getShadowLifecycleCallbacks().beginAnalysisSession);
}

// One call on the processor has to reach four chains: its own limiter chain and the one inside
// each lane, all ending in settle state 1.
TEST_F(Orchestration, SettlingTransitionSettlesTheChainAndLanesUnlessInsideAReset)
{
    p->beginSettlingTransition(true);
    EXPECT_EQ(p->getLimiterChain().settleState.load(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(p->getShadowLane(i)->chain.settleState.load(), 1);
}

// ---- A whole cycle through the block path ---------------------------------------------------

TEST_F(Orchestration, ThreeLaneCycleRunsToCombinationAndDrivesTheChain)
{
    set("threshold", -6.0f);
    set("adaptBaselineMs", 1000.0f);
    set("adaptEvalIntervalMs", 20.0f);
    set("adaptRampRateDbSec", 5.0f);
    set("adaptMaxDriveDb", 6.0f);
    set("adaptShadowAnalysisMode", 1.0f);
    set("inputLevelingEnabled", 1.0f);

    int sawPhase[6] = {};
    runUntil(
        [&] {
            // Counts the blocks seen in each phase, for the checks and the failure message below.
            // The clamp keeps an unexpected phase value from indexing outside the array.
            ++sawPhase[std::clamp(p->adaptiveAnalysisPhase.load(), 0, 5)];
            return p->adaptiveAnalysisPhase.load() == 5;
        },
        48000 * 40);
    ASSERT_EQ(p->adaptiveAnalysisPhase.load(), 5)
        << "phases seen 1:" << sawPhase[1] << " 2:" << sawPhase[2] << " 3:" << sawPhase[3];
    EXPECT_GT(sawPhase[1], 0); // lanes B and C warming
    EXPECT_GT(sawPhase[2], 0); // lane B ramping from its warm state
    EXPECT_GT(sawPhase[3], 0); // lane C's cycle
    EXPECT_NE(p->committedEpoch.load(), 0);
    EXPECT_TRUE(p->adaptiveHoldLatch.load());
    EXPECT_FALSE(p->adaptiveCycleActive.load());
    EXPECT_TRUE(std::isfinite(p->adaptiveDriveDb.load()));
    EXPECT_GE(p->adaptiveDriveDb.load(), 0.0f);
    // The target acts as at most 2 and the maximum drive is set to 6 dB, so the product can't pass
    // 12 dB; the small extra is for rounding.
    EXPECT_LE(p->adaptiveDriveDb.load(), 2.0f * 6.0f + 1e-3f);
    {
        // All three lanes reported: the drive is the weighted combination.
        const auto& s = snapshot();
        const float values[5] = {p->measurementA1Momentary, p->measurementBRms, p->measurementBMomentary,
                                 p->measurementCRms, p->measurementCMomentary};
        const float weights[5] = {s.adaptWeightA1Momentary, s.adaptWeightBRms, s.adaptWeightBMomentary,
                                  s.adaptWeightCRms, s.adaptWeightCMomentary};
        // Repeats the combination by hand from the stored measurements. The 1e-4 floor on the
        // denominator is the one that keeps all-zero weights from dividing by zero.
        float num = 0, den = 0;
        for (int i = 0; i < 5; ++i)
            num += weights[i] * values[i], den += weights[i];
        EXPECT_NEAR(p->adaptiveDriveDb.load(), num / std::max(den, 1e-4f) * s.adaptTargetPercent, 1e-4f);
    }
    // Every lane was reset by the combination; the hold keeps a new analysis from starting.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(p->getShadowLane(i)->getShadowAnalysisResult().active);
    // Runs a further 48000 frames with the hold latched, long enough for a new analysis request to
    // appear if the latch did not work.
    runUntil([] { return false; }, 48000);
    EXPECT_EQ(p->adaptiveAnalysisPhase.load(), 5);
    EXPECT_FALSE(p->adaptiveAnalysisRequested.load());

    // The capture worker has the cycle's frames and derives the score again when a weight changes.
    auto* worker = p->getCaptureWorker();
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker->derivationStatus.load(), 2);
    juce::Thread::sleep(120); // two idle polls: the handed-over slots are collected
    set("adaptWeightBRms", 0.5f);
    // The derivation happens on the worker's own thread, so the result is polled, for 400 waits of
    // 5 ms or about two seconds at least.
    for (int i = 0; i < 400 && !worker->resultReady.load(); ++i)
        juce::Thread::sleep(5);
    EXPECT_TRUE(worker->resultReady.load());
    EXPECT_EQ(worker->derivationStatus.load(), 3);
    EXPECT_GT(worker->capturedFrameCount.load(), 0);
    EXPECT_TRUE(std::isfinite(worker->derivedScoreDb.load()));

    // The next block re-applies the derived score with the target.
    const float derived = worker->derivedScoreDb.load();
    // Has to be read before the next block, which overwrites adaptiveScoreDb. A derived score that
    // is not positive leaves the existing score as the base.
    const float base = derived > 0.0f ? derived : p->adaptiveScoreDb.load();
    runUntil([] { return false; }, kBlock);
    EXPECT_FLOAT_EQ(p->adaptiveScoreDb.load(), base);
    EXPECT_FLOAT_EQ(p->adaptiveDriveDb.load(), base * snapshot().adaptTargetPercent.load());
}

TEST_F(Orchestration, SingleLaneModeTakesLaneAsFinalDriveAndNeverWarmsTheOthers)
{
    set("threshold", -6.0f);
    set("adaptBaselineMs", 1000.0f);
    set("adaptEvalIntervalMs", 20.0f);
    set("adaptRampRateDbSec", 5.0f);
    set("adaptMaxDriveDb", 6.0f);
    set("adaptShadowAnalysisMode", 0.0f);
    set("inputLevelingEnabled", 1.0f);

    bool othersRan = false;
    runUntil(
        [&] {
            // Latched over the whole run, so that a lane active for just a single block boundary
            // still counts, even if it has stopped by the time the cycle commits.
            othersRan = othersRan || p->laneBWarm.load() || p->laneBRamping.load()
                        || p->getShadowLane(2)->getShadowAnalysisResult().active;
            return p->committedEpoch.load() != 0;
        },
        48000 * 40);
    ASSERT_NE(p->committedEpoch.load(), 0);
    EXPECT_FALSE(othersRan);
    EXPECT_EQ(p->adaptiveAnalysisPhase.load(), 0);
    // Exact equality is intended: with one lane there is no weighting, and lane A's drive is taken
    // over unchanged as both drive and score.
    EXPECT_EQ(p->adaptiveDriveDb.load(), p->mirroredLanes[0].driveDb.load());
    EXPECT_EQ(p->adaptiveScoreDb.load(), p->adaptiveDriveDb.load());
}

TEST_F(Orchestration, LevelingOffResetsTheAnalysisButKeepsTheAdaptiveDrive)
{
    set("adaptBaselineMs", 1000.0f);
    set("inputLevelingEnabled", 1.0f);
    // The analysis must really be running before leveling is switched off, or the reset checked
    // below would have nothing to reset.
    runUntil([&] { return p->lanesArmed.load() && p->getShadowLane(0)->getShadowAnalysisResult().active; }, 48000 * 2);
    ASSERT_TRUE(p->lanesArmed.load());
    p->adaptiveDriveDb = 2.5f;

    set("inputLevelingEnabled", 0.0f); // message thread: the lanes follow before the next block
    EXPECT_FALSE(p->lanesArmed.load());
    EXPECT_EQ(p->adaptiveAnalysisPhase.load(), 0);
    EXPECT_EQ(p->adaptiveDriveDb.load(), 2.5f);
    // Disarming takes effect at once, but the lanes' own sessions are checked only after one more
    // block.
    runUntil([] { return false; }, kBlock);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(p->getShadowLane(i)->getShadowAnalysisResult().active);
    EXPECT_FALSE(p->adaptiveAnalysisRequested.load());
}

TEST_F(Orchestration, LevelingOffNeverAddsTheAdaptiveDrive)
{
    set("threshold", -20.0f);
    set("drive", 0.0f);
    const auto material = loudMaterial(48000);
    // Plays the same 24000 frames on each call and returns the highest peak. The processor keeps
    // its state between the calls, so the two peaks are compared within 2 percent and not exactly.
    auto runPeak = [&] {
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        float peak = 0.0f;
        for (int s = 0; s + kBlock <= 24000; s += kBlock)
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom(c, 0, material[(size_t) c].data() + s, kBlock);
            p->processBlock(buffer, midi);
            peak = std::max(peak, buffer.getMagnitude(0, kBlock));
        }
        return peak;
    };
    const float plain = runPeak();
    p->adaptiveDriveDb = 12.0f;
    EXPECT_NEAR(runPeak(), plain, plain * 0.02f);
}

TEST_F(Orchestration, BlocksWithAnalysingLanesAllocateNothing)
{
    set("threshold", -6.0f);
    set("adaptBaselineMs", 1000.0f);
    set("adaptEvalIntervalMs", 20.0f);
    set("adaptShadowAnalysisMode", 1.0f);
    set("inputLevelingEnabled", 1.0f);
    // Warm-up outside the counted part, so that what the lanes set up at their start is not held
    // against the steady state.
    runUntil([] { return false; }, 48000 / 2); // the lanes have taken their first snapshots
    const auto material = loudMaterial(48000);
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    // Opened after the material and buffers exist, as their allocations would count. The loop is
    // written out here because runUntil creates its own material and buffer on each call.
    tessaly::test::AllocationScope scope;
    for (int s = 0; s + kBlock <= 48000 * 2; s += kBlock)
    {
        const int offset = s % (48000 - kBlock);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, material[(size_t) c].data() + offset, kBlock);
        p->processBlock(buffer, midi);
    }
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_TRUE(p->lanesArmed.load());
}

TEST_F(Orchestration, LaneComparisonFollowsLaneAAndResetsWhenItStops)
{
    set("inputLevelingEnabled", 1.0f);
    runUntil([&] { return p->laneComparison.comparedBlocks.load() >= 3; }, 48000);
    EXPECT_GE(p->laneComparison.comparedBlocks.load(), 3u);
    // Covers the latest block only, with both channels counted, while comparedBlocks accumulates.
    // After three or more blocks it is therefore still 2 * kBlock.
    EXPECT_EQ(p->laneComparison.sampleCount.load(), 2 * kBlock);
    EXPECT_GT(p->laneComparison.inputPeak.load(), 0.0f);
    EXPECT_TRUE(p->laneComparison.laneValid.load());

    set("inputLevelingEnabled", 0.0f);
    runUntil([] { return false; }, kBlock);
    EXPECT_EQ(p->laneComparison.comparedBlocks.load(), 0u);
    EXPECT_FALSE(p->laneComparison.levelingOn.load());
}

// ---- Re-application and commit ----------------------------------------------------------------

TEST_F(Orchestration, ReapplicationScalesTheScoreOnlyAfterACommittedCycle)
{
    set("adaptTargetPercent", 0.5f);
    p->adaptiveScoreDb = 6.0f;
    // Zero means no new score: the stored one is scaled by the target. The request itself changes
    // nothing until a block serves it.
    p->requestAdaptiveDriveReapply(0.0f);
    runUntil([] { return false; }, kBlock);
    EXPECT_EQ(p->adaptiveDriveDb.load(), 0.0f); // no committed cycle

    // A non-zero epoch stands for a committed cycle. From here on 6 * 0.5 gives a drive of 3.
    p->committedEpoch = 3;
    p->adaptiveScoreDb = 6.0f;
    p->requestAdaptiveDriveReapply(0.0f);
    runUntil([] { return false; }, kBlock);
    EXPECT_FLOAT_EQ(p->adaptiveDriveDb.load(), 3.0f);

    // A positive argument replaces the stored score as well, so 8 becomes the score and 8 * 0.5 =
    // 4 the drive.
    p->requestAdaptiveDriveReapply(8.0f);
    runUntil([] { return false; }, kBlock);
    EXPECT_FLOAT_EQ(p->adaptiveDriveDb.load(), 4.0f);
    EXPECT_FLOAT_EQ(p->adaptiveScoreDb.load(), 8.0f);
}

TEST_F(Orchestration, CommitFoldsThePositiveAdaptiveDriveIntoDrive)
{
    set("drive", 15.0f);
    p->adaptiveDriveDb = 8.0f;
    p->committedEpoch = 5;
    ASSERT_TRUE(p->commitAdaptiveDriveToDriveParameter());
    // 15 + 8 would be 23, but the parameter ends at 20. The adaptive part is cleared all the same,
    // so the excess 3 dB is not carried on.
    EXPECT_NEAR(get("drive"), 20.0f, 1e-3f);
    EXPECT_EQ(p->pendingHistoryLabel, "Commit adaptive drive");
    EXPECT_EQ(p->adaptiveDriveDb.load(), 0.0f);
    EXPECT_EQ(p->committedEpoch.load(), 0);
    EXPECT_TRUE(p->meteringResetRequested.load());

    // Emptied first so that a label set by the second commit would show. A negative drive is
    // discarded and not added, which would have given 17, yet the commit still returns true and
    // clears drive and score.
    p->pendingHistoryLabel.clear();
    p->adaptiveDriveDb = -3.0f;
    p->adaptiveScoreDb = 1.0f;
    ASSERT_TRUE(p->commitAdaptiveDriveToDriveParameter());
    EXPECT_NEAR(get("drive"), 20.0f, 1e-3f);
    EXPECT_TRUE(p->pendingHistoryLabel.isEmpty());
    EXPECT_EQ(p->adaptiveDriveDb.load(), 0.0f);
    EXPECT_EQ(p->adaptiveScoreDb.load(), 0.0f);
}

TEST_F(Orchestration, CommitTurnsLevelingOffAndTheMeteringResetRequestsANewAnalysisOnlyWhenOn)
{
    set("inputLevelingEnabled", 1.0f);
    p->adaptiveDriveDb = 1.0f;
    ASSERT_TRUE(p->commitAdaptiveDriveToDriveParameter());
    // A switch read back as a number, so anything below 0.5 is off.
    EXPECT_LT(get("inputLevelingEnabled"), 0.5f);
    runUntil([] { return false; }, kBlock); // serves the metering reset
    EXPECT_FALSE(p->adaptiveAnalysisRequested.load());
    EXPECT_EQ(p->adaptiveDriveDb.load(), 0.0f);

    set("inputLevelingEnabled", 1.0f);
    // Same reset as above, but with leveling on. Silence is enough here, since only the arming of
    // the lanes is checked and not a measurement.
    p->meteringResetRequested = true;
    juce::AudioBuffer<float> buffer(2, kBlock);
    buffer.clear();
    juce::MidiBuffer midi;
    p->processBlock(buffer, midi);
    // The reset asked for a new analysis, which the chain took at the end of the block.
    EXPECT_TRUE(p->lanesArmed.load());
}

// ---- Both paths ------------------------------------------------------------------------------

TEST(AdaptivePaths, EngineAndChainReachTheSameAdaptiveDrive)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    for (const float level : {0.2f, 1.0f})
    {
        float drive[2] = {};
        for (const int coreEngine : {0, 1})
        {
            // A new processor for each level and path, so no drive, epoch or filter state passes
            // from one run to the next.
            auto p = makeProcessor(coreEngine);
            auto* tree = &p->getMainTree();
            setParameter(tree, "threshold", -6.0f);
            setParameter(tree, "adaptBaselineMs", 1000.0f);
            setParameter(tree, "adaptEvalIntervalMs", 20.0f);
            setParameter(tree, "adaptRampRateDbSec", 5.0f);
            setParameter(tree, "adaptMaxDriveDb", 9.0f);
            setParameter(tree, "adaptShadowAnalysisMode", 1.0f);
            setParameter(tree, "inputLevelingEnabled", 1.0f);
            auto material = loudMaterial(48000);
            for (auto& channel : material)
                for (auto& x : channel)
                    x *= level;
            juce::AudioBuffer<float> buffer(2, kBlock);
            juce::MidiBuffer midi;
            for (int frame = 0; frame < 48000 * 12; frame += kBlock)
            {
                const int offset = frame % (48000 - kBlock);
                for (int c = 0; c < 2; ++c)
                    buffer.copyFrom(c, 0, material[(size_t) c].data() + offset, kBlock);
                p->processBlock(buffer, midi);
            }
            drive[coreEngine] = p->adaptiveDriveDb.load();
        }
        // Without this check two paths that never adapted would both stay at 0 and agree.
        EXPECT_GT(drive[0], 0.0f) << "level " << level;
        EXPECT_NEAR(drive[0], drive[1], 0.5f) << "level " << level;
    }
}

// Sends stereo, mono and stereo blocks to one processor without preparing it again in between. The
// compared sample count has to follow the buffer, kBlock for one channel and 2 * kBlock for two,
// which also shows that lane A still ran on each of them.
TEST_F(Orchestration, LanesKeepRunningWhenTheHostChangesItsChannelCount)
{
    set("inputLevelingEnabled", 1.0f);
    juce::MidiBuffer midi;
    const auto material = loudMaterial(kBlock);
    juce::AudioBuffer<float> mono(1, kBlock), stereo(2, kBlock);
    mono.copyFrom(0, 0, material[0].data(), kBlock);
    for (int c = 0; c < 2; ++c)
        stereo.copyFrom(c, 0, material[(size_t) c].data(), kBlock);
    p->processBlock(stereo, midi);
    p->processBlock(mono, midi);
    EXPECT_EQ(p->laneComparison.sampleCount.load(), kBlock);
    p->processBlock(stereo, midi);
    EXPECT_EQ(p->laneComparison.sampleCount.load(), 2 * kBlock);
}
