// The player processor: real playback against the file's own samples, the read-ahead by rate,
// loads that replace or keep the loaded file, the render lock and the silence metrics, seeking,
// and a block function that allocates nothing after prepareToPlay.

#include "tests/common/TempHome.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tessaly::test::player;

namespace
{
class AudioPlayerProcessorTest : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
    // Built on a fake platform and shared by the players in a test. As a fixture member it
    // outlives each of them.
    MacSecurityScopedBookmarks bookmarks{std::make_shared<FakeBookmarkPlatform>()};
    // Its initialiser reads home.root, so home has to stay declared above it.
    juce::File folder = home.root.getChildFile("audio");

    juce::File tone(const juce::String& name, ToneFile shape = {}, const juce::String& kind = "wav")
    {
        return writeTone(folder.getChildFile(name), shape, kind);
    }

    /** Renders blocks of the given size until frames are collected, each block once the read-ahead
        holds it; counts allocations made by the block function. */
    static juce::AudioBuffer<float> render(AudioPlayerProcessor& player, int frames, int blockSize, size_t& allocations,
                                           double ratio = 1.0)
    {
        juce::AudioBuffer<float> out(2, frames);
        juce::AudioBuffer<float> block(2, blockSize);
        juce::MidiBuffer midi;
        // Whole blocks are rendered even when frames is not a multiple of the size, so the
        // transport can end up further on than the returned audio. For 20000 frames in blocks of
        // 480, 42 blocks run, which is 20160 frames.
        for (int done = 0; done < frames; done += blockSize)
        {
            // The wait is counted in frames of the file, so ratio is the file rate over the device
            // rate: 512 at a ratio of 2 waits for 1088, including the margin of 64. EXPECT is used
            // because ASSERT cannot return from a function that has a result.
            EXPECT_TRUE(waitForReadAhead(player, (juce::int64)(blockSize * ratio) + 64));
            {
                // The scope encloses the block function alone, so allocations made by the wait or
                // by the copy below are left out of the total.
                tessaly::test::AllocationScope scope;
                player.processBlock(block, midi);
                allocations += scope.count();
            }
            // The last block may be cut short: with 480 and 20000 frames it supplies 320.
            const int n = std::min(blockSize, frames - done);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom(ch, done, block, ch, 0, n);
        }
        return out;
    }
};
} // namespace

TEST_F(AudioPlayerProcessorTest, ReportsWhatAHostAsks)
{
    AudioPlayerProcessor player(bookmarks);
    EXPECT_EQ(player.getName(), "Audio Player");
    EXPECT_FALSE(player.acceptsMidi());
    EXPECT_FALSE(player.producesMidi());
    EXPECT_FALSE(player.isMidiEffect());
    EXPECT_FALSE(player.hasEditor());
    EXPECT_EQ(player.createEditor(), nullptr);
    EXPECT_EQ(player.getNumPrograms(), 1);
    EXPECT_EQ(player.getTailLengthSeconds(), 0.0);
    // There are no buses in either direction, although the tests below pass two-channel buffers
    // straight to processBlock.
    EXPECT_EQ(player.getBusCount(true), 0);
    EXPECT_EQ(player.getBusCount(false), 0);
    // The thread is already running after construction, before prepareToPlay or any load.
    EXPECT_TRUE(player.isReadAheadThreadRunning());
    EXPECT_FALSE(player.hasSource());
}

