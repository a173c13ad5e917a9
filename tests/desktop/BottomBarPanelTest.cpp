/*
 * Tests the bottom bar on a real processor: its language menu, its migrate pill with the dialog
 * behind it, and its menu popup, mostly by triggering registered target ids. The fixture replaces
 * showMenu with a recorder, so no real popup opens: the test reads the recorded items and ticks
 * and then answers by calling result. The chosen language lives in three places, the bar's index,
 * the stored parameter and LocaleManager, and the tests check that they move together.
 */
#include "common/LocaleManager.h"
#include "common/LocaleStrings.h"
#include "desktop/BottomBarPanel.h"
#include "processor/migration/MigrationRegistry.h"
#include "migration/dialog/MigrationDialog.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
class BottomBar : public ::testing::Test
{
protected:
    BottomBar()
    {
        LocaleManager::getInstance().loadLocale("en");
        // The bar fills the bottom edge of the window: 756 plus its height of 44 is 800. The
        // window also serves as the parent on which dialog and popup are expected.
        window.setSize(1280, 800);
        window.addAndMakeVisible(bar);
        bar.setBounds(0, 756, 1280, 44);
        // The completion callback is kept and not called, so a test can answer one menu several
        // times. Both lists are cleared first, so they describe only the latest menu.
        bar.showMenu = [this](juce::PopupMenu& menu, juce::PopupMenu::Options, std::function<void(int)> done) {
            items.clear();
            ticked.clear();
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            {
                items.add(it.getItem().text);
                if (it.getItem().isTicked)
                    ticked.add(it.getItem().text);
            }
            result = std::move(done);
        };
        bar.registerDemoTargets(registry);
    }
    ~BottomBar() override
    {
        LocaleManager::getInstance().loadLocale("en");
        pumpFor(10);
    }
    void setLanguageIndex(int index)
    {
        // The parameter takes a normalised value. Seven languages have indexes 0 to 6, hence the
        // division by 6: index 2 is written as about 0.333.
        processor.getMainTree()
            .getParameter("current_language")
            ->setValueNotifyingHost(static_cast<float>(index) / 6.0f);
    }

    TempHome home;
    ONYRLimiterAudioProcessor processor;
    TargetRegistry registry{&processor.models().parameters};
    juce::Component window;
    // The bar is built from the processor's parameters and services, so it has to be declared
    // after the processor and is destroyed before it.
    BottomBarPanel bar{processor.models().parameters, &processor.models().services};
    juce::StringArray items, ticked;
    std::function<void(int)> result;
};
} // namespace

TEST_F(BottomBar, TheLanguageMenuListsSevenLanguagesTicksTheStoredOneAndAppliesAChoice)
{
    // Only the parameter is written; opening the menu is what has to carry it over to the tick and
    // the loaded locale.
    setLanguageIndex(2);
    registry.trigger("button.bottomBar.language");
    EXPECT_EQ(bar.languageCodes.size(), 7);
    ASSERT_EQ(items.size(), 7);
    EXPECT_EQ(items[0], "ENGLISH (EN)");
    EXPECT_EQ(ticked, juce::StringArray(bar.languageNames[2]));
    EXPECT_EQ(LocaleManager::getInstance().getCurrentLanguage(), bar.languageCodes[2])
        << "the stored language is loaded";

    // PopupMenu reports 0 when it is dismissed, so item ids start at 1 and a language at index i
    // is answered with i + 1.
    result(0);
    EXPECT_EQ(bar.selectedLanguageIndex, 2) << "a dismissal changes nothing";
    const int de = bar.languageCodes.indexOf("de");
    ASSERT_GE(de, 0);
    result(de + 1);
    EXPECT_EQ(bar.selectedLanguageIndex, de);
    EXPECT_EQ(processor.models().parameters.language(), de);
    EXPECT_EQ(LocaleManager::getInstance().getCurrentLanguage(), "de");
    result(99); // past the list: nothing
    EXPECT_EQ(bar.selectedLanguageIndex, de);
}

