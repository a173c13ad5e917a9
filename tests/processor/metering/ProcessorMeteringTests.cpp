#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/support/AllocationCounter.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>

namespace
{
template <typename Condition>
bool waitFor(Condition&& condition, int timeoutMs = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class ProcessorMetering : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<ONYRLimiterAudioProcessor>();
        processor->setRateAndBufferSizeDetails(48000.0, 512); // as a host does before preparing
        processor->prepareToPlay(48000.0, 512);
    }
    void TearDown() override { processor.reset(); }

    /** Sets a main-tree value as a parameter change does; identifiers the tree does not declare
        (yet) go straight into the working snapshot, where a change ends up. */
    void setParameter(const char* id, float value)
    {
        if (auto* parameter = processor->getMainTree().getParameter(id))
            parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
        else
            processor->getParameterUpdateManager().updateParameter(id, value);
    }

    void selectEngine(int mode)
    {
        processor->getMainTree().state.setProperty("core_engine", mode, nullptr);
        processor->syncCoreEngineFromState();
    }

    /** One block of a 1 kHz tone at the given amplitude; returns the processed buffer. */
    juce::AudioBuffer<float> runTone(float amplitude, int samples = 512)
    {
        juce::AudioBuffer<float> buffer(2, samples);
        for (int i = 0; i < samples; ++i, ++phase)
        {
            const float v = amplitude * (float) std::sin(2.0 * std::numbers::pi * 1000.0 * (double) phase / 48000.0);
            buffer.setSample(0, i, v);
            buffer.setSample(1, i, v);
        }
        processor->processBlock(buffer, midi);
        return buffer;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
    juce::MidiBuffer midi;
    long phase = 0;
};
} // namespace

TEST_F(ProcessorMetering, BlocksWithMeteringVisualisationAndTimingAllocateNothing)
{
    setParameter("loudnessMeterEnabled", 1.0f);
    setParameter("nav4_button", 1.0f);
    processor->getVisualisationEngine()->noteDisplayed(); // the vectorscope takes the frames
    for (const int engine : {1, 0})
    {
        selectEngine(engine);
        for (int i = 0; i < 20; ++i) // the engine settles its latency report first
            runTone(0.3f);
        juce::AudioBuffer<float> buffer(2, 512);
        size_t allocations = 0;
        for (int block = 0; block < 50; ++block)
        {
            for (int i = 0; i < 512; ++i)
            {
                buffer.setSample(0, i, 0.3f * std::sin(0.1f * (float) i));
                buffer.setSample(1, i, 0.2f * std::sin(0.1f * (float) i));
            }
            tessaly::test::AllocationScope scope;
            processor->processBlock(buffer, midi);
            allocations += scope.count();
        }
        EXPECT_EQ(allocations, 0u) << "core_engine " << engine;
    }
    ASSERT_NE(processor->getVisualisationEngine(), nullptr);
    EXPECT_TRUE(processor->getVisualisationEngine()->isRunning());
    // A view shows the meters and looks at them while the host's blocks go on: a worker held back
    // past a look's hold (beside busy loops on its core) rests, and passes over the blocks that came
    // while it rested, so the view's next look and the next block are what it measures.
    EXPECT_TRUE(waitFor([&] {
        processor->getVisualisationEngine()->noteDisplayed();
        runTone(0.3f);
        return processor->getVisualisationEngine()->output().polar.updated.load();
    }));
}