TEST_F(AudioPlayerProcessorTest, PlaysTheFileSampleForSampleAtEveryBlockSize)
{
    struct Case
    {
        const char* kind;
        // The block size announced to prepareToPlay, which the blocks that follow may exceed.
        int prepared;
        int rendered;
    };
    // The 256/8192 row passes blocks 32 times larger than announced, and these must still render
    // correctly without allocating. Size 1 puts the transport through 20000 separate calls.
    const Case cases[] = {
        {"wav", 1, 1},       {"wav", 7, 7},       {"wav", 64, 64},    {"wav", 512, 512},  {"wav", 1000, 1000},
        {"wav", 4096, 4096}, {"wav", 8192, 8192}, {"wav", 256, 8192}, {"flac", 512, 512}, {"ogg", 480, 480},
    };
    ToneFile shape;
    shape.frames = 20000;
    for (const auto& c : cases)
    {
        const auto file = tone(juce::String("tone.") + c.kind, shape, c.kind);
        // The reference is decoded from the written file and not taken from the generated tone, so
        // the lossy ogg case can be held to an exact match as well.
        const auto expected = readAll(file);
        AudioPlayerProcessor player(bookmarks);
        player.prepareToPlay(44100.0, c.prepared);
        ASSERT_TRUE(player.loadAudioFile(file)) << c.kind;
        player.startPlayback();
        size_t allocations = 0;
        // Keeps the comparison inside both the decoded audio and the requested length, should the
        // two differ.
        const int frames = std::min(expected.getNumSamples(), shape.frames);
        const auto out = render(player, frames, c.rendered, allocations);
        const auto what =
            juce::String(c.kind) + " prepared " + juce::String(c.prepared) + " blocks of " + juce::String(c.rendered);
        // A difference of exactly zero leaves no room for rate conversion, gain or a dropped
        // sample at a block boundary.
        EXPECT_EQ(largestDifference(out, expected, frames), 0.0f) << what;
        EXPECT_EQ(allocations, 0u) << what;
        EXPECT_EQ(player.getMetricsSnapshot().lockMisses, 0) << what;

        // Past the end the transport stops by itself.
        render(player, 2 * c.rendered + 16, c.rendered, allocations);
        // The extra 2 * rendered + 16 frames always need more than two further blocks. At 512 that
        // is 1040 frames, rendered as three blocks.
        EXPECT_FALSE(player.isTransportPlaying()) << what;
        EXPECT_EQ(allocations, 0u) << what;
    }
}

TEST_F(AudioPlayerProcessorTest, TheDoubleBlockRendersTheSameAudioWithoutAllocating)
{
    ToneFile shape;
    shape.frames = 6000;
    const auto file = tone("tone.wav", shape);
    const auto expected = readAll(file);
    AudioPlayerProcessor player(bookmarks);
    player.prepareToPlay(44100.0, 512);
    ASSERT_TRUE(player.loadAudioFile(file));
    player.startPlayback();

    juce::MidiBuffer midi;
    int done = 0;
    // The sizes change from call to call and 2000 exceeds the prepared 512, so any conversion
    // storage has to cope with a larger block without growing in the call.
    for (const int size : {512, 2000, 300})
    {
        juce::AudioBuffer<double> block(2, size);
        ASSERT_TRUE(waitForReadAhead(player, size + 64));
        // The scope lives until the end of the iteration, but its count is read straight after the
        // block, before the comparisons run.
        tessaly::test::AllocationScope scope;
        player.processBlock(block, midi);
        EXPECT_EQ(scope.count(), 0u) << "a double block of " << size;
        // A double holds every float value exactly, so casting back loses nothing and the samples
        // can be compared for equality.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < size; ++i)
                ASSERT_EQ((float) block.getSample(ch, i), expected.getSample(ch, done + i)) << size << " at " << i;
        // Each block continues where the last one ended: they start at 0, 512 and 2512, and the
        // last ends at 2812, well inside the 6000 frames.
        done += size;
    }
}

TEST_F(AudioPlayerProcessorTest, ReadAheadFollowsTheFileRate)
{
    struct Case
    {
        double rate;
        int readAhead;
    };
    // The size grows faster than the rate. 8192 frames at 48000 Hz is about 0.17 seconds, while
    // 131072 at 96000 and 262144 at 192000 are both about 1.37 seconds.
    const Case cases[] = {{44100.0, 8192}, {48000.0, 8192}, {96000.0, 131072}, {176400.0, 262144}, {192000.0, 262144}};
    // One player takes all the files in turn, so each load must replace the size and the metrics
    // left by the one before.
    AudioPlayerProcessor player(bookmarks);
    player.prepareToPlay(48000.0, 512);
    for (const auto& c : cases)
    {
        ToneFile shape;
        shape.rate = c.rate;
        // Far shorter than the smallest read-ahead, which shows that the size follows the rate and
        // not the length of the file.
        shape.frames = 2000;
        shape.channels = 1;
        shape.bits = 16;
        ASSERT_TRUE(player.loadAudioFile(tone("rate" + juce::String((int) c.rate) + ".wav", shape))) << c.rate;
        const auto m = player.getMetricsSnapshot();
        EXPECT_EQ(m.readAheadSize, c.readAhead) << c.rate;
        EXPECT_EQ(AudioPlayerProcessor::readAheadSizeForRate(c.rate), c.readAhead) << c.rate;
        EXPECT_EQ(m.fileSampleRate, c.rate);
        EXPECT_EQ(m.formatName, "WAV file");
        EXPECT_EQ(m.channelCount, 1);
        EXPECT_EQ(m.bitsPerSample, 16);
        EXPECT_TRUE(m.hasSource);
        // The length is in seconds of the file's own time, whatever the device rate: 2000 frames
        // at 96000 Hz last about 0.021 seconds although the device runs at 48000.
        EXPECT_NEAR(player.getLength(), 2000.0 / c.rate, 1.0e-4) << c.rate;
    }
}

