// The saved-test lists of the hearing-test home: local files, the web service's list, the saves
// kept unsent, the order, the publication in "Transient", the one-fetch-at-a-time rule and the list
// of each session.

#include "common/FolderChangeWatch.h"
#include "common/LocaleManager.h"
#include "hearing/editor/TessalyEditor.h"
#include "hearing/home/HearingTestsPanel.h"
#include "net/AccountIdentity.h"
#include "net/AppState.h"
#include "net/TempSession.h"
#include "net/UnsentSaves.h"
#include "services/cloud/SavedTestChanges.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "tests/hearing/HearingTestFiles.h"
#include "tests/hearing/engine/EngineFixture.h"

#include <algorithm>
#include <functional>
#include <thread>

namespace
{
using namespace enginetest;

const std::string listPath = "/api/v1/hearing-test/test/";

class TestLists : public EngineFixture
{
public:
    TestLists() { editor = std::make_unique<TessalyEditor>(*processor, nullptr); }
    ~TestLists() override { editor.reset(); }

    HomeScrollView& list() { return *editor->hearingTestsPanel->scrollView; }

    juce::ValueTree transient() { return tree().state.getChildWithName("Transient"); }

    static juce::StringArray names(const HomeScrollView& view)
    {
        juce::StringArray out;
        for (const auto& card : view.getCards())
            out.add(card->getProps().name);
        return out;
    }

