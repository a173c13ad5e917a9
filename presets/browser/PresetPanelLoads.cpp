// The preset panel's loads of group, crossfeed, post-DSP, full, macro, graph-layout and mood
// presets, and the dispatch by group. A load that fails shows the load error box, changes no
// current-preset property and reports false.

#include "presets/browser/PresetPanel.h"

#include "common/LocaleManager.h"
#include "common/PresetParameterGroups.h"
#include "common/RegularFile.h"
#include "params/ParamIds.h"
#include "services/presets/GraphLayout.h"
#include "services/presets/MobileStateXml.h"
#include "services/presets/PresetFilenameUtils.h"
#include "services/presets/PresetService.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/CurrentPreset.h"

namespace
{
/** The main tree's record of the current preset, taken before a load and put back when the load
    failed: the preset services mark a file as current even when nothing of it applied. */
class CurrentPresetRecord
{
public:
    explicit CurrentPresetRecord(juce::ValueTree stateToKeep) : state(std::move(stateToKeep))
    {
        for (size_t i = 0; i < keys.size(); ++i)
            values[i] = state.getProperty(keys[i]);
    }

    void restore()
    {
        for (size_t i = 0; i < keys.size(); ++i)
        {
            if (values[i].isVoid())
                state.removeProperty(keys[i], nullptr);
            else
                state.setProperty(keys[i], values[i], nullptr);
        }
    }

private:
    static constexpr std::array<const char*, 4> keys{"currentPresetName", "currentPresetCategory",
                                                     "currentPresetFilePath", "currentPresetDirty"};
    juce::ValueTree state;
    std::array<juce::var, 4> values;
};

juce::XmlElement* firstChildIgnoringCase(const juce::XmlElement& root, const char* name)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(name))
            return child;
    return nullptr;
}
} // namespace

const std::array<const char*, 11>& PresetPanel::macroLoadOrder()
{
    // The bipolar switches come before the knobs: switching one puts its knob at its neutral
    // place, which would undo a knob loaded before it.
    static const std::array<const char*, 11> order{
        ParamIds::macro_enabled,   ParamIds::macro_bipolar_0, ParamIds::macro_bipolar_1, ParamIds::macro_bipolar_2,
        ParamIds::macro_bipolar_3, ParamIds::macro_knob_0,    ParamIds::macro_knob_1,    ParamIds::macro_knob_2,
        ParamIds::macro_knob_3,    ParamIds::macro_toggle_1,  ParamIds::macro_toggle_2};
    return order;
}

void PresetPanel::showLoadError(const juce::String& key, const PresetInfo& info) const
{
    auto& locale = LocaleManager::getInstance();
    juce::AlertWindow::showMessageBoxAsync(
        juce::MessageBoxIconType::WarningIcon, locale.getString("presetpanel_load_error_title"),
        locale.getString(key).replace("{name}", info.name), locale.getString("customnotificationdialog_ok"));
}

void PresetPanel::markCurrentPreset(const juce::String& name, const juce::String& category, const juce::File& file)
{
    CurrentPreset::markLoaded(mainTree.state, name, category, file.getFullPathName());
}

bool PresetPanel::loadPresetInfo(const PresetInfo& info)
{
    if (!RegularFile::isRegular(info.file))
    {
        showLoadError("presetpanel_load_error_file_not_found", info);
        return false;
    }
    const auto group = info.parameterGroupId;
    if (group == "COLOR")
        return true; // colour themes are applied by the colour panel, not here
    if (!loadByGroup(info))
        return false;

    CurrentPreset::markChosen(mainTree.state, group.toUpperCase(), info.name);
    return true;
}

bool PresetPanel::loadByGroup(const PresetInfo& info)
{
    const auto& group = info.parameterGroupId;
    if (group == "FULL_STATE")
        return loadFullStatePreset(info);
    if (group == "QUOZ_FULL_PRESET")
        return loadQuozFullPreset(info);
    if (group == "CROSSFEED")
        return loadCrossfeedPreset(info);
    if (group == "POSTDSPEQ")
        return loadPostDspEqPreset(info);
    if (group == "MACRO_PRESET")
        return loadMacroPreset(info);
    if (GraphLayout::Store::isGraphsGroupId(group))
        return loadGraphsPreset(info);
    if (group == "COLOR")
        return true;
    if (group == "MOOD_PRESET")
        return loadMoodPreset(info);
    if (group == "META_PRESET")
        return loadMetaPreset(info);
    return loadParameterGroupPreset(info);
}

