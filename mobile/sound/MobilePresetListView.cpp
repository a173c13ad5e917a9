/*
 * Turns the engine's presets into the flat rows of a table. handleEngineListChanged() copies the
 * presets, and rebuildRowsKeeping() filters them by source, master, EQ group and search text, then
 * groups, sorts and flattens them. Rows refer to presets by index, so rows built for an older list
 * must be dropped when presets changes. The handlers for masters, EQ groups, sources and headers
 * change their state first and then rebuild. Selection and loaded mark are row numbers too, found
 * again by name and group after a rebuild.
 */
#include "mobile/sound/MobilePresetListView.h"

#include "common/LocaleManager.h"
#include "common/PresetEQParameterGroups.h"
#include "common/PresetParameterGroups.h"
#include "services/presets/PresetDirectoryManager.h"
#include "services/presets/PresetEQDirectoryManager.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RoundedDropDownContainer.h"
#include "processor/HearingCorrectionParameters.h"
#include "common/Plurals.h"

#include <algorithm>

// The catalogue side of the phone-style preset list: which master a group belongs to, which groups
// a master lists, their order, and the flat row list the table shows.

namespace
{

const std::vector<juce::String>& limiterOrder()
{
    // Fetched on first use and kept for the life of the program, which lets groupOrderIndex()
    // cache positions taken from it.
    static const std::vector<juce::String> order = PresetDirectoryManager::getAllCategories();
    return order;
}

int indexIgnoringCase(const std::vector<juce::String>& list, const juce::String& id)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].equalsIgnoreCase(id))
            return (int) i;
    return -1;
}

// Unlike indexIgnoringCase() this is case-sensitive, so a master id has to be in upper case
// already to be found in masters.
bool listHas(const std::vector<juce::String>& list, const juce::String& id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

/** A localised text, or empty when the key is missing (the manager answers "[key]"). */
juce::String textOrEmpty(const juce::String& key)
{
    auto text = LocaleManager::getInstance().getString(key);
    return text == "[" + key + "]" ? juce::String() : text;
}

juce::String spacedId(const juce::String& groupId)
{
    // A readable stand-by title for a group the engine has no name for: "FULL_STATE" becomes "FULL
    // STATE".
    return groupId.replace("_", " ");
}
} // namespace

const std::vector<juce::String>& MobilePresetListView::eqGroupOrder()
{
    static const std::vector<juce::String> order = PresetEQDirectoryManager::getAllEQCategories();
    return order;
}

// The checks run from specific to general: one fixed id, then the EQ set, then the general table.
// An id found in none of them counts as a limiter group. The tables are searched with upper-case
// keys, so the spelling of groupId does not matter.
int productTypeForGroupId(const juce::String& groupId)
{
    const auto id = groupId.toUpperCase().toStdString();
    if (id == "QUOZ_FULL_PRESET")
        return PresetParameterGroups::productQuozFullPreset;
    if (PresetEQParameterGroups::EQ_PRESET_GROUPS.count(id) != 0)
        return PresetParameterGroups::productHearingCorrection;
    if (auto found = PresetParameterGroups::PRESET_GROUPS.find(id); found != PresetParameterGroups::PRESET_GROUPS.end())
        return found->second.productType;
    return PresetParameterGroups::productLimiter;
}

// Maps a group to the master it is listed under. An unknown id ends up as LIMITER by way of the
// default case, and groupShownUnderMaster() then hides it, since that master lists FULL_STATE
// alone.
juce::String MobilePresetListView::masterForGroup(const juce::String& groupId)
{
    const auto id = groupId.toUpperCase();
    // Decided by id before the product type is consulted, because no case below yields MOOD.
    if (id == "MOOD_PRESET")
        return "MOOD";
    switch (productTypeForGroupId(id))
    {
        case PresetParameterGroups::productHearingCorrection: return "EQ";
        case PresetParameterGroups::productCrossfeed: return "CROSSFEED";
        case PresetParameterGroups::productPostDspEq: return "POSTDSPEQ";
        case PresetParameterGroups::productQuozFullPreset: return "FULL";
        // Two masters share this product type, so the id has to tell them apart.
        case PresetParameterGroups::productMacroMeta: return id == "META_PRESET" ? "META" : "MACRO";
        case PresetParameterGroups::productGraphLayouts: return "GRAPHS";
        case PresetParameterGroups::productColourThemes: return "COLOR";
        default: return "LIMITER";
    }
}

