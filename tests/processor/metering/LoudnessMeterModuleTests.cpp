#include "processor/metering/LoudnessMeterModule.h"
#include "tests/processor/metering/MeasurementRig.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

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

std::vector<float> toFloat(const std::vector<double>& x)
{
    return std::vector<float>(x.begin(), x.end());
}

void expectInitialReadings(const LoudnessMeterModule& m)
{
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(m.momentaryLoudness[i].load(), -60.0f);
        EXPECT_EQ(m.shortTermLoudness[i].load(), -60.0f);
        EXPECT_EQ(m.integratedLoudness[i].load(), -60.0f);
        EXPECT_EQ(m.loudnessRange[i].load(), 0.0f);
        EXPECT_EQ(m.truePeak[i].load(), -100.0f);
    }
}

/** Pushes a stereo signal in chunks, pacing itself so that the ring never overflows, and waits
    until the worker has measured every whole block. */
void pushPaced(LoudnessMeterModule& module, const std::vector<float>& left, const std::vector<float>& right, int chunk)
{
    const uint64_t startBlocks = module.blocksMeasured();
    const int total = (int) left.size();
    for (int start = 0; start < total; start += chunk)
    {
        const int n = std::min(chunk, total - start);
        ASSERT_TRUE(waitFor([&] { return module.pendingFloats() + 2 * n < LoudnessMeterModule::kRingSize - 1; }));
        module.pushSamples(left.data() + start, right.data() + start, n);
    }
    const uint64_t expected = startBlocks + (uint64_t) (total / 512);
    ASSERT_TRUE(waitFor([&] { return module.blocksMeasured() >= expected; }));
}
} // namespace

TEST(LoudnessMeterModule, RingAcceptsWholeBlocksOnly)
{
    LoudnessMeterModule module; // no worker: nothing drains the ring
    expectInitialReadings(module);
    const std::vector<float> big(48000, 0.25f);

    module.pushSamples(big.data(), big.data(), 0);
    EXPECT_EQ(module.pendingFloats(), 0);

    module.pushSamples(big.data(), big.data(), 48000);
    EXPECT_EQ(module.pendingFloats(), 0) << "48,000 frames can never fit";

    module.pushSamples(big.data(), big.data(), 47999);
    EXPECT_EQ(module.pendingFloats(), 2 * 47999);

    module.pushSamples(big.data(), big.data(), 1);
    EXPECT_EQ(module.pendingFloats(), 2 * 47999) << "a full ring drops the block whole";
}

TEST(LoudnessMeterModule, ReadingsChangeOnlyAfterAWholeBlock)
{
    LoudnessMeterModule module;
    ASSERT_TRUE(module.prepare(48000.0, 512));
    const auto tone = toFloat(tessaly::test::sine(1000.0, 48000.0, 512, 0.5));

    module.pushSamples(tone.data(), tone.data(), 511);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(module.blocksMeasured(), 0u);
    expectInitialReadings(module);

    module.pushSamples(tone.data() + 511, tone.data() + 511, 1);
    ASSERT_TRUE(waitFor([&] { return module.blocksMeasured() == 1; }));
    EXPECT_EQ(module.momentaryLoudness[0].load(), -100.0f);
    EXPECT_EQ(module.shortTermLoudness[1].load(), -100.0f);
    EXPECT_EQ(module.integratedLoudness[0].load(), -100.0f);
    EXPECT_EQ(module.loudnessRange[0].load(), 0.0f);
    EXPECT_NEAR(module.truePeak[0].load(), -6.02f, 0.05f);
    EXPECT_EQ(module.truePeak[0].load(), module.truePeak[1].load());
}

TEST(LoudnessMeterModule, SilenceReadsMinus100AndTruePeakMinusInfinity)
{
    LoudnessMeterModule module;
    ASSERT_TRUE(module.prepare(48000.0, 512));
    const std::vector<float> silence(48000, 0.0f);
    pushPaced(module, silence, silence, 4800);
    EXPECT_EQ(module.momentaryLoudness[0].load(), -100.0f);
    EXPECT_EQ(module.integratedLoudness[0].load(), -100.0f);
    EXPECT_EQ(module.truePeak[0].load(), -std::numeric_limits<float>::infinity());
}

