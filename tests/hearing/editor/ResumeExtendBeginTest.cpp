// The saved-test card's Resume, Extend and Begin Test through the editor and the test's session:
// which tests go to the web service, the order of what the card hears, the latest preparation as the
// only one that reports, preparations that outlive their entry or the editor, and what Begin does to
// the test state and to a preparation still running.

#include "common/LocaleManager.h"
#include "hearing/testscreen/HearingTestFlowView.h"
#include "hearing/editor/TessalyEditor.h"
#include "hearing/home/HearingTestsPanel.h"
#include "hearing/home/HomeScrollView.h"
#include "hearing/home/ReportItemCard.h"
#include "hearing/home/ResultsPanel.h"
#include "hearing/resultsview/ResultsView.h"
#include "ui/dialogs/CustomNoticeDialog.h"
#include "services/hearing/engine/HearingTestSession.h"
#include "services/hearing/engine/ResumeSetupCore.h"
#include "services/hearing/engine/TestClaims.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "common/DetachedThread.h"
#include "common/PathConstants.h"

#include <algorithm>
#include <optional>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include "net/AccountIdentity.h"
#include "net/AppState.h"
#include "net/TempSession.h"
#include "net/TaskManager.h"
#include "tests/hearing/HearingTestFiles.h"
#include "tests/hearing/engine/EngineFixture.h"
#include "tests/hearing/engine/ServerResumeAnswers.h"

namespace
{
using namespace enginetest;
using namespace enginetest::resume55;
const std::string reopenPath = "/api/v1/hearing-test/test/55/reopen/";

/** What a card hears, in order: "status:<text>", "reopened", "ready", "error:<text>". */
struct CardLog
{
    juce::StringArray events;

    std::function<void(const juce::String&)> status()
    {
        return [this](const juce::String& t) { events.add("status:" + t); };
    }
    std::function<void()> reopened()
    {
        return [this] { events.add("reopened"); };
    }
    std::function<void()> ready()
    {
        return [this] { events.add("ready"); };
    }
    std::function<void(const juce::String&)> error()
    {
        return [this](const juce::String& t) { events.add("error:" + t); };
    }
    bool has(const juce::String& event) const { return events.contains(event); }
};

class SavedTestActions : public EngineFixture
{
public:
    SavedTestActions()
    {
        LocaleManager::getInstance().loadLocale("en");
        answerPreparation(0);
        server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
        window.setSize(960, 840);
        editor = std::make_unique<TessalyEditor>(*processor, nullptr);
        window.addAndMakeVisible(*editor);
        editor->setBounds(window.getLocalBounds());
    }

    ~SavedTestActions() override
    {
        editor.reset();
        for (auto& core : cores)
            pumpUntil([&core] { return core.expired(); }, 20000);
    }

    void answerPreparation(int delayMs)
    {
        server.on("GET", calibrationPath, HttpReply::json(200, R"({"apo_device": false})").withDelay(delayMs));
        server.on("GET", recordPath,
                  HttpReply::json(
                      200, R"({"device_os_id": 2, "headphone": {"manufacturer": "Sennheiser", "model": "HD 600"}})")
                      .withDelay(delayMs));
        server.on("GET", preparationPath, HttpReply::json(200, preparation).withDelay(delayMs));
    }

    HearingTestSession& session() { return *processor->getTestSession(); }

    /** The account's list holds test 55, concluded, and the window stands on its results. */
    void standOnResultsOf55()
    {
        server.on("GET", "/api/v1/hearing-test/test/",
                  HttpReply::json(200, R"([{"id": 55, "name": "Mine", "created_at": "2026-03-05T10:20:30Z",
                                           "is_completed": true, "current_step": 1406}])"));
        editor->fetchUserTestsAsync(false, HomeScrollView::Cards::anew);
        ASSERT_TRUE(pumpUntil([&] { return !editor->listRefreshInProgress; }, 10000));
        editor->handleNavigationToResultsWithTestId("55");
        ASSERT_TRUE(editor->flowPanelShown);
    }

    /** The card of the test in the home's list, its Results pressed: the home's results section
        shows that test. */
    void openResultsFromCard(int id)
    {
        ReportItemCard* card = nullptr;
        for (const auto& c : editor->hearingTestsPanel->scrollView->getCards())
            if (c->getProps().id == id && c->resultsButton->isVisible())
                card = c.get();
        ASSERT_NE(card, nullptr);
        card->resultsButton->triggerClick();
        ASSERT_TRUE(pumpUntil([&] { return editor->resultsPanel->testId == juce::String(id); }, 5000));
    }

    /** Keeps an eye on the preparation now reporting for the id (to wait for its end). */
    std::weak_ptr<ResumeSetupCore> watch(int id)
    {
        std::weak_ptr<ResumeSetupCore> core = session().serviceResumeOf(id);
        cores.push_back(core);
        return core;
    }

    juce::Component window;
    std::unique_ptr<TessalyEditor> editor;
    std::vector<std::weak_ptr<ResumeSetupCore>> cores;
};

TEST_F(SavedTestActions, ExtendReopensThenPreparesAndTheCardHearsEachStageInOrder)
{
    server.on("POST", reopenPath, HttpReply::json(200, "{}"));
    CardLog card;
    editor->extendSavedTest(55, 1408, card.status(), card.reopened(), card.ready(), card.error());
    ASSERT_EQ(card.events, juce::StringArray("status:Reopening test...")) << "said at once";
    ASSERT_TRUE(pumpUntil([&] { return card.has("ready"); }, 20000)) << card.events.joinIntoString(" | ");
    EXPECT_EQ(card.events[1], "reopened");
    EXPECT_EQ(card.events.indexOf("ready"), card.events.size() - 1);
    EXPECT_GT(card.events.size(), 3) << "the preparation's own texts come between";
    EXPECT_EQ(server.requestsTo("POST", reopenPath).size(), 1u);
}

