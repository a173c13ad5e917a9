// The preset browser at a large collection, on a real processor in a temporary home:
// - BM_RescanWithBuilders: one rescan of every preset folder holding 10 000 preset files of every
//   kind (a tenth of them full-state presets of 153 values, the rest group presets), followed by
//   the five table builders, as a change message or a save triggers it;
// - BM_ScrollAndRepaintPresetTable: a preset table of 10 000 rows in a 942 by 600 panel, scrolled
//   by one page and repainted whole, per iteration.

#include "common/PresetParameterGroupManager.h"
#include "common/PresetParameterGroups.h"
#include "common/UuidUtils.h"
#include "services/presets/PresetDirectoryManager.h"
#include "services/presets/PresetEQDirectoryManager.h"
#include "services/presets/PresetFilenameUtils.h"
#include "services/presets/PresetService.h"
#include "presets/browser/PresetPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"

#include <benchmark/benchmark.h>

namespace
{
/** A home of its own for the whole run, set before the first folder is computed and removed
    when the run ends. */
juce::File benchHome()
{
    static const tessaly::test::TempHome home;
    return home.root;
}

// The index alone decides each preset's kind, so the mix is the same in every run: of 10 000
// files, 1000 are full-state (i % 10 == 0), 3334 are factory (i % 3 == 0) and 334 are both. Only
// the uuids differ between runs.
void writeCollection(int count)
{
    const auto groups = PresetDirectoryManager::getAllCategories();
    const auto& directories = PresetDirectoryManager::getInstance().getDirectories();
    directories.ensureDirectoriesExist();
    for (int i = 0; i < count; ++i)
    {
        const bool factory = (i % 3) == 0;
        const bool fullState = (i % 10) == 0;
        // Group presets go round the categories by index; the modulo needs at least one category.
        // With 7 categories, i = 12 would take groups[5].
        const auto group = fullState ? juce::String("FULL_STATE") : groups[static_cast<size_t>(i) % groups.size()];
        juce::XmlElement root(fullState ? "FULL_STATE_PRESET" : "PARAMETERS");
        const auto uuid = UuidUtils::generateUuidV4();
        root.setAttribute("name", "Preset " + juce::String(i));
        root.setAttribute("description", "Preset number " + juce::String(i));
        root.setAttribute("parameterGroupId", group);
        root.setAttribute("isFactory", factory ? 1 : 0);
        root.setAttribute("version", 1);
        root.setAttribute("client_updated_at", "2026-03-05T10:00:00Z");
        root.setAttribute("preset_uuid", uuid);
        // The two kinds store their values differently: a full-state preset has one PARAM child
        // per parameter, with id and value, while a group preset keeps each value as an attribute
        // of the root, named after the parameter.
        if (fullState)
            for (const auto& id : PresetParameterGroups::FULL_STATE_PARAMS)
            {
                auto* child = root.createNewChildElement("PARAM");
                child->setAttribute("id", juce::String(id));
                child->setAttribute("value", 0.5);
            }
        else
            for (const auto& id :
                 PresetParameterGroups::PresetParameterGroupManager::getParameterGroup(group).parameterIds)
                root.setAttribute(juce::String(id), 0.5);
        // The folder is chosen by group and factory flag together, and the file name is built from
        // the same name and uuid that the XML carries, so the two agree.
        const auto folder = directories.getDirectoryForGroup(group, factory);
        PresetService::writePresetFile(folder.getChildFile(PresetFilenameUtils::buildPresetXmlFilenameWithIdToken(
                                           root.getStringAttribute("name"), uuid)),
                                       root);
    }
}

struct Rig
{
    Rig()
    {
        // Called for its side effect: the temporary home has to be in place before the processor
        // and the panel are built, as they may compute preset folders. The returned path is not
        // needed here.
        benchHome();
        processor = std::make_unique<ONYRLimiterAudioProcessor>();
        // The host gets its size first because the panel copies the host's local bounds below;
        // with an unsized host the panel would be 0 by 0.
        host.setSize(942, 600);
        panel = std::make_unique<PresetPanel>(processor->models(), ProcessorPresets(*processor));
        host.addAndMakeVisible(*panel);
        panel->enterEmbeddedMode();
        panel->setBounds(host.getLocalBounds());
    }

