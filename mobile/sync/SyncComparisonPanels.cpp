/*
 * Draws two comparison tables, profiles and presets, that show whether an item exists locally, on
 * the server or both. The shared base builds the frame, the four columns and the presence and
 * status cells; each derived table supplies rows and acts as the list's model. Profiles map one
 * item to one row, while presets are first flattened into a row list of group headers, category
 * headers and presets. That row list has to be rebuilt before the table is told to update, because
 * row count, painting and clicks all read it by index.
 */
#include "mobile/sync/SyncComparisonPanels.h"
#include "ui/widgets/TextFit.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeContrast.h"

#include <cmath>

#include <map>

namespace
{
namespace TC = TemplateConstantsV2;

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

constexpr const char* localKey = "syncpanel_col_local";
constexpr const char* serverKey = "syncpanel_col_server";
constexpr const char* statusKey = "syncpanel_col_status";

/** The shade laid over the panel behind a preset group's header. */
juce::Colour groupHeaderShade()
{
    // 0x1A is 26 of 255, about a tenth opaque, so the panel colour still shows through. The
    // header's text colour is measured against this same shade.
    return TC::Text::PRIMARY.withAlpha((juce::uint8) 0x1A);
}

/** A cell's text by the kit's fit rule: on one line, or two where the row has room, shrunk a
    little before it is cut. */
void drawCellText(juce::Graphics& g, const juce::String& s, int x, int width, int height, juce::Justification j)
{
    // Draws in the font currently set on the graphics context, so callers set it first. Callers
    // subtract insets from the column width, and a very narrow column could make that negative; it
    // is then clamped to an empty box.
    TextFit::draw(g, s, juce::Rectangle<int>(x, 0, juce::jmax(0, width), height).toFloat(), g.getCurrentFont(), j, 2);
}
} // namespace

// ---- shared frame ---------------------------------------------------------------------------

SyncComparisonTableBase::SyncComparisonTableBase(const char* title, const char* nameColumn,
                                                 const juce::String& tableName, const ColumnWidths (&widths)[4])
    : titleKey(title), nameColumnKey(nameColumn)
{
    // The key is kept in a member as well as its text, so that relabel can look the title up
    // again.
    titleLabel.setText(text(titleKey), juce::dontSendNotification);
    titleLabel.setFont(juce::Font(16.0f, juce::Font::bold));
    titleLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0xB2));
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(titleLabel);

    tableContainer = std::make_unique<StylizedTableContainer>();
    tableContainer->setBackgroundColour(TC::StylizedTable::DEFAULT_BG);
    addAndMakeVisible(*tableContainer);

    // The model is set by the derived table once it exists: the list asks it for rows at once.
    auto table = std::make_unique<juce::TableListBox>(tableName, nullptr);
    table->setRowHeight(34);
    table->setHeaderHeight(30);
    table->setMultipleSelectionEnabled(false);
    table->setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    // The order here fixes the column ids: index 0 becomes column 1, up to column 4 for the
    // status. Both paintCell methods switch on these ids and relabel repeats the same order, so a
    // change has to be made in all of these places.
    const char* keys[] = {nameColumnKey, localKey, serverKey, statusKey};
    // Both presence columns take their limits from the second width entry. The third entry
    // supplies only that column's starting width and minimum.
    presenceWidth = widths[1].width;
    // Gives translated headings 30 pixels more than the table's stated maximum: 100 becomes 130
    // for profiles and 80 becomes 110 for presets. It is computed before the columns are added
    // because they are created with it.
    presenceMaximum = widths[1].maximum + 30;
    for (int i = 0; i < 4; ++i)
        table->getHeader().addColumn(text(keys[i]), i + 1, widths[i].width, widths[i].minimum,
                                     i == 1 || i == 2 ? presenceMaximum : widths[i].maximum);
    tableContainer->setTableListBox(std::move(table));
    // Runs after the table has been handed to the container, since it finds the table through
    // getTable and returns early without one.
    fitPresenceColumns();
    applyColours();
}

