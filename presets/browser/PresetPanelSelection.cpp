// What clicks and double clicks on the preset panel's tables do: choosing a category or a group,
// selecting a preset, and loading it with the follow-ups of its group.

#include "presets/browser/PresetPanel.h"

#include "common/StateKeys.h"
#include "processor/ProcessorModels.h"

// Turns a click or double click on a table row into a changed selection, rebuilt row lists or a
// loaded preset. The handlers serve several tables and tell them apart by the address of the row
// vector, so callers must pass the panel's own vectors, not copies. A master choice refills the
// subcategory rows, and the two choices together lead to the preset rows. Loading happens on a
// double click only, in the order load, mark as chosen, follow-ups, hide.
void PresetPanel::cellClickedForTable(int row, int, const juce::MouseEvent&, std::vector<TableRow>& rows)
{
    clickRow(row, rows);
}

void PresetPanel::clickRow(int row, std::vector<TableRow>& rows)
{
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    // Held by value, so the entry stays whole while the calls below change the row lists.
    const auto entry = rows[static_cast<size_t>(row)];

    if (&rows == &masterRows)
    {
        // In compact mode an EQ subcategory can stand in the master table itself, so this one
        // click settles both levels.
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
        // Compact mode hides the subcategory table, so the first subcategory is taken without
        // asking.
        if (compactMode && !subcategoryRows.empty())
        {
            selectedSubcategory = subcategoryRows.front().id;
            populatePresets();
            return;
        }
        // An empty default fails the loop condition at once, and the preset list is then emptied
        // below instead of keeping the rows of the previous category.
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
            models.state.set(StateKeys::selectedPresetCategory, entry.preset.parameterGroupId.toUpperCase());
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

    // Other tables reach this point too; their row numbers mean nothing in presetRows, so they
    // must not be stored.
    if (&rows == &presetRows)
        selectedPresetRow = row;
    // This refers to the local copy, so it outlives any rebuilding of the rows during the load.
    const auto& info = entry.preset;
    const auto group = info.parameterGroupId;
    if (group.isNotEmpty())
        models.state.set(StateKeys::selectedPresetCategory, group.toUpperCase());
    if (info.file.getFullPathName().isEmpty() || !info.file.existsAsFile())
        return;
    if (group == "COLOR")
        return; // colour themes are not loaded here

    const bool loaded = loadByGroup(info);
    // A failed load has shown its box; it is not recorded and sets none of the follow-ups.
    if (!loaded)
        return;

    presets.markChosen(group.toUpperCase(), info.name);
    presets.applyGroupFollowUps(group);

    if (!keepOpenAfterLoad)
    {
        // The panel starts hiding before onClose runs, so the callback finds it already marked as
        // not shown.
        hide();
        if (onClose)
            onClose();
    }
}
