// The preset browser's five tables, its search and source filter, and the category filter menu.

#include "tests/presets/browser/BrowserTestSupport.h"

#include "tests/support/MenuItems.h"

using namespace browsertest;

namespace
{
// Checks the rows the preset browser builds for its tables, how search and source narrow them, and
// what the category filter menu offers and changes. Presets come from files written before the
// panel is made, or from records injected through presetSource and read by loadPresetList(). Tests
// write the selection or filter fields and call the populate methods, then compare the row ids in
// order. Menus are mostly built and summarised without being shown, and their answers passed to
// the static result handler; only the last test opens a real menu.
class PresetTables : public BrowserFixture
{
protected:
    // The description is written too, so that a test can show whether the search looks at it.
    void writeNamed(const juce::String& group, const juce::String& name, bool factory,
                    const juce::String& description = {})
    {
        Header header;
        header.name = name;
        header.groupId = group;
        header.factory = factory;
        header.description = description;
        writeOfKind(*processor, header);
    }

    /** Selects a group and rebuilds the preset rows. */
    void showGroup(const juce::String& master, const juce::String& group)
    {
        panel->selectedMaster = master;
        panel->selectedSubcategory = group;
        panel->populateSubcategories();
        panel->populatePresets();
    }

    // What a menu holds, counted by kind. Headings and labels keep the menu's order, so they can
    // be compared by position.
    struct MenuSummary
    {
        int groups = 0;
        int ticked = 0;
        int separators = 0;
        juce::Array<int> headings; // disabled items
        juce::StringArray labels;
    };

    // Looks at the top level of the menu only; the iterator does not enter submenus unless asked
    // to.
    MenuSummary summarise(const juce::PopupMenu& menu)
    {
        MenuSummary summary;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                ++summary.separators;
            else if (!item.isEnabled)
                summary.headings.add(item.itemID);
            else if (item.itemID >= 1 && item.itemID < 10000)
            {
                // Ids from 1 to 9999 belong to groups. Select All and Clear All have 10000 and
                // 10001, so they fall outside the range and are not counted.
                ++summary.groups;
                summary.ticked += item.isTicked ? 1 : 0;
                summary.labels.add(item.text);
            }
        }
        return summary;
    }

    // Notices any click a button sends to its listeners, including one caused merely by changing
    // its toggle state.
    struct ClickCounter : juce::Button::Listener
    {
        int clicks = 0;
        void buttonClicked(juce::Button*) override { ++clicks; }
    };
};
} // namespace

TEST_F(PresetTables, TheMasterAndGroupTablesFollowTheModeAndTheSelection)
{
    auto& p = makePanel();
    EXPECT_EQ(idsOf(p.masterRows), juce::StringArray({"META", "FULL", "EQ", "LIMITER", "CROSSFEED", "POSTDSPEQ",
                                                      "MACRO", "MOOD", "GRAPHS", "COLOR"}));
    p.setCompactMode(true);
    // Compact mode inserts the 12 EQ groups after EQ: 10 categories plus 12 make 22 rows. EQ is
    // row 2, so its groups take rows 3 to 14 and LIMITER moves to 15. The size is asserted because
    // the next lines index into the rows.
    ASSERT_EQ(p.masterRows.size(), 22u);
    EXPECT_EQ(p.masterRows[3].id, "EQ_FULL");
    EXPECT_EQ(p.masterRows[3].kind, PresetPanel::TableRow::kindSubcategory);
    EXPECT_EQ(p.masterRows[15].id, "LIMITER");

    struct Case
    {
        const char* master;
        bool compact;
        int groups;
        const char* first;
    };
    // LIMITER has 17 groups in full mode but only one in compact mode. The last two cases show
    // that ids are matched with their case and that an empty selection lists no groups.
    for (const auto& c : {Case{"LIMITER", false, 17, "FULL_STATE"}, Case{"LIMITER", true, 1, "FULL_STATE"},
                          Case{"EQ", false, 12, "EQ_FULL"}, Case{"GRAPHS", false, 2, "GRAPHS_FULL"},
                          Case{"META", false, 1, "META_PRESET"}, Case{"limiter", false, 0, ""}, Case{"", false, 0, ""}})
    {
        // The mode outlasts a pass of the loop, so each case sets it again; otherwise the compact
        // LIMITER case would affect those after it.
        p.setCompactMode(c.compact);
        p.selectedMaster = c.master;
        p.populateSubcategories();
        EXPECT_EQ(static_cast<int>(p.subcategoryRows.size()), c.groups) << c.master << c.compact;
        // Calling front() on an empty vector is undefined, so the cases with no groups skip this
        // check.
        if (c.groups > 0)
        {
            EXPECT_EQ(p.subcategoryRows.front().id, c.first) << c.master;
        }
        EXPECT_FALSE(idsOf(p.subcategoryRows).contains("SOFT_COLUMN"));
    }
}