// Hides EQ groups that belong to another stereo mode. Without the parameter, or with a negative
// value, nothing is hidden. In mode 1, for example, MBE_LRP stays while MBE_MS and MBE_LRL go; ids
// not named here are usable in all modes.
bool MobilePresetListView::eqGroupUsableInStereoMode(const juce::String& groupId) const
{
    if (!parameters.holds(Param::stereoMode))
        return true;
    const int mode = (int) std::lround(parameters.value(Param::stereoMode));
    if (mode < 0)
        return true;
    const auto id = groupId.toUpperCase();
    if (id == "MBE_MSM" || id == "MBE_MSS" || id == "MBE_MS")
        return mode == 0;
    if (id == "MBE_LRP")
        return mode == 1;
    if (id == "MBE_LRL" || id == "MBE_LRR")
        return mode == 2;
    return true;
}

// Decides whether a group is listed under a master. During a search the caller passes the group's
// own master, so the first test succeeds and the remaining rules still apply.
bool MobilePresetListView::groupShownUnderMaster(const juce::String& groupId, const juce::String& master) const
{
    if (masterForGroup(groupId) != master)
        return false;
    if (master == "GRAPHS" || master == "COLOR")
        return false;
    if (master == "LIMITER")
        return groupId.equalsIgnoreCase("FULL_STATE");
    if (master != "EQ")
        return true;
    if (!eqGroupUsableInStereoMode(groupId))
        return false;
    // A search looks through all EQ groups that fit the stereo mode, not just the chosen one. This
    // must come after the stereo check, or unusable groups would show up as matches.
    if (searchOpen && searchQuery.isNotEmpty())
        return true;
    // With no group chosen, nothing is narrowed down.
    if (selectedEqGroup.isEmpty())
        return true;
    return groupId.equalsIgnoreCase(selectedEqGroup);
}

// Sort key that puts EQ groups first, limiter categories next and unknown groups last. With 10 EQ
// groups and 5 limiter categories, the limiter category at index 2 gets 12 and an unknown group
// 1015. Unknown groups share one key, so their order relies on the stable sort in
// rebuildRowsKeeping().
int MobilePresetListView::groupOrderIndex(const juce::String& groupId)
{
    const auto key = groupId.toUpperCase();
    if (auto cached = groupOrderCache.find(key); cached != groupOrderCache.end())
        return cached->second;
    int index = indexIgnoringCase(MobilePresetListView::eqGroupOrder(), key);
    if (index < 0)
    {
        const int limiter = indexIgnoringCase(limiterOrder(), key);
        index = (int) MobilePresetListView::eqGroupOrder().size()
                + (limiter >= 0 ? limiter : (int) limiterOrder().size() + 1000);
    }
    groupOrderCache[key] = index;
    return index;
}

juce::String MobilePresetListView::displayNameForMaster(const juce::String& master)
{
    if (auto cached = masterLabelCache.find(master); cached != masterLabelCache.end())
        return cached->second;
    // "EQ" is looked up as "mobile_library_chip_eq"; without a translation the id itself serves as
    // the label.
    auto label = textOrEmpty("mobile_library_chip_" + master.toLowerCase());
    if (label.isEmpty())
        label = master;
    masterLabelCache[master] = label;
    return label;
}

