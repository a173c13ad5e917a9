// Engine blocks at 48 kHz stereo with the stages built so far. The counter "x_realtime" is the
// real-time factor: seconds of audio processed per second of computation.

#include "engine/onyr_dsp.h"
#include "engine/onyr_dsp_state.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

struct Engine
{
    explicit Engine(int block) : storage(new std::byte[sizeof(onyr_dsp_state) + 8])
    {
        auto address = reinterpret_cast<std::uintptr_t>(storage.get());
        state = reinterpret_cast<onyr_dsp_state*>((address + 7u) & ~std::uintptr_t{7u});
        onyr::initialiseState(state, 48000.0, block, 2);
        onyr::markReady(state);
        onyr::resetStateStages(state);
        // As the bridge does after initialisation: every row once.
        for (int row = 0; row < ONYR_PARAM_COUNT; ++row)
            onyr::pushEvent(state, ONYR_EVENT_PARAM, row, state->currentValues[row]);
        onyr::pushEvent(state, ONYR_EVENT_PARAM, ONYR_PARAM_postdsp_enabled, 1.0);
        onyr::pushEvent(state, ONYR_EVENT_PARAM, ONYR_PARAM_postdsp_gain_db, -3.0);
        onyr::pushEvent(state, ONYR_EVENT_PARAM, ONYR_PARAM_postdsp_wet_dry, 50.0);
    }

    std::unique_ptr<std::byte[]> storage;
    onyr_dsp_state* state = nullptr;
};

enum class Change
{
    none,
    drive,
    // "Multiband Enabled" flipped at every block: each flip asks for a reset of the look-ahead
    // lines, and each switch on for a clear of the band lanes.
    tone
};

void runEngine(benchmark::State& bench, Change change)
{
    const int block = static_cast<int>(bench.range(0));
    Engine engine(block);
    std::vector<float> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
    for (int i = 0; i < block; ++i)
    {
        left[static_cast<size_t>(i)] = 0.5f * std::sin(0.01f * static_cast<float>(i));
        right[static_cast<size_t>(i)] = 0.5f * std::cos(0.013f * static_cast<float>(i));
    }
    std::vector<float> outL(static_cast<size_t>(block)), outR(static_cast<size_t>(block));
    const float* in[2] = {left.data(), right.data()};
    float* out[2] = {outL.data(), outR.data()};
    int counter = 0;
    for (auto _ : bench)
    {
        if (change == Change::drive)
            onyr::pushEvent(engine.state, ONYR_EVENT_PARAM, ONYR_PARAM_drive, 0.01 * (++counter % 1000));
        else if (change == Change::tone)
            onyr::pushEvent(engine.state, ONYR_EVENT_PARAM, ONYR_PARAM_tone, (++counter & 1) != 0 ? 1.0 : 0.0);
        onyr_dsp_process(engine.state, in, out, block);
        benchmark::DoNotOptimize(outL.data());
        benchmark::ClobberMemory();
    }
    bench.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(block) / 48000.0, benchmark::Counter::kIsIterationInvariantRate);
    bench.SetItemsProcessed(bench.iterations() * block);
}

void BM_EngineBlock(benchmark::State& bench)
{
    runEngine(bench, Change::none);
}

void BM_EngineBlockWithParameterChange(benchmark::State& bench)
{
    runEngine(bench, Change::drive);
}

void BM_EngineBlockWithToneToggle(benchmark::State& bench)
{
    runEngine(bench, Change::tone);
}

} // namespace

BENCHMARK(BM_EngineBlock)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(BM_EngineBlockWithParameterChange)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(BM_EngineBlockWithToneToggle)->Arg(64)->Arg(512);