TEST_F(ProcessorMetering, LoudnessReadoutsFollowTheModules)
{
    setParameter("loudnessMeterEnabled", 1.0f);
    // A second of tone is more than a meter's ring holds, and blocks come here far faster than
    // in real time: each block waits for room in both rings, as a host's pace would give it.
    const auto roomForABlock = [&] {
        constexpr int32_t limit = LoudnessMeterModule::kRingSize - 1 - 2 * 512; // one slot stays free
        return processor->getInputLoudnessMeter().pendingFloats() <= limit
               && processor->getOutputLoudnessMeter().pendingFloats() <= limit;
    };
    for (int i = 0; i < 94; ++i) // about one second of a -20 dBFS tone
    {
        ASSERT_TRUE(waitFor(roomForABlock));
        runTone(0.1f);
    }
    // Both meters' workers have measured every block before the next block publishes them.
    ASSERT_TRUE(waitFor([&] {
        return processor->getInputLoudnessMeter().blocksMeasured() >= 94
               && processor->getOutputLoudnessMeter().blocksMeasured() >= 94;
    }));
    runTone(0.1f);
    // The input meter sees the block before the chain.
    const auto* in = processor->inputLoudnessReadouts;
    EXPECT_NEAR(in[0].load(), -20.0f, 0.1f) << "momentary";
    EXPECT_EQ(in[1].load(), -100.0f) << "short-term needs 3 s";
    EXPECT_NEAR(in[2].load(), -20.0f, 0.1f) << "integrated";
    EXPECT_EQ(in[3].load(), 0.0f) << "no short-term value yet";
    EXPECT_NEAR(in[4].load(), -20.0f, 0.05f) << "true peak left";
    EXPECT_NEAR(in[5].load(), -20.0f, 0.05f) << "true peak right";
    // The output meter measures whatever the chain made of it (a limiter lowers it somewhat).
    const auto* out = processor->outputLoudnessReadouts;
    EXPECT_GT(out[0].load(), -30.0f);
    EXPECT_LT(out[0].load(), -19.0f);
    EXPECT_GT(out[2].load(), -30.0f);
    EXPECT_GT(out[4].load(), -30.0f);

    // A metering reset starts the modules afresh; the next block publishes their initial readings.
    // It is shorter than the meters' measuring block, so that no worker can have measured it
    // before the block publishes (a whole block may be measured first on a busy machine).
    static_assert(256 < LoudnessMeterModule::kBlockFrames);
    processor->meteringResetRequested.store(true);
    runTone(0.1f, 256);
    EXPECT_EQ(processor->outputLoudnessReadouts[0].load(), -60.0f);
    EXPECT_EQ(processor->outputLoudnessReadouts[4].load(), -100.0f);
}

TEST_F(ProcessorMetering, GlitchMonitorWatchesOnlyWhileTimingIsOn)
{
    // Bypassed, the output is the latency-aligned dry signal whatever the chain does, so the
    // injected silence and overs reach the monitor.
    selectEngine(0);
    setParameter("bypass", 1.0f);
    auto& monitor = processor->glitchMonitor;
    runTone(0.5f);
    runTone(0.0f);
    runTone(0.0f);
    runTone(1.5f);
    runTone(1.5f);
    EXPECT_FALSE(monitor.glitchDetected.load()) << "nav4_button off: the monitor is not called";
    for (int i = 0; i < 3; ++i) // the overs leave the latency-aligned output
        runTone(0.5f);

    setParameter("nav4_button", 1.0f);
    for (int i = 0; i < 10; ++i)
        runTone(0.5f);
    EXPECT_FALSE(monitor.glitchDetected.load()) << "clean audio";
    for (int i = 0; i < 3; ++i)
        runTone(0.0f);
    EXPECT_TRUE(monitor.dropoutDetected.load());
    EXPECT_EQ(monitor.dropoutCount.load(), 1);
    for (int i = 0; i < 2; ++i)
        runTone(1.5f);
    EXPECT_TRUE(monitor.clippingDetected.load());
    EXPECT_GE(monitor.clippingCount.load(), 1);
    EXPECT_TRUE(monitor.glitchDetected.load());
    EXPECT_GT(monitor.lastProcessingTimeMs, 0.0);
}

