// The player's read-ahead when its reading thread falls behind (a reading thread held back by the
// test: it is started only when the test lets it read), and the player at a device rate other
// than the file's, against the file resampled by an ideal interpolator.

#include "common/ThreadPriority.h"
#include "common/media/DemoTrack.h"
#include "processor/player/AudioPlayerProcessor.h"
#include "processor/player/PlayerReadAheadSource.h"
#include "processor/player/PlayerTransport.h"
#include "tests/player/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>

using namespace tessaly::test::player;

namespace
{
/** Frame f of every channel holds (f + 1) / 2^20: each frame tells where it came from. */
class CountingReader : public juce::AudioFormatReader
{
public:
    explicit CountingReader(juce::int64 frames) : juce::AudioFormatReader(nullptr, "counting")
    {
        sampleRate = 44100.0;
        bitsPerSample = 32;
        lengthInSamples = frames;
        numChannels = 2;
        usesFloatingPointData = true;
    }

    static float frameValue(juce::int64 frame) { return (float) (frame + 1) / (float) (1 << 20); }

    bool readSamples(int* const* dest, int numDestChannels, int startOffsetInDestBuffer, juce::int64 startSampleInFile,
                     int numSamples) override
    {
        for (int ch = 0; ch < numDestChannels; ++ch)
            if (dest[ch] != nullptr)
            {
                auto* out = reinterpret_cast<float*>(dest[ch]) + startOffsetInDestBuffer;
                for (int i = 0; i < numSamples; ++i)
                    out[i] = startSampleInFile + i < lengthInSamples ? frameValue(startSampleInFile + i) : 0.0f;
            }
        return true;
    }
};

constexpr int block = 512;

/** Waits until the source holds frames at its play position. */
bool waitForFrames(const PlayerReadAheadSource& source, juce::int64 frames)
{
    for (int i = 0; i < 15000 && source.getReadyFrames() < frames; ++i)
        juce::Thread::sleep(1);
    return source.getReadyFrames() >= frames;
}

juce::AudioBuffer<float> renderBlock(PlayerReadAheadSource& source)
{
    juce::AudioBuffer<float> out(2, block);
    out.clear();
    source.getNextAudioBlock(juce::AudioSourceChannelInfo(&out, 0, block));
    return out;
}
} // namespace

TEST(PlayerReadAhead, AReaderThatFallsBehindHoldsTheTrackInsteadOfSkippingIt)
{
    // The reading thread is not started yet: nothing is decoded until the test lets it run.
    juce::TimeSliceThread reading("held reading thread");
    PlayerReadAheadSource source(std::make_unique<CountingReader>(1 << 18), reading, 8192);
    source.prepareToPlay(block, 44100.0);
    source.setNextReadPosition(0);

    for (int i = 0; i < 4; ++i)
    {
        const auto out = renderBlock(source);
        EXPECT_EQ(out.getMagnitude(0, block), 0.0f) << "nothing is decoded yet: silence";
    }
    EXPECT_EQ(source.getNextReadPosition(), 0) << "the place in the track holds while nothing could be played";
    EXPECT_EQ(source.getHeldFrames(), 4 * block);

    reading.startThread();
    ASSERT_TRUE(waitForFrames(source, 4 * block));
    for (int b = 0; b < 4; ++b)
    {
        const auto out = renderBlock(source);
        for (int i = 0; i < block; ++i)
            ASSERT_EQ(out.getSample(1, i), CountingReader::frameValue(b * block + i))
                << "the track goes on from where it was held, frame " << b * block + i;
    }
    EXPECT_EQ(source.getNextReadPosition(), 4 * block);
    EXPECT_EQ(source.getHeldFrames(), 4 * block);
    source.releaseResources();
    reading.stopThread(2000);
}

