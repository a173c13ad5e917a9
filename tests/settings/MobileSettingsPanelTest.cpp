/*
 * Drives the mobile settings page against a real processor and checks its texts, row visibility,
 * heights and layout as the language, the inbox and the migrations change. A test puts state into
 * the processor, calls build() to create the page on it, then changes that state and calls
 * notify() or pumps the message loop before it reads the labels. The locale manager is a singleton
 * shared by the tests, so the fixture loads English both before and after each one.
 */
#include "services/inbox/InboxRegistry.h"
#include "common/LocaleManager.h"
#include "migration/dialog/MigrationDialog.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "settings/MobileSettingsPanel.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
/** A page on a real processor, in a 400 by 600 window. */
class MobileSettings : public ::testing::Test
{
protected:
    MobileSettings()
    {
        LocaleManager::getInstance().loadLocale("en");
        pumpFor(20);
        window.setSize(400, 600);
        // Evaluated at call time, so a test changes the answer by assigning signedIn and then
        // notifying the inbox.
        inbox().config.isSignedIn = [this] { return signedIn; };
    }
    ~MobileSettings() override
    {
        // The page goes before the locale is reloaded and the loop pumped, so no relabelling
        // reaches it during teardown. Members are destroyed only after this body has run, which
        // would be too late.
        page.reset();
        LocaleManager::getInstance().loadLocale("en");
        pumpFor(20);
    }

    void build()
    {
        // Built on demand and not in the constructor, so that a test can first store a language or
        // a migration and see what the page picks up as it is created.
        page = std::make_unique<MobileSettingsPanel>(processor.models().parameters, &processor.models().services);
        window.addAndMakeVisible(*page);
        page->setBounds(0, 0, 400, 600);
    }

    Inbox::Registry& inbox() { return *processor.getInboxRegistry(); }

    void setLanguageParameter(int index)
    {
        auto* parameter = processor.getMainTree().getParameter("current_language");
        // A parameter takes normalised values: with indices 0 to 6, index 3 is sent as 3 / 6 =
        // 0.5.
        parameter->setValueNotifyingHost(parameter->convertTo0to1(static_cast<float>(index)));
    }

    void addMigration(const std::string& id, int mode, int pending)
    {
        Migration::Definition definition;
        definition.id = id;
        definition.mode = mode;
        definition.detect = [pending] { return pending; };
        definition.run = [](Migration::Progress&) { return Migration::Result{}; };
        processor.getMigrationRegistry().add(std::move(definition));
    }

    TempHome home;
    ONYRLimiterAudioProcessor processor;
    juce::Component window;
    bool signedIn = false;
    std::unique_ptr<MobileSettingsPanel> page;
};
} // namespace

