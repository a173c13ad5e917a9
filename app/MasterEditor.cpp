#include "app/MasterEditor.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "hearing/TYCustomErrorDialog.h"
#include "player/ChildWindowHelper.h"
#include "presets/PresetService.h"
#include "processor/ONYRLimiterAudioProcessor.h"

MasterEditor::MasterEditor(ONYRLimiterAudioProcessor& processor)
    : juce::AudioProcessorEditor(processor), owner(processor)
{
    LocaleManager::getInstance().initialize("en");
    // What preset writes of an earlier run left behind when they were cut short goes before any
    // view lists the presets.
    PresetService::removeStaleTemporaryFilesOnce();
    // The views join as they are built; the editor starts in the onboarding view, at its size.
    setSize(960, 840);

    // Stimulus-load failures of the hearing test reach the listener here, whichever view is shown.
    if (auto* tessaly = owner.getTessalyProcessor())
        tessaly->setSampleLoadErrorCallback([safe = juce::Component::SafePointer<MasterEditor>(this)](const juce::String& text) {
            if (safe != nullptr && text.isNotEmpty())
                safe->showSampleLoadError(text);
        });
}

MasterEditor::~MasterEditor()
{
    ChildWindowHelper::detachChildWindowsForParent(this);
    if (auto* tessaly = owner.getTessalyProcessor())
        tessaly->setSampleLoadErrorCallback({});
}

void MasterEditor::showSampleLoadError(const juce::String& text)
{
    sampleLoadErrorDialog = TYCustomErrorDialog::show(this, LocaleManager::getInstance().getString("test_error_title"),
                                                      text, {}, 500, 300);
    sampleLoadErrorDialog->setAlwaysOnTop(true);
}

void MasterEditor::paint(juce::Graphics& g)
{
    g.fillAll(TemplateConstantsV2::CorePalette::DARK_BG_RAISED);
}