    std::unique_ptr<TessalyEditor> editor;
};

TEST_F(TestLists, LocalTestsAreListedNewestFirstAndPublishedInFolderOrder)
{
    hearingtest::writeLocalTestAs(
        "older", object({{"id", 3}, {"createdAt", "2025-01-02T10:00:00.000Z"}, {"current_step", 905}}));
    hearingtest::writeLocalTestAs(
        "renamed by the listener",
        object({{"id", 4}, {"createdAt", "2025-03-01T10:00:00.000Z"}, {"is_completed", true}, {"drive_db", 2.5}}));
    hearingtest::writeRaw(TessalyLocalTestFile::folder().getChildFile("broken.json"), "{not json");
    hearingtest::writeRaw(TessalyLocalTestFile::folder().getChildFile("list.json"), "[1, 2]");

    editor->fetchOfflineUserTests();
    // The two files that hold no test object are listed too, as files that cannot be read (their
    // time is now, so they come first), and are no tests of the published list.
    for (const auto* view : editor->listViews())
    {
        auto shown = names(*view);
        ASSERT_EQ(shown.size(), 4) << shown.joinIntoString(", ");
        EXPECT_EQ(juce::StringArray(shown[2], shown[3]), juce::StringArray({"renamed by the listener", "older"}));
        shown.removeRange(2, 2);
        shown.sort(false);
        EXPECT_EQ(shown, juce::StringArray({"broken", "list"}));
        for (int i = 0; i < 2; ++i)
        {
            const auto& props = view->getCards()[static_cast<size_t>(i)]->getProps();
            EXPECT_TRUE(props.unreadable.is && props.unreadable.damaged) << props.name;
        }
    }
    const auto& newest = editor->savedTestItems[2];
    EXPECT_EQ(newest.id, 4);
    EXPECT_TRUE(newest.offline && newest.completed && newest.hasDrive);
    EXPECT_EQ(newest.driveDb, 2.5);
    EXPECT_EQ(editor->savedTestItems.back().currentStep, 905);
    EXPECT_EQ(editor->findOfflineTestFileById(4).getFileName(), "renamed by the listener.json");
    EXPECT_EQ(editor->findOfflineTestFileById(99), juce::File());

    const auto published = juce::JSON::parse(transient().getProperty("user_tests_json").toString());
    ASSERT_EQ(published.size(), 2);
    for (const auto& o : *published.getArray())
    {
        const bool withDrive = static_cast<int>(o["id"]) == 4;
        juce::StringArray expected{"id", "name", "created_at", "is_completed", "is_offline", "current_step"};
        if (withDrive)
            expected.add("drive_db");
        EXPECT_EQ(memberNames(o), expected);
        EXPECT_TRUE(static_cast<bool>(o["is_offline"]));
    }
    EXPECT_EQ(static_cast<int>(transient().getProperty("userTestsCount")), 2);
    EXPECT_GT(static_cast<juce::int64>(transient().getProperty("userTestsLoaded")), 1700000000000);
}

TEST_F(TestLists, WithNothingStoredTheListSaysSoAndGetsAnEmptyList)
{
    // Signed out with nothing kept here: the list is known to be empty and says so (a test that
    // was listed before is gone from it); nothing is published.
    signOut();
    editor->fetchUserTestsAsync();
    EXPECT_EQ(list().getUpdateCount(), 1);
    EXPECT_TRUE(list().getCards().empty());
    EXPECT_TRUE(list().statusLabel.isVisible());
    EXPECT_EQ(list().statusLabel.getText(), LocaleManager::getInstance().getString("home_tests_empty"));
    EXPECT_FALSE(editor->listRefreshInProgress);
    EXPECT_FALSE(transient().hasProperty("user_tests_json"));

    editor->fetchOfflineUserTests();
    EXPECT_EQ(list().getUpdateCount(), 2);
    EXPECT_TRUE(list().getCards().empty());
    EXPECT_EQ(list().statusLabel.getText(), LocaleManager::getInstance().getString("home_tests_empty"));
    EXPECT_EQ(juce::JSON::toString(juce::JSON::parse(transient().getProperty("user_tests_json").toString())), "[]");
    EXPECT_EQ(static_cast<int>(transient().getProperty("userTestsCount")), 0);
}

TEST_F(TestLists, TheServiceListIsMergedAndAFailedFetchPublishesWhatItParsed)
{
    hearingtest::writeLocalTestAs("mine", object({{"id", 3}, {"createdAt", "2025-02-01T00:00:00.000Z"}}));
    const std::string answer = R"([{"id": 10, "name": "", "created_at": "2025-04-01T00:00:00Z", "source": "imported",
                                    "profile_csv_filename": "p.csv", "drive_db": null, "current_step": 1412},
                                   {"id": 11, "name": "Old", "created_at": "2024-12-01T00:00:00Z", "drive_db": 1.5},
                                   "not a test"])";
    server.on("GET", listPath, HttpReply::json(200, answer));
    editor->fetchUserTestsAsync();
    ASSERT_TRUE(pumpUntil([&] { return !editor->listRefreshInProgress; }, 10000));

    EXPECT_EQ(names(list()), juce::StringArray({"Untitled Test", "mine", "Old"}));
    const auto& imported = editor->savedTestItems.front();
    EXPECT_TRUE(imported.imported);
    EXPECT_FALSE(imported.offline || imported.hasDrive);
    EXPECT_EQ(imported.profileCsvFileName, "p.csv");
    EXPECT_EQ(imported.currentStep, 1412);
    EXPECT_TRUE(editor->savedTestItems.back().hasDrive);
    EXPECT_EQ(static_cast<int>(transient().getProperty("userTestsCount")), 3);
    const auto published = transient().getProperty("user_tests_json").toString();
    EXPECT_EQ(juce::JSON::parse(published).size(), 3); // the service's answer alone, as parsed
    EXPECT_FALSE(published.contains("mine"));
    const auto requests = server.requestsTo("GET", listPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Authorization"), std::string("Bearer ") + setuptest::signedInToken);
    EXPECT_EQ(requests[0].header("Accept"), "application/json");

    // A 500 shows the local tests only and publishes what its body parsed to; a service that
    // cannot be reached publishes the text null and counts the local tests.
    server.on("GET", listPath, HttpReply::json(500, "{}"));
    editor->fetchUserTestsAsync();
    ASSERT_TRUE(pumpUntil([&] { return !editor->listRefreshInProgress; }, 10000));
    EXPECT_EQ(names(list()), juce::StringArray("mine"));
    EXPECT_EQ(juce::JSON::toString(juce::JSON::parse(transient().getProperty("user_tests_json").toString()), true),
              "{}");

    pointAtClosedPort();
    editor->fetchUserTestsAsync();
    ASSERT_TRUE(pumpUntil([&] { return !editor->listRefreshInProgress; }, 10000));
    EXPECT_EQ(names(list()), juce::StringArray("mine"));
    EXPECT_EQ(transient().getProperty("user_tests_json").toString(), "null");
    EXPECT_EQ(static_cast<int>(transient().getProperty("userTestsCount")), 1);
}