// Prefers FULL, then LIMITER, then whatever comes first; the result is empty only while there are
// no masters.
juce::String MobilePresetListView::defaultMaster() const
{
    if (listHas(masters, "FULL"))
        return "FULL";
    if (listHas(masters, "LIMITER"))
        return "LIMITER";
    return masters.empty() ? juce::String() : masters.front();
}

juce::String MobilePresetListView::readLastCategory() const
{
    const auto stored = state.get(StateKeys::mobilePresetCategory).toString().toUpperCase();
    // A stored category may be missing from the current masters, in which case the default is
    // used.
    if (stored.isNotEmpty() && listHas(masters, stored))
        return stored;
    return defaultMaster();
}

void MobilePresetListView::rebuildMasters()
{
    // GRAPHS and COLOR are absent although masterForGroup() can return them, so they cannot be
    // selected here.
    static const std::vector<juce::String> candidates{"FULL",      "LIMITER", "EQ",    "CROSSFEED",
                                                      "POSTDSPEQ", "META",    "MACRO", "MOOD"};
    // The chip count is compared too, so chips that do not match the list are rebuilt even when
    // the masters are unchanged.
    if (candidates == masters && masterChips.size() == masters.size())
        return;
    masters = candidates;
    rebuildChips();
    resized();
}

// Switches to a master, falling back to the default for an unknown one. With persist false the
// stored category stays as it is, which handleEngineListChanged() uses when it merely restores a
// choice.
void MobilePresetListView::selectMaster(const juce::String& requested, bool persist)
{
    const auto master = listHas(masters, requested) ? requested : defaultMaster();
    const bool changed = master != currentMaster;
    currentMaster = master;
    if (persist && master.isNotEmpty())
        state.set(StateKeys::mobilePresetCategory, master.toUpperCase());
    applyChipStates();
    // Empty rows force a build even if the master is the same, as when the list is filled for the
    // first time.
    if (changed || rows.empty())
    {
        scrollTableToTop();
        // Cleared before the rebuild, which would otherwise try to carry the old selection into
        // the new master.
        selectedRow = -1;
        rebuildRows();
    }
    if (changed)
    {
        refreshCategoryDescription();
        resized();
        repaint();
    }
}

void MobilePresetListView::setCurrentCategory(const juce::String& category)
{
    const auto master = category.trim().toUpperCase();
    // An unknown category is ignored here, whereas selectMaster() would switch to the default and
    // store it.
    if (!listHas(masters, master))
        return;
    setSearchOpen(false);
    selectMaster(master, true);
    // selectMaster() rebuilds only for a changed master or empty rows, so this covers returning
    // from a search to the same master.
    rebuildRows();
}

// Chooses the EQ group to list; an id not in eqGroups is ignored. The spelling from eqGroups is
// stored, not the caller's.
void MobilePresetListView::selectEqGroup(const juce::String& groupId)
{
    const int index = indexIgnoringCase(eqGroups, groupId);
    if (index < 0)
        return;
    const bool changed = !eqGroups[(size_t) index].equalsIgnoreCase(selectedEqGroup);
    selectedEqGroup = eqGroups[(size_t) index];
    if (eqChooser != nullptr && eqChooser->getComboBox().getSelectedItemIndex() != index)
    {
        // Updated without notification, so that setting the chooser from code does not report back
        // as a user's choice.
        eqChooser->setSelectedItemIndex(index, juce::dontSendNotification);
        eqChooser->refreshThemeColours();
    }
    // The new choice is stored in any case, but rows depend on it only while EQ is shown without a
    // search.
    if (changed && currentMaster == "EQ" && !(searchOpen && searchQuery.isNotEmpty()))
    {
        scrollTableToTop();
        selectedRow = -1;
        rebuildRows();
    }
}

