#include "engine/kernels/loudness_momentary.h"
#include "engine/kernels/momentary_loudness_meter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// One second of stereo audio at 48 kHz through the loudness kernel in 512-frame blocks.
void measureSecondWithKernel(benchmark::State& state)
{
    auto st = std::make_unique<loudness_momentary_State>();
    loudness_momentary_Handle handle{st.get()};
    std::vector<double> block(2 * kBlock);
    for (int i = 0; i < 2 * kBlock; ++i)
        block[(size_t) i] = 0.5 * std::sin(0.13 * i);
    double reading = 0.0;
    for (auto _ : state)
    {
        for (int done = 0; done < (int) kRate; done += kBlock)
        {
            const int size[2] = {std::min(kBlock, (int) kRate - done), 2};
            reading = loudness_momentary(&handle, block.data(), size, kRate);
        }
        benchmark::DoNotOptimize(reading);
    }
    state.counters["realtime_x"] = benchmark::Counter((double) state.iterations(), benchmark::Counter::kIsRate);
}

// The same through the float meter, as the processor feeds it.
void measureSecondWithMeter(benchmark::State& state)
{
    auto meter = std::make_unique<ONYR_LoudnessMomentary::MomentaryLoudnessMeter>();
    meter->prepare(kRate);
    std::vector<float> left(kBlock), right(kBlock);
    for (int i = 0; i < kBlock; ++i)
    {
        left[(size_t) i] = 0.5f * std::sin(0.13f * (float) i);
        right[(size_t) i] = 0.3f * std::sin(0.07f * (float) i);
    }
    float reading = 0.0f;
    for (auto _ : state)
    {
        for (int done = 0; done < (int) kRate; done += kBlock)
            reading = meter->processSamples(left.data(), right.data(), std::min(kBlock, (int) kRate - done));
        benchmark::DoNotOptimize(reading);
    }
    state.counters["realtime_x"] = benchmark::Counter((double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK(measureSecondWithKernel)->Unit(benchmark::kMicrosecond);
BENCHMARK(measureSecondWithMeter)->Unit(benchmark::kMicrosecond);
