// The advanced editor's vocabulary on a real processor in a temporary home:
// - BM_RegisterAdvancedEditorTargets: the editor's whole registerDemoTargets into its registry
//   (every entry replaced, as on a second registration or a language change);
// - BM_AdvancedEditorTutorialManifest: the "advanced_editor" tutorial manifest built from the
//   registry that registration filled.

#include "common/LocaleManager.h"
#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/demo/TutorialManifestBuilder_Legacy.h"

#include <benchmark/benchmark.h>

namespace
{
struct EditorTargetsFixture
{
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    ONYRLimiterAudioProcessor processor;
    TargetRegistry registry{&processor.models().parameters};
    std::unique_ptr<ONYRLimiterAudioProcessorEditorV2> editor;

    EditorTargetsFixture()
    {
        LocaleManager::getInstance().loadLocale("en");
        editor = std::make_unique<ONYRLimiterAudioProcessorEditorV2>(processor);
        editor->registerDemoTargets(registry);
    }
};

EditorTargetsFixture& editorTargetsFixture()
{
    static EditorTargetsFixture f;
    return f;
}

void BM_RegisterAdvancedEditorTargets(benchmark::State& state)
{
    auto& f = editorTargetsFixture();
    for (auto _ : state)
    {
        f.editor->registerDemoTargets(f.registry);
        benchmark::ClobberMemory();
    }
    state.counters["targets"] = static_cast<double>(f.registry.getTargetIds().size());
}
BENCHMARK(BM_RegisterAdvancedEditorTargets)->Unit(benchmark::kMicrosecond);

void BM_AdvancedEditorTutorialManifest(benchmark::State& state)
{
    auto& f = editorTargetsFixture();
    for (auto _ : state)
    {
        auto manifest = TutorialManifestBuilder_Legacy::build(&f.registry, "advanced_editor");
        benchmark::DoNotOptimize(manifest);
    }
}
BENCHMARK(BM_AdvancedEditorTutorialManifest)->Unit(benchmark::kMicrosecond);
} // namespace
