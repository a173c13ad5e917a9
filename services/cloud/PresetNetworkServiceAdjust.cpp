// The adjustments as the runner's back end makes them: the network dispatcher's streamed call,
// with the adjusted preset written into the user full-preset folder before the result goes on.

#include "services/cloud/PresetNetworkService.h"

#include "common/PathConstants.h"
#include "net/TaskManager.h"
#include "services/presets/PresetFilenameUtils.h"

namespace PresetNetworkService
{
namespace
{
// Wraps the caller's callback so that the file is written before the caller hears of the result.
// The result goes on unchanged even when the write failed, so a successful result can arrive with
// an empty File.
std::function<void(const AIAdjustmentResult&)> passOnResult(AdjustCallback onDone)
{
    return [onDone = std::move(onDone)](const AIAdjustmentResult& result) {
        const auto file = writeAdjustedPreset(result);
        // Tested only after the write: the preset is stored even when the caller passed no
        // callback.
        if (onDone)
            onDone(result, file);
    };
}
}

juce::File writeAdjustedPreset(const AIAdjustmentResult& result)
{
    if (!result.success || result.preset_xml.isEmpty())
        return {};

    const auto folder = PathConstants::getSharedQuozFullUserDirectory();
    PathConstants::createFolder(folder);

    // With no suggested name, a preset_name of "Warm" gives "Warm.xml". Both come from the
    // service's answer, so the text is made a leaf name before it touches a path.
    const auto suggested =
        result.suggested_filename.isNotEmpty() ? result.suggested_filename : result.preset_name + ".xml";
    const auto name = PresetFilenameUtils::sanitizeSuggestedLeafFilenameXml(suggested);
    // A second check after the name is cleaned: without a value there is no target inside the
    // folder, and nothing is written.
    const auto target = PathConstants::safeChildFile(folder, name);
    if (!target.has_value())
        return {};

    // The path is handed on only after a successful write; otherwise an older file of that name
    // could pass for this result.
    return writeTextWithCrLf(*target, result.preset_xml) ? *target : juce::File();
}

void aiAdjustFromTestStreamingAsync(int hearingTestId, const juce::String& goal, const juce::String& basePresetXml,
                                    const juce::String& modelCode, const juce::String& promptVersion,
                                    const juce::String& feedback, std::function<void(const AIPass1Preview&)> onPass1,
                                    AdjustCallback onDone)
{
    // Only onDone is wrapped. Previews go straight to onPass1 and leave no file.
    TaskManager::getInstance().network()->aiAdjustFromTestStreaming(hearingTestId, goal, basePresetXml, modelCode,
                                                                    promptVersion, feedback, std::move(onPass1),
                                                                    passOnResult(std::move(onDone)));
}

void aiAdjustFromAverageProfileStreamingAsync(const juce::String& refId, const juce::String& goal,
                                              const juce::String& basePresetXml, const juce::String& modelCode,
                                              const juce::String& promptVersion, const juce::String& feedback,
                                              std::function<void(const AIPass1Preview&)> onPass1, AdjustCallback onDone)
{
    TaskManager::getInstance().network()->aiAdjustFromAverageProfileStreaming(
        refId, goal, basePresetXml, modelCode, promptVersion, feedback, std::move(onPass1),
        passOnResult(std::move(onDone)));
}
}
