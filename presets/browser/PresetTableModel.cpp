// Painting of the preset panel's tables and the name cells of their preset rows.

#include "presets/browser/PresetTableModel.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/ScrollingNameLabel.h"
#include "ui/widgets/TextFit.h"

namespace TC = TemplateConstantsV2;

namespace
{
void drawCellText(juce::Graphics& g, const juce::String& text, juce::Colour colour, const juce::Font& font,
                  juce::Rectangle<int> area, int maximumLines = 1)
{
    // A long text takes a second line where the row allows it, and is set a little smaller before
    // it loses any of its end, never narrowed: the names of one list read at one size.
    g.setColour(colour);
    TextFit::draw(g, text, area.toFloat(), font, juce::Justification::centredLeft, maximumLines);
}

const juce::String& middleDot()
{
    // The character is given by its code point, so it does not depend on the encoding of the
    // source file. The static string keeps the returned reference valid.
    static const juce::String dot = juce::String::charToString(static_cast<juce::juce_wchar>(0x00B7));
    return dot;
}
} // namespace

// The model keeps references to the panel and to one of its row lists, and owns neither, so both
// must outlive it. The panel can refill the list freely, since every call reads it afresh.
PresetPanel::PresetTableModel::PresetTableModel(PresetPanel& owner, std::vector<TableRow>& rowsToShow)
    : panel(owner), rows(rowsToShow)
{
}

// Tells the tables apart by the address of the row list, not by its content. The model must
// therefore be given one of the panel's own vectors: a copy, or a new list not tested here, would
// count as limiterPass2.
PresetPanel::PresetTableModel::Table PresetPanel::PresetTableModel::table() const
{
    if (&rows == &panel.masterRows)
        return Table::master;
    if (&rows == &panel.subcategoryRows)
        return Table::subcategory;
    if (&rows == &panel.presetRows)
        return Table::presets;
    if (&rows == &panel.limiterPass1Rows)
        return Table::limiterPass1;
    return Table::limiterPass2;
}

bool PresetPanel::PresetTableModel::isLimiterTable() const
{
    const auto which = table();
    return which == Table::limiterPass1 || which == Table::limiterPass2;
}

int PresetPanel::PresetTableModel::getNumRows()
{
    return static_cast<int>(rows.size());
}

juce::Colour PresetPanel::PresetTableModel::rowFill(int row, bool rowIsSelected) const
{
    // The index is not checked here; paintRowBackground and paintCell both reject a bad one before
    // they call.
    const auto& entry = rows[static_cast<size_t>(row)];
    // Tested before the selection, so a group band in a limiter table keeps its colour even when
    // the list reports it as selected.
    if (isLimiterTable() && entry.kind == TableRow::kindSubcategory)
        return TC::Browser::ROW_CATEGORY_BG;
    switch (table())
    {
        // In the master and subcategory tables the highlight follows the panel's selected ids and
        // ignores rowIsSelected, so a selection set from code, as by a demo trigger, shows as
        // well. In compact mode the EQ heading and one of its groups can be lit together.
        case Table::master:
            if ((entry.kind == TableRow::kindHeading && entry.id == panel.selectedMaster)
                || (panel.compactMode && entry.kind == TableRow::kindSubcategory && isCompactEQSubcategoryId(entry.id)
                    && entry.id == panel.selectedSubcategory))
                return TC::Browser::ROW_SELECTED;
            break;
        case Table::subcategory:
            if (entry.kind == TableRow::kindSubcategory && entry.id == panel.selectedSubcategory)
                return TC::Browser::ROW_SELECTED;
            break;
        // Preset rows take the highlight from the list's own selection.
        case Table::presets:
        case Table::limiterPass1:
        case Table::limiterPass2:
            if (rowIsSelected)
                return TC::Browser::ROW_SELECTED;
            break;
    }
    return (row % 2 != 0) ? TC::Browser::ROW_ODD : TC::Browser::ROW_EVEN;
}

void PresetPanel::PresetTableModel::paintRowBackground(juce::Graphics& g, int row, int width, int height,
                                                       bool rowIsSelected)
{
    // The builders empty and refill the rows before the table is told, so an index the list still
    // knows may lie past the end. It is then not drawn instead of being read out of range.
    if (row < 0 || row >= getNumRows())
        return;
    g.setColour(rowFill(row, rowIsSelected));
    g.fillRect(0, 0, width, height);
    if (isLimiterTable() && rows[static_cast<size_t>(row)].kind == TableRow::kindSubcategory)
    {
        // The border lies on the last pixel row inside the band: y is 23 in a row 24 high.
        g.setColour(TC::Browser::ROW_CATEGORY_BORDER);
        g.drawLine(0.0f, static_cast<float>(height - 1), static_cast<float>(width), static_cast<float>(height - 1),
                   1.0f);
    }
}

