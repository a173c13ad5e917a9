// Progress saves of web-service tests, against the local HTTP server.

#include "common/DetachedThread.h"
#include "common/PathConstants.h"
#include "common/WorkerStop.h"
#include "net/AccountIdentity.h"
#include "net/UnsentSaves.h"
#include "services/hearing/engine/TestClaims.h"
#include "services/hearing/engine/TestProgressUpload.h"
#include "services/hearing/setup/HearingTestRequest.h"
#include "services/hearing/web/HearingTestWebClient.h"
#include "tests/hearing/engine/EngineFixture.h"
#include "tests/support/Gate.h"

#include <atomic>
#include <chrono>
#include <optional>

namespace
{
using namespace enginetest;

// Saves go through the engine or its performTestAPI call to a scripted local server, and the tests
// compare the requests that arrive, their order and the reported outcome. The fixture puts a test
// id and two heard levels into the state; answer() scripts both endpoints and empties the request
// log, and sent() reads that log back. Later tests hold the worker, start a quit or mark the
// test's claim as gone. Those act on process-wide state, so such a test has to undo them before
// the next one runs.
constexpr int serverTestId = 321;
// The id is spelled out in both paths, so they have to change together with serverTestId.
const std::string recordPath = "/api/v1/hearing-test/test/321/";
const std::string heardPath = "/api/v1/hearing-test/data/hearing-test-data/321/";

// The fractions are exact in binary (31.5, 0.25, 0.5), so comparing the JSON text does not trip
// over rounding.
juce::Array<juce::var> twoHeardLevels()
{
    return {object({{"frequency", 1000}, {"heard_db", 31.5}, {"gain", 0.25}, {"ear", "right"}}),
            object({{"frequency", 2000}, {"heard_db", 40.0}, {"gain", 0.5}, {"ear", "left"}})};
}

class WebProgressSave : public EngineFixture
{
public:
    WebProgressSave()
    {
        setProperties({{"currentTestId", serverTestId}, {"user_heard_data", twoHeardLevels()}});
        answer(200, 201);
    }

    // Emptying the log first makes sent() cover just the requests after this call. A 204 gets an
    // empty body because that status carries none.
    void answer(int recordStatus, int heardStatus)
    {
        server.clearRequests();
        server.on("PUT", recordPath, HttpReply::json(recordStatus, recordStatus == 204 ? "" : "{}"));
        server.on("POST", heardPath, HttpReply::json(heardStatus, "{}"));
    }

