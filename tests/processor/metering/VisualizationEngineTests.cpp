#include "processor/metering/ONYRVisualizationEngine.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace ONYRVisualization;

namespace
{
template <typename Condition>
bool waitFor(Condition&& condition, int timeoutMs = 5000)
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

template <typename Feed>
void pushLevels(Feed& feed, int count, float in, float out, float gain)
{
    for (int i = 0; i < count; ++i)
        feed.push([&](auto& e) {
            e.inLeft = in;
            e.inRight = in;
            e.outLeft = out;
            e.outRight = out;
            e.gainLeft = gain;
            e.gainRight = gain;
        });
}

float db(float x)
{
    return 20.0f * std::log10(x);
}
} // namespace

TEST(VisualizationFrameRing, StalledReaderKeepsOneSlotFree)
{
    FrameRing ring;
    for (uint64_t i = 0; i < 8191; ++i)
        ASSERT_TRUE(ring.push(0.1f, 0.2f, i)) << "frame " << i;
    EXPECT_FALSE(ring.push(0.1f, 0.2f, 8191));
    EXPECT_EQ(ring.pending(0), 8191u);

    FrameRing::Frame frames[256];
    ASSERT_EQ(ring.read(0, frames, 256), 256);
    EXPECT_EQ(frames[0].sequence, 0u);
    EXPECT_EQ(frames[255].sequence, 255u);
    EXPECT_TRUE(ring.push(0.3f, 0.4f, 9000));
}

// The block form against frame-by-frame pushes from the same ring state: the same frames kept,
// the same dropped, the same positions, across the wrap and with one or two readers holding it.
TEST(VisualizationFrameRing, BlockPushKeepsAndDropsWhatFramePushesWould)
{
    struct Case
    {
        const char* name;
        int prefill;      // frames pushed one by one first
        int readByFirst;  // frames reader 0 then takes
        int readBySecond; // frames reader 1 takes (-1: reader 1 not in use)
        bool firstInUse;
        int count; // frames of the block
    };
    const Case cases[] = {
        {"empty ring", 0, 0, -1, true, 512},
        {"fills up part way", 8000, 0, -1, true, 512},
        {"already full", 8191, 0, -1, true, 10},
        {"already full, held by the second of two readers", 8191, 8191, 0, true, 600},
        {"full part way, held by the second of two readers", 8000, 8000, 0, true, 600},
        {"wraps past the end", 8000, 8000, -1, true, 512},
        {"the slower of two readers holds it", 6000, 6000, 1000, true, 4000},
        {"no reader in use, more than the capacity", 100, 0, -1, false, 9000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<float> left(static_cast<size_t>(c.count)), right(left.size());
        for (int i = 0; i < c.count; ++i)
        {
            left[static_cast<size_t>(i)] = 0.001f * static_cast<float>(i);
            right[static_cast<size_t>(i)] = -0.002f * static_cast<float>(i);
        }
        auto prepared = [&c] {
            auto ring = std::make_unique<FrameRing>();
            ring->setReaderInUse(0, c.firstInUse);
            if (c.readBySecond >= 0)
                ring->setReaderInUse(1, true);
            for (int i = 0; i < c.prefill; ++i)
                ring->push(0.5f, 0.5f, static_cast<uint64_t>(i));
            std::vector<FrameRing::Frame> scratch(FrameRing::kCapacity);
            ring->read(0, scratch.data(), c.readByFirst);
            if (c.readBySecond > 0)
                ring->read(1, scratch.data(), c.readBySecond);
            return ring;
        };
        auto byFrame = prepared();
        auto byBlock = prepared();
        const uint64_t first = 70000;
        int droppedByFrame = 0;
        for (int i = 0; i < c.count; ++i)
            if (!byFrame->push(left[static_cast<size_t>(i)], right[static_cast<size_t>(i)],
                               first + static_cast<uint64_t>(i)))
                ++droppedByFrame;
        EXPECT_EQ(byBlock->pushBlock(left.data(), right.data(), c.count, first), droppedByFrame);
        for (int reader = 0; reader < 2; ++reader)
        {
            ASSERT_EQ(byBlock->pending(reader), byFrame->pending(reader)) << "reader " << reader;
            std::vector<FrameRing::Frame> a(FrameRing::kCapacity), b(FrameRing::kCapacity);
            const int n = byFrame->read(reader, a.data(), static_cast<int>(FrameRing::kCapacity));
            ASSERT_EQ(byBlock->read(reader, b.data(), static_cast<int>(FrameRing::kCapacity)), n);
            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ(b[static_cast<size_t>(i)].sequence, a[static_cast<size_t>(i)].sequence) << "frame " << i;
                ASSERT_EQ(b[static_cast<size_t>(i)].left, a[static_cast<size_t>(i)].left) << "frame " << i;
                ASSERT_EQ(b[static_cast<size_t>(i)].right, a[static_cast<size_t>(i)].right) << "frame " << i;
            }
        }
    }
}

