// A save of one user preset into a folder already holding 10 000 presets, as the save dialog
// runs it: the overwrite check searches the folder for the name, the writer searches again,
// settles the target file, sets the header and writes the file. The name is that of an
// existing preset, so every iteration is an overwrite (the search that finds it last costs most).

#include "common/UuidUtils.h"
#include "services/presets/PresetFilenameUtils.h"
#include "services/presets/PresetIdentity.h"
#include "services/presets/PresetSavePlan.h"
#include "services/presets/PresetService.h"

#include <benchmark/benchmark.h>

namespace
{
struct Folder
{
    Folder()
        : root(juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("tessaly_preset_save_bench_" + juce::Uuid().toString()))
    {
        root.createDirectory();
        for (int i = 0; i < 10000; ++i)
        {
            juce::XmlElement preset("PARAMETERS");
            const auto uuid = UuidUtils::generateUuidV4();
            const auto name = "Preset " + juce::String(i);
            preset.setAttribute("name", name);
            preset.setAttribute("parameterGroupId", "SIMPLE_L1");
            preset.setAttribute("version", 1);
            preset.setAttribute("preset_uuid", uuid);
            for (int p = 0; p < 12; ++p)
                preset.setAttribute("simpleParam" + juce::String(p), p * 0.5);
            PresetService::writePresetFile(
                root.getChildFile(PresetFilenameUtils::buildPresetXmlFilenameWithIdToken(name, uuid)), preset);
        }
    }
    ~Folder() { root.deleteRecursively(); }
    juce::File root;
};

void BM_SaveIntoLargeFolder(benchmark::State& state)
{
    static const Folder folder;
    const juce::String name = "Preset 5000";
    for (auto _ : state)
    {
        const auto existing = findPresetFileByXmlNameInDirectory(folder.root, name); // the overwrite question
        benchmark::DoNotOptimize(existing);
        const auto target = PresetSavePlan::plan(folder.root, name, true); // the writer's own search
        juce::XmlElement preset("PARAMETERS");
        PresetSavePlan::setHeader(preset, target, name, "", "User preset", "SIMPLE_L1");
        for (int p = 0; p < 12; ++p)
            preset.setAttribute("simpleParam" + juce::String(p), p * 0.25);
        if (!PresetSavePlan::write(target, preset))
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_SaveIntoLargeFolder)->Unit(benchmark::kMillisecond);
} // namespace
