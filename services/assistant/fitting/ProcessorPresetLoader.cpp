/*
 * Checks the path, lets the preset service apply the file, then switches bypass off. Each failure
 * returns early with its error text, before bypass is touched.
 */
#include "services/assistant/fitting/ProcessorPresetLoader.h"
#include "common/ParameterTreeAccess.h"

#include "services/presets/PresetService.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "processor/MainParameters.h"

bool ProcessorPresetLoader::loadFile(ONYRLimiterAudioProcessor& processor, const juce::String& path,
                                     juce::String& error)
{
    error.clear();

    // A relative or empty path names no file of ours; juce::File would otherwise assert on it.
    const bool absolute = juce::File::isAbsolutePath(path);
    const auto file = absolute ? juce::File(path) : juce::File();
    if (!absolute || !file.existsAsFile())
    {
        // An absolute path is reported in its full form, any other exactly as it was given.
        error = "Preset file not found: " + (absolute ? file.getFullPathName() : path);
        return false;
    }

    const auto result = PresetService::loadQuozFullPreset(file, processor);
    if (!result.success)
    {
        error = result.errorMessage;
        return false;
    }
    return true;
}

bool ProcessorPresetLoader::loadPreset(const OnyrChat::PresetVersion& version)
{
    if (!loadFile(processor, version.filePath, lastError))
        return false;

    auto& mainTree = *ParameterTreeAccess::of(processor.models().parameters).main;
    // The host takes a normalised value, so the plain 0 is converted first. A tree without this
    // parameter still counts as a successful load.
    if (auto* bypass = mainTree.getParameter(MainParameters::id(ONYR_PARAM_bypass)))
        bypass->setValueNotifyingHost(bypass->convertTo0to1(0.0f));
    return true;
}
