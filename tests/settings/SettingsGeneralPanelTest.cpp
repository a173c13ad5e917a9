/*
 * Drives the general settings panel and its expandable cards, mostly against a real processor
 * whose state tree and parameters feed the dropdowns. The fixture keeps the processor and a parent
 * window alive while a test builds one or more panels. Data is checked both ways: stored values
 * are written and the shown item is read, then an item is chosen or a demo target is set and the
 * stored value is read. Updates posted to the message thread appear only after the message loop is
 * pumped, so the order of write, check and pump matters.
 */
#include "tests/support/ParameterModelOver.h"
#include "common/LocaleManager.h"
#include "processor/migration/MigrationRegistry.h"
#include "services/presets/GraphLayout.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "settings/SettingCard.h"
#include "settings/SettingsGeneralPanel.h"
#include "tests/common/TempHome.h"
#include "tests/support/BareAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/MobileStepperPreferences.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tessaly::test;

namespace
{
/** The drawer on a real processor in a temporary home, 420 by 760 inside a parent. */
class GeneralSettings : public ::testing::Test
{
protected:
    // English is loaded first because later checks compare with literal texts such as "SETTINGS".
    // Pumping then runs whatever is already queued before a panel exists.
    GeneralSettings()
    {
        LocaleManager::getInstance().loadLocale("en");
        pumpFor(10);
        window.setSize(420, 760);
    }
    // The panel is destroyed by hand, ahead of the members, so that calls still queued for it run
    // while the processor and window are alive.
    ~GeneralSettings() override
    {
        panel.reset();
        pumpFor(10);
    }

    // May be called more than once in a test. The new panel is constructed before the assignment
    // destroys the old one, so a reference from an earlier call dangles once this returns.
    SettingsGeneralPanel& build()
    {
        panel = std::make_unique<SettingsGeneralPanel>(processor.models().view(), &processor.models().services);
        window.addAndMakeVisible(*panel);
        panel->setBounds(0, 0, 420, 760);
        return *panel;
    }

    // A ValueTree is a handle to shared data, so writing through the returned copy changes the
    // processor's own state and notifies its listeners.
    juce::ValueTree state() { return processor.getMainTree().state; }
    // The synchronous notification runs the dropdown's change handler before this returns, so
    // callers can check the stored value on the next line without pumping.
    static void choose(RoundedDropDownContainer& dropdown, int index)
    {
        dropdown.getComboBox().setSelectedItemIndex(index, juce::sendNotificationSync);
    }

    // Member order matters: the temporary home exists before the processor is constructed and
    // outlives it, and the panel, declared last, goes before the window and processor it uses.
    TempHome home;
    ONYRLimiterAudioProcessor processor;
    juce::Component window;
    std::unique_ptr<SettingsGeneralPanel> panel;
};

/** A tree with none of the rows' optional parameters, on a processor of another type. */
juce::AudioProcessorValueTreeState::ParameterLayout generalSettingsBareLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"unrelated", 1}, "Unrelated", false));
    return layout;
}
} // namespace

TEST(SettingCard, HeaderGeometryAndPressesOutsideTheControlToggle)
{
    struct Case
    {
        bool leading;
        int width;
        juce::Rectangle<int> control;
        juce::Rectangle<int> title;
    };
    // On a card 300 wide both layouts leave 10 at the right edge and 8 between title and control.
    // Trailing: the control spans 140 to 290 and the title 30 to 132. Leading: the control spans
    // 30 to 210 and the title 218 to 290. The control is 30 high, centred in 40, hence y 5.
    for (const auto& c :
         {Case{false, 150, {140, 5, 150, 30}, {30, 0, 102, 40}}, Case{true, 180, {30, 5, 180, 30}, {218, 0, 72, 40}}})
    {
        SettingCard card;
        juce::Component control;
        card.controlLeading = c.leading;
        card.controlWidth = c.width;
        card.setControl(&control);
        card.setBounds(0, 0, 300, 40);
        EXPECT_EQ(control.getBounds(), c.control) << "leading " << c.leading;
        EXPECT_EQ(card.titleLabel.getBounds(), c.title) << "leading " << c.leading;

        int changes = 0;
        card.onExpandedChanged = [&changes] { ++changes; };
        // The press is handed straight to the card, so it is the card that must tell by position
        // that the point belongs to the control.
        card.mouseDown(mouseAt(card, control.getBounds().getCentre().toFloat()));
        EXPECT_FALSE(card.expanded);
        EXPECT_EQ(changes, 0);
        card.mouseDown(mouseAt(card, card.titleLabel.getBounds().getCentre().toFloat()));
        EXPECT_TRUE(card.expanded);
        // x 5 lies left of both title and control, so the bare strip of the header toggles as
        // well. This second toggle closes the card and brings the count to 2.
        card.mouseDown(mouseAt(card, {5.0f, 20.0f}));
        EXPECT_FALSE(card.expanded);
        EXPECT_EQ(changes, 2);
        // A null control detaches the previous one from the card instead of only hiding it.
        card.setControl(nullptr);
        EXPECT_EQ(control.getParentComponent(), nullptr);
    }

    // An empty description keeps the card 40 high and hidden; a text unfolds below the header.
    SettingCard card;
    card.setBounds(0, 0, 300, 40);
    card.mouseDown(mouseAt(card, {100.0f, 20.0f}));
    EXPECT_TRUE(card.expanded);
    EXPECT_EQ(card.heightForWidth(300), 40);
    EXPECT_FALSE(card.descriptionLabel.isVisible());
    card.descriptionLabel.setText("Some words that describe the setting.", juce::dontSendNotification);
    // The unfolded height is a fixed 50 plus the text, which is measured at 280, that is 20 less
    // than the card's width.
    EXPECT_EQ(card.heightForWidth(300), 50 + card.descriptionLabel.preferredHeightForWidth(280));
    // At width 20 the same deduction leaves nothing for the text, yet the height must not fall
    // below the fixed 50.
    EXPECT_EQ(card.heightForWidth(20) >= 50, true);
}