TEST(PlayerReadAhead, APartlyReadBlockPlaysWhatIsThereAndHoldsTheRest)
{
    juce::TimeSliceThread reading("held reading thread");
    PlayerReadAheadSource source(std::make_unique<CountingReader>(1 << 18), reading, 8192);
    source.prepareToPlay(block, 44100.0);
    reading.startThread();
    ASSERT_TRUE(waitForFrames(source, PlayerReadAheadSource::chunkFrames));
    // Let the thread read no further: what it read is all the ring holds.
    source.releaseResources();
    const auto ready = source.getReadyFrames();
    ASSERT_GE(ready, PlayerReadAheadSource::chunkFrames);

    juce::int64 played = 0;
    while (played + block <= ready)
    {
        renderBlock(source);
        played += block;
    }
    const auto out = renderBlock(source);
    const int present = (int) (ready - played);
    for (int i = 0; i < present; ++i)
        ASSERT_EQ(out.getSample(0, i), CountingReader::frameValue(played + i)) << i;
    for (int i = present; i < block; ++i)
        ASSERT_EQ(out.getSample(0, i), 0.0f) << i;
    EXPECT_EQ(source.getNextReadPosition(), ready);
    EXPECT_EQ(source.getHeldFrames(), block - present);
    reading.stopThread(2000);
}

TEST(PlayerReadAhead, ASeekLandingWhileABlockPlaysIsNeverLost)
{
    // The audio thread plays block after block with no pause while the listener seeks back and
    // forth between two places far apart: after each seek the track goes on from its new place,
    // whatever moment of a block the seek met.
    juce::TimeSliceThread reading("reading thread");
    constexpr juce::int64 far = 1 << 21;
    PlayerReadAheadSource source(std::make_unique<CountingReader>(far * 2), reading, 8192);
    source.prepareToPlay(block, 44100.0);
    reading.startThread();

    std::atomic<bool> playing{true};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        juce::AudioBuffer<float> out(2, block);
        while (playing.load())
        {
            source.getNextAudioBlock(juce::AudioSourceChannelInfo(&out, 0, block));
            blocks.fetch_add(1);
        }
    });
    int lost = 0;
    for (int seek = 0; seek < 400; ++seek)
    {
        const bool forward = seek % 2 == 0;
        source.setNextReadPosition(forward ? far : 0);
        // Two blocks begun after the seek have ended.
        const int seen = blocks.load();
        while (blocks.load() < seen + 2)
            std::this_thread::yield();
        const auto at = source.getNextReadPosition();
        lost += forward ? (at < far ? 1 : 0) : (at >= far ? 1 : 0);
    }
    playing = false;
    audio.join();
    source.releaseResources();
    reading.stopThread(2000);
    EXPECT_EQ(lost, 0) << "seeks lost of 400";
}

