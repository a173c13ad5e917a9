// The rows of the preset panel's five tables, rebuilt from the displayed records and the
// selection; none of the builders changes the selection.

#include "presets/browser/PresetPanel.h"

#include "processor/ProcessorModels.h"

#include "common/LocaleManager.h"
#include "common/PresetGroupLabels.h"
#include "common/LocaleStrings.h"
#include "services/presets/PresetDirectoryManager.h"
#include "services/presets/PresetEQDirectoryManager.h"

namespace
{
using TableRow = PresetPanel::TableRow;

// Fills in the kind and id and leaves the preset member at its default. What id holds depends on
// the row: an untranslated key for category and group rows, finished text for the limiter headings
// and the reset action.
TableRow rowOf(int kind, const juce::String& id)
{
    TableRow row;
    row.kind = kind;
    row.id = id;
    return row;
}

// Writes one heading, then each group's band followed by the presets whose category equals that
// group, in the order the presets arrive. A group with no preset still gets its band, and a preset
// whose category is not in the list gets no row. Two groups holding 2 and 0 presets give 1 + 2 + 2
// = 5 rows. Neither the search text nor the source filter is applied here.
void buildLimiterPass(std::vector<TableRow>& rows, const juce::String& heading,
                      std::initializer_list<const char*> groups, const std::vector<PresetPanel::PresetInfo>& presets)
{
    rows.clear();
    rows.push_back(rowOf(TableRow::kindHeading, heading));
    for (const char* group : groups)
    {
        rows.push_back(rowOf(TableRow::kindSubcategory, group));
        for (const auto& preset : presets)
            if (preset.category == group)
            {
                TableRow row;
                row.kind = TableRow::kindPreset;
                row.preset = preset;
                rows.push_back(std::move(row));
            }
    }
}
} // namespace

const juce::StringArray& PresetPanel::masterCategoryIds()
{
    // The order here is the order on screen. These ids are also compared literally in
    // defaultSubcategoryFor and populateSubcategories, lowercased into text keys and appended to
    // demo target ids, so a new or renamed id has to be carried through all of those.
    static const juce::StringArray ids{"META",      "FULL",  "EQ",   "LIMITER", "CROSSFEED",
                                       "POSTDSPEQ", "MACRO", "MOOD", "GRAPHS",  "COLOR"};
    return ids;
}

const juce::StringArray& PresetPanel::getCompactEQSubcategoryIds()
{
    // The list is filled by the first call and kept for the rest of the run, so a category that
    // getAllEQCategories gains afterwards does not show up here.
    static const juce::StringArray ids = [] {
        juce::StringArray list;
        for (const auto& id : PresetEQDirectoryManager::getAllEQCategories())
            list.add(id);
        return list;
    }();
    return ids;
}

bool PresetPanel::isCompactEQSubcategoryId(const juce::String& id)
{
    // Both sides are uppercased, so the match ignores case, whereas the comparisons of a row's id
    // with selectedSubcategory are exact.
    const auto upper = id.toUpperCase();
    for (const auto& known : getCompactEQSubcategoryIds())
        if (upper == known.toUpperCase())
            return true;
    return false;
}

juce::String PresetPanel::defaultSubcategoryFor(const juce::String& master)
{
    // Each default must also be among the groups populateSubcategories lists for that category, or
    // the selection would have no row to highlight. An unknown category gives an empty string, and
    // populatePresets then leaves its table without rows.
    static const std::pair<const char*, const char*> defaults[] = {
        {"META", "META_PRESET"},   {"FULL", "QUOZ_FULL_PRESET"}, {"MACRO", "MACRO_PRESET"},
        {"MOOD", "MOOD_PRESET"},   {"CROSSFEED", "CROSSFEED"},   {"POSTDSPEQ", "POSTDSPEQ"},
        {"GRAPHS", "GRAPHS_FULL"}, {"COLOR", "COLOR"},           {"LIMITER", "FULL_STATE"},
        {"EQ", "EQ_FULL"}};
    for (const auto& [category, group] : defaults)
        if (master == category)
            return group;
    return {};
}

juce::String PresetPanel::passHeading(const char* const* table) const
{
    // The caller stores the result in the heading row as finished text, so a heading changes
    // language when its rows are built again, not on a mere repaint.
    return LocaleStrings::textForLanguage(table, models.parameters.language(), "");
}

juce::String PresetPanel::getDisplayNameForMasterCategory(const juce::String& masterId)
{
    // The key is made from the lowercased id: "POSTDSPEQ" looks up "presetpanel_master_postdspeq".
    // Where no text is found, the raw id is shown.
    return LocaleManager::getInstance().findString("presetpanel_master_" + masterId.toLowerCase()).value_or(masterId);
}

juce::String PresetPanel::getDisplayNameForParameterGroup(const juce::String& groupId) const
{
    return PresetGroupLabels::labelFor(groupId, models.parameters.language());
}

