// The soft full-state load: a full-state preset applied over the limiter side of the main tree,
// changing only what the file holds (the quick preset steppers and the mood presets use it).

#include "services/presets/PresetService.h"
#include "common/ParameterTreeAccess.h"

#include "common/PresetParameterGroups.h"
#include "params/ParamIds.h"
#include "processor/CurrentPreset.h"

#include <cmath>
#include <map>

namespace
{
bool isStageTwoSlotOneThreshold(const juce::String& id)
{
    return id == ParamIds::thresholdLimiter2Slot1 || id == ParamIds::standardThresholdL2S1
           || id == ParamIds::enhancedThresholdL2S1;
}

// The values of the root's direct children that carry both "id" and "value", read as decimal
// numbers (their leading numeric part, 0 when there is none); the later of two equal ids wins.
std::map<juce::String, float> valuesOf(const juce::ValueTree& root)
{
    static const juce::Identifier idKey("id"), valueKey("value");
    std::map<juce::String, float> values;
    for (const auto& child : root)
        if (child.hasProperty(idKey) && child.hasProperty(valueKey))
            values[child[idKey].toString()] = static_cast<float>(child[valueKey].toString().getDoubleValue());
    return values;
}
} // namespace

void PresetService::setPlainValueNotifyingHost(juce::RangedAudioParameter& parameter, float plainValue)
{
    parameter.setValueNotifyingHost(parameter.convertTo0to1(plainValue));
}

juce::String PresetService::loadFullStatePresetSoft(const juce::File& presetFile,
                                                    juce::AudioProcessorValueTreeState& mainTree)
{
    SoftLoadReport report;
    return loadFullStatePresetSoft(presetFile, mainTree, report, {});
}

juce::String PresetService::loadFullStatePresetSoft(const juce::File& presetFile, const ParameterModel& parameters)
{
    auto* mainTree = ParameterTreeAccess::of(parameters).main;
    if (mainTree == nullptr)
        return "No main tree to load the preset into";
    return loadFullStatePresetSoft(presetFile, *mainTree);
}

juce::String PresetService::loadFullStatePresetSoft(const juce::File& presetFile,
                                                    juce::AudioProcessorValueTreeState& mainTree,
                                                    SoftLoadReport& report, const SoftLoadOptions& options)
{
    report = {};
    const auto path = presetFile.getFullPathName();
    const auto root = parsePresetFile(presetFile);
    if (root == nullptr)
        return "Failed to parse XML file: " + path;

    // The id token stays in a name taken from the file name.
    const auto displayName =
        root->hasAttribute("name") ? root->getStringAttribute("name") : presetFile.getFileNameWithoutExtension();
    report.name = displayName;
    const bool isFactory = root->getBoolAttribute("isFactory", false);

    const auto tree = juce::ValueTree::fromXml(*root);
    if (!tree.isValid())
        return "Failed to create ValueTree from XML: " + path;

    const auto values = valuesOf(tree);
    if (options.refuseNaN)
        for (const auto& idText : PresetParameterGroups::FULL_STATE_PARAMS)
            if (const auto found = values.find(juce::String(idText));
                found != values.end() && std::isnan(found->second))
                return "Invalid value for parameter " + found->first + " in preset file: " + path;

    for (const auto& idText : PresetParameterGroups::FULL_STATE_PARAMS)
    {
        const juce::String id(idText);
        auto* parameter = mainTree.getParameter(id);
        const auto found = values.find(id);

        if (found == values.end())
        {
            if (parameter != nullptr && isStageTwoSlotOneThreshold(id))
            {
                setPlainValueNotifyingHost(*parameter, 0.0f);
                ++report.applied;
            }
            continue;
        }

        // "nan" reads as a number but has no place in any range: the parameter keeps its value.
        if (std::isnan(found->second))
            continue;

        if (id == ParamIds::drive)
        {
            const auto answer = resolveDriveOnPresetLoad(found->second, isFactory, mainTree, nullptr);
            if (!answer.apply)
                ++report.kept;
            else if (parameter != nullptr)
            {
                setPlainValueNotifyingHost(*parameter, answer.value);
                ++report.applied;
            }
            continue;
        }

        if (isMeterParameterLockedForPresetLoad(id, mainTree))
            ++report.kept;
        else if (parameter != nullptr)
        {
            setPlainValueNotifyingHost(*parameter, found->second);
            ++report.applied;
        }
    }

    if (options.recordOnlyWhenLoaded && report.applied == 0 && report.kept == 0)
        return {};

    // The tail holds the state tree itself (shared), so it stays valid whatever happens to the
    // caller's objects before the message thread runs it.
    auto markLoaded = [state = mainTree.state, displayName, path]() mutable {
        CurrentPreset::markLoadedKeepingChangeMark(state, displayName, "FULL_STATE", path);
    };

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager != nullptr && messageManager->isThisTheMessageThread())
        markLoaded();
    else
        juce::MessageManager::callAsync(std::move(markLoaded));
    return {};
}
