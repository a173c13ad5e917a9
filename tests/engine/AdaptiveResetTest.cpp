// The adaptive reset (the Adaptive Drive page's reset, and the commit): the next block, on the
// engine or on the in-processor path, restarts the adaptive analysis and the learned drive is gone.

#include "ProcessorFixture.h"
#include "tests/support/AllocationCounter.h"

#include <vector>

using AdaptiveResetTest = ProcessorFixture;

namespace
{
/** Leaves the engine's adaptive system as a finished analysis does: a published drive, a score,
    an accepted result and lane A's counters. */
void adaptiveResetPlantResult(onyr_dsp_state* s, float driveDb)
{
    auto& st = s->adaptive.status;
    st.publishedDrive.store(driveDb);
    st.score.store(driveDb);
    st.liveGain.store(driveDb);
    st.resultSessionId.store(7);
    st.resultKind.store(2);
    st.state.store(5);
    st.laneResultPresent[0] = true;
    st.laneResults[0] = driveDb;
    s->adaptive.lanes[0].report.stepsA = 12;
    s->adaptive.lanes[0].report.gainA = driveDb;
}

// Goes through the fields that adaptiveResetPlantResult fills, plus the request flag. Call it
// after a block, since the flag is lowered by the block that serves the request and not by the
// request itself.
void expectAdaptiveResultCleared(const onyr_dsp_state* s)
{
    const auto& st = s->adaptive.status;
    EXPECT_FALSE(st.restartRequest.load()) << "the block took the request";
    EXPECT_EQ(st.publishedDrive.load(), 0.0f);
    EXPECT_EQ(st.score.load(), 0.0f);
    EXPECT_EQ(st.liveGain.load(), 0.0f);
    EXPECT_EQ(st.resultSessionId.load(), 0);
    EXPECT_EQ(st.resultKind.load(), 0);
    EXPECT_EQ(st.state.load(), 0);
    EXPECT_FALSE(st.laneResultPresent[0]);
    EXPECT_EQ(st.laneResults[0], 0.0f);
    EXPECT_EQ(s->adaptive.lanes[0].report.stepsA, 0);
    EXPECT_EQ(s->adaptive.lanes[0].report.gainA, 0.0f);
}
} // namespace

TEST_F(AdaptiveResetTest, TheNextEngineBlockRestartsTheAnalysisAndTheLearnedDriveStaysGone)
{
    const std::vector<float> silence(512, 0.0f);
    adaptiveResetPlantResult(state(), 4.0f);
    runBlock(silence);
    ASSERT_FLOAT_EQ(processor->adaptiveDriveDb.load(), 4.0f) << "the engine publishes its drive each block";

    // The request only raises flags, one in the processor for its own values and one in the engine
    // for the analysis; the next block does the work.
    processor->requestAdaptiveReset();
    EXPECT_TRUE(processor->meteringResetRequested.load());
    EXPECT_TRUE(state()->adaptive.status.restartRequest.load());
    EXPECT_FLOAT_EQ(state()->adaptive.status.publishedDrive.load(), 4.0f) << "nothing changes before the block";

    runBlock(silence);
    expectAdaptiveResultCleared(state());
    EXPECT_FALSE(processor->meteringResetRequested.load());
    EXPECT_EQ(processor->adaptiveDriveDb.load(), 0.0f);
    // The engine publishes its drive in each block, so clearing the processor's copy alone would
    // bring the 4 dB back here.
    runBlock(silence);
    EXPECT_EQ(processor->adaptiveDriveDb.load(), 0.0f);

    // Served inside the engine's own block call: no allocation.
    adaptiveResetPlantResult(state(), 3.0f);
    processor->requestAdaptiveReset();
    auto& b = bridge();
    ASSERT_TRUE(b.beginAudioBlock());
    {
        OnyrDspBridge::AudioScope scope{&b, true};
        // The buffers are made before the counter starts, so their own allocations are not
        // counted.
        std::vector<float> outL(512), outR(512);
        const float* in[2] = {silence.data(), silence.data()};
        float* out[2] = {outL.data(), outR.data()};
        tessaly::test::AllocationScope counter;
        onyr_dsp_process(b.state, in, out, 512);
        EXPECT_EQ(counter.count(), 0u);
        EXPECT_EQ(counter.frees(), 0u);
    }
    expectAdaptiveResultCleared(state());
}

TEST_F(AdaptiveResetTest, WithLevelingOnTheRestartBeginsAFreshAnalysis)
{
    const std::vector<float> quiet(512, 0.05f);
    setParameter("inputLevelingEnabled", 1.0f);
    for (int i = 0; i < 4; ++i)
        runBlock(quiet);
    // Without a running analysis there would be nothing to restart, and the checks below would
    // prove little.
    ASSERT_TRUE(state()->adaptive.status.running);
    adaptiveResetPlantResult(state(), 4.0f);
    // Copied by value, because the restart changes the report in place.
    const auto session = state()->adaptive.lanes[0].report.sessionId;

    processor->requestAdaptiveReset();
    runBlock(quiet);
    const auto& st = state()->adaptive.status;
    EXPECT_TRUE(st.running);
    // The planted kind was 2 and a cleared one is 0, so 1 can only come from a request made after
    // the clearing.
    EXPECT_EQ(st.resultKind.load(), 1) << "a new analysis request was taken";
    EXPECT_EQ(st.resultSessionId.load(), 0);
    EXPECT_FALSE(st.laneResultPresent[0]);
    EXPECT_GT(state()->adaptive.lanes[0].report.sessionId, session) << "lane A analyses from scratch";
}

TEST_F(AdaptiveResetTest, CommitClearsTheEnginesResultAtOnceAndRequestsTheRestart)
{
    adaptiveResetPlantResult(state(), 4.0f);
    // This block carries the planted 4 dB from the engine to the processor, so that the commit has
    // a drive to take over.
    runBlock(std::vector<float>(512, 0.0f));
    ASSERT_TRUE(processor->commitAdaptiveDriveToDriveParameter());
    const auto& st = state()->adaptive.status;
    // No block has run since the commit, so these zeros are written by the commit itself.
    EXPECT_EQ(st.publishedDrive.load(), 0.0f);
    EXPECT_EQ(st.score.load(), 0.0f);
    EXPECT_EQ(st.resultSessionId.load(), 0);
    EXPECT_TRUE(st.restartRequest.load());
    // The block finishes the work: the live gain, the lane results and the lane counters are
    // checked only after it.
    runBlock(std::vector<float>(512, 0.0f));
    expectAdaptiveResultCleared(state());
    EXPECT_EQ(processor->adaptiveDriveDb.load(), 0.0f);
}

TEST_F(AdaptiveResetTest, TheInProcessorPathServesTheRequestWithoutAnEngine)
{
    processor->getMainTree().state.setProperty("core_engine", 0, nullptr);
    // Setting the property is not enough; this call reads it and shuts the engine down.
    processor->syncCoreEngineFromState();
    ASSERT_FALSE(bridge().live.load());
    // With no live engine the bridge refuses, which leaves the processor's own flag to carry the
    // request.
    EXPECT_FALSE(bridge().requestAdaptiveRestart(false));

    // Stored by hand, as no engine is there to publish a drive.
    processor->adaptiveDriveDb.store(4.0f);
    processor->requestAdaptiveReset();
    EXPECT_TRUE(processor->meteringResetRequested.load());
    runBlock(std::vector<float>(512, 0.0f));
    EXPECT_FALSE(processor->meteringResetRequested.load());
    EXPECT_EQ(processor->adaptiveDriveDb.load(), 0.0f);
}