void SyncComparisonTableBase::fitPresenceColumns()
{
    // Widens the two presence columns to their headings, within fixed limits. A heading measured
    // at 70.3 pixels rounds up to 71 and needs 90 with the 19 added, which fits both tables. One
    // that needs 50 keeps the starting width, 80 for profiles or 60 for presets.
    auto* table = getTable();
    if (table == nullptr)
        return;
    auto& header = table->getHeader();
    // The width is only right while this font matches the one the header is drawn with.
    const juce::Font font(14.0f, juce::Font::bold); // the header's names, as the table's look sets them
    for (const int column : {2, 3})
    {
        const int needed = (int) std::ceil(font.getStringWidthFloat(header.getColumnName(column))) + 18 + 1;
        header.setColumnWidth(column, juce::jlimit(presenceWidth, presenceMaximum, needed));
    }
}

void SyncComparisonTableBase::relabel()
{
    titleLabel.setText(text(titleKey), juce::dontSendNotification);
    if (auto* table = getTable())
    {
        const char* keys[] = {nameColumnKey, localKey, serverKey, statusKey};
        for (int i = 0; i < 4; ++i)
            table->getHeader().setColumnName(i + 1, text(keys[i]));
        // New heading texts can be wider or narrower than the old ones, so the widths are measured
        // again after the names are set.
        fitPresenceColumns();
    }
    repaint();
}

void SyncComparisonTableBase::applyColours()
{
    // The label and the table keep the colours they were given, so a theme change has to set them
    // again; colours read inside the paint methods need only a repaint.
    titleLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0xB2));
    if (tableContainer == nullptr)
        return;
    tableContainer->setBackgroundColour(TC::StylizedTable::DEFAULT_BG);
    tableContainer->repaint();
    if (auto* table = getTable())
        table->setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
}

void SyncComparisonTableBase::refreshThemeColours()
{
    applyColours();
    if (tableContainer != nullptr)
        tableContainer->refreshThemeColours();
    repaint();
}

void SyncComparisonTableBase::paint(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // Both gradients run from the top left to the bottom right corner, so they stretch with the
    // panel's size.
    g.setGradientFill(juce::ColourGradient(TC::RoundedPanel::BG_GRADIENT_1, 0.0f, 0.0f, TC::RoundedPanel::BG_GRADIENT_2,
                                           w, h, false));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 15.0f);

    juce::ColourGradient border(TC::RoundedPanel::BORDER_GRADIENT_1, 0.0f, 0.0f, TC::RoundedPanel::BORDER_GRADIENT_4, w,
                                h, false);
    border.addColour(0.08, TC::RoundedPanel::BORDER_GRADIENT_2);
    border.addColour(0.87, TC::RoundedPanel::BORDER_GRADIENT_3);
    g.setGradientFill(border);
    // The inset of 0.7 is half the 1.4 stroke, which keeps the whole border inside the bounds. The
    // clamps stop the size from going negative on a panel smaller than the stroke.
    g.drawRoundedRectangle(0.7f, 0.7f, juce::jmax(w - 1.4f, 0.0f), juce::jmax(h - 1.4f, 0.0f), 15.0f, 1.4f);
}

void SyncComparisonTableBase::resized()
{
    // The title takes up to 16 pixels, the gap up to 6 and the table the rest. A panel 200 high
    // leaves 180 inside the margins and 158 for the table; one 30 high leaves 10, all of it for
    // the title.
    auto area = getLocalBounds().reduced(10);
    titleLabel.setBounds(area.removeFromTop(juce::jmin(16, area.getHeight())));
    area.removeFromTop(juce::jmin(6, area.getHeight()));
    if (tableContainer != nullptr)
        tableContainer->setBounds(area);
}

