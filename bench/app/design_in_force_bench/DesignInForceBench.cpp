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
#include "processor/ConvolutionProcessor.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "services/hearing/drive/LocalVeziRozozaGenerator.h"
#include "services/presets/FactoryPresets.h"
#include "services/presets/PresetService.h"
#include "tests/common/TempHome.h"
#include "tests/hearing/derivation/CompletedTest.h"
#include "tests/support/DesignsInForce.h"
#include "tests/support/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
using Clock = std::chrono::steady_clock;

/** A stored, completed local test with a loss rising to the treble, tilted by `tilt` dB so that
    each repetition asks for a design of its own. */
juce::File storeTest(const juce::String& name, double tilt)
{
    return derivationtest::storeCompletedTest(
        name, [tilt](double hz) { return std::clamp(20.0 * std::log2(hz / 1000.0), 0.0, 40.0) + tilt; });
}

/** The processor with its audio thread: blocks of noise, one every 512 / 48000 s. */
struct PacedProcessor
{
    std::unique_ptr<ONYRLimiterAudioProcessor> processor = std::make_unique<ONYRLimiterAudioProcessor>();
    std::atomic<bool> stop{false};
    std::thread audio;

    explicit PacedProcessor(int path)
    {
        processor->getMainTree().state.setProperty("core_engine", path, nullptr);
        processor->syncCoreEngineFromState();
        processor->setRateAndBufferSizeDetails(kRate, kBlock);
        processor->prepareToPlay(kRate, kBlock);
        audio = std::thread([this] {
            juce::AudioBuffer<float> buffer(2, kBlock);
            juce::MidiBuffer midi;
            uint32_t noise = 1;
            const auto period = std::chrono::nanoseconds(static_cast<long long>(1.0e9 * kBlock / kRate));
            auto next = Clock::now();
            while (!stop.load(std::memory_order_relaxed))
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < kBlock; ++i)
                    {
                        noise = noise * 1664525u + 1013904223u;
                        buffer.setSample(c, i, 0.1f * (static_cast<float>(noise >> 8) / 8388608.0f - 1.0f));
                    }
                processor->processBlock(buffer, midi);
                next += period;
                if (next < Clock::now() - period)
                    next = Clock::now(); // late: no burst to catch up
                std::this_thread::sleep_until(next);
            }
        });
    }

    ~PacedProcessor()
    {
        stop.store(true);
        audio.join();
        processor->releaseResources();
        processor.reset();
        tessaly::test::pumpFor(20);
    }

    bool enginePath() const { return tessaly::test::runsOnTheEngine(*processor); }

    /** Seconds until the correction installed a design asked for after `after` and every design
        is in force (the message loop pumped meanwhile); negative after 120 s. */
    double secondsUntilInForce(uint64_t after, Clock::time_point from)
    {
        auto* correction = processor->getConvolutionProcessor();
        const auto deadline = from + std::chrono::seconds(120);
        while (Clock::now() < deadline)
        {
            for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
            {
            }
            if (correction->submittedGeneration() > after
                && correction->installedGeneration() == correction->submittedGeneration()
                && tessaly::test::designsInForce(*processor, enginePath()))
                return std::chrono::duration<double>(Clock::now() - from).count();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1.0;
    }
};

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
        auto* p = paced.processor.get();
        const auto before = p->getConvolutionProcessor()->submittedGeneration();
        const auto start = Clock::now();
        const auto loaded = PresetService::loadQuozFullPreset(juce::File(made.presetPath), p->getMainTree(),
                                                              p->getConvolutionTree(), *p, p->getCrossfeedTree());
        if (!loaded.success)
        {
            state.SkipWithError(loaded.errorMessage.toRawUTF8());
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
    auto* band = paced.processor->getConvolutionTree()->getParameter("bandParamRefB3P0");
    bool up = true;
    for (auto _ : state)
    {
        const auto before = paced.processor->getConvolutionProcessor()->submittedGeneration();
        for (int step = 0; step < 100; ++step)
        {
            const float v = 0.1f + 0.008f * static_cast<float>(up ? step + 1 : 100 - step);
            band->setValueNotifyingHost(band->convertTo0to1(v));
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
