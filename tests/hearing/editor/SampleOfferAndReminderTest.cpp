// The editor's offer of the optional stimulus sets and the download dialog it opens (progress,
// failure with Retry, completion, against a local content host), and the volume reminder that the
// results show once per test view.

#include "ui/dialogs/CustomNotificationDialog.h"
#include "common/LocaleManager.h"
#include "hearing/dialogs/SampleDownloadDialog.h"
#include "hearing/editor/TessalyEditor.h"
#include "processor/hearingtest/SampleDownloadService.h"
#include "net/AppState.h"
#include "tests/hearing/HearingTestFiles.h"
#include "tests/hearing/StimulusArchive.h"
#include "tests/hearing/engine/EngineFixture.h"
#include "hearing/home/TopNavigationPanel.h"
#include "tests/ui/KitTestSupport.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"
#include "ui/demo/TargetRegistry.h"

#include <algorithm>
#include <atomic>
#include <set>

namespace
{
using namespace enginetest;
using R = juce::Rectangle<int>;

class SampleOffer : public EngineFixture
{
public:
    SampleOffer()
    {
        LocaleManager::getInstance().loadLocale("en");
        resetFlags();
        AppState::getInstance().setLoggedIn(true);
        server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
        home.set("TESSALY_STIMULUS_HOST", juce::String(server.baseUrl()).dropLastCharacters(1).toStdString());
        window.setSize(960, 840);
    }
    ~SampleOffer() override
    {
        editor.reset();
        AppState::getInstance().setLoggedIn(false);
        resetFlags();
    }

    static void resetFlags()
    {
        SampleDownloadDialog::hasBeenDismissed = false;
        SampleDownloadDialog::hasBeenHandled = false;
    }

    static void plantOptional(int rate)
    {
        hearingtest::writeRaw(SampleDownloadService::setFolder(rate).getChildFile("lfdsample1_1000.wav"), "x");
    }

    /** Installs exactly the sets named (the two base sets complete, the optional ones planted). */
    static void installOnly(std::initializer_list<int> rates)
    {
        SampleDownloadService::synthFolder().deleteRecursively();
        for (int rate : rates)
            if (rate == 44100 || rate == 48000)
                hearingtest::stimuli::writeMonoSet(rate);
            else
                plantOptional(rate);
    }

    /** A new editor in the window after its start-up steps; its offered dialog or null. */
    SampleDownloadDialog* newEditorsOffer()
    {
        editor.reset();
        editor = std::make_unique<TessalyEditor>(*processor, nullptr);
        window.addAndMakeVisible(*editor);
        editor->setBounds(window.getLocalBounds());
        pumpFor(300);
        return editor->sampleDownloadDialog.get();
    }

    /** The archive of one optional set as the content host serves it. */
    std::string setArchive()
    {
        const auto root = home.root.getChildFile("archive_source");
        root.deleteRecursively();
        for (const auto* name : {"lfdsample1_1000.wav", "rfdsample1_1000.wav"})
            hearingtest::writeRaw(root.getChildFile("sounds_distribution_v2").getChildFile(name), "RIFF....WAVE");
        return hearingtest::tarGz(root, {"sounds_distribution_v2"}, home.root.getChildFile("set.tar.gz"));
    }

    /** Serves both optional archives in three pieces 40 ms apart, so the progress can be seen;
        while `missing` is set, the host answers 404 after 200 ms instead. */
    void serveArchives()
    {
        const auto archive = setArchive();
        const auto third = archive.size() / 3;
        const std::vector<std::string> pieces{archive.substr(0, third), archive.substr(third, third),
                                              archive.substr(2 * third)};
        for (const auto* path : {"/96K/sounds_96k.tar.gz", "/192K/sounds_192k.tar.gz"})
            server.on("GET", path, [this, pieces](const RecordedRequest&) {
                return missing ? HttpReply::text(404, "not here").withDelay(200) : HttpReply::chunks(pieces, 40);
            });
    }