TEST_F(SavedTestActions, ExtendFailuresReachOnlyTheErrorCallback)
{
    hearingtest::writeLocalTestAs("mine", object({{"id", 56}}));
    struct Case
    {
        const char* what;
        int testId;
        bool offline;
        int reopenStatus;
        const char* error;
        bool reopenAsked;
    };
    const Case cases[] = {
        {"a local test", 56, false, 200, "error:Offline tests cannot be extended yet.", false},
        {"offline", 55, true, 200, "error:Offline tests cannot be extended yet.", false},
        {"refused by the service", 55, false, 409, "error:Already open", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        AppState::getInstance().setOffline(c.offline);
        server.clearRequests();
        server.on("POST", reopenPath, HttpReply::json(c.reopenStatus, R"({"detail": "Already open"})"));
        CardLog card;
        editor->extendSavedTest(c.testId, 1408, card.status(), card.reopened(), card.ready(), card.error());
        ASSERT_TRUE(pumpUntil([&] { return card.events.size() > (c.reopenAsked ? 1 : 0); }, 10000));
        pumpFor(50);
        juce::StringArray expected;
        if (c.reopenAsked)
            expected.add("status:Reopening test...");
        expected.add(c.error);
        EXPECT_EQ(card.events.joinIntoString(" | "), expected.joinIntoString(" | "));
        EXPECT_EQ(server.requestsTo("POST", reopenPath).size(), c.reopenAsked ? 1u : 0u);
        EXPECT_EQ(session().serviceResumeOf(c.testId), nullptr);
    }
}

TEST_F(SavedTestActions, ATestKeptHereThatWasDeletedElsewhereIsSaidToBeGone)
{
    // Listed here, then deleted in another window before this list followed: its Resume says so,
    // signed in, signed out and offline alike, and asks the service nothing of it.
    for (const bool offline : {false, true})
        for (const bool signedIn : {true, false})
        {
            SCOPED_TRACE(juce::String(offline ? "offline" : "online") + (signedIn ? ", signed in" : ", signed out"));
            AppState::getInstance().setOffline(offline);
            if (signedIn)
                TempSession::setToken(setuptest::signedInToken);
            else
                signOut();
            hearingtest::writeLocalTestAs("kept here", object({{"id", 26001234}, {"current_step", 903}}));
            editor->fetchOfflineUserTests();
            ASSERT_TRUE(TessalyLocalTestFile::findById(26001234).deleteFile());
            server.clearRequests();
            CardLog card;
            editor->resumeSavedTest(26001234, 903, card.status(), card.ready());
            pumpFor(100);
            EXPECT_EQ(card.events.joinIntoString(" | "),
                      "status:Not resumed: this test has been deleted, in another window or on another device");
            for (const auto& request : server.requests())
                EXPECT_EQ(request.path.find("26001234"), std::string::npos) << request.path;
        }
}

TEST_F(SavedTestActions, OnlyTheLatestPreparationOfATestReportsAndReplacedOnesRunOut)
{
    answerPreparation(150);
    CardLog first, second;
    editor->resumeSavedTest(55, 1408, first.status(), first.ready());
    const auto replaced = watch(55);
    editor->resumeSavedTest(55, 1408, second.status(), second.ready());
    const auto latest = watch(55);
    EXPECT_NE(replaced.lock(), latest.lock());
    EXPECT_EQ(session().serviceResumeOf(55), latest.lock());
    EXPECT_TRUE(server.requestsTo("POST", reopenPath).empty()) << "resume never reopens";

    ASSERT_TRUE(pumpUntil([&] { return second.has("ready"); }, 20000)) << second.events.joinIntoString(" | ");
    ASSERT_TRUE(pumpUntil([&] { return replaced.expired(); }, 20000)) << "the replaced one ends by itself";
    EXPECT_TRUE(first.events.isEmpty()) << first.events.joinIntoString(" | ");
}

TEST_F(SavedTestActions, APreparationClearedOrOrphanedWhileItsThreadRunsEndsSafely)
{
    answerPreparation(200);
    CardLog card;
    editor->resumeSavedTest(55, 1408, card.status(), card.ready());
    const auto cleared = watch(55);
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    editor->completeReturnToHome(); // silences every preparation
    EXPECT_EQ(session().serviceResumeOf(55), nullptr);

    editor->resumeSavedTest(55, 1408, card.status(), card.ready());
    const auto orphaned = watch(55);
    editor.reset(); // the editor goes while the second one waits on the service
    ASSERT_TRUE(pumpUntil([&] { return cleared.expired() && orphaned.expired(); }, 20000));
    EXPECT_FALSE(card.has("ready"));
}

TEST_F(SavedTestActions, BeginDropsAPreservedSelectionOnlyWhenOneWasKeptAndSilencesThePreparation)
{
    struct Case
    {
        const char* what;
        bool preserved;
    };
    answerPreparation(300);
    for (const auto& c : {Case{"with preserveFSI", true}, Case{"without it", false}})
    {
        SCOPED_TRACE(c.what);
        editor->completeReturnToHome();
        std::vector<std::pair<const char*, juce::var>> properties{{"toneTypeOverride", 1}, {"calibrationOverride", 1}};
        if (c.preserved)
            properties.push_back({"preserveFSI", 14});
        setProperties(properties);
        CardLog card;
        editor->resumeSavedTest(55, 1408, card.status(), card.ready()); // still waiting on the service
        const auto running = watch(55);
        ASSERT_NE(running.lock(), nullptr);
        EXPECT_FALSE(flag(Ids::isTestActive));

        editor->beginPreparedTest(55);
        EXPECT_EQ(session().serviceResumeOf(55), nullptr);
        EXPECT_TRUE(flag(Ids::isTestActive));
        for (const char* name : {"preserveFSI", "toneTypeOverride", "calibrationOverride"})
            EXPECT_EQ(tree().state.hasProperty(name), !c.preserved && juce::String(name) != "preserveFSI") << name;
        EXPECT_EQ(editor->viewState, 3);
        EXPECT_NE(editor->activeTestView, nullptr);

        // The preparation runs to its end and tells the card nothing more.
        const auto heard = card.events.size();
        ASSERT_TRUE(pumpUntil([&running] { return running.expired(); }, 20000));
        EXPECT_EQ(card.events.size(), heard) << card.events.joinIntoString(" | ");
    }

    // A test without a preparation (a local one) still starts.
    editor->completeReturnToHome();
    editor->beginPreparedTest(77);
    EXPECT_TRUE(flag(Ids::isTestActive));
    EXPECT_EQ(editor->viewState, 3);
}
} // namespace

