/*
 * Loads the preset file that a chat preset version names into the processor's parameter trees and
 * then sets the bypass parameter to 0; on failure it returns false and leaves the reason in
 * lastError.
 */
#include "assistant/fitting/ProcessorPresetLoader.h"

#include "presets/PresetService.h"
#include "processor/ONYRLimiterAudioProcessor.h"

bool ProcessorPresetLoader::loadPreset(const OnyrChat::PresetVersion& version)
{
    // Cleared first, so that a success does not leave an earlier failure's text behind.
    lastError.clear();

    // A relative or empty path names no file of ours; juce::File would otherwise assert on it.
    const bool absolute = juce::File::isAbsolutePath(version.filePath);
    const auto file = absolute ? juce::File(version.filePath) : juce::File();
    if (!absolute || !file.existsAsFile())
    {
        lastError = "Preset file not found: " + (absolute ? file.getFullPathName() : version.filePath);
        return false;
    }

    auto& mainTree = processor.getMainTree();
    const auto result = PresetService::loadQuozFullPreset(file, mainTree, processor.getConvolutionTree(), processor,
                                                          processor.getCrossfeedTree());
    if (!result.success)
    {
        lastError = result.errorMessage;
        return false;
    }

    // The host is given normalised values, hence the conversion of the plain 0. A failed load
    // returns before this step.
    if (auto* bypass = mainTree.getParameter("bypass"))
        bypass->setValueNotifyingHost(bypass->convertTo0to1(0.0f));
    return true;
}
