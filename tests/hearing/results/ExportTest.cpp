// Export of a saved test into the shared profile folders: names of both kinds, the exported check,
// the rows, the shown paths and the failure alert.

#include "common/DetachedThread.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "hearing/editor/TessalyEditor.h"
#include "hearing/dialogs/WarningAlert.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/results/HearingProfileCsv.h"
#include "tests/hearing/HearingTestFiles.h"
#include "tests/hearing/engine/EngineFixture.h"
#include "tests/support/FakeExternalOpener.h"
#include "tests/support/MessagePump.h"
#include "ui/dialogs/CustomConfirmDialog.h"

namespace
{
using namespace enginetest;
using hearingtest::entry;

struct FakeAlert : WarningAlert
{
    void show(const juce::String& title, const juce::String& message, const juce::String& button) override
    {
        shown.add(title + "|" + message + "|" + button);
    }
    juce::StringArray shown;
};

class Export : public EngineFixture
{
public:
    Export()
    {
        LocaleManager::getInstance().loadLocale("en");
        editor = std::make_unique<TessalyEditor>(*processor, nullptr);
        window.setSize(1280, 800);
        window.addAndMakeVisible(*editor);
        // The editor lists the saved tests once it has started; a test that sets the list waits
        // for that answer, which would otherwise replace it on a loaded machine.
        tessaly::test::pumpFor(50);
        tessaly::test::pumpUntil([this] { return !editor->listRefreshInProgress.load(); }, 10000);
    }
    ~Export() override
    {
        editor.reset();
        AppState::getInstance().setOffline(false);
        // The editor's delayed start-up call (half a second) runs, finds no editor and goes,
        // instead of outliving the message loop.
        tessaly::test::pumpFor(600);
    }

    /** Confirms the export and waits until the editor shows its dialog or the alert. */
    void confirmExport(const juce::String& id)
    {
        editor->exportTestToOnyr(id);
        ASSERT_NE(editor->confirmDialog, nullptr);
        editor->errorDialog.reset();
        editor->confirmDialog->getConfirmButton().triggerClick();
        // The wait for the web service stands first; the export's answer replaces it, however long
        // the service takes.
        const auto waiting = LocaleManager::getInstance()
                                 .getString("editor_export_in_progress")
                                 .upToFirstOccurrenceOf("{name}", false, false);
        ASSERT_TRUE(pumpUntil(
            [&] {
                return (editor->errorDialog != nullptr && !editor->errorDialog->getMessage().startsWith(waiting))
                       || !alert.shown.isEmpty();
            },
            10000))
            << dialogText();
        pumpFor(50);
    }

    juce::String dialogText() const
    {
        return editor->errorDialog != nullptr
                   ? editor->errorDialog->getTitle() + "|" + editor->errorDialog->getMessage()
                   : juce::String();
    }

    static juce::File localFolder() { return PathConstants::OnyrExport::getLocalProfileDirectory(); }
    static juce::File accountFolder()
    {
        return PathConstants::getSharedDirectory().getChildFile("lib/profile/Server/account");
    }