TEST_F(MobileSettings, LanguageRowFollowsAndSetsTheStoredLanguage)
{
    setLanguageParameter(3);
    build();
    auto& combo = page->languageDropdown->getComboBox();
    EXPECT_EQ(combo.getText(), juce::String(juce::CharPointer_UTF8("PORTUGU\xc3\x8aS (PT)")));
    EXPECT_EQ(LocaleManager::getInstance().getCurrentLanguage(), "pt");
    pumpFor(50);

    // Choosing German writes the parameter before the German texts load.
    struct Watch : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged(int, float value) override
        {
            seen = value;
            languageThen = LocaleManager::getInstance().getCurrentLanguage();
        }
        void parameterGestureChanged(int, bool) override {}
        float seen = -1.0f;
        juce::String languageThen;
    } watch;
    auto* parameter = processor.getMainTree().getParameter("current_language");
    parameter->addListener(&watch);
    // The synchronous notification runs the combo's handler inside this call, while watch is
    // registered; index 4 of 0 to 6 arrives as 0.667. watch is a local, so it has to be removed as
    // a listener before it goes out of scope.
    combo.setSelectedItemIndex(4, juce::sendNotificationSync);
    parameter->removeListener(&watch);
    EXPECT_NEAR(watch.seen, 4.0f / 6.0f, 1e-6);
    EXPECT_EQ(watch.languageThen, "pt");
    EXPECT_EQ(LocaleManager::getInstance().getCurrentLanguage(), "de");
    pumpFor(100);
    EXPECT_EQ(page->languageLabel.getText(), "SPRACHE");
    // Both captions and the inbox text follow at once.
    EXPECT_EQ(page->inboxButton->getButtonText(), "POSTEINGANG");
    EXPECT_EQ(page->migrationsButton->getButtonText(), "MIGRATIONEN");
    EXPECT_TRUE(page->inboxDescription.getText().startsWith("Melden Sie sich an")) << page->inboxDescription.getText();

    TargetRegistry registry(&processor.models().parameters);
    page->registerDemoTargets(registry);
    struct Case
    {
        int value, index;
    };
    // Values outside the list stop at its ends: 9 reads back as 6 and -3 as 0, which leaves the
    // combo on English.
    for (const auto& c : {Case{9, 6}, Case{-3, 0}})
    {
        EXPECT_TRUE(registry.setValue("simple.control.settingsLanguage", c.value));
        EXPECT_EQ(static_cast<int>(registry.getValue("simple.control.settingsLanguage")), c.index);
    }
    EXPECT_EQ(combo.getText(), juce::String(juce::CharPointer_UTF8("ENGLISH (EN)")));
}

TEST_F(MobileSettings, InboxAndMigrationTexts)
{
    build();
    EXPECT_EQ(page->inboxDescription.getText(), "Sign in to see your messages and write to us.");
    Inbox::Message read, dismissed, unread;
    read.read = true;
    dismissed.dismissed = true;
    inbox().displayMessages = {read, dismissed, unread};
    inbox().notify();
    EXPECT_EQ(page->inboxDescription.getText(), "Sign in to see your messages and write to us.") << "signed out wins";
    signedIn = true;
    inbox().displayMessages = {read, dismissed};
    inbox().notify();
    EXPECT_EQ(page->inboxDescription.getText(),
              "Messages from Corvane Audio. Say hello, ask a question or report an issue.");
    // Three copies of one message count as three, and the read one is left out.
    inbox().displayMessages = {unread, unread, unread, read};
    inbox().notify();
    EXPECT_EQ(page->inboxDescription.getText(), "3 unread message(s). Open the Inbox to read them.");

    EXPECT_FALSE(page->isMigrationsRowShown());
    auto& migrations = processor.getMigrationRegistry();
    addMigration("2026-01-01-silent", Migration::AutoSilent, 4);
    migrations.refreshDetectionHere();
    migrations.notify();
    EXPECT_FALSE(page->isMigrationsRowShown()) << "silent migrations are not reported";
    // The two manual counts are summed, 5 + 2 = 7; with the silent 4 from above the total would be
    // 11.
    addMigration("2026-01-02-a", Migration::Manual, 5);
    addMigration("2026-01-03-b", Migration::Manual, 2);
    migrations.refreshDetectionHere();
    migrations.notify();
    EXPECT_TRUE(page->isMigrationsRowShown());
    EXPECT_EQ(page->migrationsDescription.getText(),
              "7 item(s) need migrating. Open the migration dialog to review them.");
}

TEST_F(MobileSettings, AppliedRunsAreReportedUntilTheDialogIsOpened)
{
    auto& migrations = processor.getMigrationRegistry();
    addMigration("2026-02-01-reported", 1, 0);
    // One of these three entries is reported. The text counts runs and not items, so it says 1
    // rather than 4; the run that migrated nothing and the one whose id was not added to the
    // registry contribute nothing.
    migrations.sessions.push_back({"2026-02-01-reported", Migration::Result{.migrated = 4, .log = {}}});
    migrations.sessions.push_back({"2026-02-01-reported", Migration::Result{.migrated = 0, .log = {}}});
    migrations.sessions.push_back({"2026-02-01-unknown", Migration::Result{.migrated = 9, .log = {}}});
    build();
    EXPECT_TRUE(page->isMigrationsRowShown());
    EXPECT_EQ(page->migrationsDescription.getText(),
              "1 change(s) were applied automatically. Open the migration dialog for details.");
    // The dialog is put on the page's parent, not on the page. Opening it settles the report, and
    // with nothing pending (the definition detects 0) the row goes away.
    page->openMigrationDialog();
    ASSERT_NE(page->migrationDialog, nullptr);
    EXPECT_EQ(page->migrationDialog->getParentComponent(), &window);
    EXPECT_FALSE(page->isMigrationsRowShown());
}

