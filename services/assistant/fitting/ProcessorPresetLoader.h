#pragma once

#include "services/assistant/fitting/PresetLoader.h"

class ONYRLimiterAudioProcessor;

// Applies a version's full-preset file to the audio processor (all three trees and both
// hearing-profile slots) and switches processing on. Message thread only.
class ProcessorPresetLoader : public OnyrChat::PresetLoader
{
public:
    explicit ProcessorPresetLoader(ONYRLimiterAudioProcessor& processorToLoadInto) : processor(processorToLoadInto) {}

    // False, changing nothing, when the file is missing or a folder ("Preset file not found:
    // <path>" in lastError) or when the preset service refuses it (its error text in lastError).
    bool loadPreset(const OnyrChat::PresetVersion& version) override;

    // Applies one full-preset file to the processor's three trees, leaving bypass as it is. False,
    // with the error in error, under the same rules as loadPreset.
    static bool loadFile(ONYRLimiterAudioProcessor& processor, const juce::String& path, juce::String& error);

    ONYRLimiterAudioProcessor& processor;
    juce::String lastError; // the error of the last failed load, emptied at the start of each
};
