// The main sound panel at a large preset collection, in a temporary home (run under Xvfb):
// - BM_FillPresetRowFromAssignments: the twelve slot assignments read against a full-state
//   folder of 10 000 files (the slot presets named by prefix before " [id=", the rest other
//   presets), handed to the preset row;
// - BM_MainPanelTick: one timer tick of the shown panel and one of its level readout, with the
//   metering marked fresh before each.

#include "mobile/pages/MobileDspMainPanel.h"
#include "mobile/pages/MobileMeterReadoutComponent.h"
#include "services/presets/PresetAssignmentFile.h"
#include "services/presets/PresetDirectoryManager.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "ui/widgets/MobileStepperComponent.h"

#include <benchmark/benchmark.h>

namespace tessaly::test
{
void createWindowManagerAtoms();
}

namespace
{
struct PagesBenchFixture
{
    // Before JUCE's window system looks the window-manager atoms up.
    bool atoms = (tessaly::test::createWindowManagerAtoms(), true);
    tessaly::test::TempHome home; // before the folders below, which are computed in it
    juce::ScopedJuceInitialiser_GUI gui;
    juce::File folder;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
    juce::Component host;
    std::unique_ptr<MobileDspMainPanel> panel;

    PagesBenchFixture()
    {
        folder = PresetDirectoryManager::getFullStateDirectory(true);
        folder.createDirectory();
        juce::Array<juce::var> slots;
        for (int i = 0; i < 10000; ++i)
        {
            const bool slot = i % 800 == 0 && slots.size() < 12;
            const juce::String name = slot ? "Slot " + juce::String(slots.size() + 1) : "Preset " + juce::String(i);
            folder.getChildFile(name + " [id=" + juce::Uuid().toDashedString() + "].xml")
                .replaceWithText("<FullState/>");
            if (slot)
            {
                auto* entry = new juce::DynamicObject();
                entry->setProperty("slot", slots.size() + 1);
                entry->setProperty("preset", name);
                slots.add(juce::var(entry));
            }
        }
        auto* root = new juce::DynamicObject();
        root->setProperty("config_version", PresetAssignmentFile::currentConfigVersion);
        root->setProperty("user_modified", true);
        root->setProperty("slots", slots);
        PresetAssignmentFile::getFile().replaceWithText(juce::JSON::toString(juce::var(root)));

        processor = std::make_unique<ONYRLimiterAudioProcessor>();
        panel = std::make_unique<MobileDspMainPanel>(processor->models());
        host.setSize(390, 760);
        host.addToDesktop(0);
        host.setVisible(true);
        host.addAndMakeVisible(*panel);
        panel->setSheetRowLayout(true);
        panel->setBounds(0, 0, 390, 760);
    }
    ~PagesBenchFixture()
    {
        panel.reset();
        host.removeFromDesktop();
    }
};

PagesBenchFixture& pagesFixture()
{
    static PagesBenchFixture f;
    return f;
}

void BM_FillPresetRowFromAssignments(benchmark::State& state)
{
    auto& f = pagesFixture();
    size_t entries = 0;
    for (auto _ : state)
    {
        const auto presets = MobileDspMainPanel::readSlotPresets(PresetAssignmentFile::getFile(), f.folder);
        f.panel->presetRow->setPresetBrowserSource(presets.entries, presets.quickIndices);
        entries = presets.entries.size();
    }
    state.counters["slot presets"] = static_cast<double>(entries);
}
BENCHMARK(BM_FillPresetRowFromAssignments)->Unit(benchmark::kMillisecond);

void BM_MainPanelTick(benchmark::State& state)
{
    auto& f = pagesFixture();
    auto& meters =
        const_cast<ONYRVisualization::MeterArea&>(f.processor->models().monitors.visualisation()->output().meters[0]);
    float level = -30.0f;
    for (auto _ : state)
    {
        level = level > -6.0f ? -30.0f : level + 0.5f;
        for (int i = 0; i < ONYRVisualization::MeterArea::kMeters; ++i)
            meters.values[i].store(level);
        meters.updated.store(true, std::memory_order_release);
        f.panel->timerCallback();
        f.panel->meterReadout->timerCallback();
    }
}
BENCHMARK(BM_MainPanelTick)->Unit(benchmark::kMicrosecond);
} // namespace
