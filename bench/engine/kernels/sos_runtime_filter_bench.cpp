#include "engine/kernels/geq_band_design.h"
#include "engine/kernels/simd_lanes.h"
#include "engine/kernels/sos_runtime_filter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// One second of stereo audio at 48 kHz through the 31-section cascades in 512-frame chunks, as
// an owner calls it. range(0): oversampling value (0 = sections at 48 kHz, 1 = at 192 kHz);
// range(1): the register form (32: the one this machine picks, 16: no 32-register form, 8: the
// 128-bit form).
void runSecondOfAudio(benchmark::State& state)
{
    const double oversample = (double) state.range(0);
    std::optional<simd::ScopedSixteenRegisterForms> sixteen;
    std::optional<simd::ScopedNarrowForms> narrow;
    if (state.range(1) <= 16)
        sixteen.emplace();
    if (state.range(1) <= 8)
        narrow.emplace();
    const double designRate = oversample >= 1.0 ? 192000.0 : kRate;
    double gains[31];
    for (int k = 0; k < 31; ++k)
        gains[k] = 6.0 * std::sin(0.4 * k);
    double ln[93], ld[93], rn[93], rd[93];
    gensosmagv2_acge3(gains, ln, ld, designRate, 0.0);
    gensosmagv2_acge3(gains, rn, rd, designRate, 1.0);

    auto st = std::make_unique<hc_process_v2_State>();
    hc_process_v2_Handle handle{st.get()};
    std::vector<double> in(2 * kBlock), out(2 * kBlock);
    for (int i = 0; i < 2 * kBlock; ++i)
        in[(size_t) i] = 0.25 * std::sin(0.01 * i) + 0.1 * std::sin(0.37 * i);

    for (auto _ : state)
    {
        for (int done = 0; done < (int) kRate; done += kBlock)
        {
            const int n = std::min(kBlock, (int) kRate - done);
            int inSize[2] = {n, 2}, outSize[2];
            hc_process_v2(&handle, in.data(), inSize, ln, ld, rn, rd, out.data(), kRate, oversample, outSize);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["realtime_x"] = benchmark::Counter((double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK(runSecondOfAudio)
    ->ArgNames({"oversample", "registers"})
    ->ArgsProduct({{0, 1}, {32, 16, 8}})
    ->Unit(benchmark::kMicrosecond);