void PresetPanel::refreshTable(const std::unique_ptr<StylizedTableContainer>& table)
{
    // A table without a list is skipped, so the builders can fill their rows before the tables
    // exist. The repaint is needed as well as updateContent, because new rows may be exactly as
    // many as the old ones.
    if (auto* list = listOf(table))
    {
        list->updateContent();
        list->repaint();
    }
}

void PresetPanel::buildMasterCategoryRows()
{
    masterRows.clear();
    for (const auto& id : masterCategoryIds())
    {
        // Compact mode nests the EQ groups directly below the EQ heading, so a row's index is not
        // its category's index: the 10 categories take 10 rows normally, and 10 plus the number of
        // EQ groups in compact mode.
        masterRows.push_back(rowOf(TableRow::kindHeading, id));
        if (compactMode && id == "EQ")
            for (const auto& group : getCompactEQSubcategoryIds())
                masterRows.push_back(rowOf(TableRow::kindSubcategory, group));
    }
    refreshTable(masterTable);
}

void PresetPanel::populateSubcategories()
{
    subcategoryRows.clear();
    auto add = [this](const juce::String& id) { subcategoryRows.push_back(rowOf(TableRow::kindSubcategory, id)); };
    static const std::pair<const char*, const char*> single[] = {
        {"META", "META_PRESET"},    {"FULL", "QUOZ_FULL_PRESET"}, {"MACRO", "MACRO_PRESET"}, {"MOOD", "MOOD_PRESET"},
        {"CROSSFEED", "CROSSFEED"}, {"POSTDSPEQ", "POSTDSPEQ"},   {"COLOR", "COLOR"}};
    // Covers the categories that own a single group. GRAPHS, LIMITER and EQ can list several and
    // are handled below; a category matched nowhere leaves the table empty.
    for (const auto& [master, group] : single)
        if (selectedMaster == master)
            add(group);
    if (selectedMaster == "GRAPHS")
    {
        add("GRAPHS_FULL");
        add("GRAPHS_SPLIT");
    }
    else if (selectedMaster == "LIMITER")
    {
        // Compact mode offers just the group that defaultSubcategoryFor names for LIMITER, so the
        // default selection has its row in both modes.
        if (compactMode)
            add("FULL_STATE");
        else
            for (const auto& category : PresetDirectoryManager::getAllCategories())
                add(category);
    }
    else if (selectedMaster == "EQ")
    {
        for (const auto& group : getCompactEQSubcategoryIds())
            add(group);
    }
    refreshTable(subcategoryTable);
    resized();
}

void PresetPanel::populatePresets()
{
    presetRows.clear();
    if (selectedSubcategory.isNotEmpty())
    {
        // The reset action takes row 0 even when no preset passes the filters, so the first preset
        // sits in row 1 and a row index must not be used as a preset index.
        presetRows.push_back(
            rowOf(TableRow::kindAction, LocaleManager::getInstance().getString("presetpanel_factory_reset_title")));
        const auto search = searchText.trim().toUpperCase();
        for (const auto& preset : visiblePresets)
        {
            // The group must match exactly, and names that begin with "[" are kept out of this
            // table.
            if (preset.parameterGroupId != selectedSubcategory || preset.name.startsWith("["))
                continue;
            // Factory drops user presets and User drops factory ones; with another filter value
            // both tests fail and the preset stays.
            if ((sourceFilter == Factory && !preset.isFactory) || (sourceFilter == User && preset.isFactory))
                continue;
            // A case-insensitive substring match on the trimmed text: " warm " finds "Lukewarm
            // Mix". Blank input trims to nothing and filters nothing.
            if (search.isNotEmpty() && !preset.name.toUpperCase().contains(search))
                continue;
            TableRow row;
            row.kind = TableRow::kindPreset;
            row.preset = preset;
            presetRows.push_back(std::move(row));
        }
    }
    refreshTable(presetTable);
}

void PresetPanel::buildL1TableStructure()
{
    // The groups appear in the order written here. They are compared with a preset's category, not
    // with the parameterGroupId that populatePresets uses.
    buildLimiterPass(limiterPass1Rows, passHeading(LocaleStrings::presetpanel_table2_title),
                     {"ONYR_PASS1_L1", "SIMPLE_L1", "STANDARD_L1", "ENHANCED_L1", "MULTIBAND_COLUMN"}, visiblePresets);
    refreshTable(limiterPass1Table);
}

void PresetPanel::buildL2TableStructure()
{
    buildLimiterPass(limiterPass2Rows, passHeading(LocaleStrings::presetpanel_table3_title),
                     {"ONYR_PASS1_L2", "SIMPLE_L2", "STANDARD_L2", "ENHANCED_L2"}, visiblePresets);
    refreshTable(limiterPass2Table);
    resized();
}
