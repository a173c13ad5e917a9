#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What the quick preset steppers load their entries through.
class PresetStepperDataSource
{
public:
    PresetStepperDataSource() = delete;

    // Soft-loads a full-state preset into the main tree: PresetService::loadFullStatePresetSoft.
    // Returns an empty text on success, else why the file did not load (nothing changed then).
    static juce::String loadPresetSoft(const juce::File& presetFile, juce::AudioProcessorValueTreeState& mainTree);
};