    // Lines stand in order of arrival, so one vector comparison checks the order, the number and
    // the absence of extra requests.
    std::vector<std::string> sent()
    {
        std::vector<std::string> lines;
        for (const auto& request : server.requests())
            lines.push_back(request.method + " " + request.path);
        return lines;
    }
};

TEST_F(WebProgressSave, TheRecordUpdateThenTheHeardLevelsAreSent)
{
    set(Ids::toneType, 2);
    set(Ids::speedSetting, 3);
    set(Ids::displaySetting, 2);
    set(Ids::frequencySelectionIndex, 3);
    // The new selection index makes the processor reload its stimulus row on the message thread;
    // the save waits until that has settled.
    waitForLoad(57);

    ASSERT_EQ(save(8), true);
    EXPECT_EQ(integer(Ids::lastTestStep), 8);
    ASSERT_EQ(sent(), (std::vector<std::string>{"PUT " + recordPath, "POST " + heardPath}));

    const auto requests = server.requests();
    const auto record = juce::JSON::parse(juce::String::fromUTF8(requests[0].body.c_str()));
    // Names are compared in order, so a field added to, dropped from or moved within the record
    // fails here before the values are looked at.
    EXPECT_EQ(memberNames(record),
              juce::StringArray({"current_step", "is_completed", "device_os_id", "tone_type", "calibration_type",
                                 "speed_setting", "display_setting", "frequency_selection_index"}));
    // Step 8 with selection index 3 travels as 308, while lastTestStep above keeps the plain 8.
    EXPECT_EQ(
        juce::JSON::toString(record, true),
        R"({"current_step": 308, "is_completed": false, "device_os_id": 1, "tone_type": 2, "calibration_type": 0, )"
        R"("speed_setting": 3, "display_setting": 2, "frequency_selection_index": 3})");
    // This looks at the raw body, because parsing it as above loses the line breaks and the
    // indentation.
    EXPECT_NE(requests[0].body.find("\r\n  \"current_step\": 308,\r\n"), std::string::npos) << "multi-line JSON";

    const auto heard = juce::JSON::parse(juce::String::fromUTF8(requests[1].body.c_str()));
    // Both sides are written again in one-line form, so the layout of the body does not count
    // here, just its content.
    EXPECT_EQ(juce::JSON::toString(heard, true), juce::JSON::toString(juce::var(twoHeardLevels()), true));

    for (const auto& request : requests)
    {
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_EQ(request.header("Authorization"), std::string("Bearer ") + setuptest::signedInToken);
    }
}

// The cases run in sequence on one engine, and their order matters: the last one follows a refused
// heard-level upload and shows that the record is sent again, not just the part that failed.
TEST_F(WebProgressSave, OnlyAnAcceptedRecordUpdateCountsAndIsFollowedByTheHeardLevels)
{
    struct Case
    {
        const char* label;
        int recordStatus;
        int heardStatus;
        bool withHeardLevels;
        bool saved;
        std::vector<std::string> sent;
    };
    // 199 and 300 are the neighbours of the accepted range 200 to 299, so an off-by-one at either
    // end shows.
    const std::vector<Case> cases{
        {"204 is accepted", 204, 201, true, true, {"PUT " + recordPath, "POST " + heardPath}},
        {"without heard levels only the record is sent", 200, 201, false, true, {"PUT " + recordPath}},
        {"199 is refused", 199, 201, true, false, {"PUT " + recordPath}},
        {"300 is refused", 300, 201, true, false, {"PUT " + recordPath}},
        {"403 is refused", 403, 201, true, false, {"PUT " + recordPath}},
        {"a refused heard-level upload fails the save",
         200,
         500,
         true,
         false,
         {"PUT " + recordPath, "POST " + heardPath}},
        {"the next save sends both again", 200, 201, true, true, {"PUT " + recordPath, "POST " + heardPath}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Without heard levels the property is an empty array, not a missing one. Both branches
        // are wrapped in a var so that the conditional has one type.
        setProperties({{"user_heard_data",
                        c.withHeardLevels ? juce::var(twoHeardLevels()) : juce::var(juce::Array<juce::var>())}});
        answer(c.recordStatus, c.heardStatus);
        EXPECT_EQ(save(4), c.saved);
        EXPECT_EQ(sent(), c.sent);
    }
}

// The save has to fail before any request, and the last step must not move, since it would
// otherwise claim progress that was not stored.
TEST_F(WebProgressSave, ASaveWithoutSessionOrTestIdSendsNothing)
{
    struct Case
    {
        const char* label;
        bool signedIn;
        juce::var testId;
    };
    for (const auto& c : std::vector<Case>{{"signed out", false, serverTestId},
                                           {"no test id", true, 0},
                                           {"an id that is not a number", true, "none"}})
    {
        SCOPED_TRACE(c.label);
        // The token is set in each case, so the rows after the signed-out one run with a session
        // again and fail on the test id alone.
        TempSession::setToken(c.signedIn ? setuptest::signedInToken : "");
        setProperties({{"currentTestId", c.testId}});
        set(Ids::lastTestStep, 0);
        // The server would accept both requests, so an empty log means that none was made.
        answer(200, 201);
        EXPECT_EQ(save(5), false);
        EXPECT_EQ(integer(Ids::lastTestStep), 0);
        EXPECT_TRUE(sent().empty());
    }
}

TEST_F(WebProgressSave, AJobStillQueuedWhenTheWaitRunsOutReportsFalseOnce)
{
    // The hearing-test dispatcher is held by a job in front of the save's request.
    Gate gate;
    TYTaskManager::getInstance().getDispatcher().queueTask([&gate] { gate.enterAndWait(); });
    // Once the job has entered the gate, the worker is surely occupied and the save's request can
    // do nothing but wait behind it.
    ASSERT_TRUE(gate.waitForEntered(1));

    // Counted apart from the outcome: a second report with the same value would leave the optional
    // looking unchanged.
    std::atomic<int> calls{0};
    std::optional<bool> outcome;
    {
        // A short wait for the request's turn, which never comes while the worker is held.
        const HearingTestRequest::ScopedWaitLimit shortWait(200, 200);
        engine().saveTestProgress(6, [&](bool saved) {
            outcome = saved;
            ++calls;
        });
        ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
    }
    EXPECT_EQ(outcome, false);
    EXPECT_TRUE(sent().empty());

    // The engine and its processor go; the job runs late, sends its request, and reports nothing.
    processor.reset();
    // The gate opens after the processor is gone, so the job runs without the engine that queued
    // it and must not reach back into it.
    gate.openNow();
    ASSERT_TRUE(drainWorker());
    // Gives a late report on the message thread the time to arrive before the calls are counted.
    pumpFor(50);
    EXPECT_EQ(calls.load(), 1);
    // Both requests still go out, so the false reported earlier means that the save was not
    // confirmed in time, not that it was cancelled.
    EXPECT_EQ(sent(), (std::vector<std::string>{"PUT " + recordPath, "POST " + heardPath}));
}

TEST_F(WebProgressSave, PerformTestApiSendsNothingForALocalTest)
{
    setProperties({{"local_test_file", "/nowhere/test.json"}});
    EXPECT_TRUE(engine().performTestAPI(serverTestId, 4, false, setuptest::signedInToken));
    setProperties({{"local_test_file", ""}});
    AppState::getInstance().setOffline(true);
    EXPECT_TRUE(engine().performTestAPI(serverTestId, 4, false, setuptest::signedInToken));
    // The offline flag lives in a singleton; left on, it would silence the next call and the tests
    // that follow.
    AppState::getInstance().setOffline(false);
    EXPECT_TRUE(sent().empty());

    // The same call with both conditions lifted does send, so the silence before came from them.
    // The step goes out as passed, 1212, and the call returns after both requests, so the log is
    // read without pumping.
    EXPECT_TRUE(engine().performTestAPI(serverTestId, 1212, true, setuptest::signedInToken));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto record = juce::JSON::parse(juce::String::fromUTF8(requests[0].body.c_str()));
    EXPECT_EQ(static_cast<int>(record["current_step"]), 1212);
    EXPECT_TRUE(static_cast<bool>(record["is_completed"]));
}

// ---- at a quit ----------------------------------------------------------------------------------

struct QuitEnds
{
    // Ends the quit on leaving the scope, also when an ASSERT returns early; otherwise the process
    // would stay in its quit for the following tests.
    ~QuitEnds() { WorkerStop::endQuit(); }
};

TEST_F(WebProgressSave, AtAQuitTheSaveFinishesWithinItsTimeWhileAListAheadOfItStopsAtOnce)
{
    // The saved-test list holds the hearing-test worker, its answer far away; the save queues
    // behind it, and the service answers each of the save's requests a moment late.
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]").withDelay(15000));
    server.on("PUT", recordPath, HttpReply::json(200, "{}").withDelay(300));
    server.on("POST", heardPath, HttpReply::json(201, "{}").withDelay(300));
    std::optional<int> listed;
    HearingTestWebClient::fetchSavedTests(
        setuptest::signedInToken, [&](const HearingTestWebClient::SavedTestList& list) { listed = list.status; });
    // The list's request has reached the server, so the worker is busy with it before the save is
    // queued.
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    std::optional<bool> outcome;
    engine().saveTestProgress(8, [&](bool saved) { outcome = saved; });
    pumpFor(100);
    EXPECT_GE(WorkerStop::keptCount(), 1) << "the save counts from its asking";

    const QuitEnds ends;
    const auto quitAt = std::chrono::steady_clock::now();
    WorkerStop::beginQuit(5000);
    ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }, 5000));
    const auto took = std::chrono::steady_clock::now() - quitAt;
    EXPECT_EQ(outcome, true);
    // The two replies take 300 ms each, about 600 ms in all. 2500 ms leaves room for a slow
    // machine, yet lies far below the list's 15000 ms.
    EXPECT_LT(took, std::chrono::milliseconds(2500)) << "the list stopped at once, the save had its turn";
    EXPECT_EQ(sent(),
              (std::vector<std::string>{"GET /api/v1/hearing-test/test/", "PUT " + recordPath, "POST " + heardPath}));
    EXPECT_TRUE(pumpUntil([] { return WorkerStop::keptCount() == 0; }, 5000));
    EXPECT_TRUE(UnsentSaves::keptNames().isEmpty()) << "nothing left for the next start";
    EXPECT_TRUE(pumpUntil([&] { return listed.has_value(); }, 5000));
    EXPECT_EQ(listed, 0) << "the list got no answer";
}