    juce::Component window;
    std::unique_ptr<TessalyEditor> editor;
    std::atomic<bool> missing{false};
};

TEST_F(SampleOffer, TheEditorOffersOnlyWhenABaseSetIsThereAndAnOptionalOneIsNot)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int> installed;
        bool offered;
    };
    const Case cases[] = {
        {"44.1 kHz missing, optional sets missing too", {48000}, false},
        {"48 kHz missing", {44100, 96000, 192000}, false},
        {"both optional sets missing", {44100, 48000}, true},
        {"only 192 kHz missing", {44100, 48000, 96000}, true},
        {"only 96 kHz missing", {44100, 48000, 192000}, true},
        {"every set installed", {44100, 48000, 96000, 192000}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        resetFlags();
        installOnly(c.installed);
        auto* dialog = newEditorsOffer();
        ASSERT_EQ(dialog != nullptr, c.offered);
        EXPECT_FALSE(SampleDownloadDialog::hasBeenHandled) << "the editor's offer marks nothing";
        if (dialog == nullptr)
            continue;
        EXPECT_EQ(dialog->getParentComponent(), editor.get());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->getBounds(), R(255, 290, 450, 260));
        EXPECT_EQ(dialog->getDownloadButton().getButtonText(), "Download");
        EXPECT_EQ(dialog->getLaterButton().getButtonText(), "Later");
    }

    // Every new editor checks again, unless the chooser has offered or the listener said Later.
    installOnly({44100, 48000, 96000});
    resetFlags();
    SampleDownloadDialog::hasBeenHandled = true; // the pathway chooser made the offer
    EXPECT_EQ(newEditorsOffer(), nullptr) << "after the chooser's offer";

    resetFlags();
    auto* offered = newEditorsOffer();
    ASSERT_NE(offered, nullptr);
    click(offered->getLaterButton());
    EXPECT_EQ(offered->getParentComponent(), nullptr);
    EXPECT_TRUE(SampleDownloadDialog::hasBeenDismissed);
    EXPECT_EQ(newEditorsOffer(), nullptr) << "after Later";
    EXPECT_EQ(SampleDownloadDialog::show(&window, {}), nullptr) << "show after Later";
}

TEST_F(SampleOffer, AFailedDownloadShowsTheErrorAndRetryInstallsBothOptionalSets)
{
    installOnly({44100, 48000, 96000});
    auto* dialog = newEditorsOffer();
    ASSERT_NE(dialog, nullptr);
    auto& status = dialog->getStatusLabel();

    // The archives are not on the host yet: the first set's request ends with 404.
    missing = true;
    serveArchives();
    click(dialog->getDownloadButton());
    EXPECT_TRUE(dialog->isDownloadRunning());
    EXPECT_FALSE(dialog->getDownloadButton().isVisible());
    EXPECT_FALSE(dialog->getLaterButton().isVisible());
    EXPECT_EQ(status.getText(), "Starting download...");
    EXPECT_EQ(dialog->getProgressBar().getBounds(), R(30, 150, 390, 20));
    EXPECT_EQ(status.getBounds(), R(30, 175, 390, 20));

    ASSERT_TRUE(pumpUntil([&] { return !dialog->isDownloadRunning(); }, 20000));
    const auto address = juce::String(server.baseUrl()) + "96K/sounds_96k.tar.gz";
    EXPECT_EQ(status.getText(), "Download failed: HTTP error 404: " + address);
    EXPECT_EQ(dialog->getDownloadButton().getButtonText(), "Retry");
    EXPECT_TRUE(dialog->getDownloadButton().isVisible());
    EXPECT_TRUE(dialog->getLaterButton().isVisible());
    EXPECT_TRUE(status.isVisible());
    EXPECT_EQ(dialog->getDownloadButton().getBounds(), R(65, 190, 150, 40));
    EXPECT_EQ(dialog->getLaterButton().getBounds(), R(235, 190, 150, 40));
    EXPECT_FALSE(SampleDownloadService::samplesExistForRate(192000));
    EXPECT_TRUE(SampleDownloadService::samplesExistForRate(96000)) << "a failure keeps the installed set";

    // Retry with the archives on the host: progress, completion, and the dialog leaves by itself.
    missing = false;
    click(dialog->getDownloadButton());
    std::set<juce::String> seen;
    ASSERT_TRUE(pumpUntil(
        [&] {
            seen.insert(status.getText());
            return status.getText() == "Download complete!";
        },
        20000));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const juce::String& text) {
        return text.startsWith("Downloading... ") && text.endsWith("%");
    }));
    EXPECT_DOUBLE_EQ(dialog->getProgress(), 1.0);
    EXPECT_FALSE(dialog->getDownloadButton().isVisible());
    EXPECT_TRUE(SampleDownloadService::samplesExistForRate(96000));
    EXPECT_TRUE(SampleDownloadService::samplesExistForRate(192000));
    EXPECT_EQ(server.requestsTo("GET", "/96K/sounds_96k.tar.gz").size(), 2u) << "both sets are fetched again";
    EXPECT_EQ(server.requestsTo("GET", "/192K/sounds_192k.tar.gz").size(), 1u);

    EXPECT_EQ(dialog->getParentComponent(), editor.get());
    ASSERT_TRUE(pumpUntil([&] { return dialog->getParentComponent() == nullptr; }, 4000));
    EXPECT_EQ(editor->sampleDownloadDialog.get(), dialog) << "the editor keeps the dismissed dialog";
    EXPECT_FALSE(SampleDownloadDialog::hasBeenDismissed);
    EXPECT_EQ(newEditorsOffer(), nullptr) << "everything is installed now";
}