TEST_F(AudioPlayerProcessorTest, AHigherRateFileIsConvertedToTheDeviceRate)
{
    ToneFile shape;
    shape.rate = 96000.0;
    shape.frames = 48000; // half a second
    const auto file = tone("hires.wav", shape);
    AudioPlayerProcessor player(bookmarks);
    player.prepareToPlay(48000.0, 512);
    ASSERT_TRUE(player.loadAudioFile(file));
    EXPECT_NEAR(player.getLength(), 0.5, 1.0e-3);
    player.startPlayback();
    size_t allocations = 0;
    // 45 blocks of 512 make 23040 device frames, or 0.48 of the file's 0.5 seconds, so the end is
    // not reached. Each device frame uses two file frames, hence the ratio of 2.
    const auto out = render(player, 23040, 512, allocations, 2.0);
    EXPECT_EQ(allocations, 0u);

    // The 441 Hz tone of the left channel at the device rate: its level and its crossings.
    double sumSquares = 0.0;
    int crossings = 0;
    // The first 1000 samples are left out of both measures, and the divisors below subtract the
    // same 1000. Changing one means changing all of them.
    for (int i = 1000; i < out.getNumSamples(); ++i)
    {
        sumSquares += out.getSample(0, i) * out.getSample(0, i);
        crossings += (out.getSample(0, i - 1) < 0.0f) != (out.getSample(0, i) < 0.0f) ? 1 : 0;
    }
    const double rms = std::sqrt(sumSquares / (out.getNumSamples() - 1000));
    // A sine with a peak of 0.5 has an RMS of about 0.354.
    EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 0.02);
    // A sine changes sign twice per cycle, so 22040 samples at 48000 Hz give about 405 crossings.
    // Played without conversion the tone would drop an octave and give about 202.
    EXPECT_NEAR(crossings, 2.0 * 441.0 * (out.getNumSamples() - 1000) / 48000.0, 3.0);
    EXPECT_NEAR(player.getPosition(), 23040.0 / 48000.0, 0.01);
}

TEST_F(AudioPlayerProcessorTest, LoadingWhilePlayingLeavesTheNewFileStoppedAtZero)
{
    ToneFile first;
    first.frames = 20000;
    ToneFile second;
    second.frames = 8000;
    second.rate = 48000.0;
    const auto a = tone("a.wav", first);
    const auto b = tone("b.wav", second);
    AudioPlayerProcessor player(bookmarks);
    player.prepareToPlay(44100.0, 512);
    ASSERT_TRUE(player.loadAudioFile(a));
    player.startPlayback();
    size_t allocations = 0;
    render(player, 4096, 512, allocations);
    // 4096 frames are about 0.093 seconds, so the first file has clearly moved on and the zero
    // expected after the second load is a real reset.
    ASSERT_GT(player.getPosition(), 0.05);

    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(player.loadAudioFile(b));
    // Stopping a playing transport never waits for a block that nobody renders.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
    EXPECT_FALSE(player.isTransportPlaying());
    EXPECT_EQ(player.getPosition(), 0.0);
    // The length must use the new file's rate: 8000 frames at 48000 Hz are 0.167 seconds, where
    // the device's 44100 would give 0.181.
    EXPECT_NEAR(player.getLength(), 8000.0 / 48000.0, 1.0e-4);
    EXPECT_EQ(player.getLoadedURL(), juce::URL(b));
    EXPECT_EQ(player.getMetricsSnapshot().fileSampleRate, 48000.0);

    // A stopped transport renders silence and keeps its position.
    juce::AudioBuffer<float> block(2, 512);
    juce::MidiBuffer midi;
    player.processBlock(block, midi);
    // A new AudioBuffer is not cleared when it is constructed, so the zeros have to be written by
    // processBlock.
    EXPECT_EQ(block.getMagnitude(0, 0, 512), 0.0f);
    EXPECT_EQ(player.getPosition(), 0.0);
}

