/*
 * Feeds AudioGlitchMonitor synthetic buffers and checks its dropout, clipping and overrun
 * detection, each seen as a counter plus a sticky flag, with glitchDetected as the common flag.
 * Timing cases either wrap a block in the begin, analyze and end calls or hand a duration to
 * recordProcessingTime, which keeps the limit checks independent of the clock. A dropout depends
 * on the preceding block, so the order of the analyze calls is part of those cases. A reset is
 * only requested; the next analysis or timing step carries it out.
 */
#include "processor/metering/AudioGlitchMonitor.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
// Each channel holds the same sine of 0.05 radians per sample, a period of about 126 samples. 512
// samples cover some four periods, so the peak is close to value and the RMS close to value /
// sqrt(2): 0.7 gives about 0.5.
juce::AudioBuffer<float> block(float value, int channels = 2, int samples = 512)
{
    juce::AudioBuffer<float> b(channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample(ch, i, value * std::sin(0.05f * (float) i));
    return b;
}

// A constant block has an RMS equal to the magnitude of its value, so the level of each test block
// can be read directly from the argument.
juce::AudioBuffer<float> constant(float value, int samples = 512)
{
    juce::AudioBuffer<float> b(2, samples);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill(b.getWritePointer(ch), value, samples);
    return b;
}

// Gives a start stamp in the past, so a long block can be simulated without sleeping; the elapsed
// time measured from it can only be longer than ms.
int64_t ticksAgo(double ms)
{
    return juce::Time::getHighResolutionTicks() - juce::Time::secondsToHighResolutionTicks(ms / 1000.0);
}
} // namespace

TEST(AudioGlitchMonitor, CleanAudioReportsNothing)
{
    AudioGlitchMonitor monitor;
    const auto music = block(0.7f);
    const auto quiet = block(0.002f);
    const auto second = block(0.5f, 2, 48000); // a one-second block: no scheduling hiccup overruns it
    for (int i = 0; i < 200; ++i)
    {
        monitor.beginProcessingTimeMeasurement();
        // Every third block falls from an RMS of about 0.5 to about 0.0014. That is quiet but not
        // silent, so these drops must not count as dropouts.
        monitor.analyzeOutputBuffer(i % 3 == 0 ? quiet : music);
        // The time is judged against the length of second, not of the block analysed: 98 % of 1000
        // ms leaves 980 ms.
        monitor.endProcessingTimeMeasurement(second, 48000.0);
    }
    // Blocks of exactly full scale are not clipping either.
    monitor.analyzeOutputBuffer(constant(1.0f));
    monitor.analyzeOutputBuffer(constant(-1.0f));
    EXPECT_FALSE(monitor.glitchDetected.load());
    EXPECT_FALSE(monitor.dropoutDetected.load());
    EXPECT_FALSE(monitor.clippingDetected.load());
    EXPECT_FALSE(monitor.overrunDetected.load());
    EXPECT_EQ(monitor.dropoutCount.load() + monitor.clippingCount.load() + monitor.overrunCount.load(), 0);
    // Shows that times really were recorded, so the missing overrun above is not just the result
    // of a timer that did nothing.
    EXPECT_GT(monitor.peakProcessingTimeMs, 0.0);
}

TEST(AudioGlitchMonitor, DropoutAfterSignalIsCountedOncePerTransition)
{
    AudioGlitchMonitor monitor;
    monitor.analyzeOutputBuffer(constant(0.0f)); // the very first block, silent: no dropout
    EXPECT_FALSE(monitor.dropoutDetected.load());

    monitor.analyzeOutputBuffer(constant(0.5f)); // RMS 0.5
    monitor.analyzeOutputBuffer(constant(0.0f));
    EXPECT_TRUE(monitor.dropoutDetected.load());
    EXPECT_TRUE(monitor.glitchDetected.load());
    EXPECT_EQ(monitor.dropoutCount.load(), 1);

    monitor.analyzeOutputBuffer(constant(0.0f)); // still silent: nothing more
    EXPECT_EQ(monitor.dropoutCount.load(), 1);

    monitor.analyzeOutputBuffer(constant(0.5f)); // back, then a second dropout; the flag stays
    monitor.analyzeOutputBuffer(constant(0.0f));
    EXPECT_EQ(monitor.dropoutCount.load(), 2);
    EXPECT_TRUE(monitor.dropoutDetected.load());
}

TEST(AudioGlitchMonitor, EmptyBufferFlagsNothingAndBlocksTheNextDropoutTest)
{
    AudioGlitchMonitor monitor;
    monitor.analyzeOutputBuffer(constant(0.5f));
    juce::AudioBuffer<float> empty(2, 0);
    // The empty block becomes the predecessor of the silent one. Without it, 0.5 followed by 0.0
    // would count as a dropout, as in the test before.
    monitor.analyzeOutputBuffer(empty);
    monitor.analyzeOutputBuffer(constant(0.0f));
    EXPECT_FALSE(monitor.dropoutDetected.load());
    // A block without samples lasts 0 ms, so any elapsed time would exceed 98 % of it; it must be
    // left out of the overrun check.
    monitor.endProcessingTimeMeasurement(empty, 48000.0);
    EXPECT_FALSE(monitor.overrunDetected.load());
}

TEST(AudioGlitchMonitor, ClippingIsCountedOncePerBlock)
{
    AudioGlitchMonitor monitor;
    auto b = block(0.5f);
    // One sample just over full scale and one far below negative full scale, in different
    // channels: both signs and both channels are covered, yet the block counts once.
    b.setSample(1, 100, 1.0001f);
    b.setSample(0, 300, -1.5f);
    monitor.analyzeOutputBuffer(b);
    EXPECT_TRUE(monitor.clippingDetected.load());
    EXPECT_TRUE(monitor.glitchDetected.load());
    EXPECT_EQ(monitor.clippingCount.load(), 1);
    monitor.analyzeOutputBuffer(block(0.5f));
    EXPECT_TRUE(monitor.clippingDetected.load()) << "sticky";
    EXPECT_EQ(monitor.clippingCount.load(), 1);
}