void PresetPanel::PresetTableModel::paintCell(juce::Graphics& g, int row, int columnId, int width, int height,
                                              bool rowIsSelected)
{
    if (row < 0 || row >= getNumRows())
        return;
    const auto& entry = rows[static_cast<size_t>(row)];
    const bool compact = panel.compactMode;
    const auto which = table();
    const bool narrowTable = which == Table::master || which == Table::subcategory;
    // Text starts 10 pixels in and ends 5 before the edge in the two narrow tables, 10 in the
    // others: a width of 200 leaves 185 or 180. The floor of 0 keeps a very narrow column from
    // giving a negative width.
    const juce::Rectangle<int> area(10, 0, std::max(width - (narrowTable ? 15 : 20), 0), height);
    auto bold = [](float size) { return juce::Font(size, juce::Font::bold); };

    switch (which)
    {
        case Table::master:
            if (columnId != 1)
                return;
            if (entry.kind == TableRow::kindHeading)
            {
                // Compares the same ids as rowFill does, so the text colour and the fill change
                // together.
                const bool selected = entry.id == panel.selectedMaster;
                drawCellText(g, PresetPanel::getDisplayNameForMasterCategory(entry.id),
                             selected ? TC::Text::PRIMARY : TC::Browser::TEXT_PRODUCT, bold(compact ? 13.0f : 16.0f),
                             area, 2);
            }
            else if (entry.kind == TableRow::kindSubcategory && compact && isCompactEQSubcategoryId(entry.id))
            {
                const bool selected = entry.id == panel.selectedSubcategory;
                // On two lines where the language's name needs them ("Полное состояние EQ").
                drawCellText(g, panel.getDisplayNameForParameterGroup(entry.id),
                             selected ? TC::Text::PRIMARY : TC::Text::PRIMARY.withAlpha((juce::uint8) 0xD1),
                             selected ? bold(11.0f) : juce::Font(11.0f), area, 2);
            }
            return;

        case Table::subcategory:
            if (columnId == 1 && entry.kind == TableRow::kindSubcategory)
            {
                const bool selected = entry.id == panel.selectedSubcategory;
                const float size = compact ? 12.0f : 14.0f;
                drawCellText(g, panel.getDisplayNameForParameterGroup(entry.id),
                             selected ? TC::Text::PRIMARY : TC::Browser::TEXT_CATEGORY,
                             selected ? bold(size) : juce::Font(size), area, 2);
            }
            return;

        case Table::presets:
        {
            auto& locale = LocaleManager::getInstance();
            // This covers the source column. The name in column 1 is not painted here, as
            // refreshComponentForCell supplies a label for it.
            if (entry.kind == TableRow::kindPreset && columnId == 2)
            {
                // The small source text reads on its row's fill (the selection's too) over the
                // table's: where it falls short, the colour it shows there, opaque, goes towards
                // white or black only as far as it must.
                const auto ground = TC::CorePalette::DARK_BG.withAlpha(1.0f)
                                        .overlaidWith(TC::StylizedTable::DEFAULT_BG)
                                        .overlaidWith(rowFill(row, rowIsSelected));
                const auto source =
                    entry.preset.isFactory ? TC::Browser::TEXT_SOURCE_FACTORY : TC::Browser::TEXT_SOURCE_USER;
                // The source colour is first laid over the ground, because contrast has to be
                // measured on the colour that is really seen, not on a translucent one.
                const auto shown = ground.overlaidWith(source);
                constexpr double minimum = 4.8; // a little spare for what lies under a translucent table
                // A ratio of 4.8 or more keeps the theme's colour unchanged; at 4.7 the shown
                // colour is handed to readableOn to be adjusted.
                const auto ink = Theme::contrastRatio(shown, ground) >= minimum
                                     ? source
                                     : Theme::readableOn(shown, {ground}, minimum);
                drawCellText(
                    g,
                    locale.getString(entry.preset.isFactory ? "presetpanel_source_factory" : "presetpanel_source_user"),
                    ink, juce::Font(12.0f), area);
            }
            else if (entry.kind == TableRow::kindAction && columnId == 1)
                drawCellText(g, entry.id, TC::Status::WARNING, bold(compact ? 12.0f : 13.0f), area, 2);
            else if (entry.kind == TableRow::kindAction && columnId == 2)
                drawCellText(g, locale.getString("presetpanel_reset_cell"), TC::Text::HINT, bold(10.0f),
                             {4, 0, std::max(width - 8, 0), height});
            return;
        }

        case Table::limiterPass1:
        case Table::limiterPass2:
            // Column 2 holds the preset names, which are components and not painted text. Headings
            // and bands leave it blank.
            if (columnId != 1)
                return;
            // The heading is drawn from id as it stands, while groups are translated here on each
            // paint. Leading spaces make the indent: two for a band, six for a preset row, which
            // repeats its category's name beside the preset.
            if (entry.kind == TableRow::kindHeading)
                drawCellText(g, entry.id, TC::Browser::TEXT_PRODUCT, bold(16.0f), area, 2);
            else if (entry.kind == TableRow::kindSubcategory)
                drawCellText(g, "  " + panel.getDisplayNameForParameterGroup(entry.id), TC::Browser::TEXT_CATEGORY,
                             bold(13.0f), area, 2);
            else if (entry.kind == TableRow::kindPreset)
                drawCellText(g, "      " + panel.getDisplayNameForParameterGroup(entry.preset.category),
                             TC::Browser::TEXT_PRESET, juce::Font(14.0f), area, 2);
            return;
    }
}