TEST_F(SavedTestActions, ATestAnotherWindowTakesIsNeitherResumedNorExtendedHereAndItsCardSaysSo)
{
    // Another window (a second instance, the plug-in in a host) took test 55 and holds it.
    auto elsewhere = TestClaims::Claim::take(TestClaims::keyOf(55, false));
    ASSERT_NE(elsewhere, nullptr);
    const auto openElsewhere = LocaleManager::getInstance().getString("report_card_open_elsewhere");
    CardLog resumed, extended;
    editor->resumeSavedTest(55, 1408, resumed.status(), resumed.ready());
    editor->extendSavedTest(55, 1408, extended.status(), extended.reopened(), extended.ready(), extended.error());
    pumpFor(100);
    EXPECT_EQ(resumed.events, juce::StringArray("status:" + openElsewhere));
    EXPECT_EQ(extended.events, juce::StringArray("status:" + openElsewhere));
    EXPECT_EQ(session().serviceResumeOf(55), nullptr);
    EXPECT_TRUE(server.requests().empty() || server.requestsTo("GET", calibrationPath).empty())
        << "nothing of it is prepared here";

    // Its card in this window's list says so; once the other window lets it go, it is taken here.
    server.on("GET", "/api/v1/hearing-test/test/",
              HttpReply::json(200, R"([{"id": 55, "name": "Mine", "created_at": "2026-03-05T10:20:30Z",
                                        "is_completed": false, "current_step": 1408}])"));
    const auto listed = [&](bool elsewhereNow) {
        editor->fetchUserTestsAsync();
        return pumpUntil(
            [&] {
                return !editor->listRefreshInProgress && editor->savedTestItems.size() == 1
                       && editor->savedTestItems.front().openElsewhere == elsewhereNow;
            },
            10000);
    };
    EXPECT_TRUE(listed(true));
    elsewhere.reset();
    EXPECT_TRUE(listed(false));
    CardLog again;
    editor->resumeSavedTest(55, 1408, again.status(), again.ready());
    ASSERT_TRUE(pumpUntil([&] { return again.has("ready"); }, 20000)) << again.events.joinIntoString(" | ");
    ASSERT_NE(session().takenTest(), nullptr);
    EXPECT_EQ(session().takenTest()->key(), "hearing-test:55");
    EXPECT_EQ(TestClaims::Claim::take(TestClaims::keyOf(55, false)), nullptr) << "this window holds it now";
    editor->completeReturnToHome();
    EXPECT_EQ(session().takenTest(), nullptr) << "home lets it go";
}

namespace
{
/** The problems a session tells, in order. */
struct Problems : HearingTestSession::Listener
{
    std::vector<HearingTestSession::Problem> told;
    void sessionChanged(const HearingTestSession::Change& change) override
    {
        if (change.notice == HearingTestSession::Notice::problem)
            told.push_back(change.problem);
    }
    int count(HearingTestSession::Problem problem) const
    {
        return static_cast<int>(std::count(told.begin(), told.end(), problem));
    }
};
} // namespace

TEST_F(SavedTestActions, ATestDeletedElsewhereWhileItRunsIsToldOnceAndItsAnswersGoToANewTestOrEndWithIt)
{
    using Problem = HearingTestSession::Problem;
    struct Case
    {
        const char* what;
        bool keep;
    };
    for (const auto& c : {Case{"kept as a new test", true}, Case{"ended", false}})
    {
        SCOPED_TRACE(c.what);
        TestClaims::forgetGoneInProcess();
        editor->completeReturnToHome();
        server.clearRequests();
        server.on("POST", "/api/v1/hearing-test/test/", HttpReply::json(201, R"({"id": 77})"));
        server.on("PUT", "/api/v1/hearing-test/test/77/", HttpReply::json(200, "{}"));
        server.on("POST", "/api/v1/hearing-test/data/hearing-test-data/77/", HttpReply::json(201, "{}"));
        setProperties(
            {{"currentTestId", 55},
             {"user_heard_data", juce::Array<juce::var>{object(
                                     {{"frequency", 1000}, {"heard_db", 31.5}, {"gain", 0.25}, {"ear", "right"}})}}});
        Problems problems;
        session().addListener(&problems);
        ASSERT_TRUE(session().takeTest(55, false));
        session().start(); // it runs, with no screen of its own
        ASSERT_TRUE(session().state().active);

        // Another window deletes it: the mark beside this window's claim, then the home's change.
        auto* otherWindowsMark = session().takenTest();
        ASSERT_NE(otherWindowsMark, nullptr);
        TestClaims::markGone("hearing-test:55");
        TestClaims::forgetGoneInProcess(); // known here only through the mark
        session().lookForDeletedTest();
        session().lookForDeletedTest();
        EXPECT_EQ(problems.count(Problem::testDeleted), 1) << "told once";
        session().start();
        EXPECT_EQ(problems.count(Problem::testDeleted), 1) << "it does not go on, and is not told again";
        EXPECT_FALSE(session().state().looping);

        if (c.keep)
        {
            std::optional<bool> kept;
            session().keepAsNewTest([&](bool ok, const juce::String&) { kept = ok; });
            ASSERT_TRUE(pumpUntil([&] { return kept.has_value(); }, 20000));
            EXPECT_TRUE(*kept);
            ASSERT_NE(session().takenTest(), nullptr);
            EXPECT_EQ(session().takenTest()->key(), "hearing-test:77");
            EXPECT_FALSE(session().takenTestGone());
            const auto answers = server.requestsTo("POST", "/api/v1/hearing-test/data/hearing-test-data/77/");
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_NE(answers[0].body.find("31.5"), std::string::npos) << "the answers given here went with it";
            EXPECT_EQ(server.requestsTo("PUT", "/api/v1/hearing-test/test/77/").size(), 1u);
        }
        else
        {
            session().endDeletedTest();
            EXPECT_EQ(session().takenTest(), nullptr);
            EXPECT_TRUE(DetachedThread::waitUntilIdle(10000));
        }
        EXPECT_TRUE(server.requestsTo("PUT", recordPath).empty()) << "nothing was sent for the deleted test";
        EXPECT_EQ(
            PathConstants::getUnsentSavesDirectory().findChildFiles(juce::File::findFiles, false, "save-*.json").size(),
            0);
        session().removeListener(&problems);
    }
    editor->completeReturnToHome();
    EXPECT_EQ(TestClaims::folder().findChildFiles(juce::File::findFiles, false, "*").size(), 0)
        << "no claim or mark left behind";
}

