// What clicks and double clicks on the preset panel's tables do: choosing a category or a group,
// selecting a preset, and loading it with the follow-ups of its group.

#include "presets/browser/PresetPanel.h"

#include "params/ParamIds.h"
#include "services/presets/PresetService.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/CurrentPreset.h"

namespace
{
void setPlainIfPresent(juce::AudioProcessorValueTreeState& tree, const char* id, float plain)
{
    if (auto* parameter = tree.getParameter(id))
        PresetService::setPlainValueNotifyingHost(*parameter, plain);
}

void setNormalisedIfPresent(juce::AudioProcessorValueTreeState& tree, const char* id, float normalised)
{
    if (auto* parameter = tree.getParameter(id))
        parameter->setValueNotifyingHost(normalised);
}
} // namespace

void PresetPanel::cellClickedForTable(int row, int, const juce::MouseEvent&, std::vector<TableRow>& rows)
{
    clickRow(row, rows);
}

void PresetPanel::clickRow(int row, std::vector<TableRow>& rows)
{
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    const auto entry = rows[static_cast<size_t>(row)];

    if (&rows == &masterRows)
    {
        if (compactMode && entry.kind == TableRow::kindSubcategory && isCompactEQSubcategoryId(entry.id))
        {
            selectedMaster = "EQ";
            selectedSubcategory = entry.id;
            populateSubcategories();
            populatePresets();
            return;
        }
        if (entry.kind != TableRow::kindHeading)
            return;
        selectedMaster = entry.id;
        selectedSubcategory.clear();
        populateSubcategories();
        if (compactMode && !subcategoryRows.empty())
        {
            selectedSubcategory = subcategoryRows.front().id;
            populatePresets();
            return;
        }
        const auto wanted = defaultSubcategoryFor(selectedMaster);
        for (size_t i = 0; wanted.isNotEmpty() && i < subcategoryRows.size(); ++i)
            if (subcategoryRows[i].id == wanted)
            {
                selectedSubcategory = wanted;
                populatePresets();
                if (auto* list = listOf(subcategoryTable))
                    list->selectRow(static_cast<int>(i), true, true);
                return;
            }
        presetRows.clear();
        refreshTable(presetTable);
        return;
    }

    if (&rows == &subcategoryRows)
    {
        if (entry.kind == TableRow::kindSubcategory)
        {
            selectedSubcategory = entry.id;
            populatePresets();
        }
        return;
    }

    if (&rows == &presetRows)
    {
        if (entry.kind == TableRow::kindPreset && entry.preset.unreadable.is)
        {
            // Nothing is offered for a file that cannot be read: it is not selected.
            selectedPresetRow = -1;
            if (auto* list = listOf(presetTable))
                list->deselectAllRows();
            return;
        }
        selectedPresetRow = row;
        if (entry.kind == TableRow::kindAction && compactMode)
            showFactoryResetConfirmation();
        else if (entry.kind == TableRow::kindPreset && entry.preset.parameterGroupId.isNotEmpty())
            mainTree.state.setProperty("selectedPresetCategory", entry.preset.parameterGroupId.toUpperCase(), nullptr);
    }
}

void PresetPanel::cellDoubleClickedForTable(int row, std::vector<TableRow>& rows)
{
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    if (&rows == &masterRows || &rows == &subcategoryRows)
    {
        clickRow(row, rows);
        return;
    }
    const auto entry = rows[static_cast<size_t>(row)];
    if (entry.kind == TableRow::kindAction)
    {
        if (&rows == &presetRows)
            selectedPresetRow = row;
        showFactoryResetConfirmation();
        return;
    }
    if (entry.kind != TableRow::kindPreset || entry.preset.unreadable.is)
        return;

    if (&rows == &presetRows)
        selectedPresetRow = row;
    const auto& info = entry.preset;
    const auto group = info.parameterGroupId;
    if (group.isNotEmpty())
        mainTree.state.setProperty("selectedPresetCategory", group.toUpperCase(), nullptr);
    if (info.file.getFullPathName().isEmpty() || !info.file.existsAsFile())
        return;
    if (group == "COLOR")
        return; // colour themes are not loaded here

    const bool loaded = loadByGroup(info);
    // A failed load has shown its box; it is not recorded and sets none of the follow-ups.
    if (!loaded)
        return;

    const auto upper = group.toUpperCase();
    CurrentPreset::markChosen(mainTree.state, upper, info.name);

    const std::pair<const char*, float> passOneTypes[] = {
        {"ONYR_PASS1_L1", 0.0f}, {"SIMPLE_L1", 1.0f}, {"STANDARD_L1", 2.0f}, {"ENHANCED_L1", 3.0f}};
    for (const auto& [id, type] : passOneTypes)
        if (group == id)
            setPlainIfPresent(mainTree, ParamIds::typeLimiter1Slot1, type);
    if (upper.contains("SOFT_COLUMN") || upper.contains("SOFT_LEGACY") || upper.contains("SOFT_MVP2"))
        setNormalisedIfPresent(mainTree, ParamIds::autoNavButton, 1.0f);
    if (upper == "SOFT_LEGACY")
        setPlainIfPresent(mainTree, ParamIds::softSafetyAlgorithm, 0.0f);
    else if (upper == "SOFT_MVP2")
        setPlainIfPresent(mainTree, ParamIds::softSafetyAlgorithm, 1.0f);
    if (upper.contains("SAFETY_COLUMN"))
        setNormalisedIfPresent(mainTree, ParamIds::safetyNavButton, 1.0f);
    if (group == "ONYR_PASS1_L2" || group == "SIMPLE_L2" || group == "STANDARD_L2" || group == "ENHANCED_L2")
    {
        setNormalisedIfPresent(mainTree, ParamIds::pass2NavButton, 1.0f);
        const float type = upper.contains("ONYR")       ? 0.0f
                           : upper.contains("SIMPLE")   ? 1.0f
                           : upper.contains("STANDARD") ? 2.0f
                                                        : 3.0f;
        setPlainIfPresent(mainTree, ParamIds::typeLimiter2Slot1, type);
    }

    if (!keepOpenAfterLoad)
    {
        hide();
        if (onClose)
            onClose();
    }
}