bool MobilePresetListView::isLoadedPreset(const PresetPanel::PresetInfo& info) const
{
    const auto name = state.get(StateKeys::currentPresetName).toString();
    const auto category = state.get(StateKeys::currentPresetCategory).toString();
    // With no stored category the name alone decides, so presets of the same name in different
    // groups all match; the row searches take the first.
    return name.isNotEmpty() && name == info.name
           && (category.isEmpty() || category.equalsIgnoreCase(info.parameterGroupId));
}

bool MobilePresetListView::isPresetRow(int row) const
{
    return presetOfRow(row) != nullptr;
}

// Returns null for headers, the reset row, and row or preset indexes out of range, so -1 for "no
// row" may be passed in. The pointer leads into presets and must not be kept once that list
// changes.
const PresetPanel::PresetInfo* MobilePresetListView::presetOfRow(int row) const
{
    if (row < 0 || row >= (int) rows.size())
        return nullptr;
    const auto& r = rows[(size_t) row];
    if (r.kind != preset || r.presetIndex < 0 || r.presetIndex >= (int) presets.size())
        return nullptr;
    return &presets[(size_t) r.presetIndex];
}

void MobilePresetListView::rebuildRows()
{
    juce::String keptName, keptGroup;
    if (auto* kept = presetOfRow(selectedRow))
    {
        keptName = kept->name;
        keptGroup = kept->parameterGroupId;
    }
    rebuildRowsKeeping(keptName, keptGroup);
}

// Builds all rows afresh, then restores selection and loaded mark. The kept name and group must be
// copies taken beforehand, because the old rows are gone after the first line.
void MobilePresetListView::rebuildRowsKeeping(const juce::String& keptName, const juce::String& keptGroup)
{
    rows.clear();
    stopLongPress();
    const bool searching = searchOpen && searchQuery.isNotEmpty();
    // The reset row comes first, and is left out during a search and under MOOD.
    if (!searching && currentMaster != "MOOD")
        rows.push_back({factoryReset, {}, {}, {}, -1, 0, false});

    // The matching presets, grouped by their group id (first spelling kept) in order of first
    // appearance.
    struct Group
    {
        juce::String id;
        std::vector<int> members;
    };
    std::vector<Group> groups;
    for (int i = 0; i < (int) presets.size(); ++i)
    {
        const auto& info = presets[(size_t) i];
        // Each source switch governs its own kind: a factory preset needs showFactory, any other
        // needs showMine.
        if (!(info.isFactory ? showFactory : showMine))
            continue;
        const auto& group = info.parameterGroupId;
        // A search matches name or description across masters, checking each group against its own
        // master; otherwise the current master alone counts.
        const bool passes =
            searching ? ((info.name.containsIgnoreCase(searchQuery) || info.description.containsIgnoreCase(searchQuery))
                         && groupShownUnderMaster(group, masterForGroup(group)))
                      : groupShownUnderMaster(group, currentMaster);
        if (!passes)
            continue;
        auto found =
            std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.id.equalsIgnoreCase(group); });
        if (found == groups.end())
            groups.push_back({group, {i}});
        else
            found->members.push_back(i);
    }
    // Stability matters for groups with equal keys, which keep their order of first appearance.
    std::stable_sort(groups.begin(), groups.end(),
                     [this](const Group& a, const Group& b) { return groupOrderIndex(a.id) < groupOrderIndex(b.id); });

    // A single group needs no header under its own master, but in a search even one gets a header,
    // since its title says which master the matches belong to.
    const bool headers = searching ? !groups.empty() : groups.size() > 1;
    for (auto& group : groups)
    {
        // Sorts by name without regard to case; equal names keep the order of presets.
        std::stable_sort(group.members.begin(), group.members.end(), [this](int a, int b) {
            return presets[(size_t) a].name.compareIgnoreCase(presets[(size_t) b].name) < 0;
        });
        bool collapsed = false;
        if (headers)
        {
            auto title = engine != nullptr ? engine->getDisplayNameForParameterGroup(group.id) : juce::String();
            if (title.isEmpty())
                title = spacedId(group.id);
            title = title.toUpperCase();
            if (searching)
            {
                const auto masterLabel = displayNameForMaster(masterForGroup(group.id)).toUpperCase();
                // The master's label is put in front unless it equals the title, which avoids
                // showing the same word twice.
                if (!masterLabel.equalsIgnoreCase(title))
                    title = masterLabel + juce::String(juce::CharPointer_UTF8(" \xc2\xb7 ")) + title;
            }
            // A search opens all groups so no match stays hidden; the collapsed set is untouched
            // and applies again afterwards.
            collapsed = !searching && collapsedGroups.count(group.id.toUpperCase()) != 0;
            const int count = (int) group.members.size();
            // The header carries the number of presets because a collapsed group adds no rows that
            // could be counted later.
            rows.push_back({groupHeader, group.id, title, juce::String(count), -1, count, collapsed});
        }
        if (collapsed)
            continue;
        for (int index : group.members)
            rows.push_back({preset, group.id, {}, {}, index, 0, false});
    }

    // A preset that was filtered out or sits in a collapsed group has no row, so its selection is
    // dropped.
    selectedRow = -1;
    if (keptName.isNotEmpty())
        for (int i = 0; i < (int) rows.size(); ++i)
            if (auto* info = presetOfRow(i);
                info != nullptr && info->name == keptName && info->parameterGroupId.equalsIgnoreCase(keptGroup))
            {
                selectedRow = i;
                break;
            }
    loadedRow = -1;
    for (int i = 0; i < (int) rows.size(); ++i)
        if (auto* info = presetOfRow(i); info != nullptr && isLoadedPreset(*info))
        {
            loadedRow = i;
            break;
        }

    if (table != nullptr)
    {
        // The table has to learn the new row count before a row is selected, or an index beyond
        // the old count could be refused.
        table->updateContent();
        if (selectedRow >= 0)
            table->selectRow(selectedRow, true, true);
        else
            table->deselectAllRows();
        table->repaint();
    }
    updateActionBar();
    updateCountCaption();
    repaint();
}