namespace
{
/** The track at another rate through a windowed-sinc interpolator (64 zero crossings each side,
    a Blackman window, cut off at the lower Nyquist frequency): the reference a resampler that
    adds nothing and loses nothing below 20 kHz would match. */
juce::AudioBuffer<float> idealResample(const juce::AudioBuffer<float>& track, double from, double to, int frames)
{
    constexpr int half = 64;
    const double ratio = from / to;
    const double cutoff = std::min(1.0, to / from) * 0.97;
    juce::AudioBuffer<float> out(track.getNumChannels(), frames);
    for (int i = 0; i < frames; ++i)
    {
        const double t = i * ratio;
        const int centre = (int) std::floor(t);
        double sum[2] = {0.0, 0.0};
        for (int k = centre - half + 1; k <= centre + half; ++k)
        {
            if (k < 0 || k >= track.getNumSamples())
                continue;
            const double x = t - k;
            const double pix = juce::MathConstants<double>::pi * x * cutoff;
            const double sinc = std::abs(pix) < 1.0e-12 ? 1.0 : std::sin(pix) / pix;
            const double w = 0.42 + 0.5 * std::cos(juce::MathConstants<double>::pi * x / half)
                             + 0.08 * std::cos(2.0 * juce::MathConstants<double>::pi * x / half);
            for (int ch = 0; ch < 2; ++ch)
                sum[ch] += track.getSample(ch, k) * sinc * w * cutoff;
        }
        for (int ch = 0; ch < 2; ++ch)
            out.setSample(ch, i, (float) sum[ch]);
    }
    return out;
}

double bandLevelDb(const juce::AudioBuffer<float>& audio, int start, int count, double rate, double hz)
{
    double energy = 0.0;
    for (int ch = 0; ch < 2; ++ch)
    {
        juce::IIRFilter low, high;
        // One octave around hz: a high-pass at hz/sqrt2 and a low-pass at hz*sqrt2, both applied twice.
        juce::IIRFilter low2, high2;
        high.setCoefficients(juce::IIRCoefficients::makeHighPass(rate, hz / std::sqrt(2.0)));
        high2.setCoefficients(juce::IIRCoefficients::makeHighPass(rate, hz / std::sqrt(2.0)));
        low.setCoefficients(juce::IIRCoefficients::makeLowPass(rate, std::min(hz * std::sqrt(2.0), rate * 0.45)));
        low2.setCoefficients(juce::IIRCoefficients::makeLowPass(rate, std::min(hz * std::sqrt(2.0), rate * 0.45)));
        std::vector<float> x(audio.getReadPointer(ch), audio.getReadPointer(ch) + audio.getNumSamples());
        for (auto* f : {&high, &high2, &low, &low2})
            f->processSamples(x.data(), (int) x.size());
        for (int i = start; i < start + count; ++i)
            energy += (double) x[(size_t) i] * x[(size_t) i];
    }
    return 10.0 * std::log10(energy / (2.0 * count) + 1.0e-30);
}
} // namespace

TEST(PlayerReadAhead, TheDemonstrationTrackAt48kHzIsTheTrackResampled)
{
    AudioPlayerProcessor player(MacSecurityScopedBookmarks::getInstance());
    constexpr double deviceRate = 48000.0;
    player.prepareToPlay(deviceRate, block);
    const auto& wav = DemoTrack::wavFile();
    ASSERT_TRUE(
        player.loadStreamIntoTransport(std::make_unique<juce::MemoryInputStream>(wav.getData(), wav.getSize(), false)));
    player.setLooping(true);
    player.startPlaybackFromBeginning();

    constexpr int frames = 3 * 48000;
    juce::AudioBuffer<float> heard(2, frames);
    juce::AudioBuffer<float> out(2, block);
    juce::MidiBuffer midi;
    for (int done = 0; done < frames; done += block)
    {
        ASSERT_TRUE(waitForReadAhead(player, block));
        player.processBlock(out, midi);
        for (int ch = 0; ch < 2; ++ch)
            heard.copyFrom(ch, done, out, ch, 0, std::min(block, frames - done));
    }

    const auto track = DemoTrack::render();
    const auto reference = idealResample(track, DemoTrack::sampleRate, deviceRate, frames + 64);

    // The best fit over a few samples of lag (a resampler may delay by a sample or two).
    const int start = 24000, count = frames - start - 64;
    double bestCorrelation = -1.0, bestGainDb = 0.0;
    int bestLag = 0;
    for (int lag = -4; lag <= 4; ++lag)
    {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = start; i < start + count; ++i)
            {
                const double x = heard.getSample(ch, i), y = reference.getSample(ch, i - lag);
                xy += x * y;
                xx += x * x;
                yy += y * y;
            }
        const double c = xy / std::sqrt(xx * yy);
        if (c > bestCorrelation)
        {
            bestCorrelation = c;
            bestGainDb = 10.0 * std::log10(xx / yy);
            bestLag = lag;
        }
    }
    RecordProperty("correlation", juce::String(bestCorrelation, 6).toStdString());
    RecordProperty("gain_db", juce::String(bestGainDb, 3).toStdString());
    std::cout << "at 48 kHz against the track resampled: correlation " << bestCorrelation << " gain " << bestGainDb
              << " dB lag " << bestLag << std::endl;
    EXPECT_GT(bestCorrelation, 0.998);
    EXPECT_NEAR(bestGainDb, 0.0, 0.1);

    // Band for band: no comb (no band above the track's, none far below it), the bass and the
    // voice range within 0.1 dB; JUCE's resampler interpolates linearly, which costs the top
    // octaves a little (measured: -0.42 dB at 4 kHz, -1.33 dB at 8 kHz).
    juce::AudioBuffer<float> aligned(2, frames);
    aligned.clear();
    for (int ch = 0; ch < 2; ++ch)
        for (int i = std::max(0, bestLag); i < frames; ++i)
            aligned.setSample(ch, i, reference.getSample(ch, i - bestLag));
    for (const double hz : {125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0})
    {
        const double difference =
            bandLevelDb(heard, start, count, deviceRate, hz) - bandLevelDb(aligned, start, count, deviceRate, hz);
        std::cout << "  " << hz << " Hz: " << difference << " dB" << std::endl;
        RecordProperty("band_" + std::to_string((int) hz) + "_db", juce::String(difference, 3).toStdString());
        EXPECT_LT(difference, 0.1) << hz << " Hz";
        EXPECT_GT(difference, hz <= 2000.0 ? -0.1 : (hz <= 4000.0 ? -0.6 : -1.6)) << hz << " Hz";
    }
}