TEST_F(TestLists, TheListSaysItIsLoadingUntilItsFirstAnswerAndThenWhatTheAnswerSaid)
{
    const auto say = [](const char* key) { return LocaleManager::getInstance().getString(key); };
    const char* const oneTest = R"([{"id": 10, "name": "Morning", "created_at": "2025-04-01T00:00:00Z"}])";
    const struct
    {
        const char* what;
        int status;
        const char* body; // nullptr: the service cannot be reached
        bool localTest;
        int cards;
        const char* says;                  // nullptr: the status line is hidden
        bool sessionRestoredLater = false; // as the program does: after the editor was made
    } cases[] = {
        {"a list with a test", 200, oneTest, false, 1, nullptr},
        {"a list with a test, the session restored after the editor was made", 200, oneTest, false, 1, nullptr, true},
        {"an empty list", 200, "[]", false, 0, "home_tests_empty"},
        {"a refusal", 500, "{}", false, 0, "home_tests_failed"},
        {"a refusal beside a local test", 500, "{}", true, 1, "home_tests_failed"},
        {"an answer that is no list", 200, "{}", false, 0, "home_tests_failed"},
        {"no service", 0, nullptr, false, 0, "home_tests_failed"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        editor.reset();
        TessalyLocalTestFile::folder().deleteRecursively();
        if (c.localTest)
            hearingtest::writeLocalTestAs("mine", object({{"id", 3}, {"createdAt", "2025-02-01T00:00:00.000Z"}}));
        if (c.body != nullptr)
        {
            pointAtServer();
            server.on("GET", listPath, HttpReply::json(c.status, c.body).withDelay(300));
        }
        else
            pointAtClosedPort();

        if (c.sessionRestoredLater)
            signOut();
        editor = std::make_unique<TessalyEditor>(*processor, nullptr);
        TempSession::setToken(setuptest::signedInToken);
        // Until the answer, every list view says that it is on its way, and nothing else.
        juce::StringArray saidMeanwhile;
        const auto noteWhatTheySay = [&] {
            for (const auto* view : editor->listViews())
                if (view->statusLabel.isVisible())
                    saidMeanwhile.addIfNotAlreadyThere(view->statusLabel.getText());
        };
        // From the start, before any message is handled (a loaded machine may hand the answer
        // over within the first round of messages).
        noteWhatTheySay();
        const auto answered = pumpUntil(
            [&] {
                if (list().getUpdateCount() > 0 && !editor->listRefreshInProgress)
                    return true;
                noteWhatTheySay();
                return false;
            },
            10000);
        ASSERT_TRUE(answered);
        EXPECT_EQ(saidMeanwhile.joinIntoString(" | "), say("home_tests_loading"));

        for (const auto* view : editor->listViews())
        {
            EXPECT_EQ(static_cast<int>(view->getCards().size()), c.cards);
            EXPECT_EQ(view->statusLabel.isVisible(), c.says != nullptr);
            if (c.says != nullptr)
            {
                EXPECT_EQ(view->statusLabel.getText(), say(c.says));
            }
        }
    }
}

// The sign-in set aside while its renewal waits for a service that does not answer: the account's
// tests are not known now, and the list says they could not be loaded, never "no saved tests".
TEST_F(TestLists, AListAskedWhileTheSignInIsSetAsideSaysItCouldNotBeLoaded)
{
    pointAtServer();
    server.on("GET", listPath,
              HttpReply::json(200, R"([{"id": 10, "name": "Morning", "created_at": "2025-04-01T00:00:00Z"}])"));
    TempSession::setToken(setuptest::signedInToken);
    editor->fetchUserTestsAsync();
    ASSERT_TRUE(pumpUntil([&] { return list().getUpdateCount() > 0 && !editor->listRefreshInProgress; }, 10000));
    TempSession::setAside();
    editor->fetchUserTestsAsync();
    ASSERT_TRUE(pumpUntil([&] { return !editor->listRefreshInProgress; }, 10000));
    for (const auto* view : editor->listViews())
    {
        EXPECT_TRUE(view->statusLabel.isVisible());
        EXPECT_EQ(view->statusLabel.getText(), LocaleManager::getInstance().getString("home_tests_failed"));
    }
    TempSession::renewToken(setuptest::signedInToken);
}

// The sign-in set aside for its renewal ends unrenewed (the service refused the renewal, or the
// listener signed out meanwhile): nobody is signed in, so the list no longer says that an
// account's tests could not be loaded; it lists the tests kept here as all there are.
TEST_F(TestLists, ASignInSetAsideThatEndsUnrenewedListsTheTestsKeptHereAsAllThereAre)
{
    pointAtServer();
    server.on("GET", listPath,
              HttpReply::json(200, R"([{"id": 10, "name": "Morning", "created_at": "2025-04-01T00:00:00Z"}])"));
    const auto says = [&](const char* key) {
        const auto views = editor->listViews();
        return !views.empty() && std::all_of(views.begin(), views.end(), [key](const HomeScrollView* view) {
            return view->statusLabel.isVisible()
                   && view->statusLabel.getText() == LocaleManager::getInstance().getString(key);
        });
    };
    struct Case
    {
        const char* what;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"its renewal refused", [] { TempSession::setToken({}); }},
        {"signed out", [] { TempSession::endSignIn(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempSession::setToken(setuptest::signedInToken);
        editor->fetchUserTestsAsync();
        ASSERT_TRUE(pumpUntil([&] { return !list().getCards().empty() && !editor->listRefreshInProgress; }, 10000));
        TempSession::setAside();
        ASSERT_TRUE(pumpUntil([&] { return says("home_tests_failed"); }, 5000));
        c.end();
        EXPECT_TRUE(pumpUntil([&] { return says("home_tests_empty"); }, 5000));
    }
}

// A start's sign-in that nothing held yet, set aside once its renewal finds the service down: the
// list shown before (nobody signed in, no tests) asks again and says the tests could not be loaded.
TEST_F(TestLists, AListShownBeforeTheStartsSignInWasSetAsideAsksAgain)
{
    TempSession::setToken({});
    editor->fetchUserTestsAsync();
    ASSERT_TRUE(pumpUntil([&] { return !editor->listRefreshInProgress; }, 10000));
    TempSession::holdAside("expired-token");
    ASSERT_TRUE(pumpUntil(
        [&] {
            const auto views = editor->listViews();
            return !views.empty()
                   && views.front()->statusLabel.getText()
                          == LocaleManager::getInstance().getString("home_tests_failed");
        },
        5000));
    TempSession::setToken({});
}

TEST_F(TestLists, AnEditorOpenedAfterTwentyClosedOnesShowsItsListAfterOneAnswer)
{
    // Each closed editor had its fetch queued (or on its way) on the one hearing-test worker.
    constexpr int lateMs = 3000;
    server.on("GET", listPath,
              HttpReply::json(200, R"([{"id": 10, "name": "Morning", "created_at": "2025-04-01T00:00:00Z"}])")
                  .withDelay(lateMs));
    for (int round = 0; round < 20; ++round)
    {
        editor = std::make_unique<TessalyEditor>(*processor, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return editor->listRefreshInProgress.load(); }, 10000)) << round;
        editor.reset();
    }

    const auto opened = juce::Time::getMillisecondCounterHiRes();
    editor = std::make_unique<TessalyEditor>(*processor, nullptr);
    const auto empty = LocaleManager::getInstance().getString("home_tests_empty");
    bool saidNone = false;
    ASSERT_TRUE(pumpUntil(
        [&] {
            saidNone = saidNone || (list().statusLabel.isVisible() && list().statusLabel.getText() == empty);
            return !list().getCards().empty();
        },
        30000));
    // One answer's time, not the answers of the editors before it.
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - opened, 2 * lateMs);
    EXPECT_FALSE(saidNone) << "the list said there were no tests before it knew";
}