// Flips a group between open and collapsed; other kinds of row are ignored. Row numbers obtained
// earlier are no longer valid after this call.
void MobilePresetListView::toggleHeader(int row)
{
    if (row < 0 || row >= (int) rows.size() || rows[(size_t) row].kind != groupHeader)
        return;
    const auto key = rows[(size_t) row].groupId.toUpperCase();
    // erase() returns 0 when the group was not collapsed, so one lookup serves both directions.
    // The key is in upper case to match the test in rebuildRowsKeeping().
    if (collapsedGroups.erase(key) == 0)
        collapsedGroups.insert(key);
    rebuildRows();
}

// Moves the loaded mark without rebuilding: the rows stay as they are, and just the old and new
// row are repainted. The result is -1 when the loaded preset has no row.
void MobilePresetListView::refreshLoadedRow()
{
    int found = -1;
    for (int i = 0; i < (int) rows.size(); ++i)
        if (auto* info = presetOfRow(i); info != nullptr && isLoadedPreset(*info))
        {
            found = i;
            break;
        }
    if (found == loadedRow)
        return;
    const int old = loadedRow;
    loadedRow = found;
    if (table != nullptr)
    {
        table->updateContent();
        table->repaintRow(old);
        table->repaintRow(found);
    }
}

void MobilePresetListView::handleEngineListChanged()
{
    if (engine == nullptr)
        return;
    // The selection is remembered against the old list, before the rows point into the new one.
    juce::String keptName, keptGroup;
    if (auto* kept = presetOfRow(selectedRow))
    {
        keptName = kept->name;
        keptGroup = kept->parameterGroupId;
    }
    // The engine lists a placeholder record (a bracketed name, no file) for every empty group;
    // this list shows its own empty-list text instead.
    presets.clear();
    for (const auto& info : engine->allPresets)
        if (!(info.name.startsWith("[") && info.file == juce::File()))
            presets.push_back(info);
    // The old rows hold indexes into the previous list. Emptying them first means the calls below
    // cannot resolve a row to the wrong preset.
    rows.clear();
    rebuildMasters();
    rebuildEqGroups();
    // A master that is still listed is kept; otherwise the stored choice is restored without
    // writing it back.
    if (!listHas(masters, currentMaster))
        selectMaster(readLastCategory(), false);
    // Runs even if selectMaster() has just rebuilt, because that rebuild knew nothing of the
    // remembered selection.
    rebuildRowsKeeping(keptName, keptGroup);
}