TEST_F(GeneralSettings, PanelGeometryAndRowsOfATreeWithoutTheOptionalParameters)
{
    auto& p = build();
    p.setBounds(0, 0, 200, 100);
    EXPECT_EQ(p.titleLabel.getHeight(), 34);
    // The margin is 12 on each side: 200 - 24 gives width 176. The top is 12 + 34 for the title +
    // 10 = 56, and 100 - 56 - 12 leaves a height of 32.
    EXPECT_EQ(p.viewport.getBounds(), juce::Rectangle<int>(12, 56, 176, 32));
    // The rows are never laid out shorter than the visible area, even in a panel this small.
    EXPECT_GE(p.rowsContent.getHeight(), 32);
    // The real tree has the four optional parameters: their rows are built.
    EXPECT_NE(p.factoryDriveDropdown, nullptr);
    EXPECT_NE(p.moodMacroDropdown, nullptr);
    EXPECT_NE(p.bufferDefenseDropdown, nullptr);
    EXPECT_NE(p.animationDropdown, nullptr);

    // These locals depend on each other in order: the tree refers to the processor, the models are
    // made over the tree and the panel uses the models. Reverse destruction takes the panel down
    // first.
    BareAudioProcessor bare;
    juce::AudioProcessorValueTreeState bareTree(bare, nullptr, "Parameters", generalSettingsBareLayout());
    const tessaly::test::ModelsOver bareModels(bareTree);
    // The second argument that build() passes is left out here, so this panel has to work without
    // the services.
    SettingsGeneralPanel lean(bareModels.view());
    window.addAndMakeVisible(lean);
    lean.setBounds(0, 0, 420, 760);
    EXPECT_EQ(lean.factoryDriveDropdown, nullptr);
    EXPECT_EQ(lean.moodMacroDropdown, nullptr);
    EXPECT_EQ(lean.bufferDefenseDropdown, nullptr);
    EXPECT_EQ(lean.animationDropdown, nullptr);
    EXPECT_FALSE(lean.factoryDriveCard.isVisible());
    EXPECT_FALSE(lean.bufferDefenseCard.isVisible());
    EXPECT_TRUE(lean.stepSizeCard.isVisible());
    // The first section holds the step-size row alone, right under its label.
    EXPECT_EQ(lean.stepSizeCard.getY(), 40);
    EXPECT_FALSE(lean.migrationsCard.isVisible());
    // The hidden migrations card takes no space: the inbox card moves up to sit 6 below the reset
    // card.
    EXPECT_EQ(lean.inboxCard.getY(), lean.resetCard.getBottom() + 6);
    EXPECT_EQ(lean.inboxCard.descriptionLabel.getText(),
              LocaleManager::getInstance().getString("settings_inbox_description_signed_out"));
    TargetRegistry registry(bareModels.parameters.get());
    lean.registerDemoTargets(registry);
    // A row that was not built registers no target, while the crossfeed pin needs no optional
    // parameter and stays reachable.
    EXPECT_FALSE(registry.hasTarget("toggle.bottomMenu.bufferDefense"));
    EXPECT_TRUE(registry.hasTarget("control.crossfeedSimplePin"));
}