juce::Colour SyncComparisonTableBase::rowGround(int row, bool selected)
{
    // Works out the solid colour a row ends up with, as the ground for text contrast. It has to
    // follow paintRowBackground in both tables: panel first, then either the selection tint or the
    // odd-row tint, never both. The panel is made opaque so that the result has no transparency
    // left.
    const auto panel = TC::SyncUI::PANEL_BG.withAlpha(1.0f);
    if (selected)
        return panel.overlaidWith(TC::SyncUI::PANEL_BORDER);
    return row % 2 == 1 ? panel.overlaidWith(TC::SyncUI::ROW_ODD) : panel;
}

void SyncComparisonTableBase::paintPresence(juce::Graphics& g, bool present, juce::Colour colour, int width, int height,
                                            float diameter)
{
    // A present item gets its colour at 0xCC, 80 percent opaque; a missing one gets the absent
    // colour at 0x4C, about 30 percent, so the dot fades instead of vanishing.
    g.setColour((present ? colour : TC::SyncUI::STATUS_ABSENT).withAlpha((juce::uint8)(present ? 0xCC : 0x4C)));
    // Centres the dot in the cell: with a width of 80, a height of 34 and a diameter of 10 it
    // starts at x 35 and y 12.
    g.fillEllipse((static_cast<float>(width) - diameter) * 0.5f, (static_cast<float>(height) - diameter) * 0.5f,
                  diameter, diameter);
}

void SyncComparisonTableBase::paintStatus(juce::Graphics& g, bool local, bool server, const juce::String& absentText,
                                          int inset, int width, int height, juce::Colour ground)
{
    juce::String s;
    juce::Colour colour;
    juce::uint8 alpha = 0xCC;
    // The case with both copies has to be tested first, or a synced item would be reported as
    // local only. With neither copy, the caller's own text is shown at about half opacity.
    if (local && server)
        s = text("syncpanel_status_synced"), colour = TC::SyncUI::STATUS_SYNCED;
    else if (local)
        s = text("syncpanel_status_local_only_file"), colour = TC::SyncUI::STATUS_LOCAL_ONLY;
    else if (server)
        s = text("syncpanel_status_download"), colour = TC::SyncUI::SERVER_ACCENT;
    else
        s = absentText, colour = TC::SyncUI::STATUS_ABSENT, alpha = 0x80;
    g.setFont(juce::Font(12.0f));
    // The ground passed in must be the colour already painted behind this row, selection included;
    // otherwise the contrast is judged against the wrong background.
    g.setColour(Theme::readableOn(colour.withAlpha(alpha), {ground}));
    drawCellText(g, s, inset, width - 2 * inset, height, juce::Justification::centred);
}

// ---- profiles -------------------------------------------------------------------------------

ProfileComparisonPanel::ProfileComparisonPanel()
    : SyncComparisonTableBase("syncpanel_profile_comparison", "syncpanel_col_profile_name", "ProfileComparison",
                              {{200, 100, 400}, {80, 60, 100}, {80, 60, 100}, {140, 100, 180}})
{
    // Set here and not in the base constructor, because the list's first request for rows needs
    // this class and its items to be constructed.
    getTable()->setModel(this);
}

ProfileComparisonPanel::~ProfileComparisonPanel() = default;

int ProfileComparisonPanel::getNumRows()
{
    return items.size();
}

void ProfileComparisonPanel::paintRowBackground(juce::Graphics& g, int row, int, int, bool selected)
{
    // Tints are laid over the panel colour and selection wins over odd-row shading. Keep this in
    // step with rowGround, which computes the same result for the status text.
    g.fillAll(TC::SyncUI::PANEL_BG);
    if (selected)
        g.fillAll(TC::SyncUI::PANEL_BORDER);
    else if (row % 2 == 1)
        g.fillAll(TC::SyncUI::ROW_ODD);
}

