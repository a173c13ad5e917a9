// The preset panel's loads of group, crossfeed, post-DSP, full, macro, graph-layout and mood
// presets, and the dispatch by group. A load that fails shows the load error box, changes no
// current-preset property and reports false.

#include "presets/browser/PresetPanel.h"

#include "common/LocaleManager.h"
#include "common/RegularFile.h"
#include "services/presets/GraphLayout.h"
#include "services/presets/PresetFilenameUtils.h"

// The box is asynchronous, so the load has already returned false while the user is still reading
// it. A text that holds {name} gets the preset's listed name in its place; a text without it is
// shown as it stands.
void PresetPanel::showLoadError(const juce::String& key, const PresetInfo& info) const
{
    auto& locale = LocaleManager::getInstance();
    juce::AlertWindow::showMessageBoxAsync(
        juce::MessageBoxIconType::WarningIcon, locale.getString("presetpanel_load_error_title"),
        locale.getString(key).replace("{name}", info.name), locale.getString("customnotificationdialog_ok"));
}

// The loads here call this after the preset has been applied, so a load that failed leaves the
// earlier current preset recorded.
void PresetPanel::markCurrentPreset(const juce::String& name, const juce::String& category, const juce::File& file)
{
    presets.markLoaded(name, category, file.getFullPathName());
}

bool PresetPanel::loadPresetInfo(const PresetInfo& info)
{
    // This test comes before any look at the group, so even a COLOR row reports true only when a
    // regular file is behind it.
    if (!RegularFile::isRegular(info.file))
    {
        showLoadError("presetpanel_load_error_file_not_found", info);
        return false;
    }
    const auto group = info.parameterGroupId;
    if (group == "COLOR")
        return true; // colour themes are applied by the colour panel, not here
    // A failed load returns before markChosen, so the group keeps the choice it had. The loader
    // has shown its own error text, and nothing is added here.
    if (!loadByGroup(info))
        return false;

    // The choice is recorded under the upper-case id: a preset listed under "simple_l1" is marked
    // for "SIMPLE_L1". The comparisons in loadByGroup use the id as listed and are case-sensitive.
    presets.markChosen(group.toUpperCase(), info.name);
    return true;
}

// Ids with a loader of their own are tested first, and what remains is taken as a parameter group.
// "EQ_FULL", for example, matches none of the tests and reaches loadParameterGroupPreset, so a new
// kind of preset needs its test above that last line.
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

bool PresetPanel::loadParameterGroupPreset(const PresetInfo& info)
{
    if (presets.loadParameterGroup(info.file, info.parameterGroupId))
        return true;
    showLoadError("presetpanel_load_error_failed", info);
    return false;
}

// Takes the same path as a parameter group and differs in the error text alone.
bool PresetPanel::loadCrossfeedPreset(const PresetInfo& info)
{
    if (presets.loadParameterGroup(info.file, info.parameterGroupId))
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
    if (presets.loadQuozFull(info.file))
        return true;
    showLoadError("presetpanel_load_error_failed", info);
    return false;
}

bool PresetPanel::loadMacroPreset(const PresetInfo& info)
{
    if (!presets.loadMacro(info.file))
    {
        showLoadError("presetpanel_load_error_macro_failed", info);
        return false;
    }
    // The current name is taken from the file name with its id token stripped, not from the listed
    // name, and the full path is stored with it.
    markCurrentPreset(PresetFilenameUtils::stripIdToken(info.file.getFileNameWithoutExtension()), "MACRO_PRESET",
                      info.file);
    return true;
}

bool PresetPanel::loadGraphsPreset(const PresetInfo& info)
{
    GraphLayout::PanelMode mode;
    // mode has no value until this call succeeds, so it must not be read before the check.
    if (!GraphLayout::Store::modeForGroupId(info.parameterGroupId, mode))
        return false;
    if (!presets.loadGraphs(info.file, mode))
    {
        showLoadError("presetpanel_load_error_graphs_failed", info);
        return false;
    }
    markCurrentPreset(PresetFilenameUtils::stripIdToken(info.file.getFileNameWithoutExtension()), info.parameterGroupId,
                      info.file);
    return true;
}

bool PresetPanel::loadMoodPreset(const PresetInfo& info)
{
    if (!presets.loadMood(info.file))
    {
        showLoadError("presetpanel_load_error_mood_failed", info);
        return false;
    }
    // Unlike the macro and graph loads, this one records the listed name and not one made from the
    // file name.
    markCurrentPreset(info.name, "MOOD_PRESET", info.file);
    return true;
}