TEST_F(PresetTables, ThePresetTableListsTheGroupBySourceAndName)
{
    // The word bass is in two names in different case, and in Treble only through its description.
    // The preset of SIMPLE_L2 must not turn up in any SIMPLE_L1 list.
    writeNamed("SIMPLE_L1", "Deep Bass", true);
    writeNamed("SIMPLE_L1", "BASSLINE", false);
    writeNamed("SIMPLE_L1", "Treble", true, "bass heavy");
    writeNamed("SIMPLE_L2", "Other Stage", true);
    auto& p = makePanel();

    showGroup("LIMITER", "FULL_STATE");
    EXPECT_EQ(idsOf(p.presetRows), juce::StringArray("Restore Factory Defaults")) << "the lone reset row";
    EXPECT_EQ(p.presetRows[0].kind, PresetPanel::TableRow::kindAction);

    struct Case
    {
        const char* search;
        PresetPanel::SourceFilter source;
        juce::StringArray presets;
    };
    // Spaces around the search are dropped, case is ignored and only names count: " bass " finds
    // BASSLINE and Deep Bass but not Treble. Spaces alone are no search. Both filters must agree,
    // so treb with User finds nothing, as Treble is a factory preset.
    for (const auto& c : {Case{" bass ", PresetPanel::All, {"BASSLINE", "Deep Bass"}},
                          Case{"   ", PresetPanel::All, {"BASSLINE", "Deep Bass", "Treble"}},
                          Case{"", PresetPanel::Factory, {"Deep Bass", "Treble"}},
                          Case{"", PresetPanel::User, {"BASSLINE"}}, Case{"treb", PresetPanel::User, {}}})
    {
        p.sourceFilter = c.source;
        p.searchText = c.search;
        showGroup("LIMITER", "SIMPLE_L1");
        auto presets = idsOf(p.presetRows);
        presets.remove(0); // the reset row leads every group
        EXPECT_EQ(presets, c.presets) << c.search << c.source;
    }
}

TEST_F(PresetTables, TheLimiterTablesListEveryPassGroupWithItsPresets)
{
    writeNamed("SIMPLE_L1", "Gentle", true);
    auto& p = makePanel();
    // The two pass tables have their own build methods, called here directly.
    p.buildL1TableStructure();
    p.buildL2TableStructure();
    const auto pass1 = idsOf(p.limiterPass1Rows);
    EXPECT_EQ(pass1[0], "LIMITER PASS 1");
    // A preset comes right after the row of its group, hence the index one higher.
    EXPECT_EQ(pass1.indexOf("Gentle"), pass1.indexOf("SIMPLE_L1") + 1);
    for (const char* group : {"ONYR_PASS1_L1", "SIMPLE_L1", "STANDARD_L1", "ENHANCED_L1", "MULTIBAND_COLUMN"})
        EXPECT_TRUE(pass1.contains(group)) << group;
    const auto pass2 = idsOf(p.limiterPass2Rows);
    EXPECT_EQ(pass2[0], "LIMITER PASS 2");
    // Placeholders of empty groups are listed under their group.
    EXPECT_EQ(pass2[pass2.indexOf("SIMPLE_L2") + 1], "[SIMPLE_L2 - No Presets Available]");

    // A record whose group is spelled in lower case is listed under no group of that name.
    p.presetSource = [] {
        PresetPanel::PresetInfo lower;
        lower.name = "Lower";
        lower.parameterGroupId = "crossfeed";
        lower.category = "crossfeed";
        return std::vector<PresetPanel::PresetInfo>{lower};
    };
    // The new source is read only on this call; until then the panel still holds the records from
    // the files.
    p.loadPresetList();
    showGroup("CROSSFEED", "CROSSFEED");
    EXPECT_FALSE(idsOf(p.presetRows).contains("Lower"));
}