TEST(VisualizationEngine, DroppedFramesLeaveGapsInTheSequence)
{
    ONYRVisualizationEngine engine;
    engine.noteDisplayed();
    engine.startProcessing(48000.0, nullptr, nullptr);
    // A second reader that does not advance holds the ring full whatever the polar thread does.
    engine.ring().setReaderInUse(1, true);

    for (int i = 0; i < 8191 + 5; ++i)
        engine.pushAudioFrame(0.25f, -0.25f);
    EXPECT_EQ(engine.getOverflowCount(), 5u);
    EXPECT_EQ(engine.getSequenceCounter(), 8196u);

    std::vector<FrameRing::Frame> frames(8191);
    ASSERT_EQ(engine.ring().read(1, frames.data(), 8191), 8191);
    for (uint64_t i = 0; i < 8191; ++i)
        ASSERT_EQ(frames[i].sequence, i);
    ASSERT_TRUE(waitFor([&] { return engine.ring().pending(0) == 0; })); // the polar thread catches up
    engine.pushAudioFrame(0.5f, 0.5f);
    ASSERT_EQ(engine.ring().read(1, frames.data(), 1), 1);
    EXPECT_EQ(frames[0].sequence, 8196u) << "the gap covers exactly the five dropped frames";

    engine.setAcceptingFrames(false);
    engine.pushAudioFrame(0.5f, 0.5f);
    const float block[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    engine.pushAudioFrames(block, block, 4);
    EXPECT_EQ(engine.getSequenceCounter(), 8197u);
    EXPECT_EQ(engine.ring().pending(1), 0u);

    // The block form drops and counts as the frame form does.
    engine.setAcceptingFrames(true);
    ASSERT_TRUE(waitFor([&] { return engine.ring().pending(0) == 0; }));
    std::vector<float> many(8200, 0.125f);
    engine.pushAudioFrames(many.data(), many.data(), 8200);
    EXPECT_EQ(engine.getSequenceCounter(), 8197u + 8200u);
    EXPECT_EQ(engine.getOverflowCount(), 5u + 9u);
    ASSERT_EQ(engine.ring().read(1, frames.data(), 8191), 8191);
    EXPECT_EQ(frames[0].sequence, 8197u);
    EXPECT_EQ(frames[8190].sequence, 8197u + 8190u);
    engine.ring().setReaderInUse(1, false);
}

TEST(VisualizationEngine, PushBeforeStartStoresNothing)
{
    ONYRVisualizationEngine engine;
    engine.pushAudioFrame(0.5f, 0.5f);
    EXPECT_EQ(engine.getSequenceCounter(), 0u);
    EXPECT_EQ(engine.ring().pending(0), 0u);
    EXPECT_FALSE(engine.isRunning());
}

TEST(PolarProcessing, RmsAfterMoreThan1023FramesAndSilenceGivesZeros)
{
    FrameRing ring;
    VisualizationOutput output;
    PolarProcessingThread polar; // not started: passes are run directly
    polar.attach(&ring, &output, 48000.0);

    for (int i = 0; i < 1023; ++i)
        ring.push(0.5f, i % 2 == 0 ? 0.25f : -0.25f, (uint64_t) i);
    while (polar.processPending() > 0)
    {
    }
    EXPECT_TRUE(output.polar.updated.load());
    EXPECT_EQ(output.polar.rmsLeft.load(), 0.0f) << "1023 frames are not enough";
    EXPECT_FLOAT_EQ(output.polar.peakLeft.load(), 0.5f);
    EXPECT_FLOAT_EQ(output.polar.mid.load(), (0.5f + 0.25f) * 0.5f); // the last frame's

    ring.push(0.5f, 0.25f, 1023);
    polar.processPending();
    EXPECT_FLOAT_EQ(output.polar.rmsLeft.load(), 0.5f);
    EXPECT_FLOAT_EQ(output.polar.rmsRight.load(), 0.25f);
    EXPECT_FLOAT_EQ(output.polar.rmsMean.load(), 0.375f);

    ring.push(0.00005f, -0.00005f, 1024);
    polar.processPending();
    EXPECT_EQ(output.polar.mid.load(), 0.0f);
    EXPECT_EQ(output.polar.lastLeft.load(), 0.0f);
    EXPECT_EQ(output.polar.lastRight.load(), 0.0f);
    EXPECT_FLOAT_EQ(output.polar.peakLeft.load(), 0.5f * 0.999f) << "peaks decay per frame";
}

TEST(MeteringProcessing, LevelsRmsGainAndGlide)
{
    auto feed = std::make_unique<MeteringRing>();
    MeterArea area;
    MeteringProcessingThread meter(6, area);
    meter.attach(feed.get(), 1000.0); // 300-entry windows

    pushLevels(*feed, 300, 0.5f, 0.25f, 0.5f);
    EXPECT_EQ(meter.processPending(), 300);
    EXPECT_EQ(meter.windowLength(), 300);
    EXPECT_TRUE(area.updated.load());
    const float expected[12] = {db(0.5f),  db(0.5f),  db(0.5f),  db(0.5f),  db(0.25f),        db(0.25f),
                                db(0.25f), db(0.25f), -db(0.5f), -db(0.5f), db(0.5f + 1e-6f), db(0.5f + 1e-6f)};
    for (int m = 0; m < 12; ++m)
        EXPECT_NEAR(area.values[m].load(), expected[m], 1e-3f) << "meter " << m;

    // A lower input peak glides down over three passes, landing exactly on the new value.
    const float from = area.values[0].load();
    const float to = db(0.125f);
    std::vector<float> steps;
    for (int pass = 0; pass < 4; ++pass)
    {
        pushLevels(*feed, 1, 0.125f, 0.25f, 0.5f);
        meter.processPending();
        steps.push_back(area.values[0].load());
    }
    EXPECT_NEAR(steps[0], from + (to - from) / 3.0f, 1e-4f);
    EXPECT_NEAR(steps[1], from + 2.0f * (to - from) / 3.0f, 1e-4f);
    EXPECT_EQ(steps[2], to);
    EXPECT_EQ(steps[3], to);

    // A higher value is taken at once.
    pushLevels(*feed, 1, 0.9f, 0.25f, 0.5f);
    meter.processPending();
    EXPECT_NEAR(area.values[0].load(), db(0.9f), 1e-4f);

    // Zero and NaN samples read -100 dB peaks; a zero gain counts as 100 dB of reduction.
    MeterArea quietArea;
    MeteringProcessingThread quiet(7, quietArea);
    quiet.attach(feed.get(), 1000.0);
    pushLevels(*feed, 1, 0.0f, std::nanf(""), 0.0f);
    quiet.processPending();
    EXPECT_EQ(quietArea.values[0].load(), -100.0f);
    EXPECT_EQ(quietArea.values[4].load(), -100.0f);
    EXPECT_EQ(quietArea.values[8].load(), 100.0f);
}

TEST(MeteringProcessing, AttachingWithAnotherRateResizesTheWindow)
{
    auto feed = std::make_unique<MeteringRing>();
    MeterArea area;
    MeteringProcessingThread meter(6, area);
    meter.attach(feed.get(), 48000.0);
    pushLevels(*feed, 10, 0.5f, 0.5f, 1.0f);
    meter.processPending();
    EXPECT_EQ(meter.windowLength(), 14400);
    meter.attach(feed.get(), 44100.0);
    pushLevels(*feed, 10, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(meter.processPending(), 10) << "re-pointing starts at the feed's write index";
    EXPECT_EQ(meter.windowLength(), 13230);
}

TEST(WaveformProcessing, OnePointPerPassWithMaxima)
{
    auto feed = std::make_unique<WaveformRing>();
    WaveformHistory history;
    WaveformProcessingThread wave(3, history);
    wave.attach(feed.get());

    pushLevels(*feed, 5, 0.1f, 0.05f, 1.0f);
    pushLevels(*feed, 1, 0.4f, 0.2f, 1.0f);
    EXPECT_EQ(wave.processPending(), 6);
    EXPECT_EQ(history.writeIndex.load(), 1);
    EXPECT_EQ(history.updateCount.load(), 1u);
    EXPECT_NEAR(history.input[0].load(), db(0.4f), 1e-4f);
    EXPECT_NEAR(history.output[0].load(), db(0.2f), 1e-4f);
    EXPECT_EQ(history.gainReduction[0].load(), 0.0f) << "a gain of exactly 1 is outside (0, 1)";

    pushLevels(*feed, 3, 0.0f, 0.0f, 0.5f);
    wave.processPending();
    EXPECT_EQ(history.input[1].load(), -100.0f);
    EXPECT_NEAR(history.gainReduction[1].load(), db(0.5f), 1e-4f);

    EXPECT_EQ(wave.processPending(), 0) << "no entries, no point";
    EXPECT_EQ(history.writeIndex.load(), 2);
}

TEST(VisualizationEngine, ThreadsPublishFromTheirFeedsAndStopCleanly)
{
    auto meterFeed = std::make_unique<MeteringRing>();
    auto waveFeed = std::make_unique<WaveformRing>();
    ONYRVisualizationEngine engine;
    engine.noteDisplayed(); // a view shows the meters
    engine.startProcessing(48000.0, meterFeed.get(), waveFeed.get());
    ASSERT_TRUE(engine.isRunning());
    ASSERT_NE(engine.meteringThread(1), nullptr);
    EXPECT_EQ(engine.meteringThread(0)->getThreadName(), "MeteringProcessing");
    EXPECT_EQ(engine.waveformThread(1)->getThreadName(), "WaveformProcessing");
    EXPECT_EQ(engine.meteringThread(1)->readerIndex(), 7);
    EXPECT_EQ(engine.waveformThread(0)->readerIndex(), 3);

    for (int i = 0; i < 2048; ++i)
        engine.pushAudioFrame(0.5f, 0.5f);
    ASSERT_TRUE(waitFor([&] { return engine.output().polar.rmsLeft.load() > 0.49f; }));

    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // let the threads take their start positions
    pushLevels(*meterFeed, 480, 0.5f, 0.5f, 1.0f);
    pushLevels(*waveFeed, 480, 0.5f, 0.5f, 1.0f);
    ASSERT_TRUE(
        waitFor([&] { return engine.output().meters[0].updated.load() && engine.output().meters[1].updated.load(); }));
    ASSERT_TRUE(waitFor([&] { return engine.output().waveforms[1].updateCount.load() > 0; }));

    // A second prepare while running only re-points the feed readers and keeps the old rate.
    auto otherFeed = std::make_unique<MeteringRing>();
    engine.startProcessing(44100.0, otherFeed.get(), waveFeed.get());
    EXPECT_EQ(engine.getSampleRate(), 48000.0);
    EXPECT_TRUE(engine.isRunning());
    pushLevels(*otherFeed, 10, 0.9f, 0.9f, 1.0f);
    ASSERT_TRUE(waitFor([&] { return engine.output().meters[0].values[0].load() > -1.0f; }));
    EXPECT_EQ(engine.meteringThread(0)->attachedRate(), 48000.0);

    engine.stopProcessing();
    EXPECT_FALSE(engine.isRunning());
    EXPECT_FALSE(engine.output().polar.updated.load());
    engine.pushAudioFrame(0.5f, 0.5f);
    EXPECT_EQ(engine.ring().pending(0), 0u);
}

TEST(VisualizationEngine, PushAudioFrameDoesNotAllocate)
{
    ONYRVisualizationEngine engine;
    engine.noteDisplayed();
    engine.startProcessing(48000.0, nullptr, nullptr);
    tessaly::test::AllocationScope scope;
    for (int i = 0; i < 20000; ++i)
        engine.pushAudioFrame(0.1f, -0.1f);
    EXPECT_EQ(scope.count(), 0u);
}

TEST(VisualizationEngine, ThreadsMeasureOnlyWhileAViewLooks)
{
    auto meterFeed = std::make_unique<MeteringRing>();
    auto waveFeed = std::make_unique<WaveformRing>();
    ONYRVisualizationEngine engine;
    engine.startProcessing(48000.0, meterFeed.get(), waveFeed.get());
    const auto& output = engine.output();

    // Whether all five threads rest (or all are awake).
    const auto resting = [&engine](bool rests) {
        for (int i = 0; i < 2; ++i)
            if (engine.meteringThread(i)->isResting() != rests || engine.waveformThread(i)->isResting() != rests)
                return false;
        return engine.polarProcessingThread()->isResting() == rests;
    };

    // No view has looked: nothing is measured and the vectorscope takes no frames.
    EXPECT_FALSE(engine.isDisplayWanted());
    ASSERT_TRUE(waitFor([&] { return resting(true); })) << "the threads reach their rest";
    pushLevels(*meterFeed, 480, 0.5f, 0.5f, 1.0f);
    pushLevels(*waveFeed, 480, 0.5f, 0.5f, 1.0f);
    engine.pushAudioFrame(0.5f, 0.5f);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(output.meters[0].updated.load());
    EXPECT_EQ(output.waveforms[0].updateCount.load(), 0u);
    EXPECT_EQ(engine.ring().pending(0), 0u);
    EXPECT_EQ(engine.getSequenceCounter(), 0u);

    // A look wakes them; what came while they slept is not shown, what comes once they are awake
    // is. They wake when the system runs them, which a loaded machine may put off: meanwhile the
    // view goes on looking, as a view on screen does.
    engine.noteDisplayed();
    EXPECT_TRUE(engine.isDisplayWanted());
    const auto whileLooking = [&engine](auto condition) {
        return waitFor([&] {
            engine.noteDisplayed();
            return condition();
        });
    };
    ASSERT_TRUE(whileLooking([&] { return resting(false); })) << "the look woke them";
    EXPECT_FALSE(output.meters[0].updated.load()) << "the entries from before the look are skipped";
    pushLevels(*meterFeed, 480, 0.25f, 0.25f, 1.0f);
    pushLevels(*waveFeed, 480, 0.25f, 0.25f, 1.0f);
    for (int i = 0; i < 2048; ++i)
        engine.pushAudioFrame(0.5f, 0.5f);
    ASSERT_TRUE(whileLooking([&] { return output.meters[0].updated.load() && output.meters[1].updated.load(); }));
    EXPECT_NEAR(output.meters[0].values[0].load(), db(0.25f), 0.01f);
    ASSERT_TRUE(whileLooking([&] { return output.waveforms[1].updateCount.load() > 0; }));
    ASSERT_TRUE(whileLooking([&] { return output.polar.rmsLeft.load() > 0.49f; }));

    // Without further looks they rest again once the hold has passed.
    ASSERT_TRUE(waitFor([&] { return !engine.isDisplayWanted(); }, 2 * (int) DisplayDemand::holdMs));
    ASSERT_TRUE(waitFor([&] {
        const auto before = engine.getSequenceCounter();
        engine.pushAudioFrame(0.1f, 0.1f);
        return engine.getSequenceCounter() == before;
    })) << "the vectorscope takes no frames again";
    engine.stopProcessing();
}
