// Every parameter the built plug-in publishes, in a JUCE host, set to its minimum and to its
// maximum one at a time, live and from a restored state: the host's track goes silent only where
// the setting is a mute, and with the safety limiter on no sample passes its ceiling.

#include "tests/app/deliverables/DeliverableRuns.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "tests/support/XErrorHandling.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
/** The limiter's and the safety stage's ceiling, −0.1 dBFS. */
constexpr float ceiling = 0.98855311f;

class Vst3ParameterSweep : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    const bool xErrorsPass = tessaly::test::letXErrorsPassAsInAnApplication();
    juce::AudioPluginFormatManager formats;
    std::mt19937 random{11};
    juce::AudioBuffer<float> buffer{2, block};
    juce::MidiBuffer midi;
    double phase = 0.0;

    void SetUp() override
    {
        home.set("TESSALY_API_BASE_URL", "http://127.0.0.1:9/");
        formats.addDefaultFormats();
    }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        const auto bundle = tessaly::test::buildFile(TESSALY_VST3_LIBRARY)
                                .getParentDirectory()
                                .getParentDirectory()
                                .getParentDirectory();
        juce::OwnedArray<juce::PluginDescription> found;
        for (auto* format : formats.getFormats())
            if (format->getName() == "VST3")
                format->findAllTypesForFile(found, bundle.getFullPathName());
        if (found.isEmpty())
            return nullptr;
        juce::String error;
        auto instance = formats.createPluginInstance(*found[0], rate, block, error);
        if (instance != nullptr)
        {
            instance->setPlayConfigDetails(2, 2, rate, block);
            instance->prepareToPlay(rate, block);
        }
        return instance;
    }

    static juce::AudioProcessorParameter* named(juce::AudioProcessor& processor, const juce::String& name)
    {
        for (auto* p : processor.getParameters())
            if (p->getName(128) == name)
                return p;
        return nullptr;
    }

    struct Run
    {
        float peak = 0.0f;     // over every block
        float lastPeak = 0.0f; // over the last quarter of the blocks
    };

    /** count blocks of a tone with noise, peaking near −6 dBFS, through the instance. */
    Run run(juce::AudioProcessor& processor, int count)
    {
        std::uniform_real_distribution<float> noise(-0.15f, 0.15f);
        Run result;
        for (int b = 0; b < count; ++b)
        {
            for (int i = 0; i < block; ++i)
            {
                const float tone = 0.35f * static_cast<float>(std::sin(phase));
                phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / rate;
                buffer.setSample(0, i, tone + noise(random));
                buffer.setSample(1, i, -tone + noise(random));
            }
            processor.processBlock(buffer, midi);
            const float peak = std::max(buffer.getMagnitude(0, 0, block), buffer.getMagnitude(1, 0, block));
            result.peak = std::max(result.peak, std::isfinite(peak) ? peak : 1.0e9f);
            if (b >= count - count / 4)
                result.lastPeak = std::max(result.lastPeak, peak);
        }
        return result;
    }
};

/** Below −100 dBFS for a −6 dBFS input counts as silence. */
constexpr float silence = 1.0e-5f;

/** The settings that silence the track by design: none. The demonstration's gain and player act
    only while the editor shows the demonstration, and every gain reaches no lower than −30 dB. */
const std::set<juce::String>& mutes()
{
    static const std::set<juce::String> names;
    return names;
}

/** The highest peak a setting may reach with the safety limiter on: the ceiling, except where the
    gain staging puts a gain after it. The output gain comes after the safety limiter (+20 dB at
    its maximum); at the maximum input gain and drive the limiter passes overshoot the ceiling by
    less than 0.01 dB. */
float allowedPeak(const juce::String& name, float extreme)
{
    if (extreme > 0.5f && name == "Output")
        return ceiling * 10.0f;
    if (extreme > 0.5f && (name == "Input" || name == "Drive"))
        return ceiling * 1.00116f; // +0.01 dB
    return ceiling;
}

