#include "engine/kernels/hearing_correction_design.h"
#include "engine/kernels/hearing_loss_routines.h"
#include "engine/kernels/profile_conditioning.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// One hearing-correction design as the processor's design worker runs it: zero the work area,
// design the targets and the pair of one phase mode. A sloping high-frequency loss in slot 1, a
// milder one in slot 2, dual mode, every band family with six bands.
void designHearingCorrection(benchmark::State& state)
{
    const double firSize = (double) state.range(0);
    const double phaseMode = (double) state.range(1);
    const double smooth = (double) state.range(2) / 100.0;

    std::vector<double> f(HC_PROFILE_MAX_POINTS), l1(f.size()), r1(f.size()), l2(f.size()), r2(f.size());
    for (size_t i = 0; i < f.size(); ++i)
    {
        f[i] = hc_profile_grid_hz[i];
        const double hl = f[i] <= 250 ? 0.0 : std::fmin(40.0, 40.0 * std::log(f[i] / 250.0) / std::log(32.0));
        l1[i] = genfirhcv2_reference_threshold_db[i] + hl;
        r1[i] = genfirhcv2_reference_threshold_db[i] + 0.8 * hl;
        l2[i] = genfirhcv2_reference_threshold_db[i] + 0.5 * hl;
        r2[i] = genfirhcv2_reference_threshold_db[i] + 0.4 * hl;
    }
    const std::vector<double> edges = {250, 1000, 2500, 5000, 10000};
    std::vector<double> params(18);
    for (int b = 0; b < 6; ++b)
    {
        params[(size_t) b] = 0.4 + 0.05 * b;
        params[(size_t) b + 6] = 0.3;
        params[(size_t) b + 12] = 0.7;
    }
    const double* e = edges.data();
    const double* p = params.data();

    std::vector<unsigned char> workspace(GENERATE_HEARING_CORRECTION_V2_WORKSPACE_BYTES);
    std::vector<double> freq(HC_RESPONSE_POINTS), left(HC_RESPONSE_POINTS), right(HC_RESPONSE_POINTS);
    std::vector<double> ll(65536), lr(65536), ml(65536), mr(65536);
    int32_t sizes[4];

    for (auto _ : state)
    {
        std::memset(workspace.data(), 0, workspace.size());
        generate_hearing_correction_v2(workspace.data(), f.data(), 37, l1.data(), 37, r1.data(), 37, f.data(),
                                       phaseMode, 0, 0, 1, 1, 0.2, smooth, firSize, 37, l2.data(), 37, r2.data(), 37,
                                       10, 30, 12, 0, 1, 0.5, 0, 48000, 6, 6, 6, 6, 6, 6, 6, 6, e, e, e, e, e, e, e, e,
                                       p, p, p, p, p, p, p, p, freq.data(), left.data(), right.data(), ll.data(),
                                       &sizes[0], lr.data(), &sizes[1], ml.data(), &sizes[2], mr.data(), &sizes[3]);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(ll.data());
        benchmark::DoNotOptimize(ml.data());
    }
}
} // namespace

// Targets only (no impulse response), then the tap counts and both modes the processor uses.
BENCHMARK(designHearingCorrection)
    ->ArgNames({"taps", "phaseMode", "smoothPercent"})
    ->Args({0, 0, 0})
    ->Args({0, 0, 100})
    ->ArgsProduct({{4096, 8192, 16384, 32768, 65536}, {1, 2}, {0}})
    ->Args({65536, 2, 100})
    ->Unit(benchmark::kMillisecond);