TEST_F(AudioPlayerProcessorTest, AFailedLoadKeepsTheFilePositionAndMetrics)
{
    ToneFile shape;
    shape.frames = 20000;
    const auto good = tone("good.wav", shape);
    const auto text = folder.getChildFile("notes.wav");
    // The name ends in .wav but the content is plain text, so the refusal has to come from reading
    // the file and not from its extension.
    ASSERT_TRUE(text.replaceWithText("not audio at all"));
    AudioPlayerProcessor player(bookmarks);
    player.prepareToPlay(44100.0, 512);
    ASSERT_TRUE(player.loadAudioFile(good));
    player.setTrackInfo("Good", "Band");
    player.startPlayback();
    {
        // The lock is held by the same thread that renders. A SpinLock is not re-entrant, so a
        // processBlock that waited for it would spin forever; it has to try once and give up.
        const juce::SpinLock::ScopedLockType hold(player.getRenderLock());
        juce::AudioBuffer<float> block(2, 512);
        juce::MidiBuffer midi;
        player.processBlock(block, midi); // one counted miss
    }
    player.setPlaybackPosition(0.2);
    // Stopped before the snapshot is taken, so that a later change in position or counters can be
    // blamed on the failed loads.
    player.stopPlayback();
    const auto before = player.getMetricsSnapshot();
    const double position = player.getPosition();

    EXPECT_FALSE(player.loadAudioFile(text));
    EXPECT_FALSE(player.loadAudioFile(folder.getChildFile("missing.wav")));
    EXPECT_FALSE(player.loadAudioFile(folder));
    EXPECT_FALSE(player.loadURLIntoTransport(juce::URL(text)));
    EXPECT_FALSE(player.loadURLIntoTransport(juce::URL(folder.getChildFile("missing.flac"))));
    // A FIFO named like a track is refused at once, by either road.
    const auto fifo = folder.getChildFile("pipe.flac");
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // here does. A load that opened it first would hang instead of returning false.
    EXPECT_FALSE(player.loadAudioFile(fifo));
    EXPECT_FALSE(player.loadURLIntoTransport(juce::URL(fifo)));

    const auto after = player.getMetricsSnapshot();
    EXPECT_EQ(player.getLoadedURL(), juce::URL(good));
    EXPECT_EQ(player.getPosition(), position);
    EXPECT_NEAR(player.getPosition(), 0.2, 1.0e-4);
    // The fixed 1 shows that there was a count to lose. Comparing before with after alone would
    // also pass if both were zero.
    EXPECT_EQ(after.lockMisses, 1);
    EXPECT_EQ(after.lockMisses, before.lockMisses);
    EXPECT_EQ(after.silentBlocks, before.silentBlocks);
    EXPECT_EQ(after.fileSampleRate, before.fileSampleRate);
    EXPECT_EQ(after.readAheadSize, before.readAheadSize);
    EXPECT_EQ(player.getTrackTitle(), "Good");
}

TEST_F(AudioPlayerProcessorTest, AStreamLoadsLikeAFileButLeavesTheUrlToTheCaller)
{
    ToneFile shape;
    shape.frames = 5000;
    const auto flac = tone("stream.flac", shape, "flac");
    const auto expected = readAll(flac);
    AudioPlayerProcessor player(bookmarks);
    player.prepareToPlay(44100.0, 512);
    ASSERT_TRUE(player.loadURLIntoTransport(juce::URL(flac)));
    EXPECT_TRUE(player.getLoadedURL().isEmpty());
    EXPECT_EQ(player.getMetricsSnapshot().formatName, "FLAC file");
    player.startPlaybackFromBeginning();
    size_t allocations = 0;
    const auto out = render(player, 4096, 512, allocations);
    // 4096 frames are eight blocks and end before the file's 5000, so the comparison does not
    // touch the end of the stream.
    EXPECT_EQ(largestDifference(out, expected, 4096), 0.0f);
    // The false leaves the file's modification time out of the hash, and the source made from a
    // local URL has to agree with that choice.
    EXPECT_EQ(makeInputSource(juce::URL(flac))->hashCode(), juce::FileInputSource(flac, false).hashCode());
}