// A keep of a test kept on this computer that cannot write its file says why and what mends it,
// in the box's own words, not with a bare path.
TEST_F(SavedTestActions, AKeepAsANewTestThatCannotWriteItsFileSaysWhyAndWhatMendsIt)
{
    const auto tests = TessalyLocalTestFile::folder();
    startLocalTest(26001234, {Calibration{}});
    const auto keep = [&] {
        std::optional<std::pair<bool, juce::String>> answer;
        session().keepAsNewTest([&](bool kept, const juce::String& why) { answer = std::make_pair(kept, why); });
        EXPECT_TRUE(pumpUntil([&] { return answer.has_value(); }, 20000));
        return answer.value_or(std::make_pair(true, juce::String()));
    };

    // A regular file where the folder of tests stands refuses root too.
    const auto aside = tests.getSiblingFile("tests-aside");
    ASSERT_TRUE(tests.moveFileTo(aside));
    ASSERT_TRUE(tests.replaceWithText("not a folder"));
    const auto [keptInFile, whyFile] = keep();
    EXPECT_FALSE(keptInFile);
    EXPECT_TRUE(
        whyFile.startsWith("The answers could not be kept as a new test, because this file could not be written:\n"))
        << whyFile;
    EXPECT_TRUE(whyFile.contains(tests.getFullPathName() + "/")) << "the file it was to be, whole";
    EXPECT_TRUE(whyFile.endsWith("They are still here.")) << whyFile;
    ASSERT_TRUE(tests.deleteFile());
    ASSERT_TRUE(aside.moveFileTo(tests));

    // A folder that takes no writes (only where permissions hold: not for root) is named with the
    // command that mends it.
    if (::geteuid() != 0)
    {
        ASSERT_TRUE(tests.setReadOnly(true));
        const auto [keptInFolder, whyFolder] = keep();
        tests.setReadOnly(false);
        EXPECT_FALSE(keptInFolder);
        EXPECT_TRUE(
            whyFolder.contains("because nothing can be saved in this folder:\n" + tests.getFullPathName() + "\n"))
            << whyFolder;
        EXPECT_TRUE(whyFolder.contains("chmod")) << whyFolder;
    }
    // A full disk under the folder (a small file system of its own, filled; mounting one needs root):
    // the full disk is named as the cause.
    if (::geteuid() == 0)
    {
        const auto moved = tests.getSiblingFile("tests-moved");
        ASSERT_TRUE(tests.moveFileTo(moved));
        ASSERT_TRUE(tests.createDirectory());
        if (::mount("tmpfs", tests.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=64k") == 0)
        {
            {
                // What a full disk leaves: nothing more fits in it (64 KiB, written in blocks
                // until one is refused; the loop is bounded).
                const auto filler = tests.getChildFile("filler");
                juce::MemoryBlock block(4096, true);
                for (int written = 0; written < 32 && filler.appendData(block.getData(), block.getSize()); ++written)
                {
                }
            }
            const auto [keptOnFullDisk, whyFull] = keep();
            ::umount(tests.getFullPathName().toRawUTF8());
            EXPECT_FALSE(keptOnFullDisk);
            EXPECT_TRUE(whyFull.startsWith(
                "The answers could not be kept as a new test, because the disk that holds this file is full:\n"))
                << whyFull;
        }
        // A file system mounted read-only there: no chmod could mend it, and none is given.
        if (::mount("tmpfs", tests.getFullPathName().toRawUTF8(), "tmpfs", MS_RDONLY, "size=64k") == 0)
        {
            const auto [keptReadOnly, whyReadOnly] = keep();
            ::umount(tests.getFullPathName().toRawUTF8());
            EXPECT_FALSE(keptReadOnly);
            EXPECT_TRUE(
                whyReadOnly.startsWith("The answers could not be kept as a new test, because the disk that holds "
                                       "this folder can only be read:\n"
                                       + tests.getFullPathName() + "\n"))
                << whyReadOnly;
            EXPECT_FALSE(whyReadOnly.contains("chmod")) << whyReadOnly;
        }
        ASSERT_TRUE(tests.deleteRecursively());
        ASSERT_TRUE(moved.moveFileTo(tests));
    }
    if (::geteuid() != 0)
    {
        // The folder of tests a link to a folder elsewhere that takes no writes (only where
        // permissions hold): the box names that folder, not the link, and its command, run as
        // written, mends it.
        const auto elsewhere =
            juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("moved-tests", "");
        ASSERT_TRUE(elsewhere.createDirectory());
        const auto linkAside = tests.getSiblingFile("tests-before-link");
        ASSERT_TRUE(tests.moveFileTo(linkAside));
        ASSERT_EQ(::symlink(elsewhere.getFullPathName().toRawUTF8(), tests.getFullPathName().toRawUTF8()), 0);
        ASSERT_EQ(::chmod(elsewhere.getFullPathName().toRawUTF8(), 0555), 0);
        const auto [keptThroughLink, whyLink] = keep();
        EXPECT_FALSE(keptThroughLink);
        EXPECT_TRUE(whyLink.contains(":\n" + elsewhere.getFullPathName() + "\n")) << whyLink;
        EXPECT_FALSE(whyLink.contains(tests.getFullPathName() + "\n")) << "not the link";
        const auto command = whyLink.fromFirstOccurrenceOf("keep them again:\n", false, false).trim();
        EXPECT_TRUE(command.contains(elsewhere.getFullPathName())) << command;
        juce::ChildProcess shell;
        ASSERT_TRUE(shell.start(juce::StringArray{"bash", "-c", command}));
        shell.waitForProcessToFinish(10000);
        EXPECT_EQ(shell.getExitCode(), 0u);
        EXPECT_TRUE(keep().first) << "kept where the link leads, once mended";
        EXPECT_EQ(elsewhere.getNumberOfChildFiles(juce::File::findFiles, "*.json"), 1);
        ASSERT_TRUE(tests.deleteFile());
        ASSERT_TRUE(linkAside.moveFileTo(tests));
        ::chmod(elsewhere.getFullPathName().toRawUTF8(), 0755);
        elsewhere.deleteRecursively();
    }
    // Once it can be written, the same keep makes the new test.
    EXPECT_TRUE(keep().first);
}

TEST_F(SavedTestActions, ResultsOfATestDeletedElsewhereAreToldOnceTheListOfThatChangeNoLongerHoldsIt)
{
    // The window stands on the results of a test while another window deletes it: results it
    // concluded itself, or those its card's Results opened in the home's results section. A whole
    // list of a change made elsewhere that no longer holds it tells so, once, and its OK leaves them
    // (the section's, any whole list of its account); a list that failed or one that still holds
    // it says nothing.
    const auto listWith = [&](bool held) {
        server.on("GET", "/api/v1/hearing-test/test/",
                  HttpReply::json(200, held ? R"([{"id": 55, "name": "Mine", "created_at": "2026-03-05T10:20:30Z",
                                                   "is_completed": true, "current_step": 1406}])"
                                            : "[]"));
    };
    const auto list = [&](HomeScrollView::Cards cards) {
        editor->fetchUserTestsAsync(true, cards);
        return pumpUntil([&] { return !editor->listRefreshInProgress; }, 10000);
    };
    auto& panel = *editor->resultsPanel;
    struct Place
    {
        const char* what;
        std::function<void()> standOn;
        std::function<bool()> onThem;
        /** By a list made anew (a refresh's, a sign-in's) of the same account, not only a change's. */
        bool toldByAnyList;
    };
    const Place places[] = {
        {"concluded here", [&] { editor->handleNavigationToResultsWithTestId("55"); },
         [&] { return editor->flowPanelShown; }, false},
        {"opened by its card",
         [&] {
             ASSERT_NO_FATAL_FAILURE(openResultsFromCard(55));
             ASSERT_TRUE(panel.exportButton->isVisible());
         },
         [&] { return panel.testId == "55" && panel.resultsView->isVisible() && panel.exportButton->isVisible(); },
         true},
    };
    for (const auto& place : places)
    {
        SCOPED_TRACE(place.what);
        listWith(true);
        ASSERT_TRUE(list(HomeScrollView::Cards::anew));
        ASSERT_NO_FATAL_FAILURE(place.standOn());
        ASSERT_TRUE(place.onThem());
        struct Case
        {
            const char* what;
            std::function<void()> answer;
            HomeScrollView::Cards cards;
        };
        const Case quiet[] = {
            {"still listed", [&] { listWith(true); }, HomeScrollView::Cards::keepUnchanged},
            {"still listed, a list made anew", [&] { listWith(true); }, HomeScrollView::Cards::anew},
            {"the list failed", [&] { server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(503, "{}")); },
             HomeScrollView::Cards::keepUnchanged},
            // A local test file that cannot be read now has no id to say it is not this test's.
            {"beside a damaged test file",
             [&] {
                 listWith(false);
                 auto folder = TessalyLocalTestFile::folder();
                 ASSERT_TRUE(folder.createDirectory());
                 ASSERT_TRUE(folder.getChildFile("Mine.json").replaceWithText("{\"id\": 55, \"na"));
             },
             HomeScrollView::Cards::keepUnchanged},
        };
        for (const auto& c : quiet)
        {
            SCOPED_TRACE(c.what);
            c.answer();
            ASSERT_TRUE(list(c.cards));
            pumpFor(50);
            EXPECT_EQ(editor->resultsGoneNotice, nullptr);
            EXPECT_TRUE(place.onThem());
        }
        ASSERT_TRUE(TessalyLocalTestFile::folder().getChildFile("Mine.json").deleteFile());
        listWith(true);
        ASSERT_TRUE(list(HomeScrollView::Cards::anew));
        // A list made anew (a refresh's, say) that no longer holds it: the concluded results wait
        // for the list of a change; the section, whose test came from a list, is told by it.
        listWith(false);
        ASSERT_TRUE(list(HomeScrollView::Cards::anew));
        pumpFor(50);
        EXPECT_EQ(editor->resultsGoneNotice != nullptr, place.toldByAnyList);
        if (auto* told = dynamic_cast<CustomNoticeDialog*>(editor->resultsGoneNotice.get()))
        {
            told->getOkButton().triggerClick();
            ASSERT_TRUE(pumpUntil([&] { return editor->resultsGoneNotice == nullptr && !place.onThem(); }, 5000));
            listWith(true);
            ASSERT_TRUE(list(HomeScrollView::Cards::anew));
            ASSERT_NO_FATAL_FAILURE(place.standOn());
        }
        ASSERT_TRUE(place.onThem());
        // A drawer of the application open over the editor (the account's): the box stands above
        // it, its OK where a click reaches it.
        juce::Component drawer;
        window.addAndMakeVisible(drawer);
        drawer.setBounds(window.getLocalBounds());
        listWith(false);
        ASSERT_TRUE(list(HomeScrollView::Cards::keepUnchanged));
        auto* notice = dynamic_cast<CustomNoticeDialog*>(editor->resultsGoneNotice.get());
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->getTitleText(), "This test was deleted");
        EXPECT_EQ(notice->getMessageText(), LocaleManager::getInstance().getString("results_test_deleted_message"));
        const juce::Component* standing = notice;
        while (standing != nullptr && standing->getParentComponent() != &window)
            standing = standing->getParentComponent();
        ASSERT_NE(standing, nullptr);
        EXPECT_GT(window.getIndexOfChildComponent(standing), window.getIndexOfChildComponent(&drawer))
            << "the box under the drawer";
        window.removeChildComponent(&drawer);
        ASSERT_TRUE(list(HomeScrollView::Cards::keepUnchanged));
        EXPECT_EQ(editor->resultsGoneNotice.get(), notice) << "told once";
        notice->getOkButton().triggerClick();
        EXPECT_TRUE(pumpUntil([&] { return editor->resultsGoneNotice == nullptr && !place.onThem(); }, 5000))
            << "its OK leaves them";
        EXPECT_FALSE(editor->flowPanelShown) << "for the home";
        // Nothing is left that would export or personalise the gone test.
        EXPECT_TRUE(panel.testId.isEmpty());
        EXPECT_FALSE(panel.exportButton->isVisible());
        EXPECT_FALSE(panel.personalizeButton->isVisible());
        ASSERT_TRUE(list(HomeScrollView::Cards::keepUnchanged));
        pumpFor(50);
        EXPECT_EQ(editor->resultsGoneNotice, nullptr) << "told once, not again after its OK";
    }

    // The demonstration's results are of no test on any list: a change elsewhere tells nothing.
    editor->applyDemoRoute("results");
    const auto* demo = dynamic_cast<ResultsView*>(editor->flowPanel->content.get());
    ASSERT_TRUE(editor->flowPanelShown && demo != nullptr);
    ASSERT_TRUE(pumpUntil([&] { return demo->testId == ResultsView::demoTestId; }, 5000));
    ASSERT_TRUE(list(HomeScrollView::Cards::keepUnchanged));
    pumpFor(50);
    EXPECT_EQ(editor->resultsGoneNotice, nullptr) << "told over the demonstration";
}