void ProfileComparisonPanel::paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected)
{
    // A list may ask to paint rows past the end of its data, so the index is checked before the
    // item is fetched.
    if (!juce::isPositiveAndBelow(row, items.size()))
        return;
    const auto& item = items.getReference(row);
    g.setFont(juce::Font(14.0f));
    switch (column)
    {
        case 1:
            g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0xED));
            drawCellText(g, item.name, 10, width - 20, height, juce::Justification::centredLeft);
            break;
        case 2: paintPresence(g, item.existsLocally, TC::SyncUI::STATUS_SYNCED, width, height, 10.0f); break;
        case 3: paintPresence(g, item.existsOnServer, TC::SyncUI::SERVER_ACCENT, width, height, 10.0f); break;
        case 4:
            paintStatus(g, item.existsLocally, item.existsOnServer, text("syncpanel_status_unknown"), 8, width, height,
                        rowGround(row, selected));
            break;
        default: break;
    }
}

// ---- presets --------------------------------------------------------------------------------

const std::vector<PresetComparisonPanel::Group>& PresetComparisonPanel::catalogue()
{
    // The order here is the order on screen. Keys are matched exactly against an item's group and
    // category, and an item whose pair is not listed gets no row. A category key may appear in
    // several groups: CROSSFEED is listed under both FULL and CROSSFEED, and the item's group
    // decides where it shows.
    static const std::vector<Group> groups{
        {"FULL",
         "synccompare_group_full",
         {{"META_PRESET", "synccompare_category_meta_preset"},
          {"QUOZ_FULL_PRESET", "synccompare_category_quoz_full_preset"},
          {"MACRO_PRESET", "synccompare_category_macro_preset"},
          {"CROSSFEED", "synccompare_category_crossfeed"},
          {"MOBILE_STATE_PRESET", "synccompare_category_mobile_state_preset"}}},
        {"MACRO", "synccompare_group_macro", {{"MACRO_PRESET", "synccompare_category_macro_preset"}}},
        {"CROSSFEED", "synccompare_group_crossfeed", {{"CROSSFEED", "synccompare_category_crossfeed"}}},
        {"POSTDSPEQ", "synccompare_group_postdspeq", {{"POSTDSPEQ", "synccompare_category_postdspeq"}}},
        {"LIMITER",
         "synccompare_group_limiter",
         {{"FULL_STATE", "synccompare_category_full_state"},
          {"ONYR_PASS1_L1", "synccompare_category_onyr_pass1_l1"},
          {"ONYR_PASS1_L2", "synccompare_category_onyr_pass1_l2"},
          {"SIMPLE_L1", "synccompare_category_simple_l1"},
          {"SIMPLE_L2", "synccompare_category_simple_l2"},
          {"STANDARD_L1", "synccompare_category_standard_l1"},
          {"STANDARD_L2", "synccompare_category_standard_l2"},
          {"ENHANCED_L1", "synccompare_category_enhanced_l1"},
          {"ENHANCED_L2", "synccompare_category_enhanced_l2"},
          {"GLOBAL_COLUMN", "synccompare_category_global_column"},
          {"MULTIBAND_COLUMN", "synccompare_category_multiband_column"},
          {"SOFT_COLUMN", "synccompare_category_soft_column"},
          {"SAFETY_COLUMN", "synccompare_category_safety_column"},
          {"METER_CONTAINER", "synccompare_category_meter_container"},
          {"DRIVE_REDUCTION", "synccompare_category_drive_reduction"},
          {"ADAPT_IN", "synccompare_category_adapt_in"}}},
        {"EQ",
         "synccompare_group_eq",
         {{"EQ_FULL", "synccompare_category_eq_full"},
          {"HC_BASE", "synccompare_category_hc_base"},
          {"PROFILE", "synccompare_category_profile"},
          {"MBE_REF", "synccompare_category_mbe_ref"},
          {"MBE_HTB", "synccompare_category_mbe_htb"},
          {"MBE_MSM", "synccompare_category_mbe_msm"},
          {"MBE_MSS", "synccompare_category_mbe_mss"},
          {"MBE_MS", "synccompare_category_mbe_ms"},
          {"MBE_LRP", "synccompare_category_mbe_lrp"},
          {"MBE_LRL", "synccompare_category_mbe_lrl"},
          {"MBE_LRR", "synccompare_category_mbe_lrr"},
          {"MBE_CR", "synccompare_category_mbe_cr"}}},
    };
    return groups;
}

