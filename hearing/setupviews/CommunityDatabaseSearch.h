#pragma once
// The community-database panel of the setup design: a manufacturer list with an initial-letter
// filter, a query over the community headphone rows and a line describing the selected row. The
// setup view keeps no such panel (its device search covers the community database); the panel's
// data and filtering are kept for the catalogue load and the demonstration targets that reach it
// when a host builds one.

#include "common/LocaleListener.h"
#include "services/hearing/setup/AutoEqService.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CommunityDatabaseSearch : public juce::Component, public LocaleListener
{
public:
    CommunityDatabaseSearch();
    ~CommunityDatabaseSearch() override;

    /** Every community row handed over by the catalogue load. */
    juce::Array<AutoEqService::DeviceIndexEntry> devices;
    /** The rows that pass the filters and the query, in the order of devices. */
    juce::Array<AutoEqService::DeviceIndexEntry> results;
    juce::TextEditor queryEditor;
    /** The list boxes of the results and of the manufacturers; either may be absent. */
    juce::ListBox* resultList = nullptr;
    juce::ListBox* manufacturerListBox = nullptr;
    /** Index into results of the selected row; -1 for none. */
    int selectedRow = -1;
    juce::Label selectionLabel;
    juce::StringArray allManufacturers;
    juce::StringArray filteredManufacturers;
    /** The chosen manufacturer (compared ignoring case); empty for all. */
    juce::String manufacturerFilter;
    /** The chosen initial letter, matched exactly; 0 for none. */
    juce::juce_wchar letterFilter = 0;

    /** allManufacturers from devices: each name once (ignoring case, the first spelling wins),
        sorted ignoring case; then updateManufacturersFiltered. */
    void rebuildManufacturers();
    /** filteredManufacturers: the names that pass the letter filter, sorted ignoring case. */
    void updateManufacturersFiltered();
    /** results from devices by letter, manufacturer and query (full name, manufacturer, source or
        model, ignoring case); then the selection line. */
    void performSearch();

    void localeChanged() override;

private:
    bool passesLetter(const juce::String& manufacturer) const;
    void updateSelectionLabel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CommunityDatabaseSearch)
};