    juce::Component window;
    std::unique_ptr<TessalyEditor> editor;
    FakeAlert alert;
    WarningAlert::ScopedDefault alertScope{alert};
    tessaly::test::FakeExternalOpener opener;
    ExternalOpener::ScopedDefault openerScope{opener};
};

TEST_F(Export, ALocalTestIsExportedUnderItsOwnIdOnceOnly)
{
    AppState::getInstance().setOffline(true);
    const auto clean = juce::var(juce::Array<juce::var>{entry(1000, "Left", 20.0), entry(1000, "right", 21.0),
                                                        entry(2000, "left", juce::var())});
    const auto file = hearingtest::writeLocalTest(12, {{"title", "Test_1: me"}, {"results_clean", clean}});
    // Another test's CSV whose name begins with this title does not count as this export.
    hearingtest::writeRaw(localFolder().getChildFile("Test_1_ me 2 [id=anon-0123456789abcdef0123456789abcdef].csv"),
                          "x");

    editor->exportTestToOnyr("12");
    ASSERT_NE(editor->confirmDialog, nullptr);
    EXPECT_EQ(editor->confirmDialog->getHeight(), 500);
    editor->confirmDialog->getConfirmButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return editor->errorDialog != nullptr; }, 10000));
    pumpFor(50);
    EXPECT_EQ(editor->confirmDialog, nullptr);

    const auto id = hearingtest::readJson(file)["anon_profile_id"].toString();
    ASSERT_TRUE(HearingProfileCsv::isAnonymousProfileId(id)) << id;
    const auto csv = localFolder().getChildFile("Test_1_ me [id=" + id + "].csv");
    ASSERT_TRUE(csv.existsAsFile());
    EXPECT_EQ(csv.loadFileAsString(), "freqReducedClean,rightResultsClean,leftResultsClean\r\n1000,21,20\r\n");
    ASSERT_EQ(opener.revealedFiles.size(), 1u);
    EXPECT_EQ(opener.revealedFiles[0], csv);
    EXPECT_EQ(dialogText(),
              "Success|Test 'Test_1_ me [id=" + id
                  + "]' has been successfully exported to ONYR Studio.\n\nSaved to:\n~/Music/corvane/shared/"
                    "lib/profile/User/default/Test_1_ me [id="
                  + id + "].csv");

    // Again: its own CSV is there, and the notice says so at once, with no question before it.
    editor->errorDialog.reset();
    editor->exportTestToOnyr("12");
    EXPECT_EQ(editor->confirmDialog, nullptr);
    EXPECT_EQ(dialogText(), "Export Notice|Test 'Test_1: me' has already been exported to ONYR Studio.\n\nIts file "
                            "is in ~/Music/corvane/shared/lib/profile/User/default.");
    EXPECT_EQ(opener.revealedFiles.size(), 1u);

    // A file with heard answers only is cleaned and extended first; an id that names no file
    // falls back to the state's local test file and keeps the default display name.
    juce::Array<juce::var> answers;
    for (const int f : {125, 250, 500, 1000, 2000, 4000, 8000, 10000})
        for (const auto* ear : {"left", "right"})
            answers.add(object({{"frequency", f}, {"heard_db", 35.0}, {"ear", ear}}));
    const auto heardOnly = hearingtest::writeLocalTest(13, {{"user_heard_data", answers}});
    setProperties({{"local_test_file", heardOnly.getFullPathName()}});
    confirmExport("x13");
    const auto newId = hearingtest::readJson(heardOnly)["anon_profile_id"].toString();
    const auto written = localFolder().getChildFile("Test_x13 [id=" + newId + "].csv");
    ASSERT_TRUE(written.existsAsFile()) << dialogText();
    EXPECT_TRUE(written.loadFileAsString().contains("\r\n20000,"));
}

