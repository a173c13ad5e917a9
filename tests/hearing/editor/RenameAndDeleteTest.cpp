// Renaming and deleting saved tests: the name sanitiser, the local file and its CSV, the web
// service's PUT and DELETE with the synced CSVs, and the names from outside that must not reach
// beyond the profile folders.

#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "hearing/editor/TessalyEditor.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "hearing/browser/HearingProfileBrowserPanel.h"
#include "net/AppState.h"
#include "net/TempSession.h"
#include "net/UnsentSaves.h"
#include "common/DetachedThread.h"
#include "tests/hearing/HearingTestFiles.h"
#include "tests/hearing/engine/EngineFixture.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"
#include "ui/dialogs/CustomNoticeDialog.h"

#include <algorithm>
#include <thread>

namespace
{
using namespace enginetest;

// CSVs of the account's tests, tagged [id=srv-N]. The folder is asked for at each call and not
// stored, so it follows the directories of the running test.
juce::File synced()
{
    return PathConstants::CloudSync::getSyncedProfileDirectory();
}
// CSVs of tests kept on this computer, tagged [id=anon-N].
juce::File local()
{
    return TessalyEditor::profileFolder();
}

// Lists files of this one level; a folder is left out even when its name ends in .csv, which the
// tests with a folder in the way rely on. Sorted, because the file system promises no order and
// the tests compare whole lists.
juce::StringArray fileNames(const juce::File& folder, const juce::String& pattern = "*")
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles(juce::File::findFiles, false, pattern))
        names.add(f.getFileName());
    names.sort(false);
    return names;
}

// The editor in a plain window, so in the wide layout. Members are destroyed in reverse order and
// the base class last, so window and processor are still there when the editor goes.
class RenameDelete : public EngineFixture
{
public:
    RenameDelete()
    {
        // The dialogs are compared with their English texts, so the language has to be set before
        // an editor is built.
        LocaleManager::getInstance().loadLocale("en");
        editor = std::make_unique<TessalyEditor>(*processor, nullptr);
        window.setSize(960, 840);
        window.addAndMakeVisible(*editor);
        editor->setBounds(window.getLocalBounds());
    }
    ~RenameDelete() override { editor.reset(); }

    /** The title and message of the dialog the editor shows last, empty when none. */
    juce::String dialogText() const
    {
        if (editor->errorDialog == nullptr)
            return {};
        return editor->errorDialog->getTitle() + "|" + editor->errorDialog->getMessage();
    }

    juce::Component window;
    std::unique_ptr<TessalyEditor> editor;
};

