// The in-processor limiter chain and the DSP engine over the same stereo material with the same
// parameters, at 48 kHz and 512-sample blocks. The counter "x_realtime" is the real-time factor:
// seconds of audio processed per second of computation. Arguments: limiter kind (0 Onyr,
// 1 Simple, 2 Standard, 3 Enhanced), multiband (0 or 1).

#include "engine/onyr_dsp.h"
#include "engine/onyr_dsp_state.h"
#include "params/onyr_param_table.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "processor/chain/OnyrLimiterChain.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// All three benchmark paths take their settings from here, which keeps their figures comparable.
// The first argument goes to the limiter type and the second to tone; fields not set here keep the
// defaults of the struct.
LimiterChainParameters settingsFor(const benchmark::State& bench)
{
    LimiterChainParameters p;
    p.threshold = -6.0f;
    p.drive = 6.0f;
    p.typeLimiter1Slot1 = (float) bench.range(0);
    p.tone = (float) bench.range(1);
    p.enabledSimpleLimiter2Slot1 = 1.0f;
    p.safety_enabled = 1.0f;
    return p;
}

// The signal depends on the absolute sample index, offset + i, so it runs on without a jump from
// one block to the next. The left channel can come near 2.0 and the right near 1.6, both beyond
// full scale. The buffer needs two channels.
void fillMaterial(juce::AudioBuffer<float>& b, int offset)
{
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const float t = (float) (offset + i);
        b.setSample(0, i, 1.5f * std::sin(0.05f * t) + 0.5f * std::sin(0.9f * t));
        b.setSample(1, i, 1.2f * std::cos(0.031f * t) + 0.4f * std::sin(1.7f * t));
    }
}

// Call it after the loop, when the iteration count is final. For example, 1000 iterations are 512
// 000 samples or about 10.67 s of audio; if they took 0.1 s, the counter shows about 107.
void report(benchmark::State& bench)
{
    bench.counters["x_realtime"] =
        benchmark::Counter((double) kBlock / kRate * (double) bench.iterations(), benchmark::Counter::kIsRate);
}

void ChainDsp(benchmark::State& bench)
{
    const auto p = settingsFor(bench);
    OnyrLimiterChain chain;
    chain.prepare(kRate, kBlock, 2, p);
    juce::AudioBuffer<float> buffer(2, kBlock), pre(2, kBlock);
    int offset = 0;
    for (auto _ : bench)
    {
        // The chain works in place, so the buffer is refilled each time; otherwise it would
        // process its own output. The refill is timed, here as in the other loops of this
        // benchmark.
        fillMaterial(buffer, offset);
        offset += kBlock;
        // Keeps the unprocessed input, which processSamples takes beside the buffer it changes, so
        // the copy has to come first. The second argument lets the copy reuse its memory.
        pre.makeCopyOf(buffer, true);
        chain.beginBlock(kBlock, p);
        chain.processSamples(buffer, pre, p, chain.computeBlockValues(p, 0.0f));
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    report(bench);
}

void EngineDsp(benchmark::State& bench)
{
    auto p = settingsFor(bench);
    std::unique_ptr<std::byte[]> storage(new std::byte[sizeof(onyr_dsp_state) + 8]);
    auto address = reinterpret_cast<std::uintptr_t>(storage.get());
    // Rounds the address up to a multiple of 8: 1003 becomes 1010 and then 1008. At most 7 bytes
    // are skipped, so the 8 spare bytes above suffice. The storage keeps ownership and has to
    // outlive this pointer.
    auto* state = reinterpret_cast<onyr_dsp_state*>((address + 7u) & ~std::uintptr_t{7u});
    onyr::initialiseState(state, kRate, kBlock, 2);
    onyr::markReady(state);
    onyr::resetStateStages(state);
    // Queues the current value of every table row first; the benchmark's own settings follow as
    // later events for the rows they name.
    for (int row = 0; row < ONYR_PARAM_COUNT; ++row)
        onyr::pushEvent(state, ONYR_EVENT_PARAM, row, state->currentValues[row]);
    for (std::size_t i = 0; i < LimiterChainParameters::size(); ++i)
    {
        const int row = onyr_param_find(LimiterChainParameters::identifierAt(i));
        // A negative row means that the table has no such identifier, and that setting is left
        // out.
        if (row >= 0)
            onyr::pushEvent(state, ONYR_EVENT_PARAM, row, p.at(i));
    }
    juce::AudioBuffer<float> in(2, kBlock), out(2, kBlock);
    int offset = 0;
    for (auto _ : bench)
    {
        fillMaterial(in, offset);
        offset += kBlock;
        const float* i2[2] = {in.getReadPointer(0), in.getReadPointer(1)};
        float* o2[2] = {out.getWritePointer(0), out.getWritePointer(1)};
        onyr_dsp_process(state, i2, o2, kBlock);
        benchmark::DoNotOptimize(out.getReadPointer(0));
    }
    report(bench);
}

// The whole processor block function with "core_engine" 0 (chain) or 1 (engine).
void ProcessorPath(benchmark::State& bench, int coreEngine)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    auto processor = std::make_unique<ONYRLimiterAudioProcessor>();
    processor->models().state.set(StateKeys::coreEngine, coreEngine);
    // The state entry chosen above is applied explicitly here, before prepareToPlay and the first
    // block.
    processor->syncCoreEngineFromState();
    const auto p = settingsFor(bench);
    for (std::size_t i = 0; i < LimiterChainParameters::size(); ++i)
        if (const auto id = Param::find(LimiterChainParameters::identifierAt(i)))
            if (auto* parameter = processor->models().parameters.parameter(*id))
            {
                LimiterChainParameters copy = p;
                // The host-facing setter expects a value from 0 to 1, so the plain setting is
                // converted with the parameter's own range. Identifiers without a parameter are
                // skipped by the tests above.
                parameter->setValueNotifyingHost(parameter->convertTo0to1(copy.at(i)));
            }
    processor->prepareToPlay(kRate, kBlock);
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    int offset = 0;
    for (auto _ : bench)
    {
        fillMaterial(buffer, offset);
        offset += kBlock;
        processor->processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    report(bench);
    processor->releaseResources();
}

void ProcessorChain(benchmark::State& bench)
{
    ProcessorPath(bench, 0);
}

void ProcessorEngine(benchmark::State& bench)
{
    ProcessorPath(bench, 1);
}

// Registers eight pairs: kinds 0 to 3 with multiband off, then the same four with it on.
void kinds(benchmark::internal::Benchmark* b)
{
    for (int tone = 0; tone < 2; ++tone)
        for (int kind = 0; kind < 4; ++kind)
            b->Args({kind, tone});
}
} // namespace

BENCHMARK(ChainDsp)->Apply(kinds);
BENCHMARK(EngineDsp)->Apply(kinds);
// The whole processor runs only at two corners: kind 0 without multiband and kind 3 with it.
BENCHMARK(ProcessorChain)->Args({0, 0})->Args({3, 1});
BENCHMARK(ProcessorEngine)->Args({0, 0})->Args({3, 1});