TEST_F(TestLists, TwoCallsBeforeTheAnswerMakeOneRequest)
{
    server.on("GET", listPath, HttpReply::json(200, "[]").withDelay(300));
    editor->fetchUserTestsAsync();
    editor->fetchUserTestsAsync();
    ASSERT_TRUE(pumpUntil([&] { return !editor->listRefreshInProgress; }, 10000));
    pumpFor(200);
    EXPECT_EQ(server.requestsTo("GET", listPath).size(), 1u);

    // The editor goes while a fetch is under way: its answer is dropped.
    editor->fetchUserTestsAsync();
    editor.reset();
    pumpFor(600);
}
} // namespace

namespace
{
TEST_F(TestLists, TheListFollowsTheSessionAndShowsTheSavesKeptUnsent)
{
    const auto say = [](const char* key) { return LocaleManager::getInstance().getString(key); };
    hearingtest::writeLocalTestAs("mine", object({{"id", 3}, {"createdAt", "2025-02-01T00:00:00.000Z"}}));
    server.on("GET", listPath,
              HttpReply::json(200, R"([{"id": 12, "name": "Morning", "created_at": "2025-04-01T00:00:00Z"}])"));
    ASSERT_TRUE(pumpUntil([&] { return names(list()) == juce::StringArray({"Morning", "mine"}); }, 10000));

    // A sign-out (an expiry signs out the same way) takes the account's test off the list; the
    // next sign-in brings it back, each without anything else being pressed.
    signOut();
    ASSERT_TRUE(pumpUntil([&] { return names(list()) == juce::StringArray("mine"); }, 10000));
    TempSession::setToken(setuptest::signedInToken);
    ASSERT_TRUE(pumpUntil([&] { return names(list()) == juce::StringArray({"Morning", "mine"}); }, 10000));
    EXPECT_EQ(server.requestsTo("GET", listPath).size(), 2u) << "one list a session";

    // A save of the account's test kept here, waiting to be sent: its card says so.
    UnsentSaves::Save save;
    save.what = "quit_finishing_test_progress";
    save.key = "hearing-test:12";
    save.steps.push_back({"PUT", "api/v1/hearing-test/test/12/", "{\"current_step\": 1403}", 1000});
    ASSERT_TRUE(UnsentSaves::keep(save, setuptest::signedInToken).name.isNotEmpty());
    editor->handleRefresh();
    ASSERT_TRUE(pumpUntil([&] { return !editor->listRefreshInProgress && list().getUpdateCount() > 3; }, 10000));
    ASSERT_EQ(names(list()), juce::StringArray({"Morning", "mine"})) << "one card a test";
    const auto& listed = list().getCards()[0];
    EXPECT_EQ(listed->statusLabel.getText(),
              say("report_card_status_waiting_to_be_sent").replace("{status}", say("report_card_status_in_progress")));
    EXPECT_TRUE(listed->resumeButton->isVisible());

    // Signed out (an expired session): the account's test is not listed, its kept save is, and
    // the list never says there are no tests, not even with the local test deleted.
    signOut();
    TessalyLocalTestFile::folder().deleteRecursively();
    for (const auto* view : editor->listViews())
    {
        ASSERT_TRUE(pumpUntil([&] { return view->getCards().size() == 1 && !editor->listRefreshInProgress; }, 10000));
        const auto& kept = *view->getCards()[0];
        EXPECT_EQ(kept.getProps().id, 12);
        EXPECT_EQ(kept.titleLabel.getText(), say("report_card_kept_progress_title"));
        EXPECT_EQ(kept.statusLabel.getText(), say("report_card_status_kept_save"));
        for (const juce::Component* button : {static_cast<juce::Component*>(kept.resumeButton.get()),
                                              static_cast<juce::Component*>(kept.resultsButton.get()),
                                              static_cast<juce::Component*>(kept.renameButton.get()),
                                              static_cast<juce::Component*>(kept.deleteButton.get())})
            EXPECT_FALSE(button->isVisible()) << "nothing to act on until it is sent";
        EXPECT_FALSE(view->statusLabel.isVisible()) << view->statusLabel.getText();
    }
}
} // namespace