TEST(TestNameSanitiser, PathLikeNamesLoseTheirSeparatorsBeforeTheyNameAFile)
{
    // Slashes, backslashes, dots, tabs and line ends turn into blanks, runs of blanks shrink to
    // one and the ends are trimmed, which gives "a b c d". Other characters are dropped without a
    // blank, so the umlaut leaves "ber-test_1". When nothing is left, the name becomes "Hearing
    // Test".
    const std::pair<const char*, const char*> cases[] = {
        {"My test", "My test"},
        {"  a//b\\c..d  ", "a b c d"},
        {"tab\there\nnewline", "tab here newline"},
        {"über-test_1", "ber-test_1"},
        {"***", "Hearing Test"},
        {"", "Hearing Test"},
        {"x                                                                 y", "x y"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(HearingProfileBrowserPanel::cleanServerTestName(juce::CharPointer_UTF8(in)), out) << in;
    // 120 characters go in and at most 64 may come out. The cut can fall on a blank, so the result
    // must be trimmed after it and not only before.
    const auto longName = HearingProfileBrowserPanel::cleanServerTestName(juce::String::repeatedString("ab ", 40));
    EXPECT_LE(longName.length(), 64);
    EXPECT_EQ(longName, longName.trim());
}

TEST_F(RenameDelete, NamesFromOutsideNeverReachBeyondTheProfileFolder)
{
    // Lies one level above the profile folder, just where "../victim.csv" and the absolute path
    // point.
    const auto outside = local().getParentDirectory().getChildFile("victim.csv");
    hearingtest::writeRaw(outside, "keep");
    hearingtest::writeRaw(local().getChildFile("mine.csv"), "x");
    hearingtest::writeRaw(local().getChildFile("sub/inner.csv"), "keep");
    hearingtest::writeRaw(synced().getChildFile("A [id=srv-12].csv"), "x");
    // 12 is the beginning of 123, so a search that compares only the start of the tag would take
    // this file too.
    hearingtest::writeRaw(synced().getChildFile("B [id=srv-123].csv"), "keep");

    struct Case
    {
        juce::String name;
        bool deleted;
    };
    // Refused are steps upwards, both kinds of separator, an absolute path, and tags whose id
    // holds a path or a wildcard. The last row is deleted although no file has that name: the id
    // in the tag finds "A [id=srv-12].csv".
    const Case cases[] = {
        {"../victim.csv", false},
        {"..", false},
        {"sub/inner.csv", false},
        {"sub\\inner.csv", false},
        {outside.getFullPathName(), false},
        {"[id=srv-../x]", false},
        {"[id=srv-*]", false},
        {"", false},
        {"missing.csv", false},
        {"mine.csv", true},
        {"whatever [id=srv-12].csv", true},
    };
    // All rows run against the same files with no reset, so a row that wrongly deletes something
    // also shows in the checks after the loop.
    for (const auto& c : cases)
        EXPECT_EQ(TessalyEditor::deleteProfileCsvFiles(c.name), c.deleted) << c.name;
    EXPECT_TRUE(outside.existsAsFile());
    EXPECT_TRUE(local().getChildFile("sub/inner.csv").existsAsFile());
    EXPECT_EQ(fileNames(synced()), juce::StringArray("B [id=srv-123].csv")); // srv-12 is not srv-123
}

// Works on local files alone, so the answer comes within the call and no messages have to be run
// before it is checked.
TEST_F(RenameDelete, ALocalRenameRewritesTheFileAvoidsCollisionsAndMovesItsCsv)
{
    AppState::getInstance().setOffline(true);
    const auto folder = TessalyLocalTestFile::folder();
    hearingtest::writeLocalTestAs("first", object({{"id", 5}, {"anon_profile_id", "anon-5"}, {"createdAt", "2025"}}));
    // The plain name and the one with -1 are both taken, so the renamed test has to go to
    // New_name-2.json without touching either.
    hearingtest::writeRaw(folder.getChildFile("New_name.json"), "{\"id\": 1}");
    hearingtest::writeRaw(folder.getChildFile("New_name-1.json"), "{\"id\": 2}");
    hearingtest::writeRaw(local().getChildFile("first [id=anon-5].csv"), "rows");

    std::vector<bool> answers;
    editor->handleRenameTest(5, "New name!", {}, [&](bool ok) { answers.push_back(ok); });
    ASSERT_EQ(answers, std::vector<bool>{true});
    const auto renamed = folder.getChildFile("New_name-2.json");
    ASSERT_TRUE(renamed.existsAsFile());
    EXPECT_FALSE(folder.getChildFile("first.json").exists());
    const auto root = hearingtest::readJson(renamed);
    // The name is held under three keys and all of them have to change, or a reader of one of them
    // would still show the old name. The exclamation mark is gone, as the sanitiser drops it.
    for (const char* key : {"name", "testName", "title"})
        EXPECT_EQ(root[key].toString(), "New name");
    // The CSV takes the name without the -2: its own tag already keeps it apart from the CSVs of
    // other tests.
    EXPECT_EQ(fileNames(local(), "*.csv"), juce::StringArray("New_name [id=anon-5].csv"));
    EXPECT_FALSE(editor->renameInProgress);

    // An unsafe anonymous id moves no CSV.
    hearingtest::writeLocalTestAs("evil", object({{"id", 6}, {"anon_profile_id", ".."}}));
    hearingtest::writeRaw(local().getChildFile("a [id=..].csv"), "keep");
    // The rename of the test itself still succeeds; only the step that would use the id to find a
    // CSV is left out.
    editor->handleRenameTest(6, "Other", {}, [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.back());
    EXPECT_TRUE(local().getChildFile("a [id=..].csv").existsAsFile());
}

TEST_F(RenameDelete, AServiceRenamePutsTheNameMovesOnlyItsOwnCsvsAndRefusesASecondOne)
{
    const std::string path = "/api/v1/hearing-test/test/12/";
    // The delay keeps the first rename under way while the second is asked for, so the refusal
    // does not depend on how fast the server answers.
    server.on("PUT", path, HttpReply::json(200, "{}").withDelay(300));
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
    hearingtest::writeRaw(synced().getChildFile("Old [id=srv-12].csv"), "x");
    hearingtest::writeRaw(synced().getChildFile("Other [id=srv-123].csv"), "x");

    std::vector<bool> answers;
    // The answers come in the reverse order of the calls: answers[0] is the refusal of the second
    // one, given within the call, and answers[1] belongs to this one.
    editor->handleRenameTest(12, "Fresh", "Old [id=srv-12].csv", [&](bool ok) { answers.push_back(ok); });
    editor->handleRenameTest(12, "Second", "Old [id=srv-12].csv", [&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, std::vector<bool>{false}); // refused at once, no dialog
    EXPECT_TRUE(dialogText().isEmpty());
    ASSERT_TRUE(pumpUntil([&] { return answers.size() == 2; }, 10000));
    EXPECT_TRUE(answers[1]);
    const auto puts = server.requestsTo("PUT", path);
    // One request only: the refused rename must not reach the service.
    ASSERT_EQ(puts.size(), 1u);
    const auto body = juce::JSON::parse(juce::String(puts[0].body));
    EXPECT_EQ(body["name"].toString(), "Fresh");
    EXPECT_EQ(static_cast<int>(body["device_os_id"]), 1);
    EXPECT_EQ(puts[0].header("Authorization"), std::string("Bearer ") + setuptest::signedInToken);
    // The name before the tag changes and the tag stays, since it ties the file to its test. The
    // file of test 123 keeps its name.
    EXPECT_EQ(fileNames(synced()), juce::StringArray({"Fresh [id=srv-12].csv", "Other [id=srv-123].csv"}));

    // A failed save says so and moves nothing.
    server.on("PUT", path, HttpReply::json(500, "{}"));
    // The CSV is named as the first rename left it; after the failure it must still have that
    // name.
    editor->handleRenameTest(12, "Third", "Fresh [id=srv-12].csv", [&](bool ok) { answers.push_back(ok); });
    ASSERT_TRUE(pumpUntil([&] { return answers.size() == 3; }, 10000));
    EXPECT_FALSE(answers[2]);
    EXPECT_TRUE(dialogText().contains("Unable to save the new name"));
    EXPECT_TRUE(synced().getChildFile("Fresh [id=srv-12].csv").existsAsFile());
}

TEST_F(RenameDelete, ServiceDeletesReportEachOutcomeAndKeepCsvsOnFailure)
{
    hearingtest::writeRaw(synced().getChildFile("T [id=srv-12].csv"), "x");
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
    struct Case
    {
        const char* what;
        int status;
        bool closed;
        const char* shown;
        bool csvKept;
    };
    // The order matters: all rows share one CSV, which the first two have to keep, so the delete
    // that succeeds and removes it comes last.
    const Case cases[] = {
        {"refused", 500, false, "Server returned status 500.", true},
        {"no connection", 0, true, "Unable to connect to server while deleting test.", true},
        {"no content is success", 204, false, "deleted successfully", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The wait below ends at any dialog, so the one of the row before has to go first.
        editor->errorDialog.reset();
        if (c.closed)
            pointAtClosedPort();
        else
        {
            // The row without a connection moved the editor away from the test server; this brings
            // it back for the next.
            pointAtServer();
            server.on("DELETE", "/api/v1/hearing-test/test/12/", HttpReply::text(c.status, ""));
        }
        editor->handleDeleteTest(12, "T [id=srv-12].csv");
        ASSERT_TRUE(pumpUntil([&] { return editor->errorDialog != nullptr; }, 10000));
        EXPECT_TRUE(dialogText().contains(c.shown)) << dialogText();
        EXPECT_EQ(synced().getChildFile("T [id=srv-12].csv").existsAsFile(), c.csvKept);
    }

    // Without an account there is nothing to send, so the dialog is there as soon as the call
    // returns. It replaces the one of the last row.
    signOut();
    editor->handleDeleteTest(13, {});
    EXPECT_TRUE(dialogText().contains("You are not signed in"));
}

TEST_F(RenameDelete, ADeleteOfATestTheAccountNoLongerListsSaysItWasDeletedMeanwhileAndTakesItsCopyHere)
{
    // Another window or device deleted it a moment before: the service no longer knows it. What
    // the listener asked for holds, and is said so, not told as a failed delete.
    hearingtest::writeRaw(synced().getChildFile("T [id=srv-12].csv"), "x");
    // This answer decides the case: the 404 alone is not enough, but together with a list that
    // lacks test 12 it means that the test is gone.
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
    server.on("DELETE", "/api/v1/hearing-test/test/12/", HttpReply::json(404, R"({"detail": "Not found."})"));
    pointAtServer();
    editor->errorDialog.reset();
    editor->handleDeleteTest(12, "T [id=srv-12].csv");
    // The notice is kept apart from errorDialog, which lets the test tell a delete that had
    // already happened from a failed one, and see that not both are shown.
    ASSERT_TRUE(pumpUntil([&] { return editor->deletedMeanwhileNotice != nullptr; }, 10000));
    const auto* notice = dynamic_cast<CustomNoticeDialog*>(editor->deletedMeanwhileNotice.get());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getTitleText(), "This test was deleted");
    EXPECT_EQ(notice->getMessageText(), LocaleManager::getInstance().getString("home_delete_test_gone"));
    EXPECT_EQ(editor->errorDialog, nullptr) << dialogText();
    EXPECT_FALSE(synced().getChildFile("T [id=srv-12].csv").existsAsFile());

    // A 404 for a test the account's list still holds is no delete: told as the failure it is,
    // and its copy here kept.
    hearingtest::writeRaw(synced().getChildFile("T [id=srv-12].csv"), "x");
    // The same 404 as before, but now the list still holds test 12, so the outcome turns into a
    // failure.
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, R"([{"id": 12, "name": "T"}])"));
    editor->deletedMeanwhileNotice.reset();
    editor->handleDeleteTest(12, "T [id=srv-12].csv");
    ASSERT_TRUE(pumpUntil([&] { return editor->errorDialog != nullptr; }, 10000));
    EXPECT_TRUE(dialogText().contains("Server returned status 404.")) << dialogText();
    EXPECT_EQ(editor->deletedMeanwhileNotice, nullptr);
    EXPECT_TRUE(synced().getChildFile("T [id=srv-12].csv").existsAsFile());
}

TEST_F(RenameDelete, AServiceTestWhoseProfileIsKeptHereAsksToDeleteBoth)
{
    // The account's tests as the home lists them: one whose synced profile is on this computer,
    // one whose is not. Their delete questions say what each delete removes.
    hearingtest::writeRaw(synced().getChildFile("Kept [id=srv-12].csv"), "x");
    server.on("GET", "/api/v1/hearing-test/test/",
              HttpReply::json(200, R"([{"id": 12, "name": "Kept", "created_at": "2026-03-05T10:20:30Z",
                                        "profile_csv_filename": "Kept [id=srv-12].csv"},
                                       {"id": 13, "name": "Away", "created_at": "2026-03-04T10:20:30Z",
                                        "profile_csv_filename": "Away [id=srv-13].csv"}])"));
    pointAtServer();
    editor->handleRefresh();
    // A reference to the panel's own list, so that the wait sees the cards the refresh puts in.
    const auto& cards = editor->hearingTestsPanel->scrollView->getCards();
    ASSERT_TRUE(pumpUntil([&] { return cards.size() == 2; }, 10000));
    // Both tests name a CSV in the service's answer, but only the one of 12 lies on the disk. So
    // the file itself chooses the question and not the field in the answer.
    const std::pair<int, const char*> expected[] = {{12, "report_card_delete_message_both"},
                                                    {13, "report_card_delete_message"}};
    for (const auto& [id, key] : expected)
    {
        // Looked up by id, so that the order of the cards does not matter. The id is copied into
        // the lambda by name, since a structured binding cannot be captured directly in C++17.
        const auto found =
            std::find_if(cards.begin(), cards.end(), [id = id](const auto& card) { return card->getProps().id == id; });
        ASSERT_NE(found, cards.end()) << id;
        (*found)->buttonClicked((*found)->deleteButton.get());
        ASSERT_NE((*found)->confirmDialog, nullptr);
        EXPECT_EQ((*found)->confirmDialog->getMessage(), LocaleManager::getInstance().getString(key)) << id;
    }
}

TEST_F(RenameDelete, ALocalDeleteRemovesTheFileAndItsTaggedCsv)
{
    hearingtest::writeLocalTestAs("gone", object({{"id", 8}, {"anon_profile_id", "anon-8"}}));
    hearingtest::writeRaw(local().getChildFile("gone [id=anon-8].csv"), "rows");
    // 8 is the beginning of 80: the whole id has to match, or the CSV of another test would go
    // too.
    hearingtest::writeRaw(local().getChildFile("kept [id=anon-80].csv"), "rows");
    editor->handleDeleteTest(8, {});
    EXPECT_FALSE(editor->findOfflineTestFileById(8).exists());
    EXPECT_EQ(fileNames(local(), "*.csv"), juce::StringArray("kept [id=anon-80].csv"));
    EXPECT_TRUE(dialogText().contains("deleted successfully"));
}

TEST_F(RenameDelete, TheDeleteBoxDeletesTheTestOnlyOnceTheKeyboardIsMovedToDelete)
{
    // The home as a listener has it: the editor in a window on the desktop, its saved local test
    // listed as a card; the box opens from the card's trash and is answered with the window's keys.
    signOut();
    const auto file = hearingtest::writeLocalTestAs("Morning", object({{"id", 8}, {"anon_profile_id", "anon-8"}}));
    const auto csv = hearingtest::writeRaw(local().getChildFile("Morning [id=anon-8].csv"), "rows");
    juce::Component desk;
    desk.setSize(960, 840);
    // The fixture's editor was built before the files were written. This one replaces it and finds
    // them at its start.
    editor = std::make_unique<TessalyEditor>(*processor, nullptr);
    desk.addAndMakeVisible(*editor);
    editor->setBounds(desk.getLocalBounds());
    // Keyboard focus and isShowing() need a real window, which a component gets only on the
    // desktop.
    desk.addToDesktop(0);
    desk.setVisible(true);
    // Asks for the card at each use: a refresh may rebuild the list, and a pointer kept from
    // before would then point to a destroyed card.
    const auto card = [&]() -> ReportItemCard* {
        const auto& cards = editor->hearingTestsPanel->scrollView->getCards();
        return cards.empty() ? nullptr : cards.front().get();
    };
    ASSERT_TRUE(pumpUntil([&] { return card() != nullptr; })) << "the saved test is not listed";

    tessaly::test::checkOnlyAMoveToTheConfirmDestroys(
        desk,
        [&]() -> juce::Component* {
            auto* shown = card();
            if (shown == nullptr)
                return nullptr;
            // triggerClick() only posts the click, so messages have to run before the box can be
            // there.
            shown->deleteButton->triggerClick(); // as a click on the trash gives it
            pumpUntil([&] { return shown->confirmDialog != nullptr && shown->confirmDialog->isShowing(); }, 1000);
            return shown->confirmDialog.get();
        },
        [&] { return file.existsAsFile() && csv.existsAsFile(); },
        LocaleManager::getInstance().getString("report_card_delete_cancel"));
    // The test file and its CSV go together; the check passed to the helper treats them as one as
    // well, since it is true only while both exist.
    EXPECT_FALSE(file.existsAsFile());
    EXPECT_FALSE(csv.existsAsFile()) << "the test went, its profile stayed";
    // desk is a local, while the editor belongs to the fixture, so the editor is taken down while
    // its window still exists.
    editor.reset();
    desk.removeFromDesktop();
}

// ---- cut off half-way ---------------------------------------------------------------------------

TEST_F(RenameDelete, AServiceAnswerCutOffPartWayIsAnErrorAndChangesNothingHere)
{
    hearingtest::writeRaw(synced().getChildFile("Old [id=srv-12].csv"), "rows");
    const std::string path = "/api/v1/hearing-test/test/12/";
    // The status says 200, but the body breaks off after its first part. Success must therefore
    // rest on a complete answer and not on the status alone.
    const auto cut = HttpReply::json(200, R"({"id": 12, "name": "Fresh", "padding": "................"})").cutAfter(9);

    server.on("PUT", path, cut);
    std::vector<bool> answers;
    editor->handleRenameTest(12, "Fresh", "Old [id=srv-12].csv", [&](bool ok) { answers.push_back(ok); });
    ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }, 10000));
    EXPECT_FALSE(answers[0]);
    EXPECT_TRUE(dialogText().contains("Unable to save the new name")) << dialogText();
    // A flag left set would refuse each later rename, as the test with two renames shows.
    EXPECT_FALSE(editor->renameInProgress);

    editor->errorDialog.reset();
    server.on("DELETE", path, cut);
    // Asked for the test itself, the service still has it, so the broken delete must not be taken
    // for one that went through.
    server.on("GET", path, HttpReply::json(200, R"({"id": 12, "name": "Old"})")); // the service has it still
    editor->handleDeleteTest(12, "Old [id=srv-12].csv");
    ASSERT_TRUE(pumpUntil([&] { return editor->errorDialog != nullptr; }, 10000));
    EXPECT_TRUE(dialogText().contains("Unable to connect")) << dialogText();

    EXPECT_EQ(fileNames(synced()), juce::StringArray("Old [id=srv-12].csv"));
    // The content is compared too: a file emptied or written anew under the old name would pass
    // the check of the names.
    EXPECT_EQ(synced().getChildFile("Old [id=srv-12].csv").loadFileAsString(), "rows");
}

