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

#include "tests/support/HostedAutomation.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <time.h>

namespace
{
using tessaly::test::threadCpuSeconds;

juce::File bundle()
{
    return tessaly::test::pluginBundle(TESSALY_VST3_LIBRARY);
}

void PluginPreparedBlocks(benchmark::State& state)
{
    const int block = static_cast<int>(state.range(0));
    tessaly::test::PluginHost host;
    constexpr double rate = 48000.0;
    juce::String error;
    auto instance = tessaly::test::loadPreparedBundle(host.formats, bundle(), rate, block, error);
    if (instance == nullptr)
    {
        state.SkipWithError(error.toRawUTF8());
        return;
    }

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
}
/** Every published parameter automated in turn, in real time at 48 kHz (see HostedAutomation.h):
    "worst_budget_share" is the worst block of all over the block's budget, "median_budget_share"
    the median over the parameters of each one's worst. TESSALY_AUTOMATE names a part of the
    parameters' names to automate only those; TESSALY_AUTOMATION_REPORT a file that each run
    appends one line per parameter to (block, worst and mean ms, name), for the families. The ten
    worst parameters go to the error stream. */
void PluginAutomatedParameters(benchmark::State& state)
{
    const int block = static_cast<int>(state.range(0));
    tessaly::test::PluginHost host;
    constexpr double rate = 48000.0;
    for (auto _ : state)
    {
        juce::String error;
        auto instance = tessaly::test::loadPreparedBundle(host.formats, bundle(), rate, block, error);
        if (instance == nullptr)
        {
            state.SkipWithError(error.toRawUTF8());
            break;
        }
        std::vector<int> indices;
        const char* only = std::getenv("TESSALY_AUTOMATE");
        for (int i = 0; i < instance->getParameters().size(); ++i)
            if (only == nullptr || instance->getParameters()[i]->getName(128).containsIgnoreCase(only))
                indices.push_back(i);
        std::vector<tessaly::test::AutomatedCost> costs;
        tessaly::test::HostedAudio audio(*instance, rate, block);
        // A fifth of a second per ramp and a tenth to settle, after half a second of playing.
        const int ramp = std::max(8, static_cast<int>(0.2 * rate) / block);
        const char* settleSeconds = std::getenv("TESSALY_AUTOMATION_SETTLE");
        const double settleFor = settleSeconds != nullptr ? std::atof(settleSeconds) : 0.1;
        const int settle = std::max(8, static_cast<int>(settleFor * rate) / block);
        tessaly::test::runBesideMessageLoop([&] {
            for (int played = 0; played < static_cast<int>(0.5 * rate); played += block)
                audio.play();
            // TESSALY_AUTOMATION_SPIKES: blocks over that many ms go to the error stream with the
            // monotonic clock's time, to find them in a profile recorded with that clock.
            const char* spikes = std::getenv("TESSALY_AUTOMATION_SPIKES");
            const double spikeSeconds = spikes != nullptr ? 1.0e-3 * std::atof(spikes) : 0.0;
            costs = tessaly::test::automateEach(
                audio, indices, ramp, settle, [&](const tessaly::test::AutomatedCost& cost, int b, double seconds) {
                    if (spikeSeconds > 0.0 && seconds > spikeSeconds)
                    {
                        timespec now{};
                        clock_gettime(CLOCK_MONOTONIC, &now);
                        std::fprintf(stderr, "  spike %.3f ms at %ld.%06ld, block %d of %s\n", 1.0e3 * seconds,
                                     static_cast<long>(now.tv_sec), now.tv_nsec / 1000, b, cost.name.toRawUTF8());
                    }
                });
        });
        instance->releaseResources();
        instance.reset();
        std::sort(costs.begin(), costs.end(),
                  [](const auto& a, const auto& b) { return a.worstSeconds > b.worstSeconds; });
        const double budget = block / rate;
        state.counters["worst_budget_share"] = costs.empty() ? 0.0 : costs.front().worstSeconds / budget;
        state.counters["median_budget_share"] = costs.empty() ? 0.0 : costs[costs.size() / 2].worstSeconds / budget;
        state.counters["parameters"] = static_cast<double>(costs.size());
        for (size_t i = 0; i < std::min<size_t>(10, costs.size()); ++i)
            std::fprintf(stderr, "  block %d: %.3f ms worst (%.2f of the budget, block %d), %.3f ms mean: %s\n", block,
                         1.0e3 * costs[i].worstSeconds, costs[i].worstSeconds / budget, costs[i].worstBlock,
                         1.0e3 * costs[i].meanSeconds, costs[i].name.toRawUTF8());
        if (const char* report = std::getenv("TESSALY_AUTOMATION_REPORT"))
            if (FILE* out = std::fopen(report, "a"))
            {
                for (const auto& cost : costs)
                    std::fprintf(out, "%d\t%.4f\t%.4f\t%s\n", block, 1.0e3 * cost.worstSeconds,
                                 1.0e3 * cost.meanSeconds, cost.name.toRawUTF8());
                std::fclose(out);
            }
    }
}
} // namespace

BENCHMARK(PluginAutomatedParameters)->ArgName("block")->Arg(64)->Arg(512)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(PluginPreparedBlocks)->ArgName("block")->Arg(1)->Arg(32)->Arg(512)->Unit(benchmark::kMicrosecond);
