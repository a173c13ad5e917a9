#include "engine/kernels/postdsp_ir_design.h"
#include "engine/kernels/target_sampling.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// One post-DSP design as the EQ's design worker runs it: zero the work area, design one mode.
void designPostDspIr(benchmark::State& state)
{
    const double firSize = (double) state.range(0);
    const double phaseMode = (double) state.range(1);

    std::vector<double> response(GENFIR_RESPONSE_POINTS);
    for (int i = 0; i < GENFIR_RESPONSE_POINTS; ++i)
        response[(size_t) i] = 3.0 * std::sin(i / 900.0) - 2.0 * (i > 5000);
    std::vector<unsigned char> workspace(GENERATE_POSTDSP_IR_V1_WORKSPACE_BYTES);
    std::vector<double> ll(65536), lr(65536), ml(65536), mr(65536);
    int sizes[4];

    for (auto _ : state)
    {
        std::memset(workspace.data(), 0, workspace.size());
        generate_postdsp_ir_v1(workspace.data(), response.data(), response.data(), phaseMode, firSize, 48000.0,
                               ll.data(), &sizes[0], lr.data(), &sizes[1], ml.data(), &sizes[2], mr.data(), &sizes[3]);
        benchmark::DoNotOptimize(ll.data());
        benchmark::DoNotOptimize(ml.data());
    }
}
} // namespace

BENCHMARK(designPostDspIr)
    ->ArgNames({"taps", "phaseMode"})
    ->ArgsProduct({{4096, 8192, 16384, 32768, 65536}, {1, 2}})
    ->Unit(benchmark::kMillisecond);
