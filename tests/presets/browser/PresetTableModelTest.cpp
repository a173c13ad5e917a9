// The preset panel's tables as the listener uses them: clicks and double clicks, the name cells,
// the gear and its settings card, and the targets published to demonstrations.

#include "processor/ProcessorModels.h"
#include "tests/presets/browser/BrowserTestSupport.h"

#include "presets/browser/PresetTableModel.h"
#include "presets/views/PresetSettingsComponent.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/ScrollingNameLabel.h"

using namespace browsertest;

namespace
{
// Drives the preset panel through its table models, buttons and published targets, and checks the
// parameters, state properties and windows this leaves behind. Presets are written to disk first,
// then openPanel() shows the panel with its rows filled, and clicks go straight to the table
// models as made-up mouse events. A click only selects, while a double click loads and may close
// the panel, so the tests compare marker values set beforehand with what remains afterwards. Work
// the panel defers is let through with settle() before its result is read.
class TableModel : public BrowserFixture
{
protected:
    // Hands back the file, so that a test can damage or delete it once the panel has listed it.
    juce::File write(const juce::String& group, const juce::String& name, bool factory = true)
    {
        Header header;
        header.name = name;
        header.groupId = group;
        header.factory = factory;
        return writeOfKind(*processor, header);
    }

    // The close handler is set before the panel is shown, so a close at any later point is
    // counted. The final settle() lets deferred work finish, and tests start from rows that are
    // already filled.
    PresetPanel& openPanel()
    {
        auto& p = makePanel();
        p.onClose = [this] { ++closes; };
        host.setVisible(true);
        p.enterEmbeddedMode();
        p.show();
        settle();
        return p;
    }

    /** Selects the group and double-clicks the preset of that name in the preset table. */
    void doubleClick(const juce::String& master, const juce::String& group, const juce::String& name)
    {
        // Writing the selection fields rebuilds nothing by itself, hence the two populate calls.
        // They must come before the lookup, because the row number is only right for the rows just
        // built.
        panel->selectedMaster = master;
        panel->selectedSubcategory = group;
        panel->populateSubcategories();
        panel->populatePresets();
        const int row = idsOf(panel->presetRows).indexOf(name);
        // A fatal assertion leaves only this helper, not the calling test. A missing preset is
        // therefore reported and not clicked, but the test's later checks still run.
        ASSERT_GE(row, 0) << name;
        panel->presetModel->cellDoubleClicked(row, 1, anEvent(2));
    }

    // Column 1 is the one that holds the name cells.
    void click(PresetPanel::PresetTableModel& model, int row) { model.cellClicked(row, 1, anEvent(1)); }

    /** A click on the panel (the tables read neither its place nor its buttons). */
    juce::MouseEvent anEvent(int clicks)
    {
        // The panel serves as both the event's component and its originator. Only the click count
        // differs between events, and the last argument says the mouse was not dragged.
        return {juce::Desktop::getInstance().getMainMouseSource(),
                {},
                {},
                0.0f,
                0.0f,
                0.0f,
                0.0f,
                0.0f,
                panel.get(),
                panel.get(),
                juce::Time(),
                {},
                juce::Time(),
                clicks,
                false};
    }

    // Times the panel told its owner that it closed. It starts at 0 in each test, since GoogleTest
    // builds a new fixture object for each.
    int closes = 0;
};
} // namespace

TEST_F(TableModel, ClicksChooseTheCategoryAndTheGroup)
{
    auto& p = openPanel();
    const int limiter = idsOf(p.masterRows).indexOf("LIMITER");
    // Choosing a category also chooses its default group, so one click on LIMITER moves the
    // selection to FULL_STATE and highlights row 0 of the group table.
    click(*p.masterModel, limiter);
    EXPECT_EQ(p.selectedMaster, "LIMITER");
    EXPECT_EQ(p.selectedSubcategory, "FULL_STATE");
    EXPECT_EQ(p.subcategoryTable->getTableListBox()->getSelectedRow(), 0);

    // A category whose default group is absent empties the preset table.
    PresetPanel::TableRow other;
    // The id must match no known category. With no groups to list, both dependent tables have to
    // end up empty instead of keeping the rows of LIMITER.
    other.id = "OTHER";
    p.masterRows.push_back(other);
    click(*p.masterModel, static_cast<int>(p.masterRows.size()) - 1);
    EXPECT_TRUE(p.subcategoryRows.empty());
    EXPECT_TRUE(p.presetRows.empty());

    // Groups, and rows that do nothing.
    click(*p.masterModel, idsOf(p.masterRows).indexOf("EQ"));
    // The group row can be looked up only after the click on EQ, because that click fills the
    // group table.
    click(*p.subcategoryModel, idsOf(p.subcategoryRows).indexOf("MBE_CR"));
    EXPECT_EQ(p.selectedSubcategory, "MBE_CR");
    // Row 99 is past the end of the EQ groups, so the click must be ignored and MBE_CR stays
    // selected.
    click(*p.subcategoryModel, 99);
    EXPECT_EQ(p.selectedSubcategory, "MBE_CR");

    p.setCompactMode(true);
    click(*p.masterModel, idsOf(p.masterRows).indexOf("GRAPHS"));
    EXPECT_EQ(p.selectedSubcategory, "GRAPHS_FULL") << "the first group";
    // In compact mode the category table also lists the EQ groups as rows. A click on such a row
    // sets two things: its owning category, EQ, and the group itself.
    click(*p.masterModel, idsOf(p.masterRows).indexOf("MBE_LRL"));
    EXPECT_EQ(p.selectedMaster, "EQ");
    EXPECT_EQ(p.selectedSubcategory, "MBE_LRL");
}

