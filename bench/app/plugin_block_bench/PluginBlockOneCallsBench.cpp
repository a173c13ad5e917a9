// The built plug-in in a JUCE host, prepared for one frame and called one frame at a time with
// 44.1, 48, 96 or 192 kHz stereo noise at defaults, for the calls that take longer than their
// frame's duration. As bench/processor/processor_bench/BlockOneCallsBench.cpp measures the processor:
// five rounds, each a fresh instance given the same noise after the same start, timed over three
// seconds of audio per call on the monotonic clock in groups whose thread-CPU time equals their
// wall time (tests/support/CallTimes.h); the least of a call's five times is its work:
// work_over_budget_percent, work_worst_us, work_median_us, work_mean_us, work_realtime_factor
// (the budget over work_mean_us) and the heaviest periodic call (work_period in calls,
// work_period_peak over the median call); over_budget_percent, worst_us, mean_us (thread-CPU
// time per call) and realtime_factor (the budget over mean_us) as one round measures them, the
// median of the five.
//
//   xvfb-run -a build/bench/app/tessaly_plugin_block_bench --benchmark_filter=PluginBlockOneCalls
//   TESSALY_VST3_BUNDLE=<other build>/bin/TessalyAAX.vst3 xvfb-run -a build/bench/app/...

#include "tests/support/BlockOneRound.h"
#include "tests/support/HostedAutomation.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int rounds = 5;

void PluginBlockOneCalls(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0));
    tessaly::test::PluginHost host;
    const auto bundle = tessaly::test::pluginBundle(TESSALY_VST3_LIBRARY);

    tessaly::test::CallRounds measured(1.0e6 / rate);
    for (auto _ : state)
        for (int r = 0; r < rounds; ++r)
        {
            juce::String error;
            auto instance = tessaly::test::loadPreparedBundle(host.formats, bundle, rate, 1, error);
            if (instance == nullptr)
            {
                state.SkipWithError(error.toRawUTF8());
                return;
            }
            tessaly::test::timeBlockOneRound(*instance, rate, measured);
            instance->releaseResources();
        }
    for (const auto& [name, value] : measured.figures())
        state.counters[name] = value;
}
} // namespace

BENCHMARK(PluginBlockOneCalls)
    ->ArgName("rate")
    ->Arg(44100)
    ->Arg(48000)
    ->Arg(96000)
    ->Arg(192000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
