#include "processor/CrossfeedProcessor.h"
#include "processor/CrossfeedValueTreeState.h"

#include "tests/processor/correction/CorrectionTestProcessor.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
struct CrossfeedFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    CorrectionTestProcessor owner;
    std::unique_ptr<juce::AudioProcessorValueTreeState> tree = CrossfeedValueTreeState::create(owner);
    CrossfeedParameterManager manager;

    CrossfeedFixture() { manager.initializeFromVTS(*tree); }
};
} // namespace

TEST_F(CrossfeedFixture, ClampsFollowTheSnapshotRanges)
{
    const auto& s = manager.snapshot;
    EXPECT_TRUE(manager.updateParameter("cf_feedback_param_db", 3));
    EXPECT_EQ(s.cf_feedback_param_db.load(), 6.0);
    EXPECT_TRUE(manager.updateParameter("cf_peak_smoother", 0));
    EXPECT_EQ(s.cf_peak_smoother.load(), 0.001);
    EXPECT_TRUE(manager.updateParameter("cf_limiter_threshold", 0));
    EXPECT_EQ(s.cf_limiter_threshold.load(), 0.1);
    EXPECT_TRUE(manager.updateParameter("cf_OutTrim", 5));
    EXPECT_EQ(s.cf_OutTrim.load(), 2.0);
    EXPECT_FALSE(manager.updateParameter("cf_nothing", 1));
    EXPECT_EQ(s.cf_wetdry.load(), 60.0); // the tree's default
}

TEST_F(CrossfeedFixture, DisabledLeavesAudioAndEnabledRunsInChunks)
{
    CrossfeedProcessor cf(*tree, manager);
    cf.hostSampleRate.store(48000);
    cf.resetState();
    juce::AudioBuffer<float> buffer(2, 1300);
    const auto noise = tessaly::test::noise(1300, 2, 0.4);
    for (int i = 0; i < 1300; ++i)
    {
        buffer.setSample(0, i, (float) noise[(size_t) i]);
        buffer.setSample(1, i, 0.0f);
    }
    juce::AudioBuffer<float> copy(buffer);
    cf.processBlock(buffer);
    EXPECT_EQ(cf.kernelCalls(), 0);
    for (int i = 0; i < 1300; ++i)
        ASSERT_EQ(buffer.getSample(0, i), copy.getSample(0, i));

    setParameter(*tree, "cf_enabled", 1);
    EXPECT_TRUE(cf.enabled.load());
    {
        tessaly::test::AllocationScope scope;
        cf.processBlock(buffer);
        EXPECT_EQ(scope.count(), 0u);
    }
    EXPECT_EQ(cf.kernelCalls(), 3);                    // 512, 512, 276
    EXPECT_GT(buffer.getMagnitude(1, 0, 1300), 0.01f); // the silent right channel gains the bleed
}

TEST_F(CrossfeedFixture, MonoStaysCentredThroughTheStage)
{
    setParameter(*tree, "cf_enabled", 1);
    setParameter(*tree, "cf_Regulate", 1);
    CrossfeedProcessor cf(*tree, manager);
    cf.hostSampleRate.store(44100);
    cf.resetState();
    juce::AudioBuffer<float> buffer(2, 700);
    const auto x = tessaly::test::noise(700, 5, 0.4);
    for (int block = 0; block < 5; ++block)
    {
        for (int i = 0; i < 700; ++i)
            buffer.setSample(0, i, (float) x[(size_t) i]), buffer.setSample(1, i, (float) x[(size_t) i]);
        cf.processBlock(buffer);
        for (int i = 0; i < 700; ++i)
            ASSERT_EQ(buffer.getSample(0, i), buffer.getSample(1, i));
    }
}

TEST_F(CrossfeedFixture, RateOptionChangeResetsOnceAndInsertionPointFollows)
{
    CrossfeedProcessor cf(*tree, manager);
    int latencyCalls = 0;
    cf.onLatencyChanged = [&] { ++latencyCalls; };
    setParameter(*tree, "cf_enabled", 1);
    setParameter(*tree, "cf_targetSampleRate", 2);
    EXPECT_TRUE(cf.rateChanged.load());
    EXPECT_EQ(latencyCalls, 2);
    juce::AudioBuffer<float> buffer(2, 64);
    buffer.clear();
    cf.processBlock(buffer);
    EXPECT_FALSE(cf.rateChanged.load());
    setParameter(*tree, "cf_insertion_point", 0);
    EXPECT_EQ(cf.preLimiter.load(), 0);
    juce::AudioBuffer<float> mono(1, 64);
    mono.clear();
    mono.setSample(0, 3, 1.0f);
    cf.processBlock(mono); // a mono buffer passes unchanged
    EXPECT_EQ(mono.getSample(0, 3), 1.0f);
}
