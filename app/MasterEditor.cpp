#include "app/MasterEditor.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "processor/ONYRLimiterAudioProcessor.h"

MasterEditor::MasterEditor(ONYRLimiterAudioProcessor& processor)
    : juce::AudioProcessorEditor(processor), owner(processor)
{
    LocaleManager::getInstance().initialize("en");
    // The views join as they are built; the editor starts in the onboarding view, at its size.
    setSize(960, 840);
}

MasterEditor::~MasterEditor() = default;

void MasterEditor::paint(juce::Graphics& g)
{
    g.fillAll(TemplateConstantsV2::CorePalette::DARK_BG_RAISED);
}