TEST_F(Export, AWebTestIsNamedFromTheListOrItsRecordAndReadFromTheService)
{
    const auto cleanReply = HttpReply::json(
        200, R"([{"frequency": 500, "ear": "right", "heard_db": null}, {"frequency": 500, "ear": "left", "heard_db": 9},
                 {"frequency": 250, "ear": "Left", "heard_db": 7}, {"frequency": 125, "heard_db": 3}])");
    server.on("GET", "/api/v1/hearing-test/data/hearing-test-clean/42/", cleanReply);
    server.on("GET", "/api/v1/hearing-test/test/42/", HttpReply::json(200, R"({"name": "a/b", "test_id": "42"})"));

    // Known to the list with a name and a CSV: no record request.
    ReportItemCard::Props card;
    card.id = 42;
    card.name = "My hearing";
    card.profileCsvFileName = "reports/2024/mine.csv";
    editor->savedTestItems = {card};
    confirmExport("42");
    EXPECT_TRUE(server.requestsTo("GET", "/api/v1/hearing-test/test/42/").empty());
    const auto mine = accountFolder().getChildFile("mine.csv");
    ASSERT_TRUE(mine.existsAsFile()) << dialogText();
    // Null reads 0; "Left" is not an ear of the service's list, but its row is made.
    EXPECT_EQ(mine.loadFileAsString(), "freqReducedClean,rightResultsClean,leftResultsClean\r\n250,0,0\r\n500,0,9\r\n");
    // Asked again, the list's CSV name finds the file: the notice at once, no question, no request.
    editor->errorDialog.reset();
    const auto requestsBefore = server.requests().size();
    editor->exportTestToOnyr("42");
    EXPECT_EQ(editor->confirmDialog, nullptr);
    EXPECT_TRUE(dialogText().startsWith("Export Notice|Test 'My hearing' has already been exported")) << dialogText();
    EXPECT_EQ(server.requests().size(), requestsBefore);

    // Unknown: the record names it.
    editor->savedTestItems.clear();
    confirmExport("42");
    EXPECT_TRUE(accountFolder().getChildFile("a_b [id=srv-42].csv").existsAsFile()) << dialogText();
    EXPECT_EQ(server.requestsTo("GET", "/api/v1/hearing-test/test/42/").size(), 1u);

    // The service refuses the cleaned data: the alert, nothing new written.
    server.on("GET", "/api/v1/hearing-test/data/hearing-test-clean/42/", HttpReply::json(500, "{}"));
    server.on("GET", "/api/v1/hearing-test/test/42/", HttpReply::json(200, R"({"name": "Fresh"})"));
    confirmExport("42");
    EXPECT_EQ(alert.shown, juce::StringArray("Export Failed|Failed to export test 'Fresh'. Please try again.|OK"));
    EXPECT_FALSE(accountFolder().getChildFile("Fresh.csv").exists());
}