TEST_F(RenameDelete, ACsvMoveThatCannotHappenLosesNoFile)
{
    // Two CSVs of one service test would take the same new name, and a folder holds a third name.
    hearingtest::writeRaw(synced().getChildFile("Old [id=srv-12].csv"), "first");
    hearingtest::writeRaw(synced().getChildFile("Copy [id=srv-12].csv"), "second");
    // Writing a file below this path makes a folder with the very name the CSV of test 44 would
    // take.
    hearingtest::writeRaw(synced().getChildFile("Busy [id=srv-44].csv/inside.txt"), "x");
    hearingtest::writeRaw(synced().getChildFile("Was [id=srv-44].csv"), "third");

    // False although one of the two has moved: "New [id=srv-12].csv" can be taken only once, and
    // the other file has to stay under its old name instead of being overwritten.
    EXPECT_FALSE(TessalyEditor::renameSyncedProfileCsvs("Old [id=srv-12].csv", "New"));
    const auto names = fileNames(synced(), "*srv-12*");
    EXPECT_EQ(names.size(), 2) << names.joinIntoString(", ");
    EXPECT_TRUE(names.contains("New [id=srv-12].csv"));
    // Which of the two got the new name is left open, so the contents are gathered from both files
    // and sorted. Both texts must still be there, each once.
    juce::StringArray contents;
    for (const auto& name : names)
        contents.add(synced().getChildFile(name).loadFileAsString());
    contents.sort(false);
    EXPECT_EQ(contents, juce::StringArray({"first", "second"}));

    EXPECT_FALSE(TessalyEditor::renameSyncedProfileCsvs("Was [id=srv-44].csv", "Busy"));
    EXPECT_EQ(synced().getChildFile("Was [id=srv-44].csv").loadFileAsString(), "third");
    EXPECT_TRUE(synced().getChildFile("Busy [id=srv-44].csv/inside.txt").existsAsFile());

    // The local rename keeps the CSV under its old name when the new one is taken.
    AppState::getInstance().setOffline(true);
    hearingtest::writeLocalTestAs("first", object({{"id", 5}, {"anon_profile_id", "anon-5"}}));
    hearingtest::writeRaw(local().getChildFile("first [id=anon-5].csv"), "mine");
    hearingtest::writeRaw(local().getChildFile("Taken [id=anon-5].csv/inside.txt"), "x");
    // True, because the test itself was renamed; a CSV that cannot follow does not make the rename
    // fail.
    EXPECT_TRUE(editor->renameLocalTest(5, "Taken"));
    EXPECT_EQ(local().getChildFile("first [id=anon-5].csv").loadFileAsString(), "mine");
}

