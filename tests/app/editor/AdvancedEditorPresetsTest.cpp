// The advanced editor built in a product that links the editor factories holds the preset browser,
// hidden, and registers its targets among its own: the buttons and one row per preset category.

#include "processor/ProcessorModels.h"
#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "presets/browser/PresetPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

// A local registry is filled by the editor and then read from three sides: the fixed targets, the
// category rows by id and description, and a trigger whose effect is read back from the browser
// itself.
TEST(AdvancedEditorPresets, TheEditorRegistersThePresetBrowserWithItsTenCategoryRows)
{
    TempHome home;
    ONYRLimiterAudioProcessor processor;
    {
        ONYRLimiterAudioProcessorEditorV2 editor(processor);
        auto* presets = dynamic_cast<PresetPanel*>(editor.presetPanel.get());
        ASSERT_NE(presets, nullptr);
        EXPECT_EQ(presets->getParentComponent(), &editor);
        EXPECT_FALSE(presets->isVisible());

        // Declared after the editor, the registry is destroyed before the components registered in
        // it, and the processor whose parameters it points to outlives both.
        TargetRegistry registry{&processor.models().parameters};
        editor.registerDemoTargets(registry);
        EXPECT_EQ(registry.getComponent("panel.preset"), presets);
        EXPECT_TRUE(registry.hasTarget("button.preset.typeUser"));

        const juce::StringArray categories{"META",      "FULL",  "EQ",   "LIMITER", "CROSSFEED",
                                           "POSTDSPEQ", "MACRO", "MOOD", "GRAPHS",  "COLOR"};
        // StringArray equality compares position by position, so a changed order fails as well as
        // a missing name.
        EXPECT_EQ(PresetPanel::masterCategoryIds(), categories) << "registered in this order, META first, COLOR last";
        int rows = 0;
        for (const auto& id : registry.getTargetIds())
            rows += id.startsWith("button.preset.category.") ? 1 : 0;
        // The count by prefix catches an extra row, which the loop over the known names below
        // would not notice.
        EXPECT_EQ(rows, 10);
        for (const auto& category : categories)
            EXPECT_EQ(registry.getTargetInfo("button.preset.category." + category)["description"].toString(),
                      "Preset panel category row: " + category + " (trigger selects it).");
        // Asserted first, because the selection says nothing if the trigger found no target.
        ASSERT_TRUE(registry.trigger("button.preset.category.COLOR"));
        EXPECT_EQ(presets->selectedMaster, "COLOR");
    }
    pumpFor(10);
}