TEST_F(GeneralSettings, StoredValuesMapToTheShownItemsAndChoicesWriteBack)
{
    struct EngineCase
    {
        juce::var stored;
        juce::String shown;
    };
    // Stored 3 shows the same item as 0. The values 7 and -1 and a missing property all fall back
    // to "Port (onyr_dsp)", so an unknown number never leaves the dropdown without a selection.
    for (const auto& c :
         {EngineCase{3, "Legacy"}, EngineCase{7, "Port (onyr_dsp)"}, EngineCase{-1, "Port (onyr_dsp)"},
          EngineCase{juce::var(), "Port (onyr_dsp)"}, EngineCase{2, "Port (optimized)"}, EngineCase{0, "Legacy"}})
    {
        // A void value stands for a property that is absent. It has to be removed explicitly,
        // because the previous case left -1 in the tree.
        if (c.stored.isVoid())
            state().removeProperty("core_engine", nullptr);
        else
            state().setProperty("core_engine", c.stored, nullptr);
        // A fresh panel is needed for each case, since an existing one does not react to a change
        // of core_engine alone.
        auto& p = build();
        auto& combo = p.dspEngineDropdown->getComboBox();
        EXPECT_EQ(combo.getItemText(combo.getSelectedItemIndex()), c.shown) << c.stored.toString();
    }

    // Any odd value must still map to an item: 5 shows item 0, just as a stored 1 does. The two
    // removed properties show their defaults, which differ: item 0 for the bypass row and item 1
    // for the device row.
    state().setProperty("cf_simple_pin", 5, nullptr);
    state().removeProperty("bypass_on_offline_render", nullptr);
    state().removeProperty("persist_device_selection", nullptr);
    auto& p = build();
    EXPECT_EQ(p.crossfeedPinDropdown->getComboBox().getSelectedItemIndex(), 0);
    EXPECT_EQ(p.bypassOnBounceDropdown->getComboBox().getSelectedItemIndex(), 0);
    EXPECT_EQ(p.rememberDeviceDropdown->getComboBox().getSelectedItemIndex(), 1);
    EXPECT_FALSE(state().hasProperty("bypass_on_offline_render")) << "showing a value writes nothing";
    // The items of this row run opposite to the stored number: item 1 writes 0 and item 0 writes
    // 1. The engine row below stores 2 for item 2.
    choose(*p.crossfeedPinDropdown, 1);
    EXPECT_EQ(static_cast<int>(state().getProperty("cf_simple_pin")), 0);
    choose(*p.crossfeedPinDropdown, 0);
    EXPECT_EQ(static_cast<int>(state().getProperty("cf_simple_pin")), 1);
    choose(*p.dspEngineDropdown, 2);
    EXPECT_EQ(static_cast<int>(state().getProperty("core_engine")), 2);

    // The step size: the nearest option, the smaller one on a tie; a choice is stored in the file.
    EXPECT_EQ(SettingsGeneralPanel::stepSizeItemFor(p.stepSizeOptions, 9.0), 1);
    EXPECT_EQ(SettingsGeneralPanel::stepSizeItemFor(p.stepSizeOptions, 12.0), 2);
    choose(*p.stepSizeDropdown, 3);
    EXPECT_DOUBLE_EQ(MobileStepperPreferences::getStepSizePercent(), 15.0);
    {
        // A second PropertiesFile loads from disk, so this proves that the choice was saved and
        // not just held in memory.
        juce::PropertiesFile file(MobileStepperPreferences::getSettingsFile(),
                                  MobileStepperPreferences::createPropertiesOptions());
        EXPECT_DOUBLE_EQ(file.getDoubleValue("mobile_step_size_percent"), 15.0);
    }

    // The new-instance layout: 2 reads as Last Used; choosing Empty writes 1.
    {
        // The value must be on disk before the next build(), because the panel takes its shown
        // item from there. The scope closes this file before the panel uses the same one.
        juce::PropertiesFile file(GraphLayout::Store::getSettingsFile(), GraphLayout::Store::createPropertiesOptions());
        file.setValue("new_instance_layout", 2);
        file.saveIfNeeded();
    }
    // This destroys the panel behind p, so only q may be used from here on.
    auto& q = build();
    EXPECT_EQ(q.graphLayoutDropdown->getComboBox().getSelectedItemIndex(), 0);
    choose(*q.graphLayoutDropdown, 1);
    EXPECT_EQ(GraphLayout::Store::getNewInstanceLayoutValue(), 1);
}