TEST_F(MobileSettings, DescriptionHeightsAndLayout)
{
    SettingDescriptionLabel label;
    EXPECT_EQ(label.preferredHeightForWidth(300), 0);
    label.setText("One", juce::dontSendNotification);
    EXPECT_EQ(label.preferredHeightForWidth(10), 0);
    struct Case
    {
        const char* text;
        int height;
    };
    // Each line adds 12 to a base of 3: 15, 27, 39. Three lines are the limit, so five lines still
    // give 39.
    for (const auto& c : {Case{"One line", 15}, Case{"One\ntwo", 27}, Case{"a\nb\nc\nd\ne", 39}})
    {
        label.setText(c.text, juce::dontSendNotification);
        EXPECT_EQ(label.preferredHeightForWidth(300), c.height) << c.text;
    }
    label.setText(juce::String::repeatedString("word ", 40).trim(), juce::dontSendNotification);
    EXPECT_EQ(label.preferredHeightForWidth(100), 39) << "wrapped past three lines";

    build();
    page->setBounds(0, 0, 400, 600);
    EXPECT_EQ(page->languageDescription.getBounds(), juce::Rectangle<int>(10, 26, 380, 15));
    EXPECT_EQ(page->inboxButton->getY(), 90);
    EXPECT_EQ(page->inboxDescription.getY(), 128);
    // The language and inbox rows (163) and the colour-theme row below them.
    EXPECT_EQ(page->getPreferredHeight(400), 163 + 60);
    // The 163 includes a closing margin of 10, so the rows above end at 153 and this button starts
    // 16 below that, at 169.
    EXPECT_EQ(page->colourThemeButton->getY(), 163 - 10 + 16);
    bool asked = false;
    page->onColourThemeRequested = [&] { asked = true; };
    // triggerClick posts the click, so asked stays false until the loop has run.
    page->colourThemeButton->triggerClick();
    pumpFor(20);
    EXPECT_TRUE(asked);

    addMigration("2026-03-01-manual", Migration::Manual, 1);
    processor.getMigrationRegistry().refreshDetectionHere();
    processor.getMigrationRegistry().notify();
    ASSERT_TRUE(page->isMigrationsRowShown());
    // The height is asked of the label because its text may wrap at 380, the page width less 10 on
    // each side. With one line the total would be 163 + 60 + 34 + 4 + 15 + 10 = 286.
    const int h3 = page->migrationsDescription.preferredHeightForWidth(380);
    EXPECT_EQ(page->getPreferredHeight(400), 163 + 60 + 34 + 4 + h3 + 10);
    EXPECT_EQ(page->migrationsButton->getY(), 153);
}

TEST_F(MobileSettings, RelabelFromAnotherThreadRunsOnTheMessageThread)
{
    build();
    LocaleManager::getInstance().loadLocale("fr");
    // The French relabelling has to be delivered before the label is blanked, or it could refill
    // the label later and pass for the worker thread's call.
    pumpFor(50);
    page->languageLabel.setText({}, juce::dontSendNotification);
    // The join returns without the message loop having run, so a label that is still blank shows
    // that the worker wrote nothing itself; the text arrives with the next pump.
    std::thread([this] { page->localeChanged(); }).join();
    EXPECT_EQ(page->languageLabel.getText(), "");
    pumpFor(50);
    EXPECT_EQ(page->languageLabel.getText(), "LANGUE");
}
