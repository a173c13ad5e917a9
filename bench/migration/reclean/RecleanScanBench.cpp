// The re-clean's scan as the registry's detection and the dialog's listing call it: over 500
// full presets, each with a raw profile blob and its own hearing-profile CSV under lib/profile,
// in a temporary home. Uncached, every preset is parsed, every CSV read and cleaned; cached, one
// listing per folder and one status call per file decide that nothing changed.

#include "services/migration/ProfileBlobReclean.h"
#include "tests/migration/MigrationFixtures.h"

#include <benchmark/benchmark.h>

namespace
{
namespace Reclean = Migration::ProfileBlobReclean;

constexpr int presetCount = 500;

/** The temporary home with its presets, made once for every benchmark of the run. */
tessaly::test::TempHome& fixtureHome()
{
    static tessaly::test::TempHome home;
    static const bool written = [] {
        using namespace migrationtest;
        for (int i = 0; i < presetCount; ++i)
        {
            const auto id = juce::String(i);
            const auto csvPath = "User/listener " + id + ".csv";
            writeCsv(csvPath, rawPoints(131.0f + static_cast<float>(i % 20)));
            writeFullPreset(
                "Preset " + id + ".xml",
                {{"preset_uuid", "00000000-0000-4000-8000-" + id.paddedLeft('0', 12)}, {"name", "Preset " + id}},
                {csvPath, blobOf(rawPoints()), "Listener " + id, {}});
        }
        return true;
    }();
    (void) written;
    return home;
}

void scanUncached(benchmark::State& state)
{
    fixtureHome();
    for (auto _ : state)
    {
        auto entries = Reclean::scanUncached();
        benchmark::DoNotOptimize(entries.data());
        if (entries.size() != static_cast<size_t>(presetCount))
            state.SkipWithError("the scan did not list every preset");
    }
    state.SetItemsProcessed(state.iterations() * presetCount);
}

void scanCached(benchmark::State& state)
{
    fixtureHome();
    Reclean::scanCache() = {};
    Reclean::scan(); // fills the cache
    for (auto _ : state)
    {
        auto entries = Reclean::scan();
        benchmark::DoNotOptimize(entries.data());
        if (entries.size() != static_cast<size_t>(presetCount))
            state.SkipWithError("the scan did not list every preset");
    }
    state.SetItemsProcessed(state.iterations() * presetCount);
}

// The fingerprint alone: what a cached scan costs before it copies the entries out.
void fingerprint(benchmark::State& state)
{
    fixtureHome();
    for (auto _ : state)
    {
        auto text = Reclean::folderFingerprint();
        benchmark::DoNotOptimize(text.getCharPointer().getAddress());
    }
}
} // namespace

BENCHMARK(scanUncached)->Unit(benchmark::kMillisecond);
BENCHMARK(scanCached)->Unit(benchmark::kMillisecond);
BENCHMARK(fingerprint)->Unit(benchmark::kMillisecond);