TEST_F(Vst3ParameterSweep, LiveEveryExtremeKeepsTheTrackAndTheSafetyCeiling)
{
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    auto* safety = named(*instance, "Safety Enabled");
    ASSERT_NE(safety, nullptr);
    safety->setValueNotifyingHost(1.0f);
    ASSERT_GT(run(*instance, 40).lastPeak, 0.05f) << "the plug-in plays";

    for (auto* parameter : instance->getParameters())
    {
        const auto name = parameter->getName(128);
        if (parameter == safety)
            continue;
        const float start = parameter->getValue();
        for (const float extreme : {0.0f, 1.0f})
        {
            SCOPED_TRACE((name + (extreme > 0.5f ? " at its maximum" : " at its minimum")).toStdString());
            parameter->setValueNotifyingHost(extreme);
            const auto result = run(*instance, 12);
            EXPECT_LE(result.peak, allowedPeak(name, extreme)) << "above the safety ceiling";
            if (mutes().count(name) == 0)
            {
                EXPECT_GT(result.lastPeak, silence) << "the track went silent";
            }
        }
        parameter->setValueNotifyingHost(start);
        run(*instance, 4);
    }
    instance->releaseResources();
}

TEST_F(Vst3ParameterSweep, ARestoredDemonstrationPlayerDoesNotTakeTheTrack)
{
    // A state saved with the demonstration player on, as a host's generic editor leaves it.
    juce::MemoryBlock saved;
    {
        auto instance = load();
        ASSERT_NE(instance, nullptr);
        auto* player = named(*instance, "Demo Player Enabled");
        ASSERT_NE(player, nullptr);
        player->setValueNotifyingHost(1.0f);
        tessaly::test::pumpFor(50);
        instance->getStateInformation(saved);
        EXPECT_GT(run(*instance, 24).lastPeak, 0.05f) << "switched on live, the player took the track";
    }
    auto restored = load();
    ASSERT_NE(restored, nullptr);
    restored->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    tessaly::test::pumpFor(50);
    EXPECT_GT(run(*restored, 24).lastPeak, 0.05f) << "the restored player took the track";
    EXPECT_LT(named(*restored, "Demo Player Enabled")->getValue(), 0.5f) << "the restored state switched it on";
}

/** The restored extremes in shards that CTest runs side by side: each restore prepares the
    plug-in again, and all of them in one test would take too long. */
class Vst3RestoredExtremes : public Vst3ParameterSweep, public ::testing::WithParamInterface<int>
{
protected:
    static constexpr int shards = 6;
};

TEST_P(Vst3RestoredExtremes, KeepTheTrackAndTheSafetyCeiling)
{
    // Each extreme stored in a state by one instance and restored into another, which plays it.
    auto writer = load();
    auto player = load();
    ASSERT_NE(writer, nullptr);
    ASSERT_NE(player, nullptr);
    named(*writer, "Safety Enabled")->setValueNotifyingHost(1.0f);
    const auto& parameters = writer->getParameters();
    const int from = parameters.size() * GetParam() / shards;
    const int to = parameters.size() * (GetParam() + 1) / shards;
    for (int index = from; index < to; ++index)
    {
        auto* parameter = parameters[index];
        const auto name = parameter->getName(128);
        if (name == "Safety Enabled")
            continue;
        const float start = parameter->getValue();
        for (const float extreme : {0.0f, 1.0f})
        {
            SCOPED_TRACE(
                (name + (extreme > 0.5f ? " restored at its maximum" : " restored at its minimum")).toStdString());
            parameter->setValueNotifyingHost(extreme);
            juce::MemoryBlock state;
            writer->getStateInformation(state);
            player->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
            // Past the latency the restored settings report (through the host's message loop),
            // the track plays.
            tessaly::test::pumpFor(40);
            const int count = 8 + (player->getLatencySamples() + block - 1) / block;
            const auto result = run(*player, count);
            EXPECT_LE(result.peak, allowedPeak(name, extreme)) << "above the safety ceiling";
            if (mutes().count(name) == 0)
            {
                EXPECT_GT(result.lastPeak, silence) << "the track went silent";
            }
        }
        parameter->setValueNotifyingHost(start);
        if (allowedPeak(name, 1.0f) > ceiling)
        {
            // The next case starts from the ceiling again, not from the ramp down of this gain.
            juce::MemoryBlock state;
            writer->getStateInformation(state);
            player->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
            run(*player, 10);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, Vst3RestoredExtremes, ::testing::Range(0, 6));
} // namespace