TEST_F(TableModel, AClickOnAPresetSelectsItAndLoadsNothing)
{
    write("SIMPLE_L1", "Gentle");
    auto& p = openPanel();
    p.selectedMaster = "LIMITER";
    p.selectedSubcategory = "SIMPLE_L1";
    p.populatePresets();
    // The value 3 is a marker: loading a SIMPLE_L1 preset would set this parameter to 1, so
    // finding 3 afterwards shows that nothing was loaded.
    setPlain(mainTree(), "typeLimiter1Slot1", 3.0f);
    // Row 0 is the reset row, so the only preset of the group sits at row 1.
    click(*p.presetModel, 1);
    EXPECT_EQ(p.selectedPresetRow, 1);
    // A click records the group under selectedPresetCategory. The currentPreset properties belong
    // to loading and must stay unset here.
    EXPECT_EQ(mainTree().state["selectedPresetCategory"].toString(), "SIMPLE_L1");
    EXPECT_EQ(plainOf(mainTree(), "typeLimiter1Slot1"), 3.0f);
    EXPECT_FALSE(mainTree().state.hasProperty("currentPresetName"));

    click(*p.presetModel, 0); // the reset row: only in compact mode
    EXPECT_EQ(p.selectedPresetRow, 0);
    EXPECT_EQ(p.confirmDialog, nullptr);
    // The same click on row 0 is repeated after the mode change, so the mode alone accounts for
    // the dialog now appearing.
    p.setCompactMode(true);
    p.populatePresets();
    click(*p.presetModel, 0);
    EXPECT_NE(p.confirmDialog, nullptr);
}

