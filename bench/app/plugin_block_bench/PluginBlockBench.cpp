// The built plug-in in a JUCE host, prepared for the blocks it is then given: 48 kHz stereo noise
// at defaults in calls of 1, 32 and 512 frames. The counter "realtime_factor" is the audio
// duration of the calls over the host thread's CPU time for them; "per_sample_ns" is that CPU time
// per frame, to set block sizes side by side.
//
//   xvfb-run -a build/bench/app/tessaly_plugin_block_bench --benchmark_repetitions=5
//   TESSALY_VST3_BUNDLE=<other build>/bin/TessalyAAX.vst3 xvfb-run -a build/bench/app/...
//
// Each run loads a fresh instance and plays half a second before it measures, so that the
// designs the defaults ask for are in force.

#include "bench/app/plugin_block_bench/HostedBundle.h"

#include <benchmark/benchmark.h>

#include <random>
#include <time.h>

namespace
{
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
}

void PluginPreparedBlocks(benchmark::State& state)
{
    const int block = static_cast<int>(state.range(0));
    tessaly::bench::HostedBundle hosted("tessaly-block-home");
    if (!hosted.isFound())
    {
        state.SkipWithError("the bundle is not found");
        return;
    }
    constexpr double rate = 48000.0;
    juce::String error;
    auto instance = hosted.create(rate, block, error);
    if (instance == nullptr)
    {
        state.SkipWithError(error.toRawUTF8());
        return;
    }
    instance->setPlayConfigDetails(2, 2, rate, block);
    instance->prepareToPlay(rate, block);

    // A second of fixed noise, read on block by block.
    constexpr int frames = 48000;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(-0.7f, 0.7f);
    juce::AudioBuffer<float> source(2, frames);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            source.setSample(c, i, uniform(random));
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    int offset = 0;
    const auto play = [&] {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, source, c, offset, block);
        offset = offset + 2 * block > frames ? 0 : offset + block;
        instance->processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    };
    for (int played = 0; played < frames / 2; played += block)
        play();

    const double start = threadCpuSeconds();
    for (auto _ : state)
        play();
    const double cpu = threadCpuSeconds() - start;
    const double audio = static_cast<double>(state.iterations()) * block / rate;
    state.counters["realtime_factor"] = cpu > 0.0 ? audio / cpu : 0.0;
    state.counters["per_sample_ns"] = 1.0e9 * cpu / (static_cast<double>(state.iterations()) * block);
    instance->releaseResources();
    instance.reset();
}
} // namespace

BENCHMARK(PluginPreparedBlocks)->ArgName("block")->Arg(1)->Arg(32)->Arg(512)->Unit(benchmark::kMicrosecond);