TEST(LoudnessMeterModule, WorkerMeasuresLikeTheCoreAcrossRingWrapsAndMono)
{
    // Four seconds of stereo pass the 48,000-frame ring several times; the readings must equal
    // the measuring core run directly over the same blocks. A mono source pushed as the same
    // pointer twice is a stereo signal with identical channels.
    const double rate = 44100.0;
    const int frames = 4 * 44100;
    const auto left = tessaly::test::noise(frames, 21u, 0.4);
    const auto right = tessaly::test::noise(frames, 22u, 0.3);
    const int measured = frames / 512 * 512;

    auto expectMatch = [&](LoudnessMeterModule& module, const std::vector<double>& l, const std::vector<double>& r) {
        metering_test::MeasurementRig rig(rate);
        std::vector<double> lastPeaks;
        const std::vector<double> lm(l.begin(), l.begin() + measured), rm(r.begin(), r.begin() + measured);
        // The module measures float samples.
        std::vector<double> lf(lm.size()), rf(rm.size());
        for (std::size_t i = 0; i < lm.size(); ++i)
        {
            lf[i] = (double) (float) lm[i];
            rf[i] = (double) (float) rm[i];
        }
        double truePeak = 0.0;
        rig.feed(lf, rf, 512, [&](int fed) {
            LoudnessMeasurement::ColumnArray in, out;
            in.resize(512, 2);
            std::copy(lf.begin() + fed - 512, lf.begin() + fed, in.column(0));
            std::copy(rf.begin() + fed - 512, rf.begin() + fed, in.column(1));
            LoudnessMeasurement::computeTruePeak(rig.scratch(), in, out);
            truePeak = out.values[0];
        });
        const auto& m = rig.object();
        EXPECT_EQ(module.momentaryLoudness[0].load(), (float) m.momentaryValue);
        EXPECT_EQ(module.shortTermLoudness[0].load(), (float) m.shortTermValue);
        EXPECT_EQ(module.integratedLoudness[1].load(), (float) m.integratedValue);
        EXPECT_EQ(module.loudnessRange[1].load(), (float) m.rangeValue);
        EXPECT_EQ(module.truePeak[0].load(), (float) truePeak);
    };

    LoudnessMeterModule stereo;
    ASSERT_TRUE(stereo.prepare(rate, 512));
    pushPaced(stereo, toFloat(left), toFloat(right), 3001);
    expectMatch(stereo, left, right);

    LoudnessMeterModule mono;
    ASSERT_TRUE(mono.prepare(rate, 512));
    const auto leftF = toFloat(left);
    pushPaced(mono, leftF, leftF, 4410);
    expectMatch(mono, left, left);
}

TEST(LoudnessMeterModule, ResetRestartsWindowsButKeepsIntegratedHistory)
{
    LoudnessMeterModule module;
    ASSERT_TRUE(module.prepare(48000.0, 512));
    const auto tone = toFloat(tessaly::test::sine(1000.0, 48000.0, 48000, 0.1));
    pushPaced(module, tone, tone, 4800);
    const float integrated = module.integratedLoudness[0].load();
    ASSERT_NEAR(integrated, -20.0f, 0.2f);

    module.resetMeasurement();
    expectInitialReadings(module);

    // The next block: momentary restarts (-100 until 400 ms are measured), integrated goes on.
    const auto quiet = toFloat(tessaly::test::sine(1000.0, 48000.0, 1024, 0.01));
    pushPaced(module, quiet, quiet, 1024);
    EXPECT_EQ(module.momentaryLoudness[0].load(), -100.0f);
    EXPECT_NEAR(module.integratedLoudness[0].load(), integrated, 1e-3f);

    // release + prepare measures from scratch.
    module.release();
    ASSERT_TRUE(module.prepare(48000.0, 512));
    pushPaced(module, quiet, quiet, 1024);
    EXPECT_EQ(module.integratedLoudness[0].load(), -100.0f);
}