TEST(AudioGlitchMonitor, OverrunAtNinetyEightPercentOfTheBlock)
{
    // 512 samples at 48 kHz last 10.667 ms; the limit is 10.4533 ms.
    AudioGlitchMonitor monitor;
    monitor.recordProcessingTime(10.45, 512, 48000.0);
    EXPECT_FALSE(monitor.overrunDetected.load());
    monitor.recordProcessingTime(10.46, 512, 48000.0);
    EXPECT_TRUE(monitor.overrunDetected.load());
    EXPECT_EQ(monitor.overrunCount.load(), 1);
    EXPECT_NEAR(monitor.processingLoadPercent, 10.46 / (512.0 / 48.0) * 100.0, 1e-9);
    EXPECT_DOUBLE_EQ(monitor.peakProcessingTimeMs, 10.46);
    // The smoothing starts from zero and takes a tenth of each new time: 1.045 after the first
    // call, then 0.9405 + 1.046 = 1.9865.
    EXPECT_NEAR(monitor.smoothedProcessingTimeMs, (0.1 * 10.45) * 0.9 + 0.1 * 10.46, 1e-12);

    // The same through the real clock: a block that began 20 ms ago.
    AudioGlitchMonitor timed;
    const auto out = block(0.5f);
    timed.beginProcessingTimeMeasurement(ticksAgo(20.0));
    timed.analyzeOutputBuffer(out);
    timed.endProcessingTimeMeasurement(out, 48000.0);
    EXPECT_TRUE(timed.overrunDetected.load());
    EXPECT_TRUE(timed.glitchDetected.load());
    EXPECT_GE(timed.lastProcessingTimeMs, 20.0);
}

TEST(AudioGlitchMonitor, AudioThreadCallsDoNotAllocate)
{
    AudioGlitchMonitor monitor;
    const auto out = block(1.2f);
    // The scope opens after the monitor and the buffer exist, so their own allocations stay
    // outside the count. The 1.2 peak makes each pass take the clipping path too.
    tessaly::test::AllocationScope scope;
    for (int i = 0; i < 10; ++i)
    {
        monitor.beginProcessingTimeMeasurement();
        monitor.analyzeOutputBuffer(out);
        monitor.endProcessingTimeMeasurement(out, 44100.0);
    }
    EXPECT_EQ(scope.count(), 0u);
}

TEST(AudioGlitchMonitor, RequestedResetIsServedBeforeTheNextAnalysisAndKeepsCountsAndFlagsTogether)
{
    AudioGlitchMonitor monitor;
    monitor.analyzeOutputBuffer(constant(0.5f));
    monitor.analyzeOutputBuffer(constant(0.0f));      // dropout
    monitor.analyzeOutputBuffer(constant(1.5f));      // clipping
    monitor.recordProcessingTime(20.0, 512, 48000.0); // overrun
    ASSERT_TRUE(monitor.glitchDetected.load());

    monitor.requestReset();
    // Nothing changes on the requesting thread; readers see the request pending.
    EXPECT_TRUE(monitor.isResetPending());
    EXPECT_EQ(monitor.dropoutCount.load(), 1);

    // The next analysis clears first and then analyses its own block.
    monitor.analyzeOutputBuffer(constant(1.5f));
    EXPECT_FALSE(monitor.isResetPending());
    EXPECT_EQ(monitor.dropoutCount.load(), 0);
    EXPECT_FALSE(monitor.dropoutDetected.load());
    EXPECT_EQ(monitor.overrunCount.load(), 0);
    EXPECT_FALSE(monitor.overrunDetected.load());
    // One, not two: the clipping counted before the request is gone and only the block just
    // analysed remains.
    EXPECT_EQ(monitor.clippingCount.load(), 1);
    EXPECT_TRUE(monitor.clippingDetected.load());
    EXPECT_TRUE(monitor.glitchDetected.load());

    // A timing step serves a request as well.
    monitor.requestReset();
    // 0.1 ms is far below the limit of 10.4533 ms, so this step raises no flag of its own and the
    // cleared state stays visible.
    monitor.recordProcessingTime(0.1, 512, 48000.0);
    EXPECT_FALSE(monitor.glitchDetected.load());
    EXPECT_EQ(monitor.clippingCount.load(), 0);
}

TEST(AudioGlitchMonitor, ResetsRequestedWhileTheAudioThreadAnalysesNeverSplitACountFromItsFlag)
{
    AudioGlitchMonitor monitor;
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        const auto loud = constant(0.5f);
        const auto silent = constant(0.0f);
        const auto clipped = constant(1.5f);
        int i = 0;
        while (!stop.load())
        {
            // Each lap of three blocks holds one dropout, loud to silent, and one clipped block,
            // so flags and counts keep being raised while resets arrive.
            monitor.analyzeOutputBuffer((i % 3) == 0 ? loud : ((i % 3) == 1 ? silent : clipped));
            // Read on the audio thread right after its own analysis: the pair always agrees.
            if ((monitor.dropoutCount.load() > 0) != monitor.dropoutDetected.load())
                ADD_FAILURE() << "dropout count and flag disagree";
            ++i;
        }
    });
    for (int k = 0; k < 2000; ++k)
        monitor.requestReset();
    stop.store(true);
    // The thread uses monitor and stop by reference, so it must end before they leave scope;
    // destroying a joinable std::thread would also terminate the program.
    audio.join();
}