void MobilePresetListView::handleStereoModeChanged()
{
    const auto before = selectedEqGroup;
    rebuildEqGroups();
    // Matches are filtered by stereo mode, so a running search is rebuilt whichever EQ group is
    // selected.
    if (searchOpen && searchQuery.isNotEmpty())
        rebuildRows();
    else if (currentMaster == "EQ" && selectedEqGroup != before)
    {
        scrollTableToTop();
        selectedRow = -1;
        rebuildRows();
    }
    resized();
}

void MobilePresetListView::toggleFactorySource()
{
    // Switching off the only active source turns the other one on, so the list never loses both:
    // with factory alone active, a toggle leaves mine alone active. toggleMineSource() mirrors
    // this.
    if (showFactory && !showMine)
        showMine = true;
    showFactory = !showFactory;
    applyChipStates();
    rebuildRows();
}

void MobilePresetListView::toggleMineSource()
{
    if (showMine && !showFactory)
        showFactory = true;
    showMine = !showMine;
    applyChipStates();
    rebuildRows();
}

// Counts presets, not rows. One open group with 5 presets and one collapsed group with 12 give 17;
// an open group's header adds nothing, as its presets have rows of their own.
void MobilePresetListView::updateCountCaption()
{
    int count = 0;
    for (const auto& row : rows)
    {
        if (row.kind == preset && row.presetIndex >= 0 && row.presetIndex < (int) presets.size())
            ++count;
        else if (row.kind == groupHeader && row.collapsed)
            count += row.groupCount;
    }
    const auto text =
        (searchOpen && searchQuery.isNotEmpty())
            ? Plurals::format("mobile_library_matches", count)
            : Plurals::format("mobile_library_in", count).replace("{category}", displayNameForMaster(currentMaster));
    countLabel.setText(text, juce::dontSendNotification);
}

void MobilePresetListView::refreshLocaleCache()
{
    const auto& locale = LocaleManager::getInstance();
    factoryResetTitle = locale.getString("presetpanel_factory_reset_title");
    factoryResetHint = locale.getString("presetpanel_factory_reset_button");
    factorySourceLabel = locale.getString("presetpanel_factory");
    userSourceLabel = locale.getString("presetpanel_user");
    // The description is translated text as well, so it has to be looked up again with the labels.
    refreshCategoryDescription();
}

void MobilePresetListView::refreshCategoryDescription()
{
    const auto text =
        currentMaster.isEmpty() ? juce::String() : textOrEmpty("mobile_library_desc_" + currentMaster.toLowerCase());
    // Unchanged text leaves descriptionWidth alone; it is reset only together with new text.
    if (text == categoryDescription)
        return;
    categoryDescription = text;
    descriptionWidth = -1;
}

juce::String MobilePresetListView::emptyListText()
{
    // The reset row by itself still counts as an empty list. A collapsed group does not, because
    // its header remains, and in that case the returned text is empty.
    if (!(rows.empty() || (rows.size() == 1 && rows.front().kind == factoryReset)))
        return {};
    const auto& locale = LocaleManager::getInstance();
    if (searchOpen && searchQuery.isNotEmpty())
        return locale.getString("mobile_library_no_matches");
    return locale.getString("presetpanel_no_presets_available_for") + " " + displayNameForMaster(currentMaster);
}
