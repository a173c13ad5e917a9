// The soft-column migrations' detection as a start makes it: N presets in the old folder and N
// others in SOFT_LEGACY (no copy of one another), in a temporary home. The first detection of a
// process lists the three folders and reads every file once; a later one (nothing changed) lists
// and reads nothing but the files' stamps. Both grow with N, not with its square.

#include "services/migration/PresetFolderRecords.h"
#include "services/migration/SoftColumnPresets.h"
#include "tests/migration/MigrationFixtures.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace
{
namespace Soft = Migration::SoftColumnPresets;

/** A temporary home with n + n presets, made once for each n of the run. */
void fixture(int n)
{
    static std::map<int, std::unique_ptr<tessaly::test::TempHome>> homes;
    if (homes.count(n) == 0)
    {
        homes.clear(); // one home at a time: HOME names it
        homes[n] = std::make_unique<tessaly::test::TempHome>();
        using namespace migrationtest;
        for (int i = 0; i < n; ++i)
        {
            writeXml(Soft::sourceDirectory().getChildFile("Old " + juce::String(i) + ".xml"),
                     softPreset({{"preset_uuid", "old-" + juce::String(i)}, {"version", "2"}}));
            writeXml(Soft::targetDirectory("SOFT_LEGACY").getChildFile("New " + juce::String(i) + ".xml"),
                     softPreset({{"preset_uuid", "new-" + juce::String(i)}, {"version", "3"}}));
        }
    }
    // As long after the files were written as a start comes: their stamps are relied on.
    PresetFolderRecords::setClockOffsetMs(10 * PresetFolderRecords::stampSlackMs);
}

void firstDetection(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    fixture(n);
    const auto move = Soft::makeDefinition({}, {});
    for (auto _ : state)
    {
        Soft::forgetWhatWasRead();
        if (move.detect() != n)
            state.SkipWithError("the detection did not count every preset to move");
    }
    state.SetItemsProcessed(state.iterations() * 2 * n);
}

void laterDetection(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    fixture(n);
    const auto move = Soft::makeDefinition({}, {});
    Soft::forgetWhatWasRead();
    (void) move.detect();
    for (auto _ : state)
        if (move.detect() != n)
            state.SkipWithError("the detection did not count every preset to move");
    state.SetItemsProcessed(state.iterations() * 2 * n);
}
} // namespace

BENCHMARK(firstDetection)->Arg(150)->Arg(300)->Arg(600)->Arg(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(laterDetection)->Arg(150)->Arg(300)->Arg(600)->Arg(1200)->Unit(benchmark::kMillisecond);