TEST_F(RenameDelete, ALocalRenameWhoseWriteFailsKeepsTheOldFile)
{
    AppState::getInstance().setOffline(true);
    const auto folder = TessalyLocalTestFile::folder();
    const auto old = hearingtest::writeLocalTestAs("first", object({{"id", 5}, {"name", "first"}}));
    const auto before = old.loadFileAsString();
    // The new name is a folder, so the rewritten test cannot be written there.
    hearingtest::writeRaw(folder.getChildFile("Blocked.json/inside.txt"), "x");

    std::vector<bool> answers;
    editor->handleRenameTest(5, "Blocked", {}, [&](bool ok) { answers.push_back(ok); });
    // Here the caller has to hear of the failure, unlike with a CSV that could not move, as the
    // name is held in the test file.
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(old.loadFileAsString(), before);
    // Found by its id, the test is still the old file: the old one may go only after the new one
    // is written.
    EXPECT_EQ(editor->findOfflineTestFileById(5), old);
    EXPECT_FALSE(editor->renameInProgress);
}
} // namespace

namespace
{
TEST_F(RenameDelete, AfterADeleteTheListHoldsWhatIsKept)
{
    // The home of a listener: local tests (and, signed in, one of the account), one deleted. The
    // list is then what is kept, at once; with nothing left it says so, and a program offline
    // only for the tests kept here offers TEST ANONYMOUSLY again.
    const auto cards = [this] {
        // The ids in the order shown; a copy, so that it can be compared in a wait while the panel
        // rebuilds its cards.
        std::vector<int> ids;
        for (const auto& card : editor->hearingTestsPanel->scrollView->getCards())
            ids.push_back(card->getProps().id);
        return ids;
    };
    const char* accountTest = R"([{"id": 12, "name": "Account", "created_at": "2026-03-06T10:20:30Z"}])";
    // Each row names the local tests, the one deleted and the ids left. 12 is the account's test,
    // any other id a local one; the expectations below are worked out from that.
    const struct
    {
        const char* what;
        bool signedIn;
        std::vector<int> local;
        int deleted;
        std::vector<int> left;
        bool offlineSession = false; // the listener chose to go on without an account, a start before
    } cases[] = {
        {"signed out, the only test", false, {8}, 8, {}},
        {"signed out, one of two", false, {8, 9}, 9, {8}},
        {"signed in, the local one", true, {8}, 8, {12}},
        {"signed in, the account's", true, {8}, 12, {8}},
        {"the listener's own offline session, the only test", false, {8}, 8, {}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The old editor goes before the files and the token change under it, so that it cannot
        // react to the set-up of the next row.
        editor.reset();
        TessalyLocalTestFile::folder().deleteRecursively();
        // A new editor sets this flag when it finds local tests but does not clear it, so a value
        // from the row before would stay.
        AppState::getInstance().setOffline(false);
        if (c.signedIn)
            TempSession::setToken(setuptest::signedInToken);
        else
            TempSession::setToken(c.offlineSession ? "offline-listener" : "");
        // Registered in every row. Signed out, the account's test must still not appear, as
        // shownAtStart counts it only for a signed-in listener.
        server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, accountTest));
        server.on("DELETE", "/api/v1/hearing-test/test/12/", HttpReply::text(204, ""));
        // The day comes from the id: 8 gives 2026-03-01 and 9 gives 2026-03-02. Ids from 8 to 16
        // keep it a single digit from 1 to 9.
        for (const int id : c.local)
            hearingtest::writeLocalTestAs(
                "Test " + juce::String(id),
                object({{"id", id}, {"createdAt", "2026-03-0" + juce::String(id - 7) + "T10:00:00.000Z"}}));
        editor = std::make_unique<TessalyEditor>(*processor, nullptr);
        window.addAndMakeVisible(*editor);
        editor->setBounds(window.getLocalBounds());
        const auto shownAtStart = c.local.size() + (c.signedIn ? 1u : 0u);
        // The right number of cards is not enough: a refresh still under way could put back the
        // deleted test after the delete below.
        ASSERT_TRUE(pumpUntil([&] { return cards().size() == shownAtStart && !editor->listRefreshInProgress; }, 10000));
        auto& anonymously = editor->topNavigation->testAnonymouslyButton;
        EXPECT_FALSE(anonymously.isVisible()) << "offline while tests are kept here";

        // The service has to leave the test out of its list from now on, or the refresh after the
        // delete would show it again.
        if (c.deleted == 12)
            server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
        editor->handleDeleteTest(c.deleted, {});
        ASSERT_TRUE(pumpUntil([&] { return cards() == c.left && !editor->listRefreshInProgress; }, 10000));
        // Whether other hearing data is kept here is walked beside the message thread.
        const bool offlineAfter =
            c.offlineSession || std::any_of(c.left.begin(), c.left.end(), [](int id) { return id != 12; });
        // Waited for and not read at once, because the cards can be right before the walk's answer
        // has reached the flag and the button.
        EXPECT_TRUE(pumpUntil(
            [&] {
                return AppState::getInstance().isOffline() == offlineAfter && anonymously.isVisible() == !offlineAfter;
            },
            10000));
        EXPECT_EQ(dialogText(), "Test Deleted|The hearing test has been deleted successfully.")
            << "a test in progress has no hearing profile";
        auto& view = *editor->hearingTestsPanel->scrollView;
        EXPECT_EQ(view.statusLabel.isVisible(), c.left.empty());
        if (c.left.empty())
        {
            EXPECT_EQ(view.statusLabel.getText(), LocaleManager::getInstance().getString("home_tests_empty"));
            EXPECT_EQ(anonymously.isVisible(), !c.offlineSession)
                << "nothing kept here: no longer offline, unless the listener chose it";
            EXPECT_EQ(AppState::getInstance().isOffline(), c.offlineSession);
        }
        else
        {
            // True when the account's test is not among those left, so that what is left is local.
            // Only asked for a list that is not empty.
            const bool keptHere = std::find(c.left.begin(), c.left.end(), 12) == c.left.end();
            EXPECT_EQ(anonymously.isVisible(), !keptHere) << "offline while a test is kept here";
            EXPECT_TRUE(view.getCards()[0]->resumeButton->isVisible());
        }
    }
}
} // namespace

