/*
 * Filters the devices array into results and describes the selected row in one line of text. Once
 * devices is filled, rebuildManufacturers derives the manufacturer names and performSearch the
 * rows; both apply the same letter filter through passesLetter. selectedRow is an index into
 * results, so it has meaning only for the current search.
 */
#include "hearing/setupviews/CommunityDatabaseSearch.h"

#include "common/LocaleManager.h"

namespace
{
juce::String localised(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

CommunityDatabaseSearch::CommunityDatabaseSearch()
{
    addAndMakeVisible(queryEditor);
    addAndMakeVisible(selectionLabel);
    LocaleManager::getInstance().addLocaleListener(this);
}

CommunityDatabaseSearch::~CommunityDatabaseSearch()
{
    LocaleManager::getInstance().removeLocaleListener(this);
}

// With a letter set, an empty manufacturer fails. The comparison is case-sensitive: the letter 'S'
// passes "Sony" but not "sony".
bool CommunityDatabaseSearch::passesLetter(const juce::String& manufacturer) const
{
    return letterFilter == 0 || (manufacturer.isNotEmpty() && manufacturer[0] == letterFilter);
}

void CommunityDatabaseSearch::rebuildManufacturers()
{
    juce::StringArray names;
    // If "Sony" comes before "SONY" in devices, only "Sony" is kept.
    for (const auto& device : devices)
        if (!names.contains(device.manufacturer, true))
            names.add(device.manufacturer);
    names.sort(true);
    allManufacturers = names;
    updateManufacturersFiltered();
}

void CommunityDatabaseSearch::updateManufacturersFiltered()
{
    filteredManufacturers.clear();
    for (const auto& name : allManufacturers)
        if (passesLetter(name))
            filteredManufacturers.add(name);
    filteredManufacturers.sort(true);
    if (manufacturerListBox != nullptr)
    {
        // The list box has to be told that its row count may have changed; the repaint covers rows
        // whose text changed while the count stayed the same.
        manufacturerListBox->updateContent();
        manufacturerListBox->repaint();
    }
}

void CommunityDatabaseSearch::performSearch()
{
    // Trimmed, so a query of nothing but spaces counts as empty and filters nothing out.
    const auto query = queryEditor.getText().trim();
    results.clearQuick();
    for (const auto& device : devices)
    {
        if (!passesLetter(device.manufacturer))
            continue;
        if (manufacturerFilter.isNotEmpty() && !manufacturerFilter.equalsIgnoreCase(device.manufacturer))
            continue;
        if (query.isNotEmpty() && !device.fullName.containsIgnoreCase(query)
            && !device.manufacturer.containsIgnoreCase(query) && !device.source.containsIgnoreCase(query)
            && !device.model.containsIgnoreCase(query))
            continue;
        results.add(device);
    }
    if (resultList != nullptr)
    {
        resultList->updateContent();
        resultList->repaint();
        if (results.isEmpty())
            selectedRow = -1;
    }
    updateSelectionLabel();
}

void CommunityDatabaseSearch::updateSelectionLabel()
{
    if (selectionLabel.getParentComponent() == nullptr)
        return;
    // Also catches an index past the end after a search has shortened results, for example row 5
    // with 3 rows left, before the reference below is taken.
    if (selectedRow < 0 || selectedRow >= results.size())
    {
        selectionLabel.setText(localised("community_db_no_device_selected"), juce::dontSendNotification);
        return;
    }
    const auto& row = results.getReference(selectedRow);
    selectionLabel.setText(localised("community_db_selection_model") + row.model
                               + localised("community_db_selection_manufacturer") + row.manufacturer
                               + localised("community_db_selection_source") + row.source,
                           juce::dontSendNotification);
}

void CommunityDatabaseSearch::localeChanged()
{
    // The line is assembled from translated pieces, so it is built anew from the selected row.
    updateSelectionLabel();
}