TEST_F(WebProgressSave, WhatAQuitCutsOffIsKeptAndSentAtTheNextStartTheRecordNeverAheadOfItsAnswers)
{
    server.on("POST", heardPath, HttpReply::json(201, "{}").withDelay(4000));
    std::optional<bool> outcome;
    engine().saveTestProgress(14, [&](bool saved) { outcome = saved; });
    // The record has been answered and the heard levels are under way, which is the point where
    // the quit must cut in.
    ASSERT_TRUE(pumpUntil([&] { return server.requestsTo("POST", heardPath).size() == 1; }, 5000));
    {
        // The quit's finishing time runs out while the heard answers are on their way.
        const QuitEnds ends;
        // 200 ms against a reply that takes 4000 ms: the time is sure to run out first.
        WorkerStop::beginQuit(200);
        ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }, 5000));
        EXPECT_EQ(outcome, false);
        ASSERT_TRUE(drainWorker(5000));
    }
    const auto kept = UnsentSaves::keptNames();
    ASSERT_EQ(kept.size(), 1);
    UnsentSaves::Save save;
    int next = -1;
    ASSERT_TRUE(UnsentSaves::read(kept[0], save, next));
    // Requests count from 0: 0 is the record, 1 the heard levels. The start value of -1 keeps an
    // untouched variable from passing.
    EXPECT_EQ(next, 1) << "the record was accepted; its answers are what is left";

    // The next start, once its session has a token: the answers follow the record they belong to.
    pumpFor(4100);
    // The pause before this outlasts the 4000 ms reply, so the cut-off request is over before the
    // log is emptied and the quick reply is set.
    server.clearRequests();
    server.on("POST", heardPath, HttpReply::json(201, "{}"));
    AccountIdentity::note("renewed-token", setuptest::signedInProfile()); // a renewal of the same account's
    // Nothing here asks for the resend: after the token is set the test just waits, so the kept
    // save has to go out by itself.
    TempSession::setToken("renewed-token");
    ASSERT_TRUE(pumpUntil([] { return UnsentSaves::keptNames().isEmpty(); }, 10000));
    ASSERT_TRUE(DetachedThread::waitUntilIdle(5000));
    ASSERT_EQ(sent(), (std::vector<std::string>{"POST " + heardPath}));
    const auto heard = juce::JSON::parse(juce::String::fromUTF8(server.requests()[0].body.c_str()));
    EXPECT_EQ(juce::JSON::toString(heard, true), juce::JSON::toString(juce::var(twoHeardLevels()), true));
    // The resend carries the token of the present session, not the one that was valid when the
    // save was made.
    EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer renewed-token");
}
}

