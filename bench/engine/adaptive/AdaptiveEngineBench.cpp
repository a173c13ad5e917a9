// The full engine chain at 48 kHz stereo with every stage on (hearing correction, crossfeed,
// multiband limiter with both passes, safety limiter, soft safety, post-DSP EQ, macro router) and
// the three adaptive-drive shadow lanes running. "x_realtime" is seconds of audio processed per
// second of computation; "lanes" is how many shadow lanes ran in the last block.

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
        for (int row = 0; row < ONYR_PARAM_COUNT; ++row)
            set(row, state->currentValues[row]);
        set(ONYR_PARAM_hearingCorrectionEnabled, 1.0);
        set(ONYR_PARAM_useSOSFilters, 0.0);
        set(ONYR_PARAM_cf_enabled, 1.0);
        set(ONYR_PARAM_tone, 1.0);
        set(ONYR_PARAM_enabledSimpleLimiter2Slot1, 1.0);
        set(ONYR_PARAM_safety_enabled, 1.0);
        set(ONYR_PARAM_outputLevelingEnabled, 1.0);
        set(ONYR_PARAM_postdsp_enabled, 1.0);
        set(ONYR_PARAM_postdsp_gain_db, -3.0);
        set(ONYR_PARAM_postdsp_wet_dry, 50.0);
        set(ONYR_PARAM_macro_enabled, 1.0);
        set(ONYR_PARAM_inputLevelingEnabled, 1.0);
        set(ONYR_PARAM_adaptShadowAnalysisMode, 1.0);
        // A long baseline keeps lane A analysing while lanes B and C warm up, so all three run.
        set(ONYR_PARAM_adaptBaselineMs, 60000.0);
    }

    void set(int row, double value)
    {
        state->inputValues[row].store(value);
        onyr::pushEvent(state, ONYR_EVENT_PARAM, row, value);
    }

    std::unique_ptr<std::byte[]> storage;
    onyr_dsp_state* state = nullptr;
};

int lanesRunning(const onyr_dsp_state* s)
{
    const auto& st = s->adaptive.status;
    const int32_t state = st.state.load();
    return (st.running ? 1 : 0) + ((st.laneBWarming || st.laneBRamping) ? 1 : 0)
           + ((state >= 1 && state <= 3 && st.laneCCountdown < 0) ? 1 : 0);
}

void BM_FullChainThreeLanes(benchmark::State& bench)
{
    const int block = static_cast<int>(bench.range(0));
    Engine engine(block);
    std::vector<float> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
    std::vector<float> outL(static_cast<size_t>(block)), outR(static_cast<size_t>(block));
    const float* in[2] = {left.data(), right.data()};
    float* out[2] = {outL.data(), outR.data()};
    uint32_t seed = 1;
    auto fill = [&] {
        for (int i = 0; i < block; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const float n = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
            left[static_cast<size_t>(i)] = 0.3f * n;
            right[static_cast<size_t>(i)] = 0.3f * n * 0.8f;
        }
    };
    // Two seconds of warm-up: lanes B (after 0.25 s) and C (after 1.25 s) have started.
    for (int b = 0; b < 2 * 48000 / block + 1; ++b)
    {
        fill();
        onyr_dsp_process(engine.state, in, out, block);
    }
    fill();
    for (auto _ : bench)
    {
        onyr_dsp_process(engine.state, in, out, block);
        benchmark::DoNotOptimize(outL.data());
    }
    const double frames = static_cast<double>(bench.iterations()) * block;
    bench.counters["x_realtime"] = benchmark::Counter(frames / 48000.0, benchmark::Counter::kIsRate);
    bench.counters["lanes"] = lanesRunning(engine.state);
}

} // namespace

BENCHMARK(BM_FullChainThreeLanes)->Arg(512)->Unit(benchmark::kMicrosecond);