TEST_F(GeneralSettings, ResetLevelMenuTicksTheLevelAndTheTargetClampsWrites)
{
    auto& p = build();
    auto* level = processor.getMainTree().getParameter("reset_level");
    ASSERT_NE(level, nullptr);
    level->setValueNotifyingHost(0.5f);
    // Returns the ID of the first ticked item, or 0 when none is ticked.
    auto ticked = [&p] {
        const auto menu = p.createResetLevelMenu(); // the iterator reads the menu it is given
        juce::PopupMenu::MenuItemIterator it(menu);
        while (it.next())
            if (it.getItem().isTicked)
                return it.getItem().itemID;
        return 0;
    };
    EXPECT_EQ(ticked(), 3); // 1.5 + 0.5 truncates to 2: MED
    // Menu IDs are one above the level index, as 0 is what a JUCE menu reports when dismissed. ID
    // 2 is therefore level 1 of 0 to 3, stored as 1/3.
    p.resetLevelChosen(2);
    EXPECT_NEAR(level->getValue(), 1.0f / 3.0f, 1.0e-6f);
    p.resetLevelChosen(0); // dismissed
    EXPECT_NEAR(level->getValue(), 1.0f / 3.0f, 1.0e-6f);

    TargetRegistry registry(&processor.models().parameters);
    p.registerDemoTargets(registry);
    // Targets take the level index, not the menu ID: 7 clamps to 3 and is stored as 1.0, -2 clamps
    // to 0, and 2 becomes 2/3. The pair with 2 comes last because the read after the loop expects
    // it.
    for (const auto& [written, stored] : {std::pair{7, 1.0f}, std::pair{-2, 0.0f}, std::pair{2, 2.0f / 3.0f}})
    {
        registry.setValue("control.settingsGeneral.resetLevel", written);
        EXPECT_NEAR(level->getValue(), stored, 1.0e-6f) << written;
    }
    EXPECT_EQ(static_cast<int>(registry.getValue("control.settingsGeneral.resetLevel")), 2);

    registry.setValue("control.crossfeedSimplePin", false);
    EXPECT_EQ(p.crossfeedPinDropdown->getComboBox().getSelectedItemIndex(), 1);
    EXPECT_EQ(static_cast<int>(state().getProperty("cf_simple_pin")), 0);
    // Here the item matches the stored number, unlike the pin row: 5 is brought down to 1 and
    // shows item 1.
    registry.setValue("control.moodMacroOverride", 5);
    EXPECT_EQ(p.moodMacroDropdown->getComboBox().getSelectedItemIndex(), 1);
    EXPECT_EQ(static_cast<int>(state().getProperty("mood_macro_override")), 1);

    auto* animation = processor.getMainTree().getParameter("bgAnimationPaused");
    const float before = animation->getValue();
    // Two toggles cancel out, so the check holds whatever the starting value was.
    registry.trigger("toggle.bottomMenu.animation");
    registry.trigger("toggle.bottomMenu.animation");
    EXPECT_EQ(animation->getValue(), before);

    // A click on the reset button asks the processor to reset.
    auto* force = processor.getMainTree().getParameter("force_reset");
    bool forced = false;
    // The flag latches: once the value has risen above 0.5 it stays set, even if the parameter
    // drops back before the check.
    struct Watch : juce::AudioProcessorParameter::Listener
    {
        explicit Watch(bool& seen) : flag(seen) {}
        void parameterValueChanged(int, float value) override { flag = flag || value > 0.5f; }
        void parameterGestureChanged(int, bool) override {}
        bool& flag;
    } watch(forced);
    force->addListener(&watch);
    registry.trigger("button.bottomBar.reset");
    pumpFor(20);
    // The listener and its flag are locals while the parameter lives on in the processor, so it
    // must be removed before the test body ends.
    force->removeListener(&watch);
    EXPECT_TRUE(forced);
}

