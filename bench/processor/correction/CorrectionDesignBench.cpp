// Time from a change to the correction running on the audio path: a hearing-profile change to an
// installed hearing correction, and a loaded headphone curve to an installed post-DSP design.
// Both include the worker's design and the audio thread's hand-over (blocks every 1 ms).

#include "tests/support/BareAudioProcessor.h"
#include "processor/ConvolutionProcessor.h"
#include "processor/ConvolutionValueTreeState.h"
#include "processor/PostDSPEQProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace
{
using BenchProcessor = tessaly::test::BareAudioProcessor;

// Takes a plain value, such as a choice index, and converts it to the 0 to 1 range that the setter
// expects. The id has to name a parameter of the tree, as the pointer is used directly.
void set(juce::AudioProcessorValueTreeState& tree, const char* id, float plain)
{
    auto* p = tree.getParameter(id);
    p->setValueNotifyingHost(p->convertTo0to1(plain));
}

// firSize index, stdHq, useSOSFilters
void hearingProfileChangeToInstalled(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    BenchProcessor owner;
    auto tree = ConvolutionValueTreeState::create(owner);
    set(*tree, "firSize", (float) state.range(0));
    set(*tree, "stdHq", (float) state.range(1));
    set(*tree, "useSOSFilters", (float) state.range(2));
    ConvolutionProcessor p(*tree);
    p.initializeParameterManager();
    p.prepareToPlay(48000, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    // The level climbs by 1 from 30 to 51 and then returns to 30, so each iteration's profile
    // differs from the one before and there is a real change to design for. The right ear stays 3
    // above the left.
    float level = 30.0f;
    for (auto _ : state)
    {
        ONYR_HC::HearingProfileSlotData profile;
        for (double f : ONYR_HC::profileGrid37)
        {
            profile.frequencies.add((float) f);
            profile.leftEarDb.add(level);
            profile.rightEarDb.add(level + 3.0f);
        }
        level = level > 50.0f ? 30.0f : level + 1.0f;
        p.getManager()->setProfileSlotData(0, profile);
        p.reloadProfilesFromVTS(true); // a chooser's profile change
        // The clock starts once the new profile is stored, so building it is not counted, but the
        // block that submits the design is.
        const auto start = std::chrono::steady_clock::now();
        p.processBlock(buffer); // submits
        // Read after the submitting block, so that the target covers this iteration's change and
        // not only the previous one.
        const auto target = p.submittedGeneration();
        // Blocks have to keep running while waiting, because the finished design is taken over
        // inside processBlock. The sleep gives the worker time and limits the resolution of the
        // result to about 1 ms.
        while (p.installedGeneration() < target)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            buffer.clear();
            p.processBlock(buffer);
        }
        // Hands the measured time to the library, which uses it because the registration asks for
        // UseManualTime.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
// The first argument is an index into the FIR size choices, not a number of taps.
BENCHMARK(hearingProfileChangeToInstalled)
    ->ArgNames({"firSize", "hq", "sos"})
    ->Args({0, 0, 0})
    ->Args({2, 0, 0})
    ->Args({2, 1, 0})
    ->Args({4, 1, 0})
    ->Args({2, 1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Declares just four parameters for the post-DSP processor. The size choice defaults to index 2,
// which is 16384 taps; the indices 0, 2 and 4 used below select 4096, 16384 and 65536.
juce::AudioProcessorValueTreeState::ParameterLayout postDspLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"postdsp_enabled", 1}, "Enabled",
                                                            juce::StringArray{"Off", "On"}, 1));
    layout.add(
        std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"postdsp_fir_size", 1}, "FIR size",
                                                     juce::StringArray{"4096", "8192", "16384", "32768", "65536"}, 2));
    layout.add(
        std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"postdsp_use_sos_filters", 1}, "SOS", false));
    layout.add(
        std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"postdsp_fir_linear_phase", 1}, "Lin", true));
    return layout;
}

// firSize index, useSosFilters
void postDspCurveToInstalled(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    BenchProcessor owner;
    juce::AudioProcessorValueTreeState tree(owner, nullptr, "PostDSPEQ_VTS", postDspLayout());
    set(tree, "postdsp_fir_size", (float) state.range(0));
    set(tree, "postdsp_use_sos_filters", (float) state.range(1));
    PostDSPEQProcessor p(tree);
    p.prepareToPlay(48000, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    float tilt = 1.0f;
    for (auto _ : state)
    {
        // Flipping the sign makes each curve differ from the last. The first iteration stores -3,
        // 0, 2, 4 for the first channel list, the second 3, 0, -2, 4.
        tilt = -tilt;
        p.storeCorrectionBlobInVTS({20, 1000, 5000, 20000}, {3 * tilt, 0, -2 * tilt, 4}, {2 * tilt, 0, -1, 3}, "bench");
        const auto start = std::chrono::steady_clock::now();
        // At least one block runs before the applied flag is tested, so the new curve reaches
        // processStage before its state is judged. The sleep is skipped once the design is
        // applied, which keeps a needless millisecond out of the time.
        do
        {
            buffer.clear();
            p.processStage(buffer);
            if (!p.isDesignApplied())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (!p.isDesignApplied());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
// Three FIR sizes run with the second-order-section switch off, and the middle size runs once more
// with it on.
BENCHMARK(postDspCurveToInstalled)
    ->ArgNames({"firSize", "sos"})
    ->Args({0, 0})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({2, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
} // namespace
