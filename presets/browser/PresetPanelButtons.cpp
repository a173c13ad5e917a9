// What the preset panel's action bar and filter buttons do. SAVE and RESAVE open their dialogs
// (PresetPanelDialogs.cpp); deleting and the export have their own files (PresetPanelDeletion,
// PresetPanelExport), as have the saves and resaves the dialogs answer with.

#include "presets/browser/PresetPanel.h"

void PresetPanel::buttonClicked(juce::Button* button)
{
    if (button == closeButton.get())
    {
        hide();
        if (onClose)
            onClose();
    }
    else if (button == openButton.get())
    {
        keepOpenAfterLoad = openButton->getToggleState();
    }
    else if (button == loadButton.get())
    {
        loadButton->setToggleState(false, juce::dontSendNotification);
        if (selectedPresetRow < 0 || selectedPresetRow >= static_cast<int>(presetRows.size()))
            return;
        const auto row = presetRows[static_cast<size_t>(selectedPresetRow)];
        if (row.kind == TableRow::kindAction)
        {
            showFactoryResetConfirmation();
            return;
        }
        if (row.kind != TableRow::kindPreset)
            return;
        const int selectedBefore = selectedPresetRow;
        if (!loadPresetInfo(row.preset))
            return; // the load has said why
        selectedPresetRow = selectedBefore;
        if (!keepOpenAfterLoad)
        {
            hide();
            if (onClose)
                onClose();
        }
    }
    else if (button == saveButton.get())
    {
        showSavePresetDialog();
    }
    else if (button == resaveButton.get())
    {
        resaveSelectedPreset();
    }
    else if (button == deleteButton.get())
    {
        if (selectedPresetRow >= 0 && selectedPresetRow < static_cast<int>(presetRows.size()))
            deletePreset(selectedPresetRow);
    }
    else if (button == exportButton.get())
    {
        exportSelectedPreset();
    }
    else if (button == filterButton.get())
    {
        showCategoryFilterMenu();
    }
    else if (button == sourceAllButton.get())
    {
        setSourceFilter(All);
    }
    else if (button == sourceFactoryButton.get())
    {
        setSourceFilter(Factory);
    }
    else if (button == sourceUserButton.get())
    {
        setSourceFilter(User);
    }
}