TEST_F(AudioPlayerProcessorTest, ABlockThatFindsTheRenderLockHeldIsSilentAndCounted)
{
    ToneFile shape;
    shape.frames = 40000;
    AudioPlayerProcessor player(bookmarks);
    player.prepareToPlay(44100.0, 512);
    ASSERT_TRUE(player.loadAudioFile(tone("lock.wav", shape)));
    juce::AudioBuffer<float> block(2, 512);
    juce::MidiBuffer midi;

    // Stopped: a miss is counted, but no silence while playing.
    {
        const juce::SpinLock::ScopedLockType hold(player.getRenderLock());
        player.processBlock(block, midi);
    }
    EXPECT_EQ(player.getMetricsSnapshot().lockMisses, 1);
    EXPECT_EQ(player.getMetricsSnapshot().silentBlocks, 0);

    player.startPlayback();
    // 600 covers the block of 512 with some to spare. Without the wait, an underrun could be
    // mistaken for the silence this test provokes on purpose.
    ASSERT_TRUE(waitForReadAhead(player, 600));
    player.processBlock(block, midi);
    ASSERT_GT(block.getMagnitude(0, 0, 512), 0.1f);
    {
        const juce::SpinLock::ScopedLockType hold(player.getRenderLock());
        // The block still holds the audible audio of the previous call. Doubling it makes sure
        // that the zeros checked next come from processBlock clearing the buffer.
        block.applyGain(2.0f);
        player.processBlock(block, midi);
        EXPECT_EQ(block.getMagnitude(0, 0, 512), 0.0f);
        auto m = player.getMetricsSnapshot();
        EXPECT_EQ(m.lockMisses, 2);
        // The earlier miss while stopped raised lockMisses alone; this one happens during playback
        // and so also counts as silence.
        EXPECT_EQ(m.silentBlocks, 1);
        EXPECT_EQ(m.gaps, 1);
        // One block of 512 frames at the device rate, about 11.6 milliseconds.
        EXPECT_NEAR(m.silentSeconds, 512.0 / 44100.0, 1.0e-9);
        player.processBlock(block, midi);
        m = player.getMetricsSnapshot();
        EXPECT_EQ(m.silentBlocks, 2);
        EXPECT_EQ(m.gaps, 1) << "a run of silent blocks is one gap";
        EXPECT_NEAR(m.silentSeconds, 1024.0 / 44100.0, 1.0e-9);
    }
    ASSERT_TRUE(waitForReadAhead(player, 600));
    player.processBlock(block, midi);
    EXPECT_GT(block.getMagnitude(0, 0, 512), 0.1f);
    // silentSeconds measures the current run and returns to zero with the first audible block,
    // while gaps is a running total and stays at 1.
    EXPECT_EQ(player.getMetricsSnapshot().silentSeconds, 0.0);
    EXPECT_EQ(player.getMetricsSnapshot().gaps, 1);
}

TEST_F(AudioPlayerProcessorTest, SilenceWhilePlayingCountsBlocksAndOneGap)
{
    ToneFile shape;
    shape.frames = 10000;
    // The silence fills exactly three blocks of 512, so no block mixes silence with tone and the
    // counts below are exact.
    shape.silentFrames = 3 * 512;
    AudioPlayerProcessor player(bookmarks);
    player.prepareToPlay(44100.0, 512);
    ASSERT_TRUE(player.loadAudioFile(tone("quiet.wav", shape)));
    juce::AudioBuffer<float> block(2, 512);
    juce::MidiBuffer midi;

    // Not playing: silent seconds and peak stay 0.
    for (int i = 0; i < 2; ++i)
    {
        player.processBlock(block, midi);
        EXPECT_EQ(player.getMetricsSnapshot().silentSeconds, 0.0);
        EXPECT_EQ(player.getMetricsSnapshot().peak, 0.0f);
    }

    player.startPlayback();
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(waitForReadAhead(player, 600));
        player.processBlock(block, midi);
    }
    auto m = player.getMetricsSnapshot();
    EXPECT_EQ(m.silentBlocks, 3);
    EXPECT_EQ(m.gaps, 1);
    // The three blocks add up to 1536 frames, about 0.035 seconds.
    EXPECT_NEAR(m.silentSeconds, 3 * 512 / 44100.0, 1.0e-9);
    EXPECT_EQ(m.peak, 0.0f);

    ASSERT_TRUE(waitForReadAhead(player, 600));
    // This fourth block starts at frame 1536, where the tone begins, and so ends the silent run.
    player.processBlock(block, midi);
    m = player.getMetricsSnapshot();
    EXPECT_EQ(m.silentSeconds, 0.0);
    EXPECT_GT(m.peak, AudioPlayerProcessor::silenceThreshold);
    // Audible audio ends the run but does not lower the total of silent blocks.
    EXPECT_EQ(m.silentBlocks, 3);
    EXPECT_GT(m.blockTimeMs, 0.0);
    EXPECT_GT(m.loadPercent, 0.0);
    EXPECT_EQ(m.preparedSampleRate, 44100.0);
    EXPECT_EQ(m.preparedBlockSize, 512);
    EXPECT_TRUE(m.transportPlaying);
}