namespace
{
TEST_F(TestLists, AChangeOfTheTestsReachesEveryEditorsListEvenOneOnItsWay)
{
    // Two editors of one program (a plug-in's two instances), signed in, each listing the tests
    // kept here and one of the account. A delete while both lists are on their way, then a rename
    // of the account's test (the program offline for the test still kept here): each list then
    // holds what is kept, the answers asked before the change notwithstanding.
    hearingtest::writeLocalTestAs("first here", object({{"id", 3}, {"createdAt", "2025-02-01T00:00:00.000Z"}}));
    hearingtest::writeLocalTestAs("second here", object({{"id", 4}, {"createdAt", "2025-01-01T00:00:00.000Z"}}));
    const auto account = [](const std::string& name) {
        return HttpReply::json(200, R"([{"id": 12, "name": ")" + name + R"(", "created_at": "2025-04-01T00:00:00Z"}])")
            .withDelay(300);
    };
    server.on("GET", listPath, account("Morning"));
    auto otherProcessor = std::make_unique<TessalyProcessor>();
    auto other = std::make_unique<TessalyEditor>(*otherProcessor, nullptr);
    juce::Component host; // the plug-in's window, which a rename's answer is shown in
    host.addAndMakeVisible(*other);
    auto& otherList = *other->hearingTestsPanel->scrollView;
    const auto bothRead = [&](const juce::StringArray& expected) {
        return pumpUntil(
            [&] {
                return !editor->listRefreshInProgress && !other->listRefreshInProgress && names(list()) == expected
                       && names(otherList) == expected;
            },
            10000);
    };
    editor->handleRefresh();
    ASSERT_TRUE(bothRead({"Morning", "first here", "second here"}));

    editor->handleRefresh();
    other->handleRefresh();
    ASSERT_TRUE(editor->listRefreshInProgress && other->listRefreshInProgress);
    editor->handleDeleteTest(3, {});
    ASSERT_FALSE(TessalyLocalTestFile::findById(3).existsAsFile());
    EXPECT_EQ(names(list()), juce::StringArray({"Morning", "second here"})) << "gone at once";
    EXPECT_TRUE(bothRead({"Morning", "second here"}));
    pumpFor(400);
    EXPECT_EQ(names(list()), juce::StringArray({"Morning", "second here"})) << "an earlier answer brought it back";

    ASSERT_TRUE(AppState::getInstance().isOffline()) << "a test is still kept here";
    server.on("PUT", "/api/v1/hearing-test/test/12/", HttpReply::json(200, "{}"));
    server.on("GET", listPath, account("Evening"));
    bool renamed = false;
    other->handleRenameTest(12, "Evening", {}, [&renamed](bool ok) { renamed = ok; });
    EXPECT_TRUE(bothRead({"Evening", "second here"}));
    EXPECT_TRUE(renamed);
    EXPECT_EQ(server.requestsTo("PUT", "/api/v1/hearing-test/test/12/").size(), 1u);
    other.reset();
}

TEST_F(TestLists, WhatAnotherInstanceChangesReachesTheListWithNothingPressed)
{
    // Another instance of the program (or a plug-in in a host) sharing the listener's home changes
    // the tests: the account's on the service (it then touches the stamp), the ones kept here in
    // their folder. This list follows each within seconds, told by nothing but the home.
    hearingtest::writeLocalTestAs("mine", object({{"id", 3}, {"createdAt", "2025-02-01T00:00:00.000Z"}}));
    const auto account = [](const std::string& list) { return HttpReply::json(200, list); };
    server.on("GET", listPath, account(R"([{"id": 12, "name": "Morning", "created_at": "2025-04-01T00:00:00Z"}])"));
    editor->handleRefresh();
    ASSERT_TRUE(pumpUntil([&] { return names(list()) == juce::StringArray({"Morning", "mine"}); }, 10000));

    const auto stamp = SavedTestChanges::stampFile().getFullPathName();
    const auto folder = TessalyLocalTestFile::folder().getFullPathName();
    const auto mine = TessalyLocalTestFile::findById(3).getFullPathName();
    struct Case
    {
        const char* what;
        std::string accountList; // what the service answers from now on (empty: as before)
        juce::String script;     // what the other instance does here
        juce::StringArray listed;
    };
    const Case cases[] = {
        {"the account's test renamed",
         R"([{"id": 12, "name": "Evening", "created_at": "2025-04-01T00:00:00Z"}])",
         "printf 1 > '" + stamp + "'",
         {"Evening", "mine"}},
        {"the test kept here deleted", "", "rm '" + mine + "'", {"Evening"}},
        {"a test kept here saved",
         "",
         "printf '{\"id\": 5, \"createdAt\": \"2025-05-01T00:00:00.000Z\"}' > '" + folder + "/.new.tmp' && mv '"
             + folder + "/.new.tmp' '" + folder + "/new.json'",
         {"new", "Evening"}},
        {"the account's test deleted", "[]", "printf 2 > '" + stamp + "'", {"new"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (!c.accountList.empty())
            server.on("GET", listPath, account(c.accountList));
        juce::ChildProcess other;
        ASSERT_TRUE(other.start(juce::StringArray{"/bin/sh", "-c", c.script}));
        ASSERT_TRUE(other.waitForProcessToFinish(30000));
        ASSERT_EQ(other.getExitCode(), 0u);
        EXPECT_TRUE(pumpUntil(
            [&] {
                return names(list()) == c.listed && names(*editor->listViews().back()) == c.listed
                       && !editor->listRefreshInProgress;
            },
            5000))
            << names(list()).joinIntoString(", ");
    }
}

TEST_F(TestLists, EachChangeIsListedOnceWhoeverMadeIt)
{
    // A delete here is listed at once, and the watch's word of it (the stamp this instance
    // touched, its kept saves ended) lists nothing more; a change by another instance lists once.
    const auto account = [](const std::string& list) { return HttpReply::json(200, list); };
    server.on("GET", listPath, account(R"([{"id": 12, "name": "Morning", "created_at": "2025-04-01T00:00:00Z"},
                          {"id": 13, "name": "Evening", "created_at": "2025-04-02T00:00:00Z"}])"));
    editor->handleRefresh();
    ASSERT_TRUE(pumpUntil([&] { return names(list()) == juce::StringArray({"Evening", "Morning"}); }, 10000));
    const auto settled = [&] {
        pumpFor(FolderChangeWatch::gatherMs + 600);
        return pumpUntil([&] { return !editor->listRefreshInProgress; }, 5000);
    };
    ASSERT_TRUE(settled());
    const auto listsAsked = [&] { return server.requestsTo("GET", listPath).size(); };

    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::string accountList;
        juce::StringArray listed;
    };
    const auto stamp = SavedTestChanges::stampFile().getFullPathName();
    const Case cases[] = {
        {"the account's test deleted here",
         [&] {
             server.on("DELETE", "/api/v1/hearing-test/test/12/", HttpReply::text(204, ""));
             editor->handleDeleteTest(12, {});
         },
         R"([{"id": 13, "name": "Evening", "created_at": "2025-04-02T00:00:00Z"}])",
         {"Evening"}},
        {"the account's test deleted by another instance",
         [&] {
             juce::ChildProcess other;
             ASSERT_TRUE(other.start(juce::StringArray{"/bin/sh", "-c", "printf '9 1\\n' > '" + stamp + "'"}));
             ASSERT_TRUE(other.waitForProcessToFinish(30000));
         },
         "[]",
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        server.on("GET", listPath, account(c.accountList));
        const auto before = listsAsked();
        c.change();
        EXPECT_TRUE(pumpUntil([&] { return names(list()) == c.listed; }, 5000)) << names(list()).joinIntoString(", ");
        ASSERT_TRUE(settled());
        EXPECT_EQ(listsAsked() - before, 1u);
    }
}

TEST_F(TestLists, AChangeOfTheAccountsTestsReachesTheListWhereTheDataFolderTakesNoStamp)
{
    // Another instance changes the account's test where the data folder's stamp cannot be written
    // (something else stands in its place, as a read-only folder that never held it would refuse it).
    server.on("GET", listPath,
              HttpReply::json(200, R"([{"id": 12, "name": "Morning", "created_at": "2025-04-01T00:00:00Z"}])"));
    editor->handleRefresh();
    ASSERT_TRUE(pumpUntil([&] { return names(list()) == juce::StringArray("Morning"); }, 10000));
    const auto stamp = SavedTestChanges::stampFile();
    stamp.deleteFile();
    ASSERT_TRUE(stamp.createDirectory());
    pumpFor(600); // the list that the stamp's going makes
    ASSERT_TRUE(pumpUntil([&] { return !editor->listRefreshInProgress; }, 5000));

    server.on("GET", listPath,
              HttpReply::json(200, R"([{"id": 12, "name": "Evening", "created_at": "2025-04-01T00:00:00Z"}])"));
    std::thread other([] { SavedTestChanges::tell(); });
    other.join();
    EXPECT_TRUE(pumpUntil(
        [&] { return names(list()) == juce::StringArray("Evening") && !editor->listRefreshInProgress; }, 5000))
        << names(list()).joinIntoString(", ");
}

TEST_F(TestLists, AKeptSaveIsShownOnlyToItsOwnAccountOrToNobodySignedIn)
{
    const auto profileOf = [](int id, const char* email) {
        return juce::JSON::parse("{\"id\": " + juce::String(id) + ", \"email\": \"" + email + "\"}");
    };
    AccountIdentity::note("a-token", profileOf(11, "a@example.org"));
    AccountIdentity::note(setuptest::signedInToken, profileOf(22, "b@example.org"));
    server.on("GET", listPath, HttpReply::json(200, "[]"));
    UnsentSaves::Save save;
    save.what = "quit_finishing_test_progress";
    save.key = "hearing-test:12";
    save.steps.push_back({"PUT", "api/v1/hearing-test/test/12/", "{\"current_step\": 403}", 1000});
    ASSERT_TRUE(UnsentSaves::keep(save, "a-token").name.isNotEmpty());

    // B signed in: A's kept save is not B's test.
    TempSession::setToken(setuptest::signedInToken);
    editor->handleRefresh();
    ASSERT_TRUE(pumpUntil([&] { return !editor->listRefreshInProgress && !server.requestsTo("GET", listPath).empty(); },
                          10000));
    pumpFor(100);
    EXPECT_TRUE(list().getCards().empty()) << names(list()).joinIntoString(", ");

    // Nobody signed in (A's session expired): it is shown, waiting to be sent.
    signOut();
    ASSERT_TRUE(pumpUntil([&] { return list().getCards().size() == 1 && !editor->listRefreshInProgress; }, 10000));
    EXPECT_EQ(list().getCards()[0]->getProps().id, 12);
}

// An account signed in whose profile the service has not answered yet is nobody known: no kept
// save is shown as its own until the service names it, and then its own are.
TEST_F(TestLists, AKeptSaveWaitsUnshownUntilTheServiceNamesTheSignedInAccount)
{
    const auto profileOf = [](int id, const char* email) {
        return juce::JSON::parse("{\"id\": " + juce::String(id) + ", \"email\": \"" + email + "\"}");
    };
    AccountIdentity::note("a-token", profileOf(11, "a@example.org"));
    AccountIdentity::note("b-earlier-token", profileOf(22, "b@example.org"));
    server.on("GET", listPath, HttpReply::json(200, "[]"));
    const auto keepFor = [](int testId, const juce::String& token) {
        UnsentSaves::Save save;
        save.what = "quit_finishing_test_progress";
        save.key = "hearing-test:" + juce::String(testId);
        save.steps.push_back(
            {"PUT", "api/v1/hearing-test/test/" + juce::String(testId) + "/", "{\"current_step\": 403}", 1000});
        ASSERT_TRUE(UnsentSaves::keep(save, token).name.isNotEmpty());
    };
    keepFor(12, "a-token");
    keepFor(13, "b-earlier-token");

    // B signs in again; the list answers before the profile does.
    TempSession::setToken("b-token");
    editor->handleRefresh();
    ASSERT_TRUE(pumpUntil([&] { return !editor->listRefreshInProgress && !server.requestsTo("GET", listPath).empty(); },
                          10000));
    pumpFor(100);
    EXPECT_TRUE(list().getCards().empty()) << names(list()).joinIntoString(", ");

    // The service names B: B's own save is shown, A's never.
    AccountIdentity::note("b-token", profileOf(22, "b@example.org"));
    ASSERT_TRUE(pumpUntil([&] { return list().getCards().size() == 1 && !editor->listRefreshInProgress; }, 10000))
        << names(list()).joinIntoString(", ");
    pumpFor(100);
    ASSERT_EQ(list().getCards().size(), 1u);
    EXPECT_EQ(list().getCards()[0]->getProps().id, 13);
}

TEST_F(TestLists, AKeptSaveThatIsSentMeanwhileNoLongerSaysItWaits)
{
    server.on("GET", listPath,
              HttpReply::json(200, R"([{"id": 12, "name": "Morning", "created_at": "2025-04-01T00:00:00Z"}])"));
    server.on("PUT", "/api/v1/hearing-test/test/12/", HttpReply::json(200, "{}"));
    UnsentSaves::Save save;
    save.what = "quit_finishing_test_progress";
    save.key = "hearing-test:12";
    save.steps.push_back({"PUT", "api/v1/hearing-test/test/12/", "{\"current_step\": 403}", 1000});
    const auto name = UnsentSaves::keep(save, setuptest::signedInToken).name;
    ASSERT_TRUE(name.isNotEmpty());
    const auto say = [](const char* key) { return LocaleManager::getInstance().getString(key); };
    const auto inProgress = say("report_card_status_in_progress");
    const auto statusShown = [&] {
        return list().getCards().size() == 1 ? list().getCards()[0]->statusLabel.getText() : juce::String();
    };
    editor->handleRefresh();
    ASSERT_TRUE(pumpUntil(
        [&] { return statusShown() == say("report_card_status_waiting_to_be_sent").replace("{status}", inProgress); },
        10000));

    // Sent by the program's own sending of kept saves (a thread that tells nobody).
    std::thread sending([&] { UnsentSaves::send(save, name, setuptest::signedInToken); });
    sending.join();
    ASSERT_TRUE(UnsentSaves::keptNames().isEmpty());
    EXPECT_TRUE(pumpUntil([&] { return statusShown() == inProgress; }, 10000)) << statusShown();
}
} // namespace