juce::String PresetPanel::PresetTableModel::nameCellText(const PresetInfo& preset) const
{
    auto text = preset.name;
    // The note on an unreadable preset comes first and replaces the profile and date, even when
    // names clash.
    if (preset.unreadable.is)
        return text + "  " + middleDot() + "  " + StoredFileTexts::rowLine(preset.unreadable);
    if (!preset.isFactory && preset.profileName.isNotEmpty())
    {
        // The count includes the preset's own row, so a clash means more than 1. Two user rows
        // named "Warm" each gain their profile, and the date where there is one; a single "Warm"
        // stays plain. Factory rows count as well, though they gain no suffix, while presets
        // filtered out of this table do not. The comparison is case-sensitive.
        int sameName = 0;
        for (const auto& row : rows)
            if (row.kind == TableRow::kindPreset && row.preset.name == preset.name)
                ++sameName;
        if (sameName > 1)
        {
            text << "  " << middleDot() << "  " << preset.profileName;
            if (preset.dateText.isNotEmpty())
                text << " " << middleDot() << " " << preset.dateText;
        }
    }
    return text;
}

juce::Component* PresetPanel::PresetTableModel::refreshComponentForCell(int row, int columnId, bool,
                                                                        juce::Component* existing)
{
    const auto which = table();
    const bool nameColumn = (which == Table::presets && columnId == 1) || (isLimiterTable() && columnId == 2);
    // Rows change kind when the lists are rebuilt, so a cell that held a name label may now belong
    // to a heading, a band or the reset action.
    if (row < 0 || row >= getNumRows() || !nameColumn || rows[static_cast<size_t>(row)].kind != TableRow::kindPreset)
    {
        // The table hands over the existing component and expects it back or deleted. Returning
        // null without deleting it would leak the label; delete on null does nothing.
        delete existing;
        return nullptr;
    }
    const auto& preset = rows[static_cast<size_t>(row)].preset;
    // The smaller font is for the presets table in compact mode; the limiter tables use
    // nameCellFont in both modes.
    const auto& font = which == Table::presets && panel.compactMode ? panel.compactNameCellFont : panel.nameCellFont;
    return ScrollingNameLabel::refreshTableCell(
        existing, nameCellText(preset), font, [] { return TC::Browser::TEXT_PRESET; }, juce::Justification::centredLeft,
        10, 10);
}

void PresetPanel::PresetTableModel::cellClicked(int row, int columnId, const juce::MouseEvent& event)
{
    // The row list goes along with the click, which lets the panel tell from one handler which
    // table was hit and look up the row.
    panel.cellClickedForTable(row, columnId, event, rows);
}

void PresetPanel::PresetTableModel::cellDoubleClicked(int row, int, const juce::MouseEvent&)
{
    // The column is dropped, so a double click counts for the whole row.
    panel.cellDoubleClickedForTable(row, rows);
}