TEST_F(GeneralSettings, StateChangesPostOneResyncExceptForTheEngineAndChildTrees)
{
    state().setProperty("core_engine", 1, nullptr);
    auto& p = build();
    // Empties the queue first, so that an update left over from setup cannot be mistaken for a
    // reaction to the writes below.
    pumpFor(10);
    state().setProperty("core_engine", 0, nullptr);
    // Same property name as the pin row uses, but on a child tree. It must not be taken for the
    // panel's own setting, so the pin row keeps item 0.
    state().getOrCreateChildWithName("child", nullptr).setProperty("cf_simple_pin", 0, nullptr);
    pumpFor(20);
    EXPECT_EQ(p.dspEngineDropdown->getComboBox().getSelectedItemIndex(), 1) << "a core_engine change posts no update";
    EXPECT_EQ(p.crossfeedPinDropdown->getComboBox().getSelectedItemIndex(), 0);

    // Both writes come before any pumping, and one later pump must bring both rows up to date.
    state().setProperty("mood_macro_override", 0, nullptr);
    state().setProperty("cf_simple_pin", 0, nullptr);
    EXPECT_EQ(p.crossfeedPinDropdown->getComboBox().getSelectedItemIndex(), 0) << "posted, not run at once";
    pumpFor(20);
    EXPECT_EQ(p.crossfeedPinDropdown->getComboBox().getSelectedItemIndex(), 1);
    EXPECT_EQ(p.moodMacroDropdown->getComboBox().getSelectedItemIndex(), 0);
    // core_engine has been 0 since the start of the test. The update triggered by the other
    // properties rereads this row too, which moves it from item 1 to 0.
    EXPECT_EQ(p.dspEngineDropdown->getComboBox().getSelectedItemIndex(), 0) << "the next watched change shows it";
}

TEST_F(GeneralSettings, NotificationsFromOtherThreadsArePostedAndDroppedOnceThePanelIsGone)
{
    auto& p = build();
    pumpFor(10);
    auto* defense = processor.getMainTree().getParameter("buff_defense");
    // Blanking the title makes the posted locale update visible: the text returns only when that
    // call really runs.
    p.titleLabel.setText({}, juce::dontSendNotification);
    // The join makes sure both notifications were sent, and as the message loop does not run
    // meanwhile, the title must still be blank afterwards. Flipping to the far end guarantees a
    // real change of value.
    std::thread([&] {
        defense->setValueNotifyingHost(defense->getValue() > 0.5f ? 0.0f : 1.0f);
        p.localeChanged();
    }).join();
    EXPECT_EQ(p.titleLabel.getText(), "");
    pumpFor(40);
    EXPECT_EQ(p.bufferDefenseDropdown->getComboBox().getSelectedItemIndex(), defense->getValue() > 0.5f ? 1 : 0);
    EXPECT_EQ(p.titleLabel.getText(), "SETTINGS");

    std::thread([&] {
        defense->setValueNotifyingHost(defense->getValue() > 0.5f ? 0.0f : 1.0f);
        p.localeChanged();
    }).join();
    // The panel goes before any pumping, so the calls queued by the thread are still waiting when
    // it dies.
    panel.reset();
    pumpFor(40); // the queued calls find the panel gone
    SUCCEED();
}

TEST_F(GeneralSettings, MigrationsRowShowsOnlyForMigrationsShownToTheUser)
{
    // The pending count is captured by value because detect is called after this lambda has
    // returned. The run step does nothing and reports an empty result.
    auto addGeneralMigration = [this](const std::string& id, int mode, int pending) {
        Migration::Definition definition;
        definition.id = id;
        definition.mode = mode;
        definition.detect = [pending] { return pending; };
        definition.run = [](Migration::Progress&) { return Migration::Result{}; };
        processor.getMigrationRegistry().add(std::move(definition));
    };
    // Only this test's definitions: the product's own are set aside.
    processor.getMigrationRegistry().definitions.clear();
    processor.getMigrationRegistry().pending.clear();
    // Three pending items are reported, yet the row stays away: the mode decides, not the count.
    addGeneralMigration("general.hidden", Migration::AutoSilent, 3);
    auto& p = build();
    p.updateMigrationsRow();
    EXPECT_FALSE(p.migrationsRowShown) << "only hidden definitions: no row";
    EXPECT_FALSE(p.migrationsCard.isVisible());
    EXPECT_EQ(p.inboxCard.getY(), p.resetCard.getBottom() + 6);

    // The opposite case: nothing is pending, but one definition that the user may see is enough to
    // show the row.
    addGeneralMigration("general.shown", 1, 0);
    p.updateMigrationsRow();
    EXPECT_TRUE(p.migrationsRowShown);
    EXPECT_TRUE(p.migrationsCard.isVisible());
    EXPECT_EQ(p.migrationsCard.descriptionLabel.getText(),
              LocaleManager::getInstance()
                  .getString("migration_settings_description")
                  .replace("{count}", juce::String(processor.getMigrationRegistry().pendingCountVisible())));
    // The row now takes its place between the reset and inbox cards, with the same gap of 6 that
    // the inbox card had before.
    EXPECT_EQ(p.inboxCard.getY(), p.migrationsCard.getBottom() + 6);
}