// The service held open by the local server: the export waits off the message thread, with a
// wait that names the test and cancels it.
TEST_F(Export, AWebExportWaitsForTheServiceOffTheMessageThreadAndCanBeCancelled)
{
    juce::WaitableEvent recordHeld(true), cleanHeld(true);
    server.on("GET", "/api/v1/hearing-test/test/42/", [&](const tessaly::test::RecordedRequest&) {
        recordHeld.wait(5000);
        return HttpReply::json(200, R"({"name": "a/b", "test_id": "42"})");
    });
    server.on("GET", "/api/v1/hearing-test/data/hearing-test-clean/42/", [&](const tessaly::test::RecordedRequest&) {
        cleanHeld.wait(5000);
        return HttpReply::json(200, R"([{"frequency": 500, "ear": "left", "heard_db": 9}])");
    });
    // The longest time one message kept the message thread: a wait on the network shows here.
    double longestMs = 0.0;
    const auto turn = [&](const std::function<bool()>& done, int timeoutMs) {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
        while (!done() && juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            const auto before = juce::Time::getMillisecondCounterHiRes();
            const bool handled = juce::dispatchNextMessageOnSystemQueue(true);
            longestMs = std::max(longestMs, juce::Time::getMillisecondCounterHiRes() - before);
            if (!handled)
                juce::Thread::sleep(1);
        }
        return done();
    };
    const auto requestsTo = [&](const char* path) { return server.requestsTo("GET", path).size(); };
    const auto start = [&] {
        editor->errorDialog.reset();
        editor->exportTestToOnyr("42");
        ASSERT_NE(editor->confirmDialog, nullptr);
        editor->confirmDialog->getConfirmButton().triggerClick();
    };

    // Both requests held: the wait shows until the answer, then the same file as without a wait.
    editor->savedTestItems.clear();
    start();
    ASSERT_TRUE(turn([&] { return requestsTo("/api/v1/hearing-test/test/42/") == 1; }, 10000));
    turn([] { return false; }, 300);
    ASSERT_NE(editor->errorDialog, nullptr);
    EXPECT_EQ(editor->errorDialog->getTitle(), "Export Hearing Test");
    EXPECT_EQ(editor->errorDialog->getMessage(), "Exporting test 'Test_42'…\n\nWaiting for the web service.");
    EXPECT_EQ(editor->errorDialog->getCloseButton().getButtonText(), "Cancel");
    recordHeld.signal();
    ASSERT_TRUE(turn([&] { return requestsTo("/api/v1/hearing-test/data/hearing-test-clean/42/") == 1; }, 10000));
    turn([] { return false; }, 300);
    EXPECT_EQ(editor->errorDialog->getTitle(), "Export Hearing Test") << "still waiting for the thresholds";
    cleanHeld.signal();
    ASSERT_TRUE(
        turn([&] { return editor->errorDialog != nullptr && editor->errorDialog->getTitle() == "Success"; }, 10000));
    const auto written = accountFolder().getChildFile("a_b [id=srv-42].csv");
    ASSERT_TRUE(written.existsAsFile()) << dialogText();
    EXPECT_EQ(written.loadFileAsString(), "freqReducedClean,rightResultsClean,leftResultsClean\r\n500,0,9\r\n");
    EXPECT_LT(longestMs, 100.0);

    // Cancelled while the record is held: the late answer is dropped, nothing asked or written.
    ASSERT_TRUE(written.deleteFile());
    recordHeld.reset();
    server.clearRequests();
    longestMs = 0.0;
    start();
    ASSERT_TRUE(turn([&] { return requestsTo("/api/v1/hearing-test/test/42/") == 1; }, 10000));
    ASSERT_NE(editor->errorDialog, nullptr);
    editor->errorDialog->getCloseButton().triggerClick();
    turn([] { return false; }, 100);
    recordHeld.signal();
    ASSERT_TRUE(DetachedThread::waitUntilIdle(10000));
    turn([] { return false; }, 300);
    EXPECT_EQ(requestsTo("/api/v1/hearing-test/data/hearing-test-clean/42/"), 0u);
    EXPECT_FALSE(written.exists());
    EXPECT_TRUE(alert.shown.isEmpty());
    EXPECT_TRUE(editor->errorDialog == nullptr || editor->errorDialog->getParentComponent() == nullptr);
    EXPECT_LT(longestMs, 100.0);
}

TEST_F(Export, PathsInsideHomeAreShownWithATilde)
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    EXPECT_EQ(TessalyEditor::shownPath(home.getChildFile("Music/x.csv")), "~/Music/x.csv");
    EXPECT_EQ(TessalyEditor::shownPath(juce::File("/opt/profiles")), "/opt/profiles");
    editor->exportTestToOnyr("5");
    ASSERT_NE(editor->confirmDialog, nullptr);
    editor->confirmDialog->getCancelButton().triggerClick();
    pumpFor(100);
    EXPECT_EQ(editor->confirmDialog, nullptr);
    EXPECT_TRUE(accountFolder().isDirectory());
    EXPECT_EQ(accountFolder().getNumberOfChildFiles(juce::File::findFiles), 0);
}

TEST_F(Export, ADialogOpenedAgainAtOnceAfterACancelStaysOpen)
{
    // Export Test pressed again before the cancelled dialog's answer has been delivered: the
    // answered dialog goes, the new one stays on screen until it is answered.
    editor->exportTestToOnyr("5");
    ASSERT_NE(editor->confirmDialog, nullptr);
    editor->confirmDialog->getCancelButton().onClick();
    editor->exportTestToOnyr("5");
    const auto* again = editor->confirmDialog.get();
    pumpFor(100);
    ASSERT_EQ(editor->confirmDialog.get(), again);
    EXPECT_NE(editor->confirmDialog->getParentComponent(), nullptr);
    editor->confirmDialog->getCancelButton().onClick();
    pumpFor(100);
    EXPECT_EQ(editor->confirmDialog, nullptr);
}
} // namespace
