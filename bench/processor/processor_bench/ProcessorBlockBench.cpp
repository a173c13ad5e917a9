// processBlock of the audio processor at 48 kHz stereo in 512-frame blocks. The counter
// "realtime_factor" is the audio duration of a block divided by the time it takes.

#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"

#include <juce_events/juce_events.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace
{

/** Plays blocks of `block` frames of fixed stereo noise through the processor for each iteration,
    reading on through `frames` of noise and starting again within the first `window` frames. */
void playNoise(benchmark::State& state, ONYRLimiterAudioProcessor& processor, int block, int frames, int window)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(-0.7f, 0.7f);
    juce::AudioBuffer<float> source(2, frames);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < source.getNumSamples(); ++i)
            source.setSample(c, i, uniform(random));
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    int offset = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, source, c, offset, block);
        offset = (offset + block) % window;
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
}

void runProcessorBlocks(benchmark::State& state, int coreEngine, bool leveling = false)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ONYRLimiterAudioProcessor processor;
    processor.models().state.tree().setProperty("core_engine", coreEngine, nullptr);
    if (leveling)
        if (auto* parameter = processor.models().parameters.parameter(Param::inputLevelingEnabled))
            parameter->setValueNotifyingHost(1.0f); // the adaptive-drive lanes analyse beside the chain
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    processor.setRateAndBufferSizeDetails(rate, block);
    processor.prepareToPlay(rate, block);

    playNoise(state, processor, block, block * 64, block * 64);
    const double secondsPerBlock = block / rate;
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * secondsPerBlock, benchmark::Counter::kIsRate);
    processor.releaseResources();
}

void BM_ProcessBlockEngine(benchmark::State& state)
{
    runProcessorBlocks(state, 1);
}

void BM_ProcessBlockInProcessorChain(benchmark::State& state)
{
    runProcessorBlocks(state, 0);
}

void BM_ProcessBlockEngineWithAdaptiveAnalysis(benchmark::State& state)
{
    runProcessorBlocks(state, 1, true);
}

void BM_ProcessBlockInProcessorChainWithAdaptiveAnalysis(benchmark::State& state)
{
    runProcessorBlocks(state, 0, true);
}

/** The processor at defaults over calls of state.range(0) samples, on the path state.range(1)
    selects, prepared for `prepared` samples. The counter "realtime_factor" is the audio duration of
    the calls over the thread's CPU time for them. */
void runSmallBlocks(benchmark::State& state, int prepared)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ONYRLimiterAudioProcessor processor;
    processor.models().state.tree().setProperty("core_engine", static_cast<int>(state.range(1)), nullptr);
    constexpr double rate = 48000.0;
    const int block = static_cast<int>(state.range(0));
    processor.setRateAndBufferSizeDetails(rate, prepared);
    processor.prepareToPlay(rate, prepared);

    playNoise(state, processor, block, 48000, 48000 - prepared);
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * block / rate, benchmark::Counter::kIsRate);
    processor.releaseResources();
}

/** A host that splits its blocks (at automation points, or running blocks of a few samples)
    after preparing for 512. */
void BM_ProcessSmallBlocks(benchmark::State& state)
{
    runSmallBlocks(state, 512);
}

/** A host that prepares for the blocks it runs: the cost per sample should follow the work, not
    the block size. */
void BM_ProcessPreparedBlocks(benchmark::State& state)
{
    runSmallBlocks(state, static_cast<int>(state.range(0)));
}

} // namespace

BENCHMARK(BM_ProcessPreparedBlocks)
    ->ArgNames({"block", "engine"})
    ->ArgsProduct({{1, 32, 512}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessSmallBlocks)
    ->ArgNames({"block", "engine"})
    ->ArgsProduct({{1, 8, 32, 64, 512}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessBlockEngine)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ProcessBlockInProcessorChain)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ProcessBlockEngineWithAdaptiveAnalysis)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ProcessBlockInProcessorChainWithAdaptiveAnalysis)->Unit(benchmark::kMicrosecond)->UseRealTime();
