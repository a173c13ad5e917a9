// The preset panel's search text, source filter and category filter menu. The ticks of the menu
// are kept and shown but narrow nothing: only the search text and the source filter choose the
// preset rows.

#include "presets/browser/PresetPanel.h"

#include "common/LocaleManager.h"
#include "services/presets/PresetDirectoryManager.h"
#include "presets/browser/FilterMenuLookAndFeel.h"

namespace
{
// The two action ids lie far above the group items, which are numbered from 1 up, so
// handleCategoryFilterResult can tell them apart by value alone.
constexpr int selectAllItem = 10000;
constexpr int clearAllItem = 10001;
} // namespace

// The toggle states are set without notification, so changing them here does not set off the
// buttons' own callbacks. The rows are then rebuilt through filterPresets with the search text
// left as it was.
void PresetPanel::setSourceFilter(SourceFilter filter)
{
    sourceFilter = filter;
    sourceAllButton->setToggleState(filter == All, juce::dontSendNotification);
    sourceFactoryButton->setToggleState(filter == Factory, juce::dontSendNotification);
    if (sourceUserButton != nullptr)
        sourceUserButton->setToggleState(filter == User, juce::dontSendNotification);
    filterPresets(searchText);
}

void PresetPanel::filterPresets(const juce::String& text)
{
    // The text is stored at once but the rows are rebuilt in a later message. Each call posts its
    // own rebuild, and a rebuild works from the state at the time it runs, so after several quick
    // calls the last text wins.
    searchText = text;
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<PresetPanel>(this)] {
        if (auto* panel = safe.getComponent(); panel != nullptr && panel->acceptsPostedWork())
            panel->populatePresets();
    });
}

// Fills ids in step with the group items. The caller must hand the same list, in the same order,
// to handleCategoryFilterResult, because a menu result is only a position in it.
juce::PopupMenu PresetPanel::buildCategoryFilterMenu(juce::StringArray& ids) const
{
    auto& locale = LocaleManager::getInstance();
    const auto& eqGroups = getCompactEQSubcategoryIds();
    ids.clearQuick();
    juce::PopupMenu menu;
    menu.addItem(selectAllItem, locale.getString("presetpanel_filter_select_all"));
    menu.addItem(clearAllItem, locale.getString("presetpanel_filter_clear_all"));
    menu.addSeparator();

    // Item n stands for ids[n - 1]; its tick shows whether that group is in the active set.
    auto addGroup = [&](const juce::String& id, const juce::String& label) {
        ids.add(id);
        // The id is added before the item, so the first group gets item 1; 0 must stay free, as
        // the menu reports it when dismissed. The lookup is in upper case because the active set
        // is stored that way.
        menu.addItem(ids.size(), label, true, categoryFilter.contains(id.toUpperCase()));
    };
    auto addLabelled = [&](const juce::String& id) { addGroup(id, getDisplayNameForParameterGroup(id)); };
    auto addKeyed = [&](const juce::String& id, const char* key) { addGroup(id, locale.getString(key)); };
    // Headings are disabled and cannot be chosen, so their numbers never reach the result handler.
    auto addHeading = [&](int item, const char* key) { menu.addItem(item, locale.getString(key), false, false); };

    // The compact menu is one flat list without headings or the directory manager's categories.
    // Selecting all there therefore ticks just the ids listed here.
    if (compactMode)
    {
        for (const char* id : {"META_PRESET", "QUOZ_FULL_PRESET"})
            addLabelled(id);
        for (const auto& id : eqGroups)
            addLabelled(id);
        for (const char* id : {"FULL_STATE", "CROSSFEED", "POSTDSPEQ", "MACRO_PRESET", "MOOD_PRESET", "GRAPHS_FULL",
                               "GRAPHS_SPLIT", "COLOR"})
            addLabelled(id);
        return menu;
    }

    addHeading(99997, "presetpanel_filter_group_full");
    addKeyed("META_PRESET", "presetcategory_meta_preset");
    addKeyed("QUOZ_FULL_PRESET", "presetcategory_quoz_full_preset");
    menu.addSeparator();
    addHeading(99998, "presetpanel_filter_group_eq");
    for (const auto& id : eqGroups)
        addLabelled(id);
    menu.addSeparator();
    addHeading(99999, "presetpanel_filter_group_limiter");
    for (const auto& id : PresetDirectoryManager::getAllCategories())
        addLabelled(id);
    menu.addSeparator();
    addHeading(99996, "presetpanel_filter_group_effects");
    addKeyed("CROSSFEED", "presetcategory_crossfeed_preset");
    addKeyed("POSTDSPEQ", "presetcategory_postdspeq");
    menu.addSeparator();
    addHeading(99993, "presetpanel_filter_group_macro");
    addKeyed("MACRO_PRESET", "presetcategory_macro_preset");
    addKeyed("MOOD_PRESET", "presetcategory_mood_preset");
    menu.addSeparator();
    addHeading(99995, "presetpanel_filter_group_graphs");
    addKeyed("GRAPHS_FULL", "presetcategory_graphs_full");
    addKeyed("GRAPHS_SPLIT", "presetcategory_graphs_split");
    addHeading(99994, "presetpanel_filter_group_color");
    addKeyed("COLOR", "presetcategory_color");
    return menu;
}

void PresetPanel::showCategoryFilterMenu()
{
    // The menu is shown asynchronously and holds only a pointer to its look-and-feel, which must
    // outlive this function; hence the static.
    static FilterMenuLookAndFeel filterMenuLookAndFeel;
    juce::StringArray ids;
    auto menu = buildCategoryFilterMenu(ids);
    menu.setLookAndFeel(&filterMenuLookAndFeel);
    auto options = juce::PopupMenu::Options().withParentComponent(getTopLevelComponent());
    // Without a visible filter button the menu opens at the mouse position, the default of the
    // options.
    if (filterButton != nullptr && filterButton->isShowing())
        options = options.withTargetComponent(filterButton.get());
    // The callback keeps its own copy of ids, since the local list is gone by the time an item is
    // chosen.
    menu.showMenuAsync(options, [safe = juce::Component::SafePointer<PresetPanel>(this), ids](int result) {
        handleCategoryFilterResult(safe, ids, result);
    });
}

void PresetPanel::handleCategoryFilterResult(juce::Component::SafePointer<PresetPanel> safe,
                                             const juce::StringArray& ids, int result)
{
    auto* panel = safe.getComponent();
    if (result == 0 || panel == nullptr)
        return;

    auto& active = panel->categoryFilter;
    if (result == clearAllItem)
    {
        active.clear();
    }
    else if (result == selectAllItem)
    {
        // Clearing first makes the set exactly the groups of this menu; ticks for groups it does
        // not list are dropped.
        active.clear();
        for (const auto& id : ids)
            active.addIfNotAlreadyThere(id.toUpperCase());
    }
    else if (result >= 1 && result <= ids.size())
    {
        // A group item flips its own tick: result 3 stands for ids[2], which is removed if active
        // and added if not.
        const auto id = ids[result - 1].toUpperCase();
        if (active.contains(id))
            active.removeString(id);
        else
            active.add(id);
    }
    panel->filterPresets(panel->searchText);
}
