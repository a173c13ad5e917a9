// The processor called one frame at a time, prepared for one frame, at 44.1, 48, 96 and 192 kHz
// on both paths ("core_engine" 1 engine, 0 in-processor chain), at its defaults ("profile" 0) or
// as a listener uses it ("profile" 1: hearing correction from a profile, crossfeed and adaptive
// drive, the listening benchmark's default set-up, with the lanes analysing throughout), for the
// calls that take longer than their frame's duration.
//
// Five rounds, each a fresh processor given the same noise after the same start (one call, two
// seconds for the designs the defaults ask for to arrive, a second of audio for them to take
// over; with the profile, its designs are in force before that), then timed over three seconds of
// audio as tests/support/CallTimes.h says: each call on the monotonic clock, counted in groups
// whose thread-CPU time equals their wall time, so that time the thread waited on a loaded machine
// is not taken for a call's own. Every round gives each call the same work, so the least of a
// call's five times is its work without what the machine added to it in one round or another (an
// interrupt, a neighbour's cache traffic):
//   work_over_budget_percent, work_worst_us: the calls over their budget and the longest;
//   work_median_us, work_mean_us: the median call and the mean of all;
//   work_realtime_factor: the budget of a call over work_mean_us;
//   work_period, work_period_peak: the heaviest periodic call, as its period in calls and its
//     median over the median of all calls (0 when none stands out);
// and as one round measures them, the median of the five rounds: over_budget_percent, worst_us,
// mean_us, the thread-CPU time per call over all calls, and realtime_factor, the budget over it.
// BM_BlockOneCallsCounted runs the same start and then a quarter of a second of calls untimed,
// for instruction counts, with a hash of the bits of their output ("output_digest", the same for
// two builds that give the same samples):
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='tessaly::test::measuredBlockOneCall*'
//     build/bench/processor/tessaly_processor_bench --benchmark_filter='BlockOneCallsCounted/rate:48000/engine:1/profile:1'
// (the totals over the calls, rate / 4 of them).
// BM_BlockOneCallsSteadyWork measures a call of fixed arithmetic about as long as the processor's
// the same way, beside a prepared processor or alone: the late calls the machine gives on its own.
//
//   build/bench/processor/tessaly_processor_bench --benchmark_filter=BlockOneCalls

#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/support/BlockOneRound.h"
#include "tests/support/ListeningRig.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace
{

constexpr int rounds = 5;

/** One round: a fresh processor at defaults or with the listener's profile from the same start,
    its calls timed (or, with countedCalls, run for a profiler to count). */
void oneRound(double rate, int coreEngine, bool profile, tessaly::test::CallRounds& rounds, int64_t countedCalls = 0,
              uint32_t* digest = nullptr)
{
    const auto pump = [] { tessaly::test::pumpFor(0); };
    if (!profile)
    {
        ONYRLimiterAudioProcessor processor;
        processor.models().state.set(StateKeys::coreEngine, coreEngine);
        processor.setRateAndBufferSizeDetails(rate, 1);
        processor.prepareToPlay(rate, 1);
        tessaly::test::timeBlockOneRound(processor, rate, rounds, pump, {}, countedCalls, digest);
        processor.releaseResources();
        return;
    }
    tessaly::test::ListeningRig rig(tessaly::test::ListeningSetup::defaults, coreEngine, tessaly::test::withAll, rate,
                                    1);
    // Half a second of silent calls, the designs in force before the end of it.
    rig.settle(std::max(400, static_cast<int>(rate / 2)));
    tessaly::test::timeBlockOneRound(
        *rig.processor, rate, rounds, pump, [&rig] { rig.keepLanesAnalysing(); }, countedCalls, digest);
}

struct Session
{
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
};

void BM_BlockOneCalls(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0));
    Session session;
    tessaly::test::CallRounds measured(1.0e6 / rate);
    for (auto _ : state)
        for (int r = 0; r < rounds; ++r)
            oneRound(rate, static_cast<int>(state.range(1)), state.range(2) != 0, measured);
    for (const auto& [name, value] : measured.figures())
        state.counters[name] = value;
}

/** The same start, then a quarter of a second of calls for a profiler to count; "output_digest"
    is a hash of the bits of their output. */
void BM_BlockOneCallsCounted(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0));
    Session session;
    tessaly::test::CallRounds unused(1.0e6 / rate);
    uint32_t digest = 0;
    for (auto _ : state)
        oneRound(rate, static_cast<int>(state.range(1)), state.range(2) != 0, unused, static_cast<int64_t>(rate / 4),
                 &digest);
    state.counters["output_digest"] = static_cast<double>(digest);
}

/** A call of fixed arithmetic timed the same way: how often this machine alone makes a call late. */
void BM_BlockOneCallsSteadyWork(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0));
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
    if (state.range(1) != 0)
    {
        processor = std::make_unique<ONYRLimiterAudioProcessor>();
        processor->setRateAndBufferSizeDetails(rate, 1);
        processor->prepareToPlay(rate, 1);
    }
    float value = 1.0f;
    auto call = [&](int64_t) {
        for (int i = 0; i < 1500; ++i)
            value = value * 0.99999f + 1.0e-7f;
        benchmark::DoNotOptimize(value);
    };
    tessaly::test::CallRounds measured(1.0e6 / rate);
    for (auto _ : state)
        for (int r = 0; r < rounds; ++r)
        {
            tessaly::test::CallTimes times(1.0e6 / rate);
            times.run(3 * static_cast<int64_t>(rate), call, &measured.next());
            measured.add(times);
        }
    for (const auto& [name, value] : measured.figures())
        state.counters[name] = value;
}

} // namespace

BENCHMARK(BM_BlockOneCalls)
    ->ArgNames({"rate", "engine", "profile"})
    ->ArgsProduct({{44100, 48000, 96000, 192000}, {1, 0}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_BlockOneCallsCounted)
    ->ArgNames({"rate", "engine", "profile"})
    ->ArgsProduct({{44100, 48000, 96000, 192000}, {1, 0}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_BlockOneCallsSteadyWork)
    ->ArgNames({"rate", "beside_processor"})
    ->ArgsProduct({{48000, 192000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