TEST_F(PresetTables, TheSourceFilterSwitchesItsButtonsWithoutClickingThem)
{
    writeNamed("SIMPLE_L1", "Factory One", true);
    writeNamed("SIMPLE_L1", "User One", false);
    auto& p = makePanel();
    ClickCounter counter;
    // One counter listens to all three buttons, so a click sent by any of them shows up.
    for (auto* button : {p.sourceAllButton.get(), p.sourceFactoryButton.get(), p.sourceUserButton.get()})
        button->addListener(&counter);
    p.selectedMaster = "LIMITER";
    p.selectedSubcategory = "SIMPLE_L1";
    host.setVisible(true);
    p.setVisible(true);

    p.setSourceFilter(PresetPanel::Factory);
    settle();
    // The toggle states must change silently, because a click is itself a request to change the
    // filter.
    EXPECT_EQ(counter.clicks, 0);
    EXPECT_FALSE(p.sourceAllButton->getToggleState());
    EXPECT_TRUE(p.sourceFactoryButton->getToggleState());
    EXPECT_FALSE(p.sourceUserButton->getToggleState());
    EXPECT_TRUE(idsOf(p.presetRows).contains("Factory One"));
    EXPECT_FALSE(idsOf(p.presetRows).contains("User One"));

    // A click on USER goes through the panel the same way.
    p.sourceUserButton->triggerClick();
    // triggerClick() only posts the click, so the message loop has to run before the filter
    // changes.
    settle();
    EXPECT_EQ(p.sourceFilter, PresetPanel::User);
    EXPECT_TRUE(idsOf(p.presetRows).contains("User One"));
    // The counter is a local object and the buttons outlive it, so they must not keep a pointer to
    // it.
    for (auto* button : {p.sourceAllButton.get(), p.sourceFactoryButton.get(), p.sourceUserButton.get()})
        button->removeListener(&counter);
}

