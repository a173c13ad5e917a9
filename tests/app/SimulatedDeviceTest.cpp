// The simulated device's measures of what it plays (the test driver's listen step reads them) and
// its pace (the driver's pace step sets it).

#include "app/standalone/SimulatedAudioIODeviceType.h"

#include <gtest/gtest.h>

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

double levelDb(double sumOfSquares, juce::int64 samples)
{
    return juce::Decibels::gainToDecibels(std::sqrt(sumOfSquares / (double) samples), -200.0);
}
} // namespace

TEST(SimulatedDevice, MetersEachOctaveBandOfWhatItPlays)
{
    // A tone at each band's centre: full level (-9 dB, a sine of half scale) in its own band,
    // far less two octaves away.
    for (size_t band = 0; band < SimulatedAudioIODevice::meteredBands.size(); ++band)
    {
        const double hz = SimulatedAudioIODevice::meteredBands[band];
        SCOPED_TRACE(hz);
        SimulatedAudioDeviceConfig config;
        config.clocked = false;
        SimulatedAudioIODevice device(config);
        ASSERT_TRUE(device.open(0, 3, 48000.0, 512).isEmpty());
        SineCallback sine(hz);
        device.start(&sine);
        for (int block = 0; block < 200; ++block)
            ASSERT_TRUE(device.renderNextBlock());
        const auto tally = device.getOutputTally();
        ASSERT_EQ(tally.samples, 200 * 512 * 2);
        EXPECT_NEAR(levelDb(tally.sumOfSquares, tally.samples), -9.03, 0.05);
        EXPECT_NEAR(levelDb(tally.bandSumsOfSquares[band], tally.samples), -9.03, 0.5);
        for (size_t other = 0; other < SimulatedAudioIODevice::meteredBands.size(); ++other)
        {
            if (other + 2 <= band || other >= band + 2)
            {
                EXPECT_LT(levelDb(tally.bandSumsOfSquares[other], tally.samples), -9.03 - 10.0)
                    << SimulatedAudioIODevice::meteredBands[other] << " Hz";
            }
        }
        device.stop();
    }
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
