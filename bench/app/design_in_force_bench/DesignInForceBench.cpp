// How long a listener waits for what they chose to be heard: the whole processor at 48 kHz in
// blocks of 512, its audio thread paced as a device paces it (one block every 10.7 ms of wall time,
// at normal priority), the message thread beside it.
//
// - DesignInForce/personal: a completed hearing test is made into the personal preset and loaded;
//   the time from the load until the new correction, and everything else the preset asks for, is
//   in force where the processor runs it.
// - DesignInForce/let_go: a hearing-correction band dragged for a second (a new value every 10 ms)
//   and let go; the time from the last write until the design of the final value is in force.
//
// The path is the argument: 1 the engine, 0 the in-processor chain. Run it quietly and beside busy
// loops on every core it may use, five times for the median:
//
//   taskset -c 13,14 build/bench/app/tessaly_design_in_force_bench --benchmark_repetitions=5
//   /work/shared/tools/beside-busy-loops -n 2 13,14 -- build/bench/app/tessaly_design_in_force_bench ...
//
// Manual time: the wall time of the wait, on the steady clock.

#include "net/ClientDeviceId.h"
#include "services/hearing/drive/LocalVeziRozozaGenerator.h"
#include "services/presets/FactoryPresets.h"
#include "tests/common/TempHome.h"
#include "tests/hearing/derivation/CompletedTest.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PacedProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace
{
using tessaly::test::PacedProcessor;
using Clock = PacedProcessor::Clock;

/** A stored, completed local test with a loss rising to the treble, tilted by `tilt` dB so that
    each repetition asks for a design of its own. */
juce::File storeTest(const juce::String& name, double tilt)
{
    return derivationtest::storeCompletedTest(
        name, [tilt](double hz) { return std::clamp(20.0 * std::log2(hz / 1000.0), 0.0, 40.0) + tilt; });
}

void DesignInForce_personal(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tessaly::test::TempHome home;
    ClientDeviceId::forgetCachedIdForTesting();
    if (!FactoryPresets::installMissing().ok())
    {
        state.SkipWithError("the factory presets could not be installed");
        return;
    }
    PacedProcessor paced(static_cast<int>(state.range(0)));
    if (paced.secondsUntilInForce(0, Clock::now()) < 0.0)
    {
        state.SkipWithError("the defaults' designs were never in force");
        return;
    }
    double tilt = 0.0;
    for (auto _ : state)
    {
        tilt += 1.0;
        const auto made = LocalVeziRozozaGenerator::generate(storeTest("listener.json", tilt));
        if (!made.success)
        {
            state.SkipWithError(made.errorMessage.toRawUTF8());
            break;
        }
        const auto before = paced.correctionDesignsAskedFor();
        const auto start = Clock::now();
        const auto error = paced.loadPreset(juce::File(made.presetPath));
        if (error.isNotEmpty())
        {
            state.SkipWithError(error.toRawUTF8());
            break;
        }
        const double seconds = paced.secondsUntilInForce(before, start);
        if (seconds < 0.0)
        {
            state.SkipWithError("the personal design was not in force after 120 s");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void DesignInForce_let_go(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tessaly::test::TempHome home;
    PacedProcessor paced(static_cast<int>(state.range(0)));
    if (paced.secondsUntilInForce(0, Clock::now()) < 0.0)
    {
        state.SkipWithError("the defaults' designs were never in force");
        return;
    }
    bool up = true;
    for (auto _ : state)
    {
        const auto before = paced.correctionDesignsAskedFor();
        for (int step = 0; step < 100; ++step)
        {
            paced.setCorrection("bandParamRefB3P0", 0.1f + 0.008f * static_cast<float>(up ? step + 1 : 100 - step));
            tessaly::test::pumpUntil([] { return false; }, 10);
        }
        up = !up;
        const double seconds = paced.secondsUntilInForce(before, Clock::now());
        if (seconds < 0.0)
        {
            state.SkipWithError("the final design was not in force after 120 s");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
} // namespace

BENCHMARK(DesignInForce_personal)
    ->ArgName("engine")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DesignInForce_let_go)
    ->ArgName("engine")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