// A block the worker was measuring when a reset came stores its readings after the reset; the
// row of readings stays initial until the worker has served the reset, and follows the stored
// readings after that.
TEST(LoudnessMeterModule, ReadingsStayInitialUntilTheWorkerServesAReset)
{
    const auto storeMeasured = [](LoudnessMeterModule& m) {
        for (auto* pair : {&m.momentaryLoudness, &m.shortTermLoudness, &m.integratedLoudness, &m.loudnessRange})
            for (auto& value : *pair)
                value.store(-23.0f);
        m.truePeak[0].store(-4.0f);
        m.truePeak[1].store(-3.0f);
    };
    const std::vector<float> measured{-23.0f, -23.0f, -23.0f, -23.0f, -4.0f, -3.0f};
    const std::vector<float> initial{-60.0f, -60.0f, -60.0f, 0.0f, -100.0f, -100.0f};
    const auto row = [](const LoudnessMeterModule& m) {
        float values[LoudnessMeterModule::kReadings];
        m.currentReadings(values);
        return std::vector<float>(values, values + LoudnessMeterModule::kReadings);
    };

    LoudnessMeterModule unserved; // never prepared: no worker serves its reset
    storeMeasured(unserved);
    EXPECT_EQ(row(unserved), measured);
    unserved.resetMeasurement();
    EXPECT_EQ(row(unserved), initial);
    storeMeasured(unserved); // the block measured across the reset lands
    EXPECT_EQ(row(unserved), initial);

    LoudnessMeterModule served;
    ASSERT_TRUE(served.prepare(48000.0, 512));
    served.resetMeasurement();
    EXPECT_TRUE(waitFor([&] {
        storeMeasured(served);
        return row(served) == measured;
    }));
}

// The worker reads the rate when it serves a reset; preparing again changes the rate, so the
// worker is gone first. The test sees the served reset only through a relaxed load (the true
// peak of the block after it), which orders nothing: under the thread sanitizer a rate written
// before the worker was joined is reported as a race.
TEST(LoudnessMeterModule, PreparingAgainAfterTheWorkerServedAResetMeasuresAtTheNewRate)
{
    LoudnessMeterModule module;
    const auto block = toFloat(tessaly::test::sine(1000.0, 44100.0, 512, 0.5));
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE(module.prepare(44100.0, 512));
        module.resetMeasurement();
        module.pushSamples(block.data(), block.data(), 512);
        ASSERT_TRUE(waitFor([&] { return module.truePeak[0].load(std::memory_order_relaxed) > -10.0f; }));
        ASSERT_TRUE(module.prepare(48000.0, 256));
        EXPECT_EQ(module.getSampleRate(), 48000.0);
        EXPECT_EQ(module.getBlockSize(), 256);
    }
    const auto tone = toFloat(tessaly::test::sine(1000.0, 48000.0, 48000, 0.1));
    pushPaced(module, tone, tone, 4800);
    EXPECT_NEAR(module.integratedLoudness[0].load(), -20.0f, 0.2f);
}

TEST(LoudnessMeterModule, ReleaseThenDestroyAndDestroyUnprepared)
{
    {
        LoudnessMeterModule module;
        ASSERT_TRUE(module.prepare(48000.0, 256));
        EXPECT_TRUE(module.isRunning());
        module.release();
        EXPECT_FALSE(module.isRunning());
        module.release();
    }
    {
        LoudnessMeterModule neverPrepared;
    }
    SUCCEED();
}

TEST(LoudnessMeterModule, AudioThreadCallsDoNotAllocate)
{
    LoudnessMeterModule module;
    ASSERT_TRUE(module.prepare(48000.0, 512));
    const auto tone = toFloat(tessaly::test::sine(1000.0, 48000.0, 512, 0.5));
    {
        tessaly::test::AllocationScope scope;
        for (int i = 0; i < 20; ++i)
            module.pushSamples(tone.data(), tone.data(), 512);
        module.resetMeasurement();
        module.pushSamples(tone.data(), nullptr, 512);
        EXPECT_EQ(scope.count(), 0u);
    }
}
