#include "ui/theme/FactoryThemes.h"
#include "ui/theme/ThemeManager.h"

#include <benchmark/benchmark.h>

namespace
{
// One setSeeds pass as a slider step of the colour editor makes it: the seeds alternate between
// two sets of the same kind, so every call rebuilds the palette and rewrites the shared colours.
void runPasses(benchmark::State& state, const Theme::ThemeSeeds& a, const Theme::ThemeSeeds& b)
{
    auto& manager = Theme::ThemeManager::getInstance();
    bool flip = false;
    for (auto _ : state)
    {
        manager.setSeeds(flip ? a : b);
        flip = !flip;
        benchmark::ClobberMemory();
    }
    manager.setSeeds({});
}

// Dark seeds: the palette, the dark pass and the onboarding ramp.
void setSeedsDark(benchmark::State& state)
{
    auto nudged = Theme::FactoryThemes::seeds(6);
    nudged.accentPrimary = nudged.accentPrimary.withRotatedHue(0.01f);
    runPasses(state, Theme::FactoryThemes::seeds(6), nudged);
}

// Light seeds: the same, then the light pass with the ramp again.
void setSeedsLight(benchmark::State& state)
{
    auto nudged = Theme::FactoryThemes::seeds(Theme::FactoryThemes::lightPreview);
    nudged.accentPrimary = nudged.accentPrimary.withRotatedHue(0.01f);
    runPasses(state, Theme::FactoryThemes::seeds(Theme::FactoryThemes::lightPreview), nudged);
}
} // namespace

BENCHMARK(setSeedsDark)->Unit(benchmark::kMicrosecond);
BENCHMARK(setSeedsLight)->Unit(benchmark::kMicrosecond);