TEST_F(WebProgressSave, TheQuitLearnsWhetherASaveOnItsWayIsWrittenDownOnThisComputer)
{
    const auto folder = PathConstants::getUnsentSavesDirectory();
    struct Case
    {
        const char* label;
        bool fileInTheWay;
        WorkerStop::Keeping keeping;
        juce::String why;
    };
    for (const auto& c :
         {Case{"kept", false, WorkerStop::Keeping::kept, ""},
          Case{"a file where the folder belongs", true, WorkerStop::Keeping::notKept, "quit_not_kept_not_folder"}})
    {
        SCOPED_TRACE(c.label);
        // Clears what the case before left at this path, be it a folder or a plain file.
        folder.deleteRecursively();
        if (c.fileInTheWay)
            ASSERT_TRUE(folder.replaceWithText("not a folder"));
        server.clearRequests();
        // The delay keeps the save in flight while keptWork() is read below.
        server.on("POST", heardPath, HttpReply::json(201, "{}").withDelay(500));
        std::optional<bool> outcome;
        engine().saveTestProgress(8, [&](bool saved) { outcome = saved; });
        ASSERT_TRUE(pumpUntil([&] { return server.requestsTo("POST", heardPath).size() == 1; }, 5000));
        const auto work = WorkerStop::keptWork();
        ASSERT_EQ(work.size(), 1u);
        EXPECT_EQ(work[0].what, "quit_finishing_test_progress");
        EXPECT_EQ(work[0].keeping, c.keeping);
        EXPECT_EQ(work[0].why, c.why);
        // The callback writes to an outcome that lives in this pass of the loop, so the pass may
        // not end before it has come.
        ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }, 5000));
        // The next case expects exactly one piece of kept work, so this one has to be off the list
        // first.
        EXPECT_TRUE(pumpUntil([] { return WorkerStop::keptCount() == 0; }, 5000));
    }
    // The last case leaves a plain file at the folder's path, which would keep later tests from
    // having the folder.
    folder.deleteFile();
}