TEST_F(AudioPlayerProcessorTest, PositionsFollowTheTransportRate)
{
    struct Case
    {
        double fileRate;
    };
    // The first file matches the device rate of 48000 and the second does not, so a mix-up of the
    // two rates shows in the second case.
    for (const auto c : {Case{48000.0}, Case{44100.0}})
    {
        ToneFile shape;
        shape.rate = c.fileRate;
        shape.frames = 4800;
        AudioPlayerProcessor player(bookmarks);
        // Nothing loaded: seeking and starting are harmless.
        player.setPlaybackPosition(3.0);
        player.startPlayback();
        player.setLooping(true);
        EXPECT_EQ(player.getPosition(), 0.0);

        player.prepareToPlay(48000.0, 512);
        ASSERT_TRUE(player.loadAudioFile(tone("seek.wav", shape)));
        // Far beyond the 4800 frames of the file, and yet the position is kept and not clamped to
        // the length.
        player.setPlaybackPosition(12.5);
        // Read positions are counted at the device rate: 12.5 * 48000 = 600000 for both files.
        // Counting at the file rate would give 551250 for the 44100 Hz file.
        EXPECT_EQ(player.getReadPositionSamples(), 600000) << c.fileRate;
        EXPECT_DOUBLE_EQ(player.getPosition(), 12.5) << c.fileRate;

        // A new device rate keeps the place in the file.
        player.setPlaybackPosition(0.05);
        player.prepareToPlay(96000.0, 256);
        // The same 0.05 seconds is sample 2400 at 48000 Hz but 4800 at 96000, so the stored
        // position has to be rescaled. The tolerance is one frame of the file.
        EXPECT_NEAR(player.getPosition(), 0.05, 1.0 / c.fileRate) << c.fileRate;
        // 4800 frames last 0.1 seconds at 48000 Hz and about 0.109 at 44100, and the new device
        // rate must not alter that.
        EXPECT_NEAR(player.getLength(), 0.1 * 48000.0 / c.fileRate, 1.0e-4) << c.fileRate;
    }
}

TEST_F(AudioPlayerProcessorTest, ALoopingSourcePlaysOnPastItsEnd)
{
    ToneFile shape;
    shape.frames = 3000;
    const auto file = tone("loop.wav", shape);
    const auto expected = readAll(file);
    AudioPlayerProcessor player(bookmarks);
    player.prepareToPlay(44100.0, 500);
    ASSERT_TRUE(player.loadAudioFile(file));
    player.setLooping(true);
    player.startPlayback();
    size_t allocations = 0;
    // 7500 frames are two and a half passes through the file, so the end is crossed twice.
    const auto out = render(player, 7500, 500, allocations);
    EXPECT_TRUE(player.isTransportPlaying());
    EXPECT_EQ(allocations, 0u);
    // A stride of 97 samples both sides of each wrap. Output frame 3007, for example, must equal
    // frame 7 of the file.
    for (int i = 0; i < 7500; i += 97)
        ASSERT_EQ(out.getSample(1, i), expected.getSample(1, i % 3000)) << i;
    // The position wraps with the loop. After 7500 frames it should be near frame 1500, about
    // 0.034 seconds, and not at 0.17.
    EXPECT_LT(player.getPosition(), 3000.0 / 44100.0);
}