TEST_F(SavedTestActions, TheHomesResultsOfATestDeletedHereWhileAwayOrSignedOutAreNeverToldFalsely)
{
    // The home's results section on a test this window deletes: its delete says so, the section
    // goes, and no later list tells it "deleted in another window". On a test deleted elsewhere
    // while the listener is in the flow (a setup) or on another page of the editor's host: nothing
    // is said over that view, and home again the section is empty, as the list is without the
    // test. Nobody signed in, the tests kept here say nothing of an account's, only of their own;
    // nor does another account's list.
    auto& panel = *editor->resultsPanel;
    const auto listWith = [&](bool held) {
        server.on("GET", "/api/v1/hearing-test/test/",
                  HttpReply::json(200, held ? R"([{"id": 55, "name": "Mine", "created_at": "2026-03-05T10:20:30Z",
                                                   "is_completed": true, "current_step": 1406}])"
                                            : "[]"));
        editor->fetchUserTestsAsync(false, HomeScrollView::Cards::anew);
        return pumpUntil([&] { return !editor->listRefreshInProgress; }, 10000);
    };
    const auto listOfAChange = [&] {
        editor->fetchUserTestsAsync(true, HomeScrollView::Cards::keepUnchanged);
        return pumpUntil([&] { return !editor->listRefreshInProgress; }, 10000);
    };
    server.on("DELETE", "/api/v1/hearing-test/test/55/", HttpReply::text(204, ""));
    ASSERT_TRUE(listWith(true));
    ASSERT_NO_FATAL_FAILURE(openResultsFromCard(55));
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
    editor->handleDeleteTest(55, "Mine [id=srv-55].csv");
    ASSERT_TRUE(pumpUntil([&] { return editor->errorDialog != nullptr; }, 10000)) << "its own notice";
    ASSERT_TRUE(pumpUntil([&] { return !editor->listRefreshInProgress; }, 10000));
    EXPECT_TRUE(panel.testId.isEmpty());
    EXPECT_FALSE(panel.exportButton->isVisible());
    ASSERT_TRUE(listOfAChange());
    pumpFor(50);
    EXPECT_EQ(editor->resultsGoneNotice, nullptr) << "deleted here, told as deleted elsewhere";
    editor->errorDialog.reset();

    ASSERT_TRUE(listWith(true));
    ASSERT_NO_FATAL_FAILURE(openResultsFromCard(55));
    editor->handleNavigationToSetup();
    ASSERT_TRUE(pumpUntil([&] { return editor->flowPanelShown; }, 5000));
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
    ASSERT_TRUE(listOfAChange());
    pumpFor(50);
    EXPECT_EQ(editor->resultsGoneNotice, nullptr) << "told over the setup";
    editor->completeReturnToHome();
    ASSERT_TRUE(pumpUntil([&] { return !editor->flowPanelShown; }, 5000));
    EXPECT_TRUE(panel.testId.isEmpty()) << "home again on the gone test's results";
    EXPECT_FALSE(panel.exportButton->isVisible());

    // The editor hidden by its host for another page of its own (the onboarding's demonstration,
    // which Personalize leads to): nothing said where the listener does not see it.
    ASSERT_TRUE(listWith(true));
    ASSERT_NO_FATAL_FAILURE(openResultsFromCard(55));
    editor->setVisible(false);
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
    ASSERT_TRUE(listOfAChange());
    pumpFor(50);
    EXPECT_EQ(editor->resultsGoneNotice, nullptr) << "told over the host's other page";
    EXPECT_TRUE(panel.testId.isEmpty()) << "back on the home on the gone test's results";
    editor->setVisible(true);

    // Another account signed in since: its lists say nothing of the first one's test, and the
    // section, of no test of the listener signed in now, leaves it.
    ASSERT_TRUE(listWith(true));
    ASSERT_NO_FATAL_FAILURE(openResultsFromCard(55));
    TempSession::setToken("token-other");
    ASSERT_TRUE(listWith(false));
    ASSERT_TRUE(listOfAChange());
    pumpFor(50);
    EXPECT_EQ(editor->resultsGoneNotice, nullptr) << "told deleted by another account's list";
    EXPECT_TRUE(panel.testId.isEmpty()) << "another listener's results left on screen";
    TempSession::setToken(setuptest::signedInToken);

    // Signed out, a change elsewhere lists only the tests kept here: that says nothing of the
    // account's test on screen.
    ASSERT_TRUE(listWith(true));
    ASSERT_NO_FATAL_FAILURE(openResultsFromCard(55));
    signOut();
    ASSERT_TRUE(pumpUntil([&] { return !editor->listRefreshInProgress; }, 10000));
    ASSERT_TRUE(listOfAChange());
    pumpFor(50);
    EXPECT_EQ(editor->resultsGoneNotice, nullptr) << "told deleted for a list without the account";
    EXPECT_EQ(panel.testId, "55");

    // Still signed out: a test kept here, deleted by another window, is told.
    const auto here = hearingtest::writeLocalTest(
        7, {{"title", "Here"}, {"is_completed", true}, {"created_at", "2026-03-05T10:20:30Z"}});
    editor->fetchUserTestsAsync(false, HomeScrollView::Cards::anew);
    ASSERT_TRUE(pumpUntil([&] { return !editor->listRefreshInProgress; }, 10000));
    ASSERT_NO_FATAL_FAILURE(openResultsFromCard(7));
    ASSERT_TRUE(here.deleteFile());
    ASSERT_TRUE(listOfAChange());
    EXPECT_NE(editor->resultsGoneNotice, nullptr) << "a test kept here, deleted elsewhere";
}