namespace
{
bool loadGroupFile(PresetPanel& panel, const PresetPanel::PresetInfo& info)
{
    CurrentPresetRecord record(panel.mainTree.state);
    const auto result = PresetService::loadParameterGroupPreset(info.file, info.parameterGroupId, panel.mainTree,
                                                                panel.hearingCorrectionTree, panel.processor,
                                                                panel.crossfeedTree, panel.postDspEqTree);
    if (!result.success)
        record.restore();
    return result.success;
}
} // namespace

bool PresetPanel::loadParameterGroupPreset(const PresetInfo& info)
{
    if (loadGroupFile(*this, info))
        return true;
    showLoadError("presetpanel_load_error_failed", info);
    return false;
}

bool PresetPanel::loadCrossfeedPreset(const PresetInfo& info)
{
    if (loadGroupFile(*this, info))
        return true;
    showLoadError("presetpanel_load_error_crossfeed_failed", info);
    return false;
}

bool PresetPanel::loadPostDspEqPreset(const PresetInfo& info)
{
    return loadParameterGroupPreset(info);
}

bool PresetPanel::loadQuozFullPreset(const PresetInfo& info)
{
    processor.beginSettlingTransition(true);
    CurrentPresetRecord record(mainTree.state);
    const auto result = PresetService::loadQuozFullPreset(info.file, mainTree, hearingCorrectionTree, processor,
                                                          processor.getCrossfeedTree());
    if (result.success)
        return true;
    record.restore();
    showLoadError("presetpanel_load_error_failed", info);
    return false;
}

bool PresetPanel::loadMacroPreset(const PresetInfo& info)
{
    const auto root = PresetService::parsePresetFile(info.file);
    auto* values = root != nullptr ? firstChildIgnoringCase(*root, "MACRO_PARAMS") : nullptr;
    // A value that reads as NaN has no place in any range: such a file is refused whole.
    if (root == nullptr
        || PresetService::firstNaNValue(values, PresetParameterGroups::MACRO_PRESET_PARAMS, &mainTree).isNotEmpty())
    {
        showLoadError("presetpanel_load_error_macro_failed", info);
        return false;
    }

    if (values != nullptr)
        for (const char* id : macroLoadOrder())
            if (auto* parameter = mainTree.getParameter(id); parameter != nullptr && values->hasAttribute(id))
                PresetService::setPlainValueNotifyingHost(*parameter,
                                                          static_cast<float>(values->getDoubleAttribute(id)));

    if (auto* router = processor.getParameterRouter())
    {
        if (auto* routerState = firstChildIgnoringCase(*root, "MacroRouterState"))
            router->loadFromValueTree(juce::ValueTree::fromXml(*routerState));
        router->storeInto(mainTree.state);
    }
    markCurrentPreset(PresetFilenameUtils::stripIdToken(info.file.getFileNameWithoutExtension()), "MACRO_PRESET",
                      info.file);
    return true;
}

bool PresetPanel::loadGraphsPreset(const PresetInfo& info)
{
    GraphLayout::PanelMode mode;
    if (!GraphLayout::Store::modeForGroupId(info.parameterGroupId, mode))
        return false;
    const auto root = PresetService::parsePresetFile(info.file);
    if (root == nullptr || !GraphLayout::Store::applyLayoutElement(mainTree, mode, root.get()))
    {
        showLoadError("presetpanel_load_error_graphs_failed", info);
        return false;
    }
    processor.graphLayoutBroadcaster.sendSynchronousChangeMessage();
    markCurrentPreset(PresetFilenameUtils::stripIdToken(info.file.getFileNameWithoutExtension()), info.parameterGroupId,
                      info.file);
    return true;
}

bool PresetPanel::loadMoodPreset(const PresetInfo& info)
{
    juce::String text;
    if (!PresetService::readPresetFileText(info.file, text)
        || !MobileStateXml::applyToVTS(text, mainTree, hearingCorrectionTree, processor.getParameterRouter()))
    {
        showLoadError("presetpanel_load_error_mood_failed", info);
        return false;
    }
    markCurrentPreset(info.name, "MOOD_PRESET", info.file);
    return true;
}
