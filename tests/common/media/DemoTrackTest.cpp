// The demonstration track the program renders: long enough to listen to, in the form the player
// and the installed file take, with energy in the bass, the voice range and the treble (so that a
// hearing correction is heard on it), the same on every run, and joining its loop without a click.

#include "common/media/DemoTrack.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** Mean power of the left channel after a band filter (low pass, band pass or high pass), in dB
    relative to the unfiltered power. */
double bandShareDb(const juce::AudioBuffer<float>& audio, const juce::IIRCoefficients& a,
                   const juce::IIRCoefficients& b)
{
    juce::IIRFilter first, second;
    first.setCoefficients(a);
    second.setCoefficients(b);
    double total = 0.0, band = 0.0;
    const auto* x = audio.getReadPointer(0);
    for (int n = 0; n < audio.getNumSamples(); ++n)
    {
        const float y = second.processSingleSampleRaw(first.processSingleSampleRaw(x[n]));
        total += (double) x[n] * x[n];
        band += (double) y * y;
    }
    return 10.0 * std::log10(band / total);
}
} // namespace

TEST(DemoTrack, IsThirtyTwoSecondsOfStereoMusicAsTheWavReadersTakeIt)
{
    const auto& file = DemoTrack::wavFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(new juce::MemoryInputStream(file.getData(), file.getSize(), false), true));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->numChannels, 2u);
    EXPECT_EQ(reader->sampleRate, 44100.0);
    EXPECT_EQ(reader->bitsPerSample, 16u);
    EXPECT_GE((double) reader->lengthInSamples / reader->sampleRate, 30.0);
    EXPECT_EQ(&DemoTrack::wavFile(), &file) << "rendered once per process";
    EXPECT_EQ((juce::int64) file.getSize(), DemoTrack::wavFileSize()) << "the size an installed copy is checked by";

    juce::AudioBuffer<float> decoded(2, (int) reader->lengthInSamples);
    ASSERT_TRUE(reader->read(&decoded, 0, decoded.getNumSamples(), 0, true, true));
    const float peak = decoded.getMagnitude(0, decoded.getNumSamples());
    EXPECT_NEAR(20.0 * std::log10(peak), -3.0, 0.2) << "peak-normalised, never clipped";
    EXPECT_GT(decoded.getRMSLevel(0, 0, decoded.getNumSamples()), 0.05f) << "music, not near-silence";
    EXPECT_FALSE(std::equal(decoded.getReadPointer(0), decoded.getReadPointer(0) + decoded.getNumSamples(),
                            decoded.getReadPointer(1)))
        << "the two channels differ";
}

TEST(DemoTrack, CoversTheBassTheVoiceRangeAndTheTreble)
{
    const auto audio = DemoTrack::render();
    const double rate = DemoTrack::sampleRate;
    using C = juce::IIRCoefficients;
    struct Band
    {
        const char* name;
        C a, b;
    };
    const Band bands[] = {
        {"bass (below 150 Hz)", C::makeLowPass(rate, 150.0), C::makeLowPass(rate, 150.0)},
        {"voice range (300 Hz to 3 kHz)", C::makeHighPass(rate, 300.0), C::makeLowPass(rate, 3000.0)},
        {"treble (above 5 kHz)", C::makeHighPass(rate, 5000.0), C::makeHighPass(rate, 5000.0)},
    };
    for (const auto& band : bands)
    {
        const double share = bandShareDb(audio, band.a, band.b);
        EXPECT_GT(share, -30.0) << band.name << " holds " << share << " dB of the track's power";
    }
}

TEST(DemoTrack, TheSameSamplesOnEveryRunAndASilentJoin)
{
    const auto first = DemoTrack::render();
    const auto second = DemoTrack::render();
    ASSERT_EQ(first.getNumSamples(), second.getNumSamples());
    for (int ch = 0; ch < DemoTrack::numChannels; ++ch)
    {
        EXPECT_TRUE(std::equal(first.getReadPointer(ch), first.getReadPointer(ch) + first.getNumSamples(),
                               second.getReadPointer(ch)));
        EXPECT_EQ(first.getSample(ch, 0), 0.0f);
        EXPECT_NEAR(first.getSample(ch, first.getNumSamples() - 1), 0.0f, 1.0e-3f);
    }
}