TEST(PlayerReadAhead, ATrackHeldByItsReaderStillPlaysToItsLastFrame)
{
    juce::TimeSliceThread reading("held reading thread");
    constexpr int length = 4 * block;
    PlayerTransport transport;
    transport.prepareToPlay(block, 44100.0);
    transport.setSource(
        std::make_unique<PlayerReadAheadSource>(std::make_unique<CountingReader>(length), reading, 8192), 44100.0);
    transport.start();

    juce::AudioBuffer<float> out(2, block);
    for (int i = 0; i < 3; ++i)
        transport.getNextAudioBlock(juce::AudioSourceChannelInfo(&out, 0, block));
    EXPECT_EQ(out.getMagnitude(0, block), 0.0f);
    EXPECT_EQ(transport.getNextReadPosition(), 0) << "the position waits with the track";
    EXPECT_EQ(transport.getHeldBlocks(), 3);
    EXPECT_TRUE(transport.isPlaying());

    reading.startThread();
    for (int i = 0; i < 15000 && transport.getReadyFrames() < length; ++i)
        juce::Thread::sleep(1);
    ASSERT_GE(transport.getReadyFrames(), length);
    for (int b = 0; b < 4; ++b)
    {
        ASSERT_TRUE(transport.isPlaying()) << "block " << b;
        transport.getNextAudioBlock(juce::AudioSourceChannelInfo(&out, 0, block));
        for (int i = 0; i < block; ++i)
            ASSERT_EQ(out.getSample(0, i), CountingReader::frameValue(b * block + i)) << b * block + i;
    }
    EXPECT_FALSE(transport.isPlaying()) << "it stops once the last frame was played";
    EXPECT_EQ(transport.getNextReadPosition(), length);
    transport.setSource(nullptr, 0.0);
    reading.stopThread(2000);
}

namespace
{
/** The counting reader on a reading thread that can be starved: while the test holds it, a read
    does not return, as on a core where busy programs leave the reading thread no time. */
class StarvableReader : public CountingReader
{
public:
    StarvableReader(juce::int64 frames, double rate, std::atomic<bool>& held) : CountingReader(frames), starved(held)
    {
        sampleRate = rate;
    }