TEST_F(SampleOffer, TheDialogFitsItsParentAndNamesOnlyTheButtonsItShows)
{
    installOnly({44100, 48000});
    struct Layout
    {
        int parentWidth, parentHeight;
        R dialog, download, later;
    };
    // Compact below 380: 12 px margins, buttons 34 high with a gap of 10.
    for (const auto& c : {Layout{960, 840, {255, 290, 450, 260}, {65, 190, 150, 40}, {235, 190, 150, 40}},
                          Layout{400, 250, {16, 16, 368, 218}, {29, 162, 150, 34}, {189, 162, 150, 34}},
                          Layout{300, 250, {16, 16, 268, 218}, {17, 162, 112, 34}, {139, 162, 112, 34}}})
    {
        SCOPED_TRACE(c.parentWidth);
        juce::Component parent;
        parent.setSize(c.parentWidth, c.parentHeight);
        auto dialog = SampleDownloadDialog::show(&parent, {});
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getBounds(), c.dialog);
        EXPECT_EQ(dialog->isCompact(), c.dialog.getWidth() < 380);
        EXPECT_EQ(dialog->getDownloadButton().getBounds(), c.download);
        EXPECT_EQ(dialog->getLaterButton().getBounds(), c.later);
    }
    EXPECT_EQ(SampleDownloadDialog::show(nullptr, {}), nullptr);

    for (const auto& [fraction, text] : {std::pair{0.005f, "Downloading... 0%"}, std::pair{0.5f, "Downloading... 50%"},
                                         std::pair{0.999f, "Downloading... 99%"}})
        EXPECT_EQ(SampleDownloadDialog::progressText(fraction), text);
    // Where the language sets a no-break space before the sign.
    LocaleManager::getInstance().loadLocale("fr");
    EXPECT_EQ(SampleDownloadDialog::progressText(0.5f), juce::String::fromUTF8("T\xc3\xa9l\xc3\xa9"
                                                                               "chargement... 50\xc2\xa0%"));
    LocaleManager::getInstance().loadLocale("en");

    // The targets per state: offer and failed name both buttons in both families, a running
    // download only the two panels. The host refuses the connection, so the download fails at once.
    home.set("TESSALY_STIMULUS_HOST", juce::String(closedBase).dropLastCharacters(1).toStdString());
    juce::Component parent;
    parent.setSize(960, 840);
    int dismissals = 0;
    auto dialog = SampleDownloadDialog::show(&parent, [&] { ++dismissals; });
    const auto targets = [&] {
        TargetRegistry registry(nullptr);
        dialog->registerDemoTargets(registry);
        return registry.getTargetIds().size();
    };
    EXPECT_EQ(targets(), 7);
    dialog->onDownloadClicked();
    EXPECT_EQ(targets(), 2);
    ASSERT_TRUE(pumpUntil([&] { return !dialog->isDownloadRunning(); }, 10000));
    EXPECT_TRUE(dialog->getStatusLabel().getText().startsWith("Download failed: "))
        << dialog->getStatusLabel().getText();
    EXPECT_EQ(targets(), 7);

    // A language change in the failed state relabels the first button; it still downloads.
    LocaleManager::getInstance().loadLocale("de");
    pumpFor(20);
    EXPECT_EQ(dialog->getDownloadButton().getButtonText(), "Herunterladen");
    EXPECT_EQ(dialog->getLaterButton().getButtonText(), "Später");
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(20);

    // Later: the dialog leaves its parent and its callback runs once, after the click.
    click(dialog->getLaterButton());
    EXPECT_EQ(dialog->getParentComponent(), nullptr);
    pumpFor(20);
    EXPECT_EQ(dismissals, 1);

    // Built directly, the dialog has no callback to post.
    SampleDownloadDialog direct;
    parent.addAndMakeVisible(direct);
    click(direct.getLaterButton());
    EXPECT_EQ(direct.getParentComponent(), nullptr);
}

