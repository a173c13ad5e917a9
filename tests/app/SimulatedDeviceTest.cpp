// The simulated device's recording of what it plays and the measures the test driver's listen
// step takes of a recording (its level, its octave bands, how it stands against a track), and the
// device's pace (the driver's pace step sets it).

#include "app/standalone/HeardSound.h"
#include "app/standalone/SimulatedAudioIODeviceType.h"
#include "tests/support/CapturedLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
/** Plays a sine of one frequency at half of full scale on every output. */
class SineCallback : public juce::AudioIODeviceCallback
{
public:
    explicit SineCallback(double hz) : frequency(hz) {}

    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs,
                                          int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        for (int i = 0; i < numSamples; ++i, ++frame)
        {
            const auto value =
                (float) (0.5 * std::sin(juce::MathConstants<double>::twoPi * frequency * (double) frame / rate));
            for (int channel = 0; channel < numOutputs; ++channel)
                outputs[channel][i] = value;
        }
        blocks.fetch_add(1);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override { rate = device->getCurrentSampleRate(); }
    void audioDeviceStopped() override {}

    std::atomic<int> blocks{0};

private:
    double frequency, rate = 48000.0;
    juce::int64 frame = 0;
};

/** Holds its first block for holdMs, as a callback held up on a loaded machine would. */
class HeldCallback : public juce::AudioIODeviceCallback
{
public:
    explicit HeldCallback(int ms) : holdMs(ms) {}

    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const*, int, int,
                                          const juce::AudioIODeviceCallbackContext&) override
    {
        if (!entered.exchange(true))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            finished.store(true);
        }
        blocks.fetch_add(1);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
    void audioDeviceStopped() override { stopped.fetch_add(1); }

    const int holdMs;
    std::atomic<bool> entered{false}, finished{false};
    std::atomic<int> blocks{0}, stopped{0};
};

} // namespace

TEST(SimulatedDevice, AStopWaitsForABlockHeldPastItsPatienceAndSaysSo)
{
    SimulatedAudioIODevice device({});
    ASSERT_TRUE(device.open(0, 3, 48000.0, 512).isEmpty());
    HeldCallback held(SimulatedAudioIODevice::stopPatienceMs + 500);
    tessaly::test::CapturedLog log;
    device.start(&held);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!held.entered.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(held.entered.load());

    device.stop(); // the render thread is not killed in the middle of its block
    EXPECT_TRUE(held.finished.load());
    EXPECT_EQ(held.stopped.load(), 1);
    const int blocks = held.blocks.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(held.blocks.load(), blocks) << "nothing is rendered after the stop";
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines()[0], "thread \"Simulated audio device\" did not stop within 2000 ms; waiting for it to end");
}

TEST(SimulatedDevice, AFasterPaceCallsBackMoreOftenForTheSameTime)
{
    const auto blocksIn = [](double pace, int ms) {
        SimulatedAudioIODevice::setPace(pace);
        SimulatedAudioIODevice device({});
        EXPECT_TRUE(device.open(0, 3, 48000.0, 512).isEmpty());
        SineCallback sine(1000.0);
        device.start(&sine);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        device.stop();
        SimulatedAudioIODevice::setPace(1.0);
        return sine.blocks.load();
    };
    // 400 ms at 48 kHz in blocks of 512 is 37 blocks in real time.
    const int realTime = blocksIn(1.0, 400);
    const int paced = blocksIn(10.0, 400);
    EXPECT_LE(realTime, 45);
    EXPECT_GT(paced, 3 * 37) << realTime << " blocks at the listener's pace";
}

TEST(SimulatedDevice, RecordsWhatItPlaysSampleForSampleFromTheNextBlock)
{
    SimulatedAudioDeviceConfig config;
    config.clocked = false;
    SimulatedAudioIODevice device(config);
    ASSERT_TRUE(device.open(0, 3, 48000.0, 512).isEmpty());
    SineCallback sine(1000.0), reference(1000.0);
    device.start(&sine);
    ASSERT_TRUE(device.renderNextBlock());

    device.startRecording(1200);
    EXPECT_EQ(device.getRecordedFrames(), 0);
    for (int block = 0; block < 4; ++block)
        ASSERT_TRUE(device.renderNextBlock());
    EXPECT_EQ(device.getRecordedFrames(), 1200) << "no more than asked for";
    const auto kept = device.takeRecording();
    ASSERT_EQ(kept.getNumChannels(), 2);
    ASSERT_EQ(kept.getNumSamples(), 1200);

    // The same sine rendered apart, past the block played before the recording started.
    juce::AudioBuffer<float> expected(2, 512 + 1200);
    reference.audioDeviceAboutToStart(&device);
    reference.audioDeviceIOCallbackWithContext(nullptr, 0, expected.getArrayOfWritePointers(), 2, 512 + 1200, {});
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 1200; ++i)
            ASSERT_EQ(kept.getSample(c, i), expected.getSample(c, 512 + i)) << c << " " << i;

    // A new recording starts empty; one taken again hands over what it kept.
    device.startRecording(100);
    EXPECT_EQ(device.takeRecording().getNumSamples(), 0);
    device.stop();
}

TEST(HeardSoundTest, AStretchOfTheTrackAtAGainIsFoundWhereverItLiesAndOtherSoundIsNot)
{
    // A track of noise, 3 s at 44.1 kHz, two channels that differ.
    juce::Random random(7);
    juce::AudioBuffer<float> track(2, 132300);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < track.getNumSamples(); ++i)
            track.setSample(c, i, random.nextFloat() - 0.5f);
    const float gain = std::pow(10.0f, 0.05f * -12.0f);

    struct Case
    {
        const char* name;
        int start;   // where in the track the recording begins
        int silence; // frames of silence before it (a latency)
        bool played; // the track at the gain, or a sound of its own
    };
    for (const auto& c : {Case{"from the start, after a latency", 0, 30, true},
                          Case{"across the loop point", 100000, 0, true}, Case{"another sound", 5000, 0, false}})
    {
        SCOPED_TRACE(c.name);
        juce::AudioBuffer<float> heard(2, 70000);
        heard.clear();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = c.silence; i < heard.getNumSamples(); ++i)
                heard.setSample(ch, i,
                                c.played ? track.getSample(ch, (c.start + i - c.silence) % track.getNumSamples()) * gain
                                         : random.nextFloat() - 0.5f);
        const auto match = HeardSound::againstTrack(heard, track, gain);
        ASSERT_TRUE(match.compared);
        if (c.played)
        {
            EXPECT_EQ(match.differing, 0);
            EXPECT_NEAR(match.correlation, 1.0, 1.0e-9);
            EXPECT_NEAR(match.gainDb, -12.0, 1.0e-3);
            EXPECT_EQ(match.frame,
                      (c.start + heard.getNumSamples() - match.frames - c.silence) % track.getNumSamples());
        }
        else
        {
            EXPECT_LT(match.correlation, 0.1);
            EXPECT_EQ(match.differing, (juce::int64) match.frames * 2);
        }
    }

    // A sine at a band's centre reads as its RMS level in that band and far less two bands away.
    juce::AudioBuffer<float> tone(1, 44100);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample(0, i, 0.5f * (float) std::sin(juce::MathConstants<double>::twoPi * 1000.0 * i / 44100.0));
    const auto bands = HeardSound::octaveLevelsDb(tone, 44100.0);
    EXPECT_NEAR(bands[3], -9.03, 0.3) << "1 kHz";
    EXPECT_LT(bands[1], -9.03 - 20.0) << "250 Hz";
    EXPECT_NEAR(HeardSound::levelDb(tone), -9.03, 0.05);
}