    // Member order matters: members are destroyed in reverse, so the panel goes before the host
    // that shows it and the processor whose models it was given, and JUCE's GUI set-up outlives
    // them all.
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
    juce::Component host;
    std::unique_ptr<PresetPanel> panel;
};
} // namespace

static void BM_RescanWithBuilders(benchmark::State& state)
{
    Rig rig;
    // The static runs the writer once per process, however often the library calls this function.
    // It comes after the rig, whose constructor has already set the temporary home, so the files
    // land there.
    static const bool written = [] {
        writeCollection(10000);
        return true;
    }();
    (void) written;
    auto& panel = *rig.panel;
    panel.selectedMaster = "LIMITER";
    panel.selectedSubcategory = "FULL_STATE";
    for (auto _ : state)
    {
        // The reload comes first in each iteration, then the five builders run for the selection
        // made above the loop.
        panel.loadPresetList();
        panel.buildMasterCategoryRows();
        panel.populateSubcategories();
        panel.populatePresets();
        panel.buildL1TableStructure();
        panel.buildL2TableStructure();
        benchmark::DoNotOptimize(panel.allPresets.data());
    }
    state.counters["records"] = static_cast<double>(panel.allPresets.size());
    state.counters["preset_rows"] = static_cast<double>(panel.presetRows.size());
}
// A fixed count of three keeps the library from choosing the number of iterations by running time.
BENCHMARK(BM_RescanWithBuilders)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_ScrollAndRepaintPresetTable(benchmark::State& state)
{
    Rig rig;
    auto& panel = *rig.panel;
    // Replaces the panel's preset source with 10 000 records made in memory, so this benchmark
    // does not call writeCollection. It has to be set before loadPresetList is called.
    panel.presetSource = [] {
        std::vector<PresetPanel::PresetInfo> records(10000);
        for (size_t i = 0; i < records.size(); ++i)
        {
            auto& info = records[i];
            info.name = "Preset " + juce::String(static_cast<int>(i));
            // Group and category both equal the subcategory selected below, so no record differs
            // from the selection.
            info.parameterGroupId = info.category = "EQ_FULL";
            info.isFactory = (i % 2) == 0;
            info.profileName = "Profile";
            info.dateText = "05 Mar";
        }
        return records;
    };
    panel.loadPresetList();
    panel.selectedMaster = "EQ";
    panel.selectedSubcategory = "EQ_FULL";
    panel.populateSubcategories();
    panel.populatePresets();
    // Called directly because the panel's bounds have not changed since the rig was built, so JUCE
    // would not call it by itself. The table's size is read for the image only afterwards.
    panel.resized();
    auto* list = PresetPanel::listOf(panel.presetTable);
    auto* viewport = list->getViewport();
    juce::Image image(juce::Image::ARGB, panel.presetTable->getWidth(), panel.presetTable->getHeight(), true);
    int top = 0;
    const int page = viewport->getViewHeight();
    // The largest scroll position that still shows a full page. With rows 30 high and a page of
    // 400, 10 000 rows give 300 000 - 400 = 299 600.
    const int end = list->getRowHeight() * list->getNumRows() - page;
    for (auto _ : state)
    {
        // Advances before painting, so the first iteration shows the second page, and returns to
        // the top when the next step would pass the end. With a page of 400 and an end of 299 600,
        // 299 200 moves to 299 600, and the step after that gives 0.
        top = top + page > end ? 0 : top + page;
        viewport->setViewPosition(0, top);
        juce::Graphics g(image);
        // Paints the table and its children straight into the image, within the timed loop,
        // instead of waiting for the message loop to deliver a repaint.
        panel.presetTable->paintEntireComponent(g, true);
    }
    state.counters["rows"] = static_cast<double>(list->getNumRows());
}
BENCHMARK(BM_ScrollAndRepaintPresetTable)->Unit(benchmark::kMillisecond);