TEST_F(SampleOffer, TheVolumeReminderShowsOncePerTestView)
{
    installOnly({44100, 48000, 96000, 192000});
    newEditorsOffer();
    auto& e = *editor;
    struct Step
    {
        const char* name;
        std::function<void()> action;
        bool reminds;
    };
    const Step steps[] = {
        {"the first results after construction", [&] { e.handleNavigationToResults(); }, true},
        {"results again", [&] { e.handleNavigationToResultsWithTestId("7"); }, false},
        {"a test view", [&] { e.handleNavigationToTest(); }, false},
        {"the results after that test", [&] { e.handleNavigationToResultsWithTestId("7"); }, true},
        {"home and results again",
         [&] {
             e.completeReturnToHome();
             e.handleNavigationToResults();
         },
         false},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.action();
        auto* reminder = dynamic_cast<CustomNotificationDialog*>(e.notificationDialog.get());
        ASSERT_EQ(reminder != nullptr, step.reminds);
        if (reminder == nullptr)
            continue;
        EXPECT_EQ(reminder->getParentComponent(), &e);
        EXPECT_TRUE(reminder->isVisible());
        EXPECT_EQ(reminder->getTitle(), "Safety reminder");
        EXPECT_TRUE(reminder->getMessage().startsWith("Turn your system or headphone volume back"));
        click(reminder->getOkButton());
        ASSERT_TRUE(pumpUntil([&] { return e.notificationDialog == nullptr; }, 2000)) << "OK closes it";
    }
}
TEST_F(SampleOffer, TheVolumeReminderIsAnsweredBeforeAnythingBehindItCanBePressed)
{
    installOnly({44100, 48000, 96000, 192000});
    newEditorsOffer();
    auto& e = *editor;
    // In the onboarding, 5. PERSONALIZE leads on to the personal sound.
    e.embeddedInOnboarding = true;
    int personalized = 0;
    e.onContinueWithTest = [&personalized] { ++personalized; };
    window.addToDesktop(0); // clicks and keys come through the window's peer, as the system sends them
    window.setVisible(true);
    pumpFor(50);
    e.handleNavigationToResults();
    auto* reminder = dynamic_cast<CustomNotificationDialog*>(e.notificationDialog.get());
    ASSERT_NE(reminder, nullptr);
    ASSERT_TRUE(reminder->isShowing());
    auto& personalize = e.topNavigation->demonstrationButton;
    ASSERT_TRUE(personalize.isShowing() && personalize.isEnabled());
    const int state = e.viewState, step = e.selectedNavigationStep;

    // 5. PERSONALIZE, clicked and reached by the keyboard: the page stays, the reminder with it.
    sendClick(window, personalize);
    for (const auto& key : {juce::KeyPress(juce::KeyPress::tabKey), juce::KeyPress(juce::KeyPress::tabKey),
                            juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)})
        sendKey(window, key);
    EXPECT_EQ(personalized, 0);
    EXPECT_EQ(e.viewState, state);
    EXPECT_EQ(e.selectedNavigationStep, step);
    EXPECT_EQ(e.notificationDialog.get(), reminder);
    EXPECT_TRUE(reminder->isShowing()) << "the reminder went unread";

    // Space answers it on its OK; then 5. PERSONALIZE changes the page.
    sendKey(window, juce::KeyPress(juce::KeyPress::spaceKey));
    ASSERT_TRUE(pumpUntil([&] { return e.notificationDialog == nullptr; }, 2000));
    EXPECT_EQ(personalized, 0);
    EXPECT_EQ(e.viewState, state);
    sendClick(window, personalize);
    EXPECT_EQ(personalized, 1) << "5. PERSONALIZE does nothing once the reminder is answered";
    window.removeFromDesktop();
}
} // namespace