    bool readSamples(int* const* dest, int numDestChannels, int startOffsetInDestBuffer, juce::int64 startSampleInFile,
                     int numSamples) override
    {
        while (starved.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return CountingReader::readSamples(dest, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                           numSamples);
    }

private:
    std::atomic<bool>& starved;
};
} // namespace

TEST(PlayerReadAhead, AReadingThreadStarvedForAFewHundredMillisecondsIsNeverHeard)
{
    // At each of the read-ahead sizes the player gives a file's rate, played in real time: the
    // reading thread gets no time for 300 ms, and what plays meanwhile is the track, frame for
    // frame, with nothing held.
    constexpr int starvedMs = 300, afterMs = 100;
    for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0})
    {
        SCOPED_TRACE(rate);
        std::atomic<bool> starved{false};
        juce::TimeSliceThread reading("starved reading thread");
        const int readAhead = AudioPlayerProcessor::readAheadSizeForRate(rate);
        PlayerReadAheadSource source(std::make_unique<StarvableReader>((juce::int64) rate * 10, rate, starved), reading,
                                     readAhead);
        // Whatever ends the case, the reading thread gets its time back before the source goes.
        struct Release
        {
            std::atomic<bool>& flag;
            ~Release() { flag = false; }
        } const release{starved};
        source.prepareToPlay(block, rate);
        reading.startThread();
        ASSERT_TRUE(waitForFrames(source, readAhead + PlayerReadAheadSource::blockHeadroom - block));

        starved = true;
        const auto start = std::chrono::steady_clock::now();
        const auto blockTime = std::chrono::duration<double>(block / rate);
        const int blocks = (int) std::ceil((starvedMs + afterMs) / 1000.0 * rate / block);
        for (int b = 0; b < blocks; ++b)
        {
            // Never ahead of the device's clock; a late test thread only plays less meanwhile.
            std::this_thread::sleep_until(start + b * blockTime);
            if (b * blockTime >= std::chrono::milliseconds(starvedMs))
                starved = false;
            const auto out = renderBlock(source);
            for (int i = 0; i < block; i += 7)
                ASSERT_EQ(out.getSample(0, i), CountingReader::frameValue((juce::int64) b * block + i))
                    << "block " << b << " of " << blocks;
        }
        starved = false;
        EXPECT_EQ(source.getHeldFrames(), 0) << "the read-ahead covers the starvation";
        source.releaseResources();
        reading.stopThread(2000);
    }
}

namespace
{
/** How often the thread has gone to sleep and been woken so far (its voluntary switches). */
long long voluntarySwitches(long tid)
{
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::stoll(line.substr(line.find(':') + 1));
    return -1;
}
} // namespace

TEST(PlayerReadAhead, AtRestItsReadingThreadSleepsAndPlayingAgainBringsItBackInTime)
{
    juce::TimeSliceThread reading("resting reader"); // a name Linux keeps whole
    PlayerReadAheadSource source(std::make_unique<CountingReader>((juce::int64) 44100 * 100), reading, 8192);
    source.prepareToPlay(block, 44100.0);
    reading.startThread();
    ASSERT_TRUE(waitForFrames(source, 8192 + PlayerReadAheadSource::blockHeadroom - block));
    long tid = 0;
    for (const auto& thread : ThreadPriority::threadsOfThisProcess())
        if (thread.name == "resting reader")
            tid = thread.tid;
    ASSERT_GT(tid, 0);

    // Nothing takes frames: after its looks have backed off, it wakes about twice a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const auto before = voluntarySwitches(tid);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto wakes = voluntarySwitches(tid) - before;
    EXPECT_LE(wakes, 12) << "the reading thread of a player at rest woke " << wakes << " times in 2 s";

    // Playing again (the transport wakes it as it starts), the track plays in real time, frame
    // for frame, with nothing held while the reading thread comes back to its pace.
    source.wake();
    const auto start = std::chrono::steady_clock::now();
    const auto blockTime = std::chrono::duration<double>(block / 44100.0);
    const int blocks = (int) std::ceil(1.5 * 44100.0 / block);
    for (int b = 0; b < blocks; ++b)
    {
        std::this_thread::sleep_until(start + b * blockTime);
        const auto out = renderBlock(source);
        for (int i = 0; i < block; i += 7)
            ASSERT_EQ(out.getSample(0, i), CountingReader::frameValue((juce::int64) b * block + i)) << "block " << b;
    }
    EXPECT_EQ(source.getHeldFrames(), 0);
    source.releaseResources();
    reading.stopThread(2000);
}