TEST_F(ProcessorMetering, TheLoadIsMeasuredOnEveryPathWhileAReadOutWatchesAndOnlyThen)
{
    struct Case
    {
        const char* name;
        int engine;
        bool hearingTest;
    };
    for (const Case& c : {Case{"the engine", 1, false}, Case{"the in-processor chain", 0, false},
                          Case{"the hearing test's sounds", 1, true}})
    {
        SCOPED_TRACE(c.name);
        selectEngine(c.engine);
        processor->hearingTestActive.store(c.hearingTest);
        // Figures no block could give: a figure that changed was measured.
        const auto clearFigures = [&] {
            processor->engineBlockMs.store(-1.0);
            processor->engineLoadPercent.store(-1.0);
            processor->engineLoadLatestPercent.store(-1.0);
            processor->glitchMonitor.lastProcessingTimeMs = -1.0;
            processor->lastBlockMs.store(0);
        };
        clearFigures();
        const auto blocksBefore = processor->blockCounter.load();
        for (int i = 0; i < 5; ++i)
            runTone(0.3f);
        EXPECT_EQ(processor->engineBlockMs.load(), -1.0) << "nothing shows the figures: nothing measures them";
        EXPECT_EQ(processor->engineLoadPercent.load(), -1.0);
        EXPECT_EQ(processor->glitchMonitor.lastProcessingTimeMs, -1.0);
        // The blocks themselves are counted whatever shows: a read-out that opens finds no stall.
        EXPECT_EQ(processor->blockCounter.load(), blocksBefore + 5);
        EXPECT_NE(processor->lastBlockMs.load(), 0u);

        processor->models().monitors.watchPerformance(true);
        for (int i = 0; i < 5; ++i)
            runTone(0.3f);
        // The test's blocks without stimuli may take less than the clock's microsecond.
        const double least = c.hearingTest ? 0.0 : 1.0e-6;
        EXPECT_GE(processor->engineBlockMs.load(), least);
        EXPECT_GE(processor->engineLoadPercent.load(), least);
        EXPECT_EQ(processor->engineLoadLatestPercent.load(), processor->engineLoadPercent.load());
        EXPECT_GE(processor->engineLoadAveragePercent.load(), least);
        EXPECT_GE(processor->glitchMonitor.lastProcessingTimeMs, least);

        processor->models().monitors.watchPerformance(false);
        clearFigures();
        runTone(0.3f);
        EXPECT_EQ(processor->engineBlockMs.load(), -1.0) << "the read-out went: the measuring stops";
    }
    processor->hearingTestActive.store(false);
}

TEST_F(ProcessorMetering, SelfTestMutesTheLiveOutputAndPublishesAResult)
{
    ASSERT_TRUE(processor->startSelfTest(4000.0f));
    EXPECT_FALSE(processor->startSelfTest(1000.0f));
    const bool before = processor->isSelfTestRunning();
    const auto out = runTone(0.5f);
    const bool after = processor->isSelfTestRunning();
    if (before && after)
    {
        EXPECT_EQ(out.getMagnitude(0, 512), 0.0f);
    }

    ASSERT_TRUE(waitFor([&] { return !processor->isSelfTestRunning(); }));
    auto& result = processor->getSelfTestResult();
    ASSERT_TRUE(result.resultReady.load());
    std::lock_guard<std::mutex> lock(result.mutex);
    EXPECT_EQ(result.overshootIndex, 48000);
    EXPECT_EQ(result.leftOutput.size(), 96000u);
    EXPECT_FALSE(processor->isSuspended());
}

TEST(ProcessorSelfTest, UnpreparedProcessorPublishesNothing)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ONYRLimiterAudioProcessor processor;
    ASSERT_TRUE(processor.startSelfTest(1000.0f));
    ASSERT_TRUE(waitFor([&] { return !processor.isSelfTestRunning(); }));
    EXPECT_FALSE(processor.getSelfTestResult().resultReady.load());
    EXPECT_FALSE(processor.isSuspended());
}
