#include "processor/chain/OnyrLimiterShadowProcessor.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{
class ShadowLane : public testing::Test
{
protected:
    juce::AudioBuffer<float> loudBlock(int n, float amplitude = 2.0f)
    {
        juce::AudioBuffer<float> b(2, n);
        const auto s = tessaly::test::sine(1000.0, 48000.0, n, amplitude);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                b.setSample(c, i, (float) s[(size_t) i]);
        return b;
    }

    bool equal(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (a.getSample(c, i) != b.getSample(c, i))
                    return false;
        return true;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<OnyrLimiterShadowProcessor> lane = std::make_unique<OnyrLimiterShadowProcessor>();
    MultibandParameterSnapshot snapshot;
    juce::MidiBuffer midi;
};
} // namespace

TEST_F(ShadowLane, FixedAnswersAndPreparedShapes)
{
    EXPECT_EQ(lane->getName(), "Tessaly");
    EXPECT_DOUBLE_EQ(lane->getTailLengthSeconds(), 0.02);
    EXPECT_FALSE(lane->hasEditor());
    juce::MemoryBlock block(16, true);
    lane->getStateInformation(block);
    EXPECT_EQ(block.getSize(), 0u);

    lane->prepareToPlay(44100.0, 512);
    for (const auto& line : lane->chain.delayLines)
    {
        EXPECT_EQ(line.buffer.getNumChannels(), 4);
        EXPECT_EQ(line.buffer.getNumSamples(), 1394);
    }
    EXPECT_EQ(lane->rmsMeter.getWindow(), 13230);
    EXPECT_EQ(lane->chain.recordedSimple1.load(), 13); // 0.3 ms at 44.1 kHz
}

TEST_F(ShadowLane, RefusesBlocksUntilPreparedAndUntilASnapshotArrives)
{
    auto block = loudBlock(512);
    const auto original = block;
    lane->processBlock(block, midi);
    EXPECT_TRUE(equal(block, original));

    lane->prepareToPlay(48000.0, 512);
    lane->processBlock(block, midi);
    EXPECT_TRUE(equal(block, original));

    snapshot.threshold.store(-6.0f);
    ASSERT_TRUE(lane->pushSnapshot(snapshot));
    lane->processBlock(block, midi);
    EXPECT_FALSE(equal(block, original));
    EXPECT_LE(block.getMagnitude(0, 0, 512), 0.5f);
}

TEST_F(ShadowLane, ReappliesParametersOnlyWhenTheLimiterConfigurationChanges)
{
    lane->prepareToPlay(48000.0, 512);
    auto block = loudBlock(512);
    lane->pushSnapshot(snapshot);
    lane->processBlock(block, midi);
    const int afterFirst = lane->parameterApplications.load();

    snapshot.threshold.store(-3.0f);
    lane->pushSnapshot(snapshot);
    lane->processBlock(block, midi);
    EXPECT_EQ(lane->parameterApplications.load(), afterFirst);

    snapshot.typeLimiter1Slot1.store(2);
    lane->pushSnapshot(snapshot);
    lane->processBlock(block, midi);
    EXPECT_EQ(lane->parameterApplications.load(), afterFirst + 1);

    snapshot.tone.store(true);
    lane->pushSnapshot(snapshot);
    lane->processBlock(block, midi);
    EXPECT_EQ(lane->parameterApplications.load(), afterFirst + 2);
}

TEST_F(ShadowLane, BypassLeavesAudioAndFeedsEqualLevels)
{
    lane->prepareToPlay(48000.0, 512);
    snapshot.bypass.store(true);
    for (int b = 0; b < 40; ++b)
    {
        auto block = loudBlock(512, 0.5f);
        const auto original = block;
        lane->pushSnapshot(snapshot);
        lane->processBlock(block, midi);
        ASSERT_TRUE(equal(block, original));
    }
    EXPECT_TRUE(lane->rmsMeter.isValid());
    EXPECT_FLOAT_EQ(lane->rmsMeter.getInputRmsDb(), lane->rmsMeter.getOutputRmsDb());
    EXPECT_NEAR(lane->rmsMeter.getInputRmsDb(), 20.0f * std::log10(0.5f / std::sqrt(2.0f)), 0.05f);
}

