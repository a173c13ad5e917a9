// The sync screen at a large collection, in a temporary home (run under Xvfb):
// - BM_PopulatePresetComparison: the local preset scan of every user folder holding 10 000 preset
//   files (macro, meta, crossfeed, equalizer and limiter folders; half of the names carry a
//   service id), handed to the preset table, which rebuilds its rows;
// - BM_RepaintFilledPresetTable: the filled preset table at 820 by 300 painted whole once.

#include "tests/support/ParameterModelOver.h"
#include "common/PathConstants.h"
#include "mobile/sync/SyncPanel.h"
#include "tests/common/TempHome.h"
#include "tests/support/BareAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
struct Fixture
{
    tessaly::test::TempHome home; // first: the folders below are computed in it
    Fixture()
    {
        const juce::File folders[] = {
            PathConstants::getSharedMacroUserDirectory(),
            PathConstants::getSharedMetaUserDirectory(),
            PathConstants::getSharedCrossfeedPresetDirectory().getChildFile("USER/CROSSFEED"),
            PathConstants::getSharedDirectory().getChildFile("preset/Eq/USER/EQ_FULL"),
            PathConstants::getSharedDirectory().getChildFile("preset/Limiter/USER/FULL_STATE"),
        };
        for (const auto& folder : folders)
            folder.createDirectory();
        for (int i = 0; i < 10000; ++i)
        {
            const auto name = "Preset " + juce::String(i)
                              + (i % 2 == 0 ? " [id=" + juce::Uuid().toDashedString() + "]" : juce::String());
            folders[i % 5].getChildFile(name + ".xml").replaceWithText("<PARAMETERS/>");
        }
        host.setSize(1000, 700);
        host.addChildComponent(panel);
        panel.setBounds(0, 0, 840, 600);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    tessaly::test::BareAudioProcessor processor;
    juce::AudioProcessorValueTreeState tree{processor, nullptr, "Parameters", {}};
    tessaly::test::ModelsOver models{tree};
    juce::Component host;
    SyncPanel panel{models.view()};
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_PopulatePresetComparison(benchmark::State& state)
{
    auto& f = fixture();
    for (auto _ : state)
        f.panel.populatePresetComparison();
    state.counters["rows"] = static_cast<double>(f.panel.getPresetComparison()->getNumRows());
}
BENCHMARK(BM_PopulatePresetComparison)->Unit(benchmark::kMillisecond);

void BM_RepaintFilledPresetTable(benchmark::State& state)
{
    auto& f = fixture();
    f.panel.populatePresetComparison();
    auto& table = *f.panel.getPresetComparison();
    table.setBounds(0, 0, 820, 300);
    for (auto _ : state)
    {
        auto image = table.createComponentSnapshot(table.getLocalBounds());
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_RepaintFilledPresetTable)->Unit(benchmark::kMillisecond);
} // namespace