TEST_F(SavedTestActions, AListOfAChangeElsewhereThatFailedIsAskedAgainLaterUntilItComes)
{
    // The service fails the list of another window's delete for a while (a hiccup, or a gateway
    // that answers its error inside a list): the list is asked again, each time later, and once it
    // comes the results of the deleted test are told.
    const std::string listPath = "/api/v1/hearing-test/test/";
    struct Case
    {
        const char* what;
        HttpReply failing;
    };
    for (const auto& c :
         {Case{"503", HttpReply::json(503, "{}")},
          Case{"an error inside a list", HttpReply::json(200, R"([{"detail": "Service Unavailable"}])")}})
    {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(standOnResultsOf55());

        server.on("GET", listPath, c.failing);
        server.clearRequests();
        editor->fetchUserTestsAsync(true, HomeScrollView::Cards::keepUnchanged);
        const auto hiccupMs = 3500;
        pumpFor(hiccupMs);
        const auto askedInHiccup = server.requestsTo("GET", listPath).size();
        EXPECT_GE(askedInHiccup, 2u) << "asked again while it fails";
        EXPECT_LE(askedInHiccup, 4u) << "each time later, not at once again";
        EXPECT_EQ(editor->resultsGoneNotice, nullptr) << "a list that failed tells nothing";

        server.on("GET", listPath, HttpReply::json(200, "[]"));
        ASSERT_TRUE(pumpUntil([&] { return editor->resultsGoneNotice != nullptr; }, 10000))
            << "the list that came at last tells the delete";

        // Once a list has come, nothing more is asked until something changes.
        server.clearRequests();
        pumpFor(2500);
        EXPECT_TRUE(server.requestsTo("GET", listPath).empty());

        auto* notice = dynamic_cast<CustomNoticeDialog*>(editor->resultsGoneNotice.get());
        ASSERT_NE(notice, nullptr);
        notice->getOkButton().triggerClick();
        ASSERT_TRUE(pumpUntil([&] { return editor->resultsGoneNotice == nullptr && !editor->flowPanelShown; }, 5000));
    }
}