TEST_F(TableModel, DoubleClicksLoadWithTheFollowUpsOfTheGroup)
{
    for (const char* group : {"ENHANCED_L2", "SOFT_MVP2", "SIMPLE_L1", "SAFETY_COLUMN", "COLOR"})
        write(group, juce::String("Take ") + group);
    auto& p = openPanel();
    // Without this the first load would hide the panel and raise the close count, which the check
    // after the loop expects to be 0.
    p.keepOpenAfterLoad = true;

    struct Follow
    {
        const char* id;
        float plain;
    };
    struct Case
    {
        const char* master;
        const char* group;
        std::vector<Follow> expected;
    };
    // Read a line as: after loading a preset of ENHANCED_L2, pass2NavButton must be 1 and
    // typeLimiter2Slot1 must be 3, both as plain values.
    const std::vector<Case> cases = {
        {"LIMITER", "ENHANCED_L2", {{"pass2NavButton", 1.0f}, {"typeLimiter2Slot1", 3.0f}}},
        {"LIMITER", "SOFT_MVP2", {{"autoNavButton", 1.0f}, {"softSafetyAlgorithm", 1.0f}}},
        {"LIMITER", "SIMPLE_L1", {{"typeLimiter1Slot1", 1.0f}}},
        {"LIMITER", "SAFETY_COLUMN", {{"safetyNavButton", 1.0f}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.group);
        // Each case starts with every listed parameter at normalised 0, the bottom of its range,
        // so an expected value must come from this load and not from an earlier case.
        for (const char* id : {"pass2NavButton", "autoNavButton", "safetyNavButton", "softSafetyAlgorithm",
                               "typeLimiter1Slot1", "typeLimiter2Slot1"})
            mainTree().getParameter(id)->setValueNotifyingHost(0.0f);
        // Set to true first, so that the check below proves the load cleared it.
        mainTree().state.setProperty("currentPresetDirty", true, nullptr);
        doubleClick(c.master, c.group, juce::String("Take ") + c.group);
        for (const auto& f : c.expected)
            EXPECT_EQ(plainOf(mainTree(), f.id), f.plain) << f.id;
        EXPECT_EQ(mainTree().state["currentPresetCategory"].toString(), c.group);
        EXPECT_EQ(mainTree().state["currentPresetName"].toString(), juce::String("Take ") + c.group);
        EXPECT_FALSE(static_cast<bool>(mainTree().state["currentPresetDirty"]));
    }
    EXPECT_TRUE(p.shown) << "OPEN on: the panel stays";
    EXPECT_EQ(closes, 0);

    // A colour theme is not loaded: nothing changes.
    mainTree().state.setProperty("currentPresetName", "Before", nullptr);
    // The helper asserts that the row exists, so an unchanged name means the double click was
    // ignored, not that the preset was missing from the table.
    doubleClick("COLOR", "COLOR", "Take COLOR");
    EXPECT_EQ(mainTree().state["currentPresetName"].toString(), "Before");

    // OPEN off: a load hides the panel and tells the owner.
    p.keepOpenAfterLoad = false;
    doubleClick("LIMITER", "SIMPLE_L1", "Take SIMPLE_L1");
    EXPECT_FALSE(p.shown);
    EXPECT_EQ(closes, 1);
}

TEST_F(TableModel, AFailedDoubleClickLoadIsNotRecordedAndSetsNoFollowUps)
{
    const auto file = write("ENHANCED_L2", "Doomed");
    auto& p = openPanel();
    // The row was built from the intact file, so it can still be double-clicked. The text now has
    // an opening tag with no closing one, which makes the XML unreadable and the load fail.
    file.replaceWithText("<PARAMETERS name=\"Doomed\">"); // broken after the scan
    // A successful load of this group would turn this 1 into 3.
    setPlain(mainTree(), "typeLimiter2Slot1", 1.0f);
    mainTree().state.setProperty("currentPresetName", "Before", nullptr);
    doubleClick("LIMITER", "ENHANCED_L2", "Doomed");
    EXPECT_EQ(plainOf(mainTree(), "typeLimiter2Slot1"), 1.0f);
    EXPECT_EQ(mainTree().state["currentPresetName"].toString(), "Before");
    // A failed load neither hides the panel nor calls onClose, so the listener can pick another
    // preset.
    EXPECT_TRUE(p.shown);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(alertTexts(), juce::StringArray("Preset Load Error. Failed to load preset: Doomed"));

    // A file gone since the scan: nothing at all, no box.
    closeAlerts();
    // The earlier box has to be closed before this point, or its text would be counted against the
    // second attempt.
    file.deleteFile();
    doubleClick("LIMITER", "ENHANCED_L2", "Doomed");
    EXPECT_TRUE(alertTexts().isEmpty());
    // The selected group stays recorded even though no preset of it was loaded.
    EXPECT_EQ(mainTree().state["selectedPresetCategory"].toString(), "ENHANCED_L2");

    // The reset row opens the confirmation from any table.
    p.cellDoubleClickedForTable(0, p.presetRows);
    EXPECT_NE(p.confirmDialog, nullptr);
}

TEST_F(TableModel, SharedNamesShowTheProfileAndTheDateOfUserPresets)
{
    auto& p = openPanel();
    auto record = [](const char* name, bool factory, const char* profile, const char* date) {
        PresetPanel::PresetInfo info;
        info.name = name;
        info.isFactory = factory;
        info.profileName = profile;
        info.dateText = date;
        info.parameterGroupId = info.category = "EQ_FULL";
        return info;
    };
    // Replaces the source of the preset records. It takes effect when loadPresetList() runs, and
    // the rows follow only after populatePresets().
    p.presetSource = [&] {
        return std::vector<PresetPanel::PresetInfo>{
            record("Warm", false, "Left Ear", "05 Mar"), record("Warm", false, "Right Ear", ""),
            record("Warm", true, "Factory Ear", "01 Jan"), record("Solo", false, "Only Ear", "02 Feb")};
    };
    p.loadPresetList();
    p.selectedSubcategory = "EQ_FULL";
    p.populatePresets();
    juce::StringArray texts;
    for (int row = 0; row < static_cast<int>(p.presetRows.size()); ++row)
    {
        // With no existing component passed in, the table model returns a new one that the caller
        // owns, hence the unique_ptr. The reset row adds no text, as the expected list shows.
        std::unique_ptr<juce::Component> cell(p.presetModel->refreshComponentForCell(row, 1, false, nullptr));
        if (auto* label = dynamic_cast<ScrollingNameLabel*>(cell.get()))
            texts.add(label->getText());
        EXPECT_EQ(p.presetModel->refreshComponentForCell(row, 2, false, nullptr), nullptr);
    }
    const auto dot = juce::String::fromUTF8("\xc2\xb7");
    // Solo is unique and shows its bare name. Warm occurs three times, so its user presets add the
    // profile, and the date only if there is one: the second has an empty date and ends after
    // Right Ear. The factory preset keeps the bare name although it has both.
    juce::StringArray expected;
    expected.add("Solo");
    expected.add("Warm  " + dot + "  Left Ear " + dot + " 05 Mar");
    expected.add("Warm  " + dot + "  Right Ear");
    expected.add("Warm"); // the factory preset
    EXPECT_EQ(texts.joinIntoString("|"), expected.joinIntoString("|"));
}

TEST_F(TableModel, TheGearOpensAndClosesTheSettingsCard)
{
    auto& p = openPanel();
    // The handler is called directly, so the card must exist at once, without settle().
    p.titleBarSettingsButton->onClick();
    ASSERT_NE(p.settingsPanel, nullptr);
    EXPECT_EQ(p.settingsPanel->getParentComponent(), &p.dialogLayer);
    EXPECT_EQ(p.settingsPanel->getBounds().getCentre(), p.dialogLayer.getLocalBounds().getCentre());
    EXPECT_EQ(p.settingsPanel->getWidth(), 440);
    // The gear is a toggle: a second press removes the card immediately.
    p.titleBarSettingsButton->onClick();
    EXPECT_EQ(p.settingsPanel, nullptr);

    p.titleBarSettingsButton->onClick();
    ASSERT_NE(p.settingsPanel, nullptr);
    // This callback is a member of the card, so deleting the card here would destroy the function
    // while it is running. The panel puts the deletion off, and settle() lets it happen.
    p.settingsPanel->onClose(); // its own close button
    EXPECT_NE(p.settingsPanel, nullptr) << "never deleted inside its own callback";
    settle();
    EXPECT_EQ(p.settingsPanel, nullptr);
}

TEST_F(TableModel, TargetsReachTheButtonsAndTheCategoryRows)
{
    auto& p = openPanel();
    TargetRegistry registry(&processor->models().parameters);
    p.registerDemoTargets(registry);
    EXPECT_EQ(p.demoRegistry, &registry);
    for (const char* id :
         {"panel.preset", "button.preset.settings", "button.preset.open", "button.preset.load", "button.preset.save",
          "button.preset.resave", "button.preset.delete", "button.preset.close", "button.preset.toOnyr",
          "button.preset.typeAll", "button.preset.typeFactory", "button.preset.typeUser", "button.preset.category.META",
          "button.preset.category.COLOR", "panel.preset.presetList"})
        EXPECT_TRUE(registry.hasTarget(id)) << id;

    // Triggering the target acts like a click on the row: the category and its default group
    // change at once, and the group rows are read after settle().
    ASSERT_TRUE(registry.trigger("button.preset.category.MOOD"));
    EXPECT_EQ(p.selectedMaster, "MOOD");
    EXPECT_EQ(p.selectedSubcategory, "MOOD_PRESET");
    settle();
    EXPECT_EQ(idsOf(p.subcategoryRows), juce::StringArray("MOOD_PRESET"));

    // A row scrolled out of view has no area; in view it has one.
    host.addToDesktop(0);
    host.setVisible(true);
    p.setBounds(0, 0, 942, 600);
    // The table is kept too short for all ten categories. META is the first and MOOD the eighth,
    // so scrolling to either one pushes the other out of view.
    p.masterTable->setBounds(12, 114, 114, 120); // a header and a few rows
    auto* list = p.masterTable->getTableListBox();
    list->scrollToEnsureRowIsOnscreen(0);
    EXPECT_TRUE(registry.getBounds("button.preset.category.MOOD", &host).isEmpty());
    list->scrollToEnsureRowIsOnscreen(idsOf(p.masterRows).indexOf("MOOD"));
    EXPECT_FALSE(registry.getBounds("button.preset.category.MOOD", &host).isEmpty());
    EXPECT_TRUE(registry.getBounds("button.preset.category.META", &host).isEmpty());
    host.removeFromDesktop();

    // The gear, once clicked through its target, registers the card's own targets.
    ASSERT_TRUE(registry.trigger("button.preset.settings"));
    settle();
    ASSERT_NE(p.settingsPanel, nullptr);
    EXPECT_TRUE(registry.hasTarget("panel.presetSettings"));
}
