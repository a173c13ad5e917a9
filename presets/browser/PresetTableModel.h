#pragma once
// The model of each of the preset panel's five tables: it paints the rows and cells of one of the
// panel's row lists, supplies the scrolling name cell of preset rows, and hands clicks and double
// clicks to the panel, which owns the selection.

#include "presets/browser/PresetPanel.h"

class PresetPanel::PresetTableModel : public juce::TableListBoxModel
{
public:
    PresetTableModel(PresetPanel& owner, std::vector<TableRow>& rows);
    ~PresetTableModel() override = default;

    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool rowIsSelected) override;
    void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForCell(int row, int columnId, bool isRowSelected,
                                             juce::Component* existingComponentToUpdate) override;
    void cellClicked(int row, int columnId, const juce::MouseEvent& event) override;
    void cellDoubleClicked(int row, int columnId, const juce::MouseEvent& event) override;

    /** The text of a preset's name cell: the name, and for a user preset whose name another
        preset row of the same table shares, its profile and date. */
    juce::String nameCellText(const PresetInfo& preset) const;

    enum class Table
    {
        master,
        subcategory,
        presets,
        limiterPass1,
        limiterPass2
    };
    Table table() const;

private:
    bool isLimiterTable() const;
    /** The fill of a row (valid index): its shade, the selection's or the category band's. */
    juce::Colour rowFill(int row, bool rowIsSelected) const;

    PresetPanel& panel;
    std::vector<TableRow>& rows;
};
