// The standalone holder's device callback at 48 kHz stereo in 512-frame blocks: input copy, the
// processor's block, output copy. processBlock alone, with the same settings and signal, is
// BM_ProcessBlockEngine of tessaly_processor_bench. The counter "realtime_factor" is the audio
// duration of a block divided by the time it takes. BM_TimedStateCheck is what the timed state
// save costs the message thread at each of its steps when nothing changed (the processor's state
// built and compared), and BM_TimedStateWrite a step that writes it.

#include "app/standalone/CustomStandalonePluginHolder.h"
#include "app/standalone/SimulatedAudioIODeviceType.h"
#include "tests/common/TempHome.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

juce::AudioBuffer<float> noise()
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(-0.7f, 0.7f);
    juce::AudioBuffer<float> source(2, block * 64);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < source.getNumSamples(); ++i)
            source.setSample(c, i, uniform(random));
    return source;
}

void setRealtimeFactor(benchmark::State& state)
{
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * block / rate, benchmark::Counter::kIsRate);
}

void BM_HolderCallback(benchmark::State& state)
{
    tessaly::test::TempHome home; // the holder keeps its state files there
    juce::ScopedJuceInitialiser_GUI juce;
    SimulatedAudioDeviceConfig config;
    config.clocked = false; // only the benchmark calls back
    config.sampleRates = {rate};
    config.defaultBufferSize = block;
    CustomStandalonePluginHolder::Options options;
    options.deviceType = std::make_unique<SimulatedAudioIODeviceType>(config);
    CustomStandalonePluginHolder holder(std::move(options));
    holder.setShouldMuteInput(false);
    if (!holder.isPrepared() || holder.getPreparedBlockSize() != block)
    {
        state.SkipWithError("the holder did not prepare for 48 kHz / 512");
        return;
    }

    const auto source = noise();
    juce::AudioBuffer<float> output(2, block);
    int offset = 0;
    for (auto _ : state)
    {
        const float* inputs[] = {source.getReadPointer(0, offset), source.getReadPointer(1, offset)};
        holder.audioDeviceIOCallbackWithContext(inputs, 2, output.getArrayOfWritePointers(), 2, block, {});
        offset = (offset + block) % source.getNumSamples();
        benchmark::DoNotOptimize(output.getReadPointer(0));
    }
    setRealtimeFactor(state);
}

void timedStateStep(benchmark::State& state, bool changeEachTime)
{
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    SimulatedAudioDeviceConfig config;
    config.clocked = false;
    CustomStandalonePluginHolder::Options options;
    options.deviceType = std::make_unique<SimulatedAudioIODeviceType>(config);
    options.stateSaveDelayMs = 0; // the benchmark takes the steps
    CustomStandalonePluginHolder holder(std::move(options));
    auto* parameter = holder.getProcessor()->getParameters()[0];
    float value = 0.0f;
    for (auto _ : state)
    {
        if (changeEachTime)
        {
            value = value > 0.5f ? 0.25f : 0.75f;
            parameter->setValueNotifyingHost(value);
        }
        benchmark::DoNotOptimize(holder.saveStateIfChanged());
    }
}

void BM_TimedStateCheck(benchmark::State& state)
{
    timedStateStep(state, false);
}

void BM_TimedStateWrite(benchmark::State& state)
{
    timedStateStep(state, true);
}
} // namespace

BENCHMARK(BM_HolderCallback)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TimedStateCheck)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TimedStateWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();