TEST_F(ShadowLane, SettlesForThreeQuartersOfASecond)
{
    lane->prepareToPlay(48000.0, 500);
    lane->pushSnapshot(snapshot);
    auto block = loudBlock(500, 0.1f);
    lane->processBlock(block, midi);
    lane->requestSettle();
    int blocks = 0;
    do
    {
        auto b = loudBlock(500, 0.1f);
        lane->pushSnapshot(snapshot);
        lane->processBlock(b, midi);
        ++blocks;
    } while (lane->chain.settleState.load() != 0 && blocks < 1000);
    EXPECT_EQ(blocks * 500, 36000);
}

TEST_F(ShadowLane, BlockFlowAllocatesNothingAfterPreparation)
{
    lane->prepareToPlay(48000.0, 512);
    snapshot.tone.store(true);
    snapshot.inputLevelingEnabled.store(true);
    snapshot.outputLevelingEnabled.store(true);
    snapshot.enabledSimpleLimiter2Slot1.store(true);
    auto block = loudBlock(512);
    lane->pushSnapshot(snapshot);
    lane->processBlock(block, midi);

    tessaly::test::AllocationScope scope;
    for (int i = 0; i < 50; ++i)
    {
        if (i == 20)
            snapshot.typeLimiter1Slot1.store(3);
        lane->pushSnapshot(snapshot);
        lane->processBlock(block, midi);
    }
    EXPECT_EQ(scope.count(), 0u);
}

TEST_F(ShadowLane, SessionsAndCaptureSlots)
{
    lane->prepareToPlay(48000.0, 512);
    lane->beginShadowAnalysisSession();
    auto r = lane->getShadowAnalysisResult();
    EXPECT_TRUE(r.active);
    EXPECT_EQ(r.phase, 1);
    EXPECT_EQ(r.epoch, 1);
    EXPECT_EQ(lane->ownedSlot, 0);
    EXPECT_EQ(lane->chain.settleState.load(), 1); // the session restarts the chain with a settle

    lane->beginShadowRampFromWarmState();
    r = lane->getShadowAnalysisResult();
    EXPECT_EQ(r.rmsState, 1);
    EXPECT_EQ(r.epoch, 2);

    lane->laneDriveOffsetDb.store(3.0f);
    lane->resetShadowAnalysisState("test");
    r = lane->getShadowAnalysisResult();
    EXPECT_FALSE(r.active);
    EXPECT_EQ(r.lastInputDb, -100.0f);
    EXPECT_EQ(r.epoch, 2);
    EXPECT_FLOAT_EQ(lane->laneDriveOffsetDb.load(), 3.0f); // only a session start clears it

    // An empty owned slot is freed, not handed over; with every slot busy none is claimed.
    lane->releaseCaptureSlot();
    EXPECT_EQ(lane->captureFlags[0].load(), 0);
    for (auto& f : lane->captureFlags)
        f.store(2);
    lane->claimCaptureSlot();
    EXPECT_EQ(lane->ownedSlot, -1);
}

TEST(ShadowLaneRmsMeter, FullScaleSineReadsMinusThreeDb)
{
    OnyrLimiterShadowProcessor::LaneLocalRmsMeter meter;
    meter.prepare(44100.0);
    EXPECT_EQ(meter.getInputRmsDb(), -100.0f);
    const auto s = tessaly::test::sine(441.0, 44100.0, 44100);
    for (double v : s)
        meter.push((float) v, (float) v, 0.0f, 0.0f);
    EXPECT_NEAR(meter.getInputRmsDb(), -3.01f, 0.02f);
    EXPECT_EQ(meter.getOutputRmsDb(), -100.0f);
}