TEST_F(WebProgressSave, ASaveOfATestDeletedElsewhereLeavesNothingAndATestTheServiceHasNoMoreIsFoundGone)
{
    // The listener is taking the test in this window; another deleted it.
    TestClaims::forgetGoneInProcess();
    const auto key = TestClaims::keyOf(serverTestId, false);
    auto claim = TestClaims::Claim::take(key);
    ASSERT_NE(claim, nullptr);
    std::vector<UnsentSaves::Entry> told;
    // The listener writes to a local vector, so it has to be removed before the test ends.
    const int listener = UnsentSaves::addRefusalListener([&](const UnsentSaves::Entry& e) { told.push_back(e); });
    const auto unsent = PathConstants::getUnsentSavesDirectory();
    const auto keptFiles = [&] { return unsent.findChildFiles(juce::File::findFiles, false, "save-*.json").size(); };

    struct Case
    {
        const char* label;
        bool markedBefore; // the delete's mark was there before the save; else the service says 404
        std::vector<std::string> sent;
    };
    for (const auto& c : {Case{"the delete told beside the claim", true, {}},
                          Case{"the service has it no more", false, {"PUT " + recordPath}}})
    {
        SCOPED_TRACE(c.label);
        TestClaims::forgetGoneInProcess();
        // Released before it is taken again: a second take while the first claim is held returns
        // null.
        claim.reset();
        claim = TestClaims::Claim::take(key);
        answer(404, 404);
        if (c.markedBefore)
        {
            // Marked by another instance: written beside this process's claim.
            TestClaims::markGone(key);
            // Drops what this process remembers of the delete, so that the claim can learn of it
            // just from the mark on disk, as with a delete made by another instance.
            TestClaims::forgetGoneInProcess();
            ASSERT_TRUE(claim->gone());
        }
        EXPECT_EQ(save(4), false);
        // A mark found beforehand stops the save before the record; a 404 to the record stops it
        // before the heard levels.
        EXPECT_EQ(sent(), c.sent);
        EXPECT_TRUE(claim->gone()) << "the window taking it finds it gone";
        EXPECT_EQ(keptFiles(), 0) << "nothing kept of a deleted test";
        EXPECT_FALSE(TestProgressUpload::keptUnsent(serverTestId));
    }
    // Checked after both cases: a deleted test counts as gone, not as a save the service refused,
    // so refusal listeners hear nothing.
    EXPECT_TRUE(told.empty()) << "no refusal told";
    UnsentSaves::removeRefusalListener(listener);
    TestClaims::forgetGoneInProcess();
}
