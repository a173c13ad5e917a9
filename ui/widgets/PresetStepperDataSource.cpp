#include "ui/widgets/PresetStepperDataSource.h"

#include "presets/PresetService.h"

juce::String PresetStepperDataSource::loadPresetSoft(const juce::File& presetFile,
                                                     juce::AudioProcessorValueTreeState& mainTree)
{
    return PresetService::loadFullStatePresetSoft(presetFile, mainTree);
}