PresetComparisonPanel::PresetComparisonPanel()
    : SyncComparisonTableBase("syncpanel_preset_comparison", "syncpanel_col_preset_name", "PresetComparison",
                              {{180, 100, 300}, {60, 50, 80}, {60, 50, 80}, {140, 100, 160}})
{
    // Every group starts expanded.
    for (const auto& group : catalogue())
        collapsedGroups[group.key] = false;
    // The rows are built before the model is set, so the list's first request already sees the
    // headers and placeholders.
    buildTableStructure();
    getTable()->setModel(this);
}

PresetComparisonPanel::~PresetComparisonPanel() = default;

bool PresetComparisonPanel::isGroupCollapsed(const juce::String& group) const
{
    // Looks the key up without inserting it; an unknown group counts as expanded.
    const auto found = collapsedGroups.find(group);
    return found != collapsedGroups.end() && found->second;
}

void PresetComparisonPanel::buildTableStructure()
{
    // Rebuilds the whole row list from the items, the catalogue and the collapsed flags. With no
    // items and everything expanded, 6 groups and 36 categories, each with a header and a
    // placeholder, give 6 + 36 × 2 = 78 rows; with everything collapsed only the 6 group headers
    // remain.
    rows.clear();
    std::map<juce::String, std::map<juce::String, std::vector<const SyncPresetItem*>>> index;
    // Sorts the items by group and then category, keeping their original order within each. The
    // index holds pointers into items, so items must not change while the rows are being built.
    for (const auto& item : items)
        index[item.group][item.category].push_back(&item);

    for (const auto& group : catalogue())
    {
        // The header is added before the collapsed test, because a collapsed group still needs a
        // row to click on to open it again.
        rows.push_back({RowType::GroupHeader, group.key, text(group.labelKey), {}, false});
        if (isGroupCollapsed(group.key))
            continue;
        const auto inGroup = index.find(group.key);
        for (const auto& category : group.categories)
        {
            rows.push_back({RowType::CategoryHeader, category.key, text(category.labelKey), {}, false});
            // Stays null when the group or the category has no items. An index entry is only made
            // together with its first item, so a list that is found is never empty.
            const std::vector<const SyncPresetItem*>* listed = nullptr;
            if (inGroup != index.end())
                if (const auto found = inGroup->second.find(category.key); found != inGroup->second.end())
                    listed = &found->second;
            if (listed != nullptr)
            {
                for (const auto* item : *listed)
                    rows.push_back({RowType::Preset, {}, {}, *item, false});
                continue;
            }
            SyncPresetItem placeholder;
            placeholder.name = text("synccompare_no_presets");
            placeholder.group = group.key;
            placeholder.category = category.key;
            // The last field marks the row as a placeholder. Without it paintCell would treat the
            // row as a real preset and draw absent dots and a status beside the text.
            rows.push_back({RowType::Preset, {}, {}, placeholder, true});
        }
    }
}

int PresetComparisonPanel::getNumRows()
{
    return static_cast<int>(rows.size());
}

void PresetComparisonPanel::paintRowBackground(juce::Graphics& g, int row, int, int, bool selected)
{
    // Collapsing a group shortens the list, so an index from the table is checked against the
    // current rows first.
    if (row < 0 || row >= getNumRows())
        return;
    g.fillAll(TC::SyncUI::PANEL_BG);
    // Header rows look the same whether selected or not. Odd shading goes by the index in the
    // whole list, headers included: with a group header at row 0 and its category at row 1, the
    // first preset at row 2 is plain and the next is shaded.
    switch (rows[(size_t) row].type)
    {
        case RowType::GroupHeader: g.fillAll(groupHeaderShade()); break;
        case RowType::CategoryHeader: g.fillAll(TC::SyncUI::ROW_CATEGORY_HEADER); break;
        case RowType::Preset:
            if (selected)
                g.fillAll(TC::SyncUI::PANEL_BORDER);
            else if (row % 2 == 1)
                g.fillAll(TC::SyncUI::ROW_ODD);
            break;
    }
}