namespace
{
TEST_F(RenameDelete, ADeleteTakesTheKeptSavesOfItsTestWithIt)
{
    // Signed in, a save of the account's test kept here and waiting (its record update answered
    // 503, a try again due soon after), beside an earlier one the service refused; and a save of
    // another test. The test is deleted: no card of it, no notice, no file; nothing more is sent
    // for it, also once nobody is signed in (when every kept save is shown).
    UnsentSaves::setRetryDelaysMs({400});
    std::vector<int> told;
    // Notes the test id of each refused save. It writes to a local of this test, so it has to be
    // removed again before the test ends.
    const int listener =
        UnsentSaves::addRefusalListener([&told](const UnsentSaves::Entry& entry) { told.push_back(entry.testId); });
    // A save of two requests, the test's record and then its data, under a key that holds the
    // test's id. The step tells two saves of one test apart.
    const auto saveOf = [](int testId, int step) {
        UnsentSaves::Save save;
        save.what = "quit_finishing_test_progress";
        save.key = "hearing-test:" + juce::String(testId);
        save.steps.push_back({"PUT", "api/v1/hearing-test/test/" + juce::String(testId) + "/",
                              "{\"current_step\": " + juce::String(step) + "}", 1000});
        save.steps.push_back({"POST", "api/v1/hearing-test/data/hearing-test-data/" + juce::String(testId) + "/",
                              "[{\"frequency\": 500}]", 1000});
        return save;
    };
    const auto keepAndSend = [&](const UnsentSaves::Save& save) {
        const auto name = UnsentSaves::keep(save, setuptest::signedInToken).name;
        ASSERT_TRUE(name.isNotEmpty());
        // Sent from a thread of its own and joined at once, so that the request is over before the
        // next line gives the server another answer for the same path.
        std::thread sending([&] { UnsentSaves::send(save, name, setuptest::signedInToken); });
        sending.join();
    };
    // The first save of test 12 is refused with 404, the second gets a 503 and waits. So the
    // delete has to remove two kept saves in different states.
    server.on("PUT", "/api/v1/hearing-test/test/12/", HttpReply::json(404, "{}"));
    keepAndSend(saveOf(12, 403));
    server.on("PUT", "/api/v1/hearing-test/test/12/", HttpReply::json(503, "{}"));
    keepAndSend(saveOf(12, 903));
    server.on("PUT", "/api/v1/hearing-test/test/13/", HttpReply::json(503, "{}"));
    keepAndSend(saveOf(13, 903));
    // The refusal of the first save may already have been told. From here on, an entry can only
    // come from something later.
    told.clear();
    // The account's list holds only 12. The card of 13 can therefore come only from the save kept
    // here.
    server.on("GET", "/api/v1/hearing-test/test/",
              HttpReply::json(200, R"([{"id": 12, "name": "Morning", "created_at": "2026-03-05T10:20:30Z"}])"));
    server.on("DELETE", "/api/v1/hearing-test/test/12/", HttpReply::text(204, ""));
    editor->handleRefresh();
    const auto cards = [this] {
        std::vector<std::pair<int, bool>> shown; // id, waiting to be sent
        for (const auto& card : editor->hearingTestsPanel->scrollView->getCards())
            shown.emplace_back(card->getProps().id, card->getProps().waitingToBeSent);
        // Sorted by id, so that the comparison does not depend on the order of the cards.
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    ASSERT_TRUE(pumpUntil(
        [&] {
            return cards() == std::vector<std::pair<int, bool>>{{12, true}, {13, false}};
        },
        10000));

    // The list without 12 comes before the delete, so that the refresh after it cannot bring back
    // the card.
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
    editor->handleDeleteTest(12, {});
    ASSERT_TRUE(pumpUntil([&] { return editor->errorDialog != nullptr; }, 10000));
    EXPECT_TRUE(dialogText().contains("deleted successfully")) << dialogText();
    EXPECT_TRUE(pumpUntil(
        [&] {
            return cards() == std::vector<std::pair<int, bool>>{{13, false}} && !editor->listRefreshInProgress;
        },
        10000));
    juce::StringArray kept;
    for (const auto& entry : UnsentSaves::list())
        kept.add(juce::String(entry.testId));
    // Neither the refused nor the waiting save of 12 is left, and 13 is there once.
    EXPECT_EQ(kept, juce::StringArray("13")) << "the other test's save stays";

    // The try again that was due, and a start's pass under the token, send nothing for it (the
    // service would refuse it now).
    server.on("PUT", "/api/v1/hearing-test/test/12/", HttpReply::json(404, "{}"));
    // Requests up to here, the delete among them, rightly name test 12; only later ones are
    // checked.
    const auto deletedAt = server.requests().size();
    // Twice the delay of 400 ms, so a try again that was still planned would have been sent by
    // now.
    pumpFor(800);
    // Taking the token away and setting it again sets off the pass over the kept saves. The wait
    // for the detached threads then lets it finish before the requests are read.
    TempSession::setToken({});
    TempSession::setToken(setuptest::signedInToken);
    pumpFor(100);
    ASSERT_TRUE(DetachedThread::waitUntilIdle(20000));
    pumpFor(100);
    // "/12/" occurs in the paths of both steps, the record and the data, so neither can slip
    // through. Requests for test 13 are allowed.
    for (size_t i = deletedAt; i < server.requests().size(); ++i)
        EXPECT_EQ(server.requests()[i].path.find("/12/"), std::string::npos)
            << server.requests()[i].method << " " << server.requests()[i].path;
    EXPECT_TRUE(told.empty()) << "a refusal was told of the deleted test";

    // Nobody signed in, every kept save shown: none of the deleted test.
    signOut();
    EXPECT_TRUE(pumpUntil(
        [&] {
            return cards() == std::vector<std::pair<int, bool>>{{13, false}} && !editor->listRefreshInProgress;
        },
        10000));
    // The listener refers to told, which ends with this test, and a later refusal would otherwise
    // write to it.
    UnsentSaves::removeRefusalListener(listener);
    UnsentSaves::setRetryDelaysMs({});
}
} // namespace
