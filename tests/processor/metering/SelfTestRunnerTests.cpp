#include "processor/metering/SelfTestRunner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <numbers>
#include <vector>

namespace
{
/** Stand-in for the in-processor limiter chain: records what the test does to it and runs a
    chosen per-block process over the work buffer. */
class StandInChain : public SelfTestChain
{
public:
    double rate = 48000.0;
    int blockSize = 512;
    bool prepared = true;
    std::function<void(juce::AudioBuffer<float>&)> process = [](juce::AudioBuffer<float>&) {};

    std::vector<std::string> events;
    std::vector<float> input; // left channel as the chain received it
    std::atomic<int> blocks{0};

    double selfTestSampleRate() const override { return rate; }
    int selfTestBlockSize() const override { return blockSize; }
    bool selfTestChainPrepared() const override { return prepared; }
    void setLiveProcessingSuspended(bool suspended) override { events.push_back(suspended ? "suspend" : "resume"); }
    void beginSelfTestRender() override { events.push_back("snapshot"); }
    void renderSelfTestBlock(juce::AudioBuffer<float>& b) override
    {
        if (blocks++ == 0)
            events.push_back("render");
        input.insert(input.end(), b.getReadPointer(0), b.getReadPointer(0) + b.getNumSamples());
        process(b);
    }
};

SelfTestResult& runToEnd(SelfTestRunner& runner, StandInChain& chain, float frequency)
{
    EXPECT_TRUE(runner.startSelfTest(frequency, chain));
    runner.waitForCompletion();
    EXPECT_FALSE(runner.isRunning());
    return runner.result();
}
} // namespace

TEST(SelfTestRunner, PassThroughChainAt48k)
{
    StandInChain chain;
    SelfTestRunner runner;
    auto& r = runToEnd(runner, chain, 4000.0f);
    ASSERT_TRUE(r.resultReady.load());
    std::lock_guard<std::mutex> lock(r.mutex);
    EXPECT_EQ(r.leftOutput.size(), 96000u);
    EXPECT_EQ(r.rightOutput.size(), 96000u);
    EXPECT_EQ(r.overshootIndex, 48000);
    EXPECT_FLOAT_EQ(r.peakLeft, 1.2f);
    EXPECT_EQ(r.peakIndexLeft, 48000);
    EXPECT_EQ(r.peakIndexRight, 48000);
    EXPECT_EQ(r.sampleRate, 48000.0);
    EXPECT_EQ(r.durationSeconds, 2.0f);
    // The 144-sample envelope carries the overshoot for 144 samples (+0.13 dB); the 240-sample
    // settle run then completes at 48000 + 144 + 239, and the view ends 480 samples later.
    EXPECT_EQ(r.viewEnd, 48000 + 144 + 239 + 480);
    EXPECT_EQ(r.viewStart, 48000 - 480); // the lead-in of 189 samples is raised to 10 ms
    EXPECT_EQ(chain.events, (std::vector<std::string>{"suspend", "snapshot", "render", "resume"}));
    EXPECT_EQ(chain.blocks.load(), (96000 + 511) / 512);
}

TEST(SelfTestRunner, AnalysisWindowsAt48k)
{
    int o = 0;
    const auto x = SelfTestRunner::makeTestSignal(48000.0, 4000.0f, o);
    ASSERT_EQ(x.size(), 96000u);
    ASSERT_EQ(o, 48000);
    // Steady window 45600..47999 of a 0.8 sine: RMS 0.8 / sqrt(2).
    const auto a = SelfTestRunner::analyse(x, x, 48000.0, o);
    EXPECT_NEAR(a.steadyLevelDb, 20.0 * std::log10(0.8 / std::sqrt(2.0)), 1e-3);

    // A limiter that never returns within 0.1 dB: the view ends 0.2 s after the overshoot.
    auto ducked = x;
    for (std::size_t i = 48000; i < ducked.size(); ++i)
        ducked[i] *= 0.5f;
    const auto never = SelfTestRunner::analyse(ducked, ducked, 48000.0, o);
    EXPECT_EQ(never.viewEnd, 48000 + 9600);
    EXPECT_EQ(never.viewStart, 48000 - 2107); // nearest(9600 x 0.18 / 0.82)
}

TEST(SelfTestRunner, NonFiniteOutputIsZeroedAndFrequencyIsClamped)
{
    StandInChain chain;
    chain.rate = 44100.0;
    chain.blockSize = 0; // rendered in blocks of 512
    chain.process = [](juce::AudioBuffer<float>& b) {
        b.setSample(0, 0, std::numeric_limits<float>::quiet_NaN());
        b.setSample(1, 1, std::numeric_limits<float>::infinity());
    };
    SelfTestRunner runner;
    auto& r = runToEnd(runner, chain, 5.0f);
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        ASSERT_EQ(r.leftOutput.size(), 88200u);
        EXPECT_EQ(r.leftOutput[512], 0.0f);
        EXPECT_EQ(r.rightOutput[513], 0.0f);
        EXPECT_EQ(r.overshootIndex, 44100);
    }
    EXPECT_EQ(chain.blocks.load(), (88200 + 511) / 512);
    // 5 Hz was raised to 20 Hz.
    ASSERT_EQ(chain.input.size(), 88200u);
    const int i = 1000;
    EXPECT_NEAR(chain.input[(std::size_t) i], 0.8 * std::sin(2.0 * std::numbers::pi * 20.0 * i / 44100.0), 1e-6);

    StandInChain high;
    SelfTestRunner second;
    runToEnd(second, high, 30000.0f);
    EXPECT_NEAR(high.input[7], 0.8 * std::sin(2.0 * std::numbers::pi * 20000.0 * 7 / 48000.0), 1e-6);
}

TEST(SelfTestRunner, UnpreparedChainEndsWithoutResultOrSuspension)
{
    for (const bool zeroRate : {true, false})
    {
        StandInChain chain;
        if (zeroRate)
            chain.rate = 0.0;
        else
            chain.prepared = false;
        SelfTestRunner runner;
        EXPECT_TRUE(runner.startSelfTest(1000.0f, chain));
        runner.waitForCompletion();
        EXPECT_FALSE(runner.isRunning());
        EXPECT_FALSE(runner.result().resultReady.load());
        EXPECT_TRUE(chain.events.empty());
    }
}

TEST(SelfTestRunner, OnlyOneTestRunsAtATime)
{
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    StandInChain chain;
    chain.process = [&](juce::AudioBuffer<float>&) {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return release; });
    };
    SelfTestRunner runner;
    ASSERT_TRUE(runner.startSelfTest(1000.0f, chain));
    EXPECT_TRUE(runner.isRunning());
    EXPECT_FALSE(runner.startSelfTest(2000.0f, chain));
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    runner.waitForCompletion();
    EXPECT_EQ(chain.blocks.load(), (96000 + 511) / 512) << "one test's blocks only";

    // Once it has ended a new test may start and replaces the result.
    EXPECT_TRUE(runner.startSelfTest(1000.0f, chain));
    runner.waitForCompletion();
    EXPECT_EQ(chain.blocks.load(), 2 * ((96000 + 511) / 512));
}