void PresetComparisonPanel::paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected)
{
    if (row < 0 || row >= getNumRows())
        return;
    const auto& r = rows[(size_t) row];
    // Falls back to the catalogue key when the looked-up label is empty, so a header row is never
    // blank.
    const auto labelOrKey = r.label.isNotEmpty() ? r.label : r.key;
    switch (r.type)
    {
        case RowType::GroupHeader:
            // Header text is drawn in the name column alone, so it has to fit that column's width;
            // the other cells show only the background.
            if (column != 1)
                return;
            // The group's accent, deepened where it would not read on the header's shade.
            g.setColour(Theme::readableOn(TC::SyncUI::PRODUCT_HEADER_TEXT,
                                          {TC::SyncUI::PANEL_BG.withAlpha(1.0f).overlaidWith(groupHeaderShade())}));
            g.setFont(juce::Font(16.0f, juce::Font::bold));
            // The marker follows the collapsed flag at paint time. Its bytes lie outside ASCII, so
            // they are wrapped as UTF-8 explicitly.
            drawCellText(g,
                         juce::String(isGroupCollapsed(r.key) ? juce::CharPointer_UTF8("\xe2\x96\xb6")
                                                              : juce::CharPointer_UTF8("\xe2\x96\xbc"))
                             + " " + labelOrKey,
                         4, width - 8, height, juce::Justification::centredLeft);
            return;
        case RowType::CategoryHeader:
            if (column != 1)
                return;
            g.setColour(TC::Browser::TEXT_CATEGORY);
            g.setFont(juce::Font(13.0f, juce::Font::bold));
            drawCellText(g, "    " + labelOrKey, 8, width - 16, height, juce::Justification::centredLeft);
            return;
        case RowType::Preset:
            if (r.isPlaceholder)
            {
                // A placeholder has no presence or status to report, so its other columns stay
                // empty.
                if (column != 1)
                    return;
                // Dimmer than a preset's name, but no dimmer than reads on its row.
                g.setColour(
                    Theme::readableOn(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x66), {rowGround(row, selected)}));
                g.setFont(juce::Font(14.0f, juce::Font::italic));
                drawCellText(g, "  " + r.item.name, 4, width - 8, height, juce::Justification::centredLeft);
                return;
            }
            switch (column)
            {
                case 1:
                    g.setColour(TC::Browser::TEXT_PRESET);
                    g.setFont(juce::Font(14.0f));
                    drawCellText(g, "  " + r.item.name, 8, width - 16, height, juce::Justification::centredLeft);
                    break;
                case 2: paintPresence(g, r.item.existsLocally, TC::SyncUI::STATUS_SYNCED, width, height, 8.0f); break;
                case 3: paintPresence(g, r.item.existsOnServer, TC::SyncUI::SERVER_ACCENT, width, height, 8.0f); break;
                case 4:
                    // An inset of 4 leaves 132 of the starting 140 pixels for the text. A preset
                    // found on neither side shows a dash.
                    paintStatus(g, r.item.existsLocally, r.item.existsOnServer, "-", 4, width, height,
                                rowGround(row, selected));
                    break;
                default: break;
            }
            return;
    }
}

void PresetComparisonPanel::cellClicked(int row, int, const juce::MouseEvent&)
{
    // Only group headers react, in whichever column the click falls; clicks on category and preset
    // rows do nothing here.
    if (row < 0 || row >= getNumRows() || rows[(size_t) row].type != RowType::GroupHeader)
        return;
    // The key is copied because the rebuild below clears the rows it comes from.
    const auto key = rows[(size_t) row].key;
    auto& collapsed = collapsedGroups[key];
    collapsed = !collapsed;
    // The rebuild comes before updateContent, which makes the list ask for the row count again.
    // Collapsing an empty MACRO group, for example, drops its category header and placeholder,
    // taking 78 rows to 76.
    buildTableStructure();
    if (auto* table = getTable())
        table->updateContent();
}