TEST_F(PresetTables, TheFilterMenuHasBothLayoutsAndKeepsItsTicks)
{
    auto& p = makePanel();
    juce::StringArray ids;
    // Building the menu also fills ids, in step with the items: item n stands for ids[n - 1].
    auto full = summarise(p.buildCategoryFilterMenu(ids));
    EXPECT_EQ(ids.size(), 38);
    EXPECT_EQ(full.groups, 38);
    EXPECT_EQ(full.headings, juce::Array<int>({99997, 99998, 99999, 99996, 99993, 99995, 99994}));
    EXPECT_EQ(full.separators, 6);
    EXPECT_EQ(ids[0], "META_PRESET");
    // The positions follow from the group counts: META and FULL take 0 and 1, the 12 EQ groups 2
    // to 13, the 17 LIMITER groups 14 to 30, and CROSSFEED comes at 31.
    EXPECT_EQ(ids[14], "FULL_STATE");
    EXPECT_EQ(ids[37], "COLOR");
    EXPECT_EQ(full.labels[31], "Crossfeed Preset");
    EXPECT_EQ(full.labels[2], "EQ Full State");

    p.setCompactMode(true);
    // The same array is passed again and must hold 22 ids, not 60, so each build has to replace
    // the old contents.
    auto compact = summarise(p.buildCategoryFilterMenu(ids));
    EXPECT_EQ(ids.size(), 22);
    EXPECT_EQ(compact.groups, 22);
    EXPECT_TRUE(compact.headings.isEmpty());
    EXPECT_EQ(compact.separators, 1);
    p.setCompactMode(false);

    // A menu's answer can arrive after its panel has gone. The handler is static and takes a
    // SafePointer, which turns null when the component is deleted.
    const juce::Component::SafePointer<PresetPanel> safe(&p);
    // Answers are positions in ids, so the list must be rebuilt for the full layout before any are
    // handled.
    p.buildCategoryFilterMenu(ids);
    PresetPanel::handleCategoryFilterResult(safe, ids, 10000); // Select All
    EXPECT_EQ(summarise(p.buildCategoryFilterMenu(ids)).ticked, 38);
    // A group's item toggles. Everything is ticked after Select All, so answer 3 removes ids[2]
    // and leaves 37; the same answer again puts it back.
    PresetPanel::handleCategoryFilterResult(safe, ids, 3);
    EXPECT_EQ(summarise(p.buildCategoryFilterMenu(ids)).ticked, 37);
    PresetPanel::handleCategoryFilterResult(safe, ids, 3);
    EXPECT_EQ(p.categoryFilter.size(), 38) << "a choice twice leaves the set as it was";
    PresetPanel::handleCategoryFilterResult(safe, ids, 10001); // Clear All
    EXPECT_TRUE(p.categoryFilter.isEmpty());
    // 500 is within the range of group ids but beyond the 38 entries, so it must be ignored and
    // not used as an index.
    PresetPanel::handleCategoryFilterResult(safe, ids, 500); // beyond the list
    EXPECT_TRUE(p.categoryFilter.isEmpty());

    // Dismissing changes nothing and rebuilds nothing; any other answer rebuilds the preset rows.
    p.categoryFilter.add("COLOR");
    host.setVisible(true);
    p.setVisible(true);
    settle();
    // The rows are emptied by hand, so finding rows later proves that a rebuild took place.
    p.presetRows.clear();
    PresetPanel::handleCategoryFilterResult(safe, ids, 0);
    settle();
    EXPECT_TRUE(p.presetRows.empty());
    EXPECT_EQ(p.categoryFilter, juce::StringArray("COLOR"));
    // Answer 1 adds ids[0], META_PRESET. It goes after COLOR: the filter keeps the order of
    // choice, not that of the menu.
    PresetPanel::handleCategoryFilterResult(safe, ids, 1);
    settle();
    EXPECT_FALSE(p.presetRows.empty());
    // The ticks narrow nothing.
    EXPECT_EQ(p.categoryFilter, juce::StringArray({"COLOR", "META_PRESET"}));
}

TEST_F(PresetTables, TheOpenMenuOffersItsItemsAndAChoiceReachesThePanel)
{
    auto& p = makePanel();
    // Menus open only from a showing component. The menu window exists as soon as it is asked
    // for; its item is pressed before the loop runs, since another program's window on the same
    // display may take the focus, which closes a menu.
    host.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    host.setVisible(true);
    p.setVisible(true);
    p.buttonClicked(p.filterButton.get()); // what a click on FILTER runs
    juce::AccessibilityHandler* globalColumn = nullptr;
    int headings = 0;
    const auto items = tessaly::test::menuItemsIn(host);
    for (const auto& [title, handler] : items)
    {
        // Titles starting with "-- " would be headings; the count must stay 0, as headings are not
        // among the items that can be chosen.
        headings += title.startsWith("-- ") ? 1 : 0;
        if (title == "Global Column")
            globalColumn = handler;
    }
    // Select All, Clear All and the 38 groups can be chosen; the headings cannot.
    EXPECT_EQ(items.size(), 40u);
    EXPECT_EQ(headings, 0);
    ASSERT_NE(globalColumn, nullptr);
    // Pressing the item through its accessibility handler needs no mouse position or focus.
    ASSERT_TRUE(globalColumn->getActions().invoke(juce::AccessibilityActionType::press));
    // The choice reaches the panel through the message loop, so the loop is run until the group is
    // in the filter or the time limit passes.
    EXPECT_TRUE(tessaly::test::pumpUntil([&] { return p.categoryFilter.contains("GLOBAL_COLUMN"); }, 2000));
    host.removeFromDesktop();
}