TEST_F(BottomBar, AStoredIndexPastAShorterListSelectsTheFirstLanguage)
{
    // The list shrinks to two entries while the parameter can still hold 0 to 6, so the stored 5
    // points past the end and must fall back to 0.
    bar.languageCodes = {"en", "de"};
    bar.languageNames = {"ENGLISH (EN)", "DEUTSCH (DE)"};
    // Loaded first so that the fallback to English is a visible change and not just the fixture's
    // starting language.
    LocaleManager::getInstance().loadLocale("de");
    setLanguageIndex(5);
    bar.syncLanguageSelectionFromState();
    EXPECT_EQ(bar.selectedLanguageIndex, 0);
    EXPECT_EQ(LocaleManager::getInstance().getCurrentLanguage(), "en");
}

TEST_F(BottomBar, TheMigratePillCountsVisibleItemsAndEachPressReplacesTheDialog)
{
    auto& migrations = processor.getMigrationRegistry();
    // Detection runs between two clears, so whatever it finds in this environment is dropped and
    // the pill starts from zero.
    migrations.pending.clear();
    migrations.refreshDetectionHere();
    migrations.pending.clear();
    bar.refreshMigratePill();
    EXPECT_FALSE(bar.migrateButton->isVisible());
    EXPECT_EQ(bar.migrateButton->getButtonText(), "MIGRATE");

    // A manual migration that finds 3 items but whose only precondition fails. It still counts as
    // visible, and the reason for the block is added to the tooltip after the count.
    Migration::Definition blocked;
    blocked.id = "test.blocked";
    blocked.mode = Migration::Manual;
    Migration::Precondition signIn;
    signIn.check = [] { return false; };
    signIn.messageKey = "migration_precondition_sign_in";
    blocked.preconditions.push_back(std::move(signIn));
    blocked.detect = [] { return 3; };
    migrations.add(std::move(blocked));
    migrations.refreshDetectionHere();
    ASSERT_EQ(migrations.pendingCountVisible(), 3);

    // The pill was last refreshed at zero, so the trigger itself has to bring its text and
    // visibility up to 3 as well as open the dialog.
    registry.trigger("button.bottomBar.migrate");
    EXPECT_TRUE(bar.migrateButton->isVisible());
    EXPECT_TRUE(bar.migratePillVisible);
    // The separator is a non-ASCII character given as its UTF-8 bytes, so it goes through
    // CharPointer_UTF8; a plain char literal would be read as ASCII.
    EXPECT_EQ(bar.migrateButton->getButtonText(), juce::String(juce::CharPointer_UTF8("MIGRATE \xc2\xb7 3")));
    EXPECT_EQ(bar.migrateButton->getTooltip(), "3 item(s) need migrating. Sign in to migrate.");
    ASSERT_NE(bar.migrationDialog, nullptr);
    EXPECT_EQ(bar.migrationDialog->getParentComponent(), &window);
    // A SafePointer turns null when its component is deleted. Comparing raw addresses would be
    // unreliable, as the new dialog could be placed where the old one was.
    const juce::Component::SafePointer<juce::Component> first(bar.migrationDialog.get());
    registry.trigger("button.bottomBar.migrate");
    EXPECT_EQ(first.getComponent(), nullptr) << "the first dialog was replaced";
    EXPECT_NE(bar.migrationDialog, nullptr);
}

TEST_F(BottomBar, TheMenuTogglesAndThePopupsButtonsAreTargets)
{
    auto& menu = *bar.bottomMenu;
    registry.trigger("button.bottomMenu.toggle");
    EXPECT_TRUE(menu.menuToggleButton->getToggleState());
    EXPECT_TRUE(menu.popup->isVisible());
    // The popup belongs to the window and not to the bar, whose 44 pixels of height would clip a
    // child.
    EXPECT_EQ(menu.popup->getParentComponent(), &window);
    registry.trigger("button.bottomMenu.arrow");
    EXPECT_FALSE(menu.menuToggleButton->getToggleState());
    EXPECT_FALSE(menu.popup->isVisible());
    // These ids are only checked for being registered; none of them is triggered here.
    for (const char* id : {"button.bottomMenu.close", "button.nav.c4", "button.bottomBar.account",
                           "button.bottomMenu.settings", "button.bottomBar.color", "button.bottomMenu.audioSettings",
                           "button.tab.manual", "control.bottomBar.editorMode", "button.bottomBar.blackout"})
        EXPECT_TRUE(registry.hasTarget(id)) << id;
}