TEST_F(SavedTestActions, AnyListThatDidNotComeIsAskedAgainWhileSomeoneIsSignedIn)
{
    // Not only the list of a change elsewhere: the first list of an editor made anew, and a
    // refresh's, failed while the service is down; each is asked again until it comes. Signed
    // out meanwhile, nothing more is asked.
    const std::string listPath = "/api/v1/hearing-test/test/";
    const auto knownEverywhere = [&] {
        const auto views = editor->listViews();
        return !views.empty() && std::all_of(views.begin(), views.end(), [](const HomeScrollView* v) {
            return v->getKnowledge() == HomeScrollView::Knowledge::known;
        });
    };
    struct Case
    {
        const char* what;
        std::function<void()> ask;
        bool signOut;
    };
    const Case cases[] = {
        {"an editor made anew",
         [&] {
             editor.reset();
             editor = std::make_unique<TessalyEditor>(*processor, nullptr);
             window.addAndMakeVisible(*editor);
             editor->setBounds(window.getLocalBounds());
         },
         false},
        {"a refresh", [&] { editor->handleRefresh(); }, false},
        {"a refresh, signed out meanwhile", [&] { editor->handleRefresh(); }, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempSession::setToken(setuptest::signedInToken);
        ASSERT_TRUE(pumpUntil([&] { return !editor->listRefreshInProgress; }, 10000));
        server.on("GET", listPath, HttpReply::json(503, "{}"));
        server.clearRequests();
        c.ask();
        ASSERT_TRUE(pumpUntil([&] { return !server.requestsTo("GET", listPath).empty(); }, 10000));
        ASSERT_TRUE(pumpUntil([&] { return !editor->listRefreshInProgress; }, 10000));
        EXPECT_FALSE(knownEverywhere()) << "failed, and says so";
        if (c.signOut)
        {
            signOut();
            ASSERT_TRUE(pumpUntil(knownEverywhere, 5000)) << "nobody's tests are unknown";
            server.clearRequests();
            pumpFor(2500);
            EXPECT_TRUE(server.requestsTo("GET", listPath).empty()) << "nothing asked for nobody";
            continue;
        }
        ASSERT_TRUE(pumpUntil([&] { return server.requestsTo("GET", listPath).size() >= 2; }, 5000))
            << "asked again by itself";
        server.on("GET", listPath, HttpReply::json(200, "[]"));
        EXPECT_TRUE(pumpUntil(knownEverywhere, 10000)) << "the list that came is shown";
        server.clearRequests();
        pumpFor(2500);
        EXPECT_TRUE(server.requestsTo("GET", listPath).empty()) << "nothing more once it came";
    }
}

TEST_F(SavedTestActions, ADeleteElsewhereWhoseListFailedIsToldAfterASignOutAndASignInOfTheSameAccount)
{
    // Another window deletes the test of the results on screen while the service fails the list,
    // then signs out and in again: the same account's list, once it comes, tells the delete;
    // another account's list says nothing of a test that is not its own.
    const std::string listPath = "/api/v1/hearing-test/test/";
    const auto profile = [](int id, const char* email) {
        auto* p = new juce::DynamicObject();
        p->setProperty("id", id);
        p->setProperty("email", email);
        return juce::var(p);
    };
    struct Case
    {
        const char* what;
        const char* token;
        juce::var profile;
        bool told;
    };
    const Case cases[] = {
        {"the same account", "token-again", profile(7, "listener@example.org"), true},
        {"another account", "token-other", profile(8, "other@example.org"), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempSession::setToken(setuptest::signedInToken);
        ASSERT_NO_FATAL_FAILURE(standOnResultsOf55());

        server.on("GET", listPath, HttpReply::json(503, "{}"));
        editor->fetchUserTestsAsync(true, HomeScrollView::Cards::keepUnchanged);
        ASSERT_TRUE(pumpUntil([&] { return !editor->listRefreshInProgress; }, 10000));
        signOut();
        pumpFor(200);
        AccountIdentity::note(c.token, c.profile);
        server.clearRequests();
        TempSession::setToken(c.token);
        ASSERT_TRUE(pumpUntil([&] { return !server.requestsTo("GET", listPath).empty(); }, 5000));
        ASSERT_TRUE(pumpUntil([&] { return server.requestsTo("GET", listPath).size() >= 2; }, 5000))
            << "the sign-in's list that failed is asked again";
        EXPECT_EQ(editor->resultsGoneNotice, nullptr) << "a list that failed tells nothing";
        server.on("GET", listPath, HttpReply::json(200, "[]"));
        EXPECT_EQ(pumpUntil([&] { return editor->resultsGoneNotice != nullptr; }, c.told ? 10000 : 4000), c.told);
        if (auto* notice = dynamic_cast<CustomNoticeDialog*>(editor->resultsGoneNotice.get()))
        {
            notice->getOkButton().triggerClick();
            ASSERT_TRUE(pumpUntil([&] { return editor->resultsGoneNotice == nullptr; }, 5000));
        }
        editor->completeReturnToHome();
    }
}

TEST_F(SavedTestActions, APreparationThatFailsLetsItsTestGoForAnotherWindow)
{
    // Whatever status a stopped preparation ends with (a failed request, a test the service no
    // longer has), its test is let go.
    struct Case
    {
        const char* what;
        std::string path;
        int status;
    };
    for (const auto& c :
         {Case{"calibration refused", calibrationPath, 500}, Case{"test deleted on the service", recordPath, 404}})
    {
        SCOPED_TRACE(c.what);
        answerPreparation(0);
        server.on("GET", c.path, HttpReply::json(c.status, "{}"));
        if (c.status == 404)
            server.on("GET", calibrationPath, HttpReply::json(404, "{}"));
        CardLog card;
        editor->resumeSavedTest(55, 1408, card.status(), card.ready());
        ASSERT_NE(session().takenTest(), nullptr) << "taken while it is prepared";
        ASSERT_TRUE(pumpUntil([&] { return session().takenTest() == nullptr; }, 20000))
            << card.events.joinIntoString(" | ");
        EXPECT_FALSE(card.has("ready"));
        EXPECT_NE(TestClaims::Claim::take(TestClaims::keyOf(55, false)), nullptr) << "another window takes it";
    }

    // A local test whose file cannot be prepared is let go the same way.
    hearingtest::writeLocalTestAs("broken", object({{"id", 57}}));
    CardLog local;
    editor->resumeSavedTest(57, 2, local.status(), local.ready());
    EXPECT_FALSE(local.has("ready"));
    EXPECT_EQ(session().takenTest(), nullptr);
}

TEST_F(SavedTestActions, ATestDeletedElsewhereThatNeverBeganHereIsToldWithNothingToKeep)
{
    // The test screen open on it (Begin Test pressed) but its loop never run here, or its start
    // pressed after the delete: no answer of this window is there to keep.
    using Problem = HearingTestSession::Problem;
    for (const bool screenOpen : {true, false})
    {
        SCOPED_TRACE(screenOpen ? "the screen open" : "its start pressed");
        TestClaims::forgetGoneInProcess();
        editor->completeReturnToHome();
        server.clearRequests();
        setProperties({{"currentTestId", 55}});
        Problems problems;
        session().addListener(&problems);
        if (screenOpen)
            session().attachScreen(&problems, &problems, HearingTestSession::Timing::real(), [] { return true; });
        ASSERT_TRUE(session().takeTest(55, false));
        TestClaims::markGone("hearing-test:55");
        TestClaims::forgetGoneInProcess(); // known here only through the mark
        if (screenOpen)
            session().lookForDeletedTest();
        else
            session().start();
        EXPECT_EQ(problems.count(Problem::testDeletedUnbegun), 1);
        EXPECT_EQ(problems.count(Problem::testDeleted), 0) << "no answers of this window offered to keep";
        EXPECT_FALSE(session().state().looping);
        session().endDeletedTest();
        EXPECT_EQ(session().takenTest(), nullptr);
        if (screenOpen)
            session().detachScreen(&problems);
        session().removeListener(&problems);
        EXPECT_TRUE(DetachedThread::waitUntilIdle(10000));
        EXPECT_TRUE(server.requestsTo("POST", "/api/v1/hearing-test/test/").empty()) << "no new test made";
    }
}
