// The first personal sound, offline, through the real processor: on a fresh home the factory
// presets are installed, a completed hearing test is stored, the local generator makes the
// personal preset from it, the full-preset loader puts it into the processor, the hearing
// correction takes the test's profile, and the A/B switch ("bypass") changes what is rendered.

#include "services/hearing/drive/LocalVeziRozozaGenerator.h"
#include "services/presets/FactoryPresets.h"
#include "services/presets/PresetService.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProfileBlobUtils.h"
#include "tests/hearing/derivation/CompletedTest.h"
#include "tests/hearing/derivation/DerivationTestSupport.h"
#include "tests/hearing/derivation/PersonalSoundFixture.h"

#include <cmath>

using namespace derivationtest;

namespace
{
using personalsound::kBlock;
using personalsound::kRate;
constexpr double kLowHz = 250.0, kHighHz = 6000.0;

/** Amplitude of one frequency in a channel, by correlation over whole cycles' worth of samples. */
double amplitudeAt(const std::vector<float>& x, double hz)
{
    double re = 0.0, im = 0.0;
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * hz * (double) n / kRate;
        re += x[n] * std::cos(w);
        im += x[n] * std::sin(w);
    }
    return 2.0 * std::sqrt(re * re + im * im) / (double) x.size();
}

class PersonalSound : public personalsound::Fixture
{
protected:
    int64_t sampleClock = 0;

    /** Renders blocks of two quiet tones (-30 dBFS each, both channels) and returns the left
        output of the last `keep` samples. */
    std::vector<float> render(int blocks, int keep)
    {
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < kBlock; ++i)
            {
                const double t = (double) (sampleClock + i) / kRate;
                const auto v = (float) (0.0316
                                        * (std::sin(2.0 * juce::MathConstants<double>::pi * kLowHz * t)
                                           + std::sin(2.0 * juce::MathConstants<double>::pi * kHighHz * t)));
                buffer.setSample(0, i, v);
                buffer.setSample(1, i, v);
            }
            sampleClock += kBlock;
            processor->processBlock(buffer, midi);
            if ((blocks - b) * kBlock <= keep)
                out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
        }
        return out;
    }

    /** High tone against low tone in the output, in dB. */
    double tilt(const std::vector<float>& out)
    {
        return 20.0 * std::log10(amplitudeAt(out, kHighHz) / amplitudeAt(out, kLowHz));
    }

    struct Heard
    {
        double personalTilt = 0.0, originalTilt = 0.0, difference = 0.0;
    };

    /** Makes the personal preset from the stored test, loads it and compares both sides. */
    Heard personalise(const juce::File& test)
    {
        const auto made = LocalVeziRozozaGenerator::generate(test);
        EXPECT_TRUE(made.success) << made.errorMessage;
        const auto file = juce::File(made.presetPath);
        render(8, 0); // whatever the processor held before is designed and installed first
        waitForCorrection(0, 5);
        const auto before = processor->getConvolutionProcessor()->submittedGeneration();
        const auto loaded = PresetService::loadQuozFullPreset(
            file, processor->getMainTree(), processor->getConvolutionTree(), *processor, processor->getCrossfeedTree());
        EXPECT_TRUE(loaded.success) << loaded.errorMessage;

        // The correction holds the test's profile, point for point.
        std::vector<float> f, l, r;
        const auto preset = PresetService::parsePresetFile(file);
        EXPECT_TRUE(ProfileBlobUtils::decode(preset->getChildByName("EQ_PARAMS")->getStringAttribute("profile0_blob"),
                                             f, l, r));
        const auto& snapshot = processor->getConvolutionProcessor()->getManager()->snapshot;
        EXPECT_EQ(snapshot.profileCount[0].load(), (int) f.size());
        for (size_t i = 0; i < f.size() && i < 8; ++i)
        {
            EXPECT_FLOAT_EQ(snapshot.profileFrequencies[0][i].load(), f[i]);
            EXPECT_FLOAT_EQ(snapshot.profileLeftDb[0][i].load(), l[i]);
        }

        EXPECT_TRUE(waitForCorrection(before));
        Heard heard;
        setBypass(0.0f); // PERSONAL
        const auto personal = render(60, 16 * kBlock);
        setBypass(1.0f); // ORIGINAL
        const auto original = render(60, 16 * kBlock);
        setBypass(0.0f);
        heard.personalTilt = tilt(personal);
        heard.originalTilt = tilt(original);
        double energy = 0.0, diff = 0.0;
        for (size_t i = 0; i < original.size(); ++i)
        {
            energy += (double) original[i] * original[i];
            diff += ((double) personal[i] - original[i]) * ((double) personal[i] - original[i]);
        }
        heard.difference = 10.0 * std::log10(diff / energy);
        return heard;
    }
};
} // namespace

TEST_F(PersonalSound, AStoredTestBecomesAPersonalCorrectionThatTheSwitchTurnsOnAndOff)
{
    ASSERT_TRUE(FactoryPresets::installMissing().ok());
    processor->prepareToPlay(kRate, kBlock);

    // A loss rising towards the treble: 0 dB up to 1 kHz, 40 dB from 4 kHz on.
    const auto sloping = storeCompletedTest(
        "sloping.json", [](double hz) { return std::clamp(20.0 * std::log2(hz / 1000.0), 0.0, 40.0); });
    const auto heard = personalise(sloping);

    EXPECT_NEAR(heard.originalTilt, 0.0, 0.5) << "ORIGINAL passes the two tones as they came";
    EXPECT_GT(heard.personalTilt, heard.originalTilt + 6.0) << "PERSONAL lifts the treble the test found lost";
    EXPECT_GT(heard.difference, -20.0) << "the switch changes what is heard";
}

TEST_F(PersonalSound, TheCorrectionFollowsTheProfile)
{
    ASSERT_TRUE(FactoryPresets::installMissing().ok());
    processor->prepareToPlay(kRate, kBlock);

    // The same listener hearing normally, then with the treble loss: the lift follows the test.
    const auto normal = personalise(storeCompletedTest("normal.json", [](double) { return 0.0; }));
    const auto sloping = personalise(storeCompletedTest(
        "sloping.json", [](double hz) { return std::clamp(20.0 * std::log2(hz / 1000.0), 0.0, 40.0); }));
    EXPECT_GT(sloping.personalTilt, normal.personalTilt + 6.0);
}
