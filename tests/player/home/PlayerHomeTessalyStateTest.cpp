// The hearing-test summary of the home pages against the local server: the local tests folder, the
// service's list through the one transport, the summary's hints and texts, and the per-page refresh
// (in-flight and repeated requests ignored, stale results dropped).

#include "player/home/PlayerHomeTessalyState.h"
#include "services/hearing/web/HearingTestWebClient.h"

#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "net/LoginUtilities.h"
#include "net/TempSession.h"
#include "tests/common/TempHome.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Gate.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace tessaly::test;

namespace
{
class TessalyStateFixture : public ::testing::Test
{
protected:
    TessalyStateFixture()
    {
        LocaleManager::getInstance().initialize("en");
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        TempSession::setToken({});
    }
    ~TessalyStateFixture() override { TempSession::setToken({}); }

    static juce::File testsFolder()
    {
        return PathConstants::getProductDirectory().getChildFile("data").getChildFile("tests");
    }
    static void writeLocal(const juce::String& fileName, const juce::String& json)
    {
        testsFolder().createDirectory();
        ASSERT_TRUE(testsFolder().getChildFile(fileName).replaceWithText(json));
    }

    TempHome home;
    LocalHttpServer server;
};

PlayerHomeTessalyTestInfo tessalyTest(const char* name, const char* createdAt, bool completed, bool local)
{
    PlayerHomeTessalyTestInfo t;
    t.name = name;
    t.createdAt = createdAt;
    t.isCompleted = completed;
    t.isLocal = local;
    return t;
}
} // namespace

TEST_F(TessalyStateFixture, LocalTestsAreReadByFileNameAndOrderedNewestFirst)
{
    // Without a folder the folder is made and no test is found.
    auto result = PlayerHomeTessalyState::fetchTests({});
    EXPECT_TRUE(testsFolder().isDirectory());
    EXPECT_TRUE(result.tests.empty());
    EXPECT_FALSE(result.cloudAttempted);

    writeLocal("Morning.json", R"({"id": 4, "name": "ignored", "createdAt": "", "created_at": "2026-03-07T10:20:30Z",
                                   "is_completed": true, "current_step": 9, "drive_db": -3.5})");
    writeLocal("Evening.json", R"({"id": "7", "createdAt": "2026-04-01T08:00:00Z", "drive_db": null})");
    writeLocal("Broken.json", "[1, 2]");
    writeLocal("Garbage.json", "{not json");
    writeLocal("notes.txt", R"({"id": 1})");
    result = PlayerHomeTessalyState::fetchTests({});
    ASSERT_EQ(result.tests.size(), 2u);
    EXPECT_EQ(result.tests[0].name, "Evening");
    EXPECT_EQ(result.tests[0].id, 7);
    EXPECT_FALSE(result.tests[0].hasDriveDb);
    EXPECT_EQ(result.tests[1].name, "Morning");
    EXPECT_EQ(result.tests[1].createdAt, "2026-03-07T10:20:30Z");
    EXPECT_TRUE(result.tests[1].isCompleted && result.tests[1].isLocal);
    EXPECT_EQ(result.tests[1].currentStep, 9);
    EXPECT_TRUE(result.tests[1].hasDriveDb);
    EXPECT_DOUBLE_EQ(result.tests[1].driveDb, -3.5);
}

TEST_F(TessalyStateFixture, SpecialFilesNamedLikeSavedTestsNeitherHoldTheRefreshNorHideTheOtherTests)
{
    writeLocal("Morning.json", R"({"createdAt": "2026-03-07T10:20:30Z", "is_completed": true})");
    const auto& forms = hostileFiles();
    for (size_t i = 0; i < forms.size(); ++i)
        ASSERT_TRUE(forms[i].make(testsFolder().getChildFile("Hostile " + juce::String((int) i) + ".json")))
            << forms[i].what;

    // The page's refresh runs on the saved-test lists' thread and applies its result on the
    // message thread, which keeps answering throughout.
    juce::Component page;
    PlayerHomeTessalyFeed::Hooks hooks;
    hooks.syncCard = [] {};
    hooks.relayout = [] {};
    hooks.cloudMode = [] { return false; };
    hooks.resolveToken = [] { return juce::String(); };
    PlayerHomeTessalyFeed feed(page, hooks);
    MessageThreadProbe probe;
    bool ended = false;
    const auto readOnMessageThread = bytesReadBy("the refresh", [&] {
        feed.requestRefresh(true);
        ended = pumpUntil([&] { return !feed.fetchInFlight; }, 10000);
        pumpFor(50);
    });
    ASSERT_TRUE(ended) << "the refresh never ended";
    EXPECT_GT(probe.answered(), 0);
    EXPECT_LT(readOnMessageThread, messageThreadReadBudget);
    EXPECT_EQ(feed.testCount, 1);
    EXPECT_EQ(feed.latestTitle, "Morning");
}

TEST_F(TessalyStateFixture, ServiceListIsReadWithTheBearerTokenAndItsFailuresAddNothing)
{
    writeLocal("Mine.json", R"({"createdAt": "2025-01-01T00:00:00Z"})");
    server.on(
        "GET", "/api/v1/hearing-test/test/",
        HttpReply::json(200, R"([{"id": 12, "name": "", "createdAt": "2027-01-01", "created_at": "2026-05-01T00:00:00Z",
                                        "is_completed": false, "current_step": 3}, 5, "x", {"name": "Old"}])"));
    auto result = PlayerHomeTessalyState::fetchTests("tok-1");
    EXPECT_TRUE(result.cloudAttempted && result.cloudListOk);
    ASSERT_EQ(result.tests.size(), 3u);
    EXPECT_EQ(result.tests[0].name, "Untitled Test");
    EXPECT_EQ(result.tests[0].createdAt, "2026-05-01T00:00:00Z"); // never "createdAt" for the service
    EXPECT_FALSE(result.tests[0].isLocal);
    EXPECT_EQ(result.tests[1].name, "Mine");
    EXPECT_EQ(result.tests[2].name, "Old"); // no creation time: last
    const auto sent = server.requestsTo("GET", "/api/v1/hearing-test/test/");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(sent[0].header("Accept"), "application/json");

    const HttpReply failures[] = {HttpReply::json(500, "[]"), HttpReply::json(200, R"({"results": []})"),
                                  HttpReply::text(200, "not json"), HttpReply::json(404, R"([{"name": "x"}])")};
    for (const auto& reply : failures)
    {
        server.on("GET", "/api/v1/hearing-test/test/", reply);
        result = PlayerHomeTessalyState::fetchTests("tok-1");
        EXPECT_TRUE(result.cloudAttempted);
        EXPECT_FALSE(result.cloudListOk) << reply.status << " " << reply.body;
        ASSERT_EQ(result.tests.size(), 1u);
        EXPECT_TRUE(result.tests[0].isLocal);
    }
}

TEST_F(TessalyStateFixture, TheTokenStaysOnItsOriginAndASilentServerEndsTheRequest)
{
    // A redirect to another host is followed without the bearer line.
    LocalHttpServer other;
    other.on("GET", "/list", HttpReply::json(200, R"([{"name": "Elsewhere"}])"));
    server.on("GET", "/api/v1/hearing-test/test/",
              HttpReply::redirect(302, other.baseUrlWithHost("localhost") + "list"));
    auto result = PlayerHomeTessalyState::fetchTests("secret");
    ASSERT_EQ(other.requestsTo("GET", "/list").size(), 1u);
    EXPECT_FALSE(other.requestsTo("GET", "/list")[0].hasHeader("Authorization"));
    EXPECT_TRUE(result.cloudListOk);

    // A server that never answers: the request gives up after about five seconds.
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]").withDelay(20000));
    const auto start = std::chrono::steady_clock::now();
    result = PlayerHomeTessalyState::fetchTests("secret");
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(result.cloudAttempted);
    EXPECT_FALSE(result.cloudListOk);
    EXPECT_GT(seconds, 4.5);
    EXPECT_LT(seconds, 8.0);
}

TEST_F(TessalyStateFixture, TheStoredSessionGivesItsTokenUntilItsExpiryMillisecond)
{
    EXPECT_EQ(PlayerHomeTessalyState::resolveAuthToken(), ""); // nothing stored

    constexpr juce::int64 expiry = 1900000000000;
    {
        LoginUtilities stored;
        stored.token.set("stored-token");
        stored.expirationTime = expiry;
        stored.cloudSyncMode = false; // no validation request
        stored.cloudSyncModeStored = true;
        ASSERT_TRUE(stored.saveTokenData("A", "a@example.com"));
    }
    EXPECT_EQ(PlayerHomeTessalyState::resolveAuthToken([] { return expiry + 1; }), "");
    EXPECT_EQ(TempSession::getToken(), "");
    EXPECT_EQ(PlayerHomeTessalyState::resolveAuthToken([] { return expiry; }), "stored-token");
    EXPECT_EQ(TempSession::getToken(), "stored-token");
    TempSession::setToken("process-token");
    EXPECT_EQ(PlayerHomeTessalyState::resolveAuthToken([] { return expiry + 1; }), "process-token");
}

TEST_F(TessalyStateFixture, SummaryGivesTheHintOfTheModeOrDescribesTheNewestTest)
{
    struct HintCase
    {
        bool attempted, listOk, cloudMode;
        const char* hint;
        bool unavailable;
    };
    const HintCase hints[] = {
        {true, true, false, "Local Only mode is active.", false},
        {true, false, false, "Local Only mode is active.", false},
        {true, false, true, "Cloud tests were unavailable.", true},
        {false, false, true, "No saved tests were found.", false},
        {true, true, true, "No saved tests were found.", false},
    };
    for (const auto& c : hints)
    {
        const auto s = PlayerHomeTessalyState::buildSummary({}, c.attempted, c.listOk, c.cloudMode);
        EXPECT_TRUE(s.detailText.startsWith(c.hint)) << s.detailText;
        EXPECT_EQ(s.cloudUnavailable, c.unavailable);
        EXPECT_EQ(s.statusText, "Start / Review");
        EXPECT_TRUE(s.title.isEmpty() && !s.hasTests && s.testCount == 0);
    }

    auto s = PlayerHomeTessalyState::buildSummary(
        {tessalyTest("", "2026-03-07T10:20:30Z", true, false), tessalyTest("Older", "", false, true)}, true, true,
        true);
    EXPECT_EQ(s.testCount, 2);
    EXPECT_EQ(s.title, "Untitled Test");
    EXPECT_EQ(s.dateText, "07 Mar 2026");
    EXPECT_EQ(s.statusText, "View Tests");
    EXPECT_EQ(s.detailText, "Completed Tessaly test from 07 Mar 2026. Open Tessaly to review.");
    EXPECT_TRUE(s.latestCompleted);
    EXPECT_FALSE(s.latestLocal);

    s = PlayerHomeTessalyState::buildSummary({tessalyTest("Mine", "", false, true)}, false, false, false);
    EXPECT_EQ(s.statusText, "Resume in Tests");
    EXPECT_EQ(s.detailText, "In progress Local test. Open Tessaly to review or resume.");
    EXPECT_TRUE(s.latestLocal);
    EXPECT_FALSE(s.cloudUnavailable);

    const std::pair<const char*, const char*> dates[] = {
        {"2026-03-07T10:20:30Z", "07 Mar 2026"}, {"2026/03/07 10:20", "2026/03/07"},
        {"yesterdayThen", "yesterday"},          {"Tuesday", "Tuesday"},
        {"T2026/03/07/8", "T2026/03/0"},         {"", ""},
    };
    for (const auto& [stored, shown] : dates)
        EXPECT_EQ(PlayerHomeTessalyState::formatDate(stored), shown) << stored;
}

TEST_F(TessalyStateFixture, PageRefreshIgnoresRepeatsAndDropsStaleResults)
{
    juce::Component page;
    int fetches = 0, synced = 0, laidOut = 0;
    std::vector<PlayerHomeTessalySummary> applied;
    PlayerHomeTessalyFeed::Hooks hooks;
    hooks.syncCard = [&] { ++synced; };
    hooks.relayout = [&] { ++laidOut; };
    hooks.cloudMode = [] { return true; };
    hooks.resultApplied = [&](const auto& s) { applied.push_back(s); };
    hooks.resolveToken = [] { return juce::String(); };
    std::atomic<bool> release{false};
    hooks.fetch = [&fetches, &release](const juce::String&) {
        ++fetches;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        PlayerHomeTessalyFetchResult r;
        r.tests.push_back(tessalyTest("Only", "", true, true));
        return r;
    };
    PlayerHomeTessalyFeed feed(page, hooks);
    EXPECT_EQ(feed.statusText, "Start / Review");

    feed.requestRefresh(false);
    EXPECT_TRUE(feed.requested && feed.fetchInFlight && feed.retryOnSignIn);
    EXPECT_EQ(feed.statusText, "Checking");
    EXPECT_TRUE(feed.summaryText.startsWith("Looking for local"));
    feed.requestRefresh(true); // in flight: ignored, forced or not
    feed.requestRefresh(false);
    EXPECT_EQ(feed.fetchGeneration.load(), 1);

    // A result of an earlier generation than the latest is dropped.
    feed.applyResult(0, {});
    EXPECT_TRUE(feed.fetchInFlight);

    release = true;
    ASSERT_TRUE(pumpUntil([&] { return !feed.fetchInFlight; }));
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(feed.testCount, 1);
    EXPECT_EQ(feed.latestTitle, "Only");
    EXPECT_FALSE(feed.retryOnSignIn); // tests were found
    EXPECT_EQ(applied.size(), 1u);
    EXPECT_EQ(laidOut, 1);
    EXPECT_EQ(synced, 2);

    feed.requestRefresh(false); // requested before and not forced: ignored
    EXPECT_FALSE(feed.fetchInFlight);
    feed.requestRefresh(true);
    EXPECT_TRUE(feed.fetchInFlight);
    EXPECT_EQ(feed.latestTitle, "Only"); // the last summary stays while the next run is under way
    ASSERT_TRUE(pumpUntil([&] { return !feed.fetchInFlight; }));
    EXPECT_EQ(fetches, 2);
}

TEST_F(TessalyStateFixture, ARequestFromAnotherThreadRunsOnTheMessageThreadAndAGonePageGetsNothing)
{
    auto page = std::make_unique<juce::Component>();
    std::atomic<int> fetched{0};
    Gate fetching; // holds the fetch until the page is gone
    PlayerHomeTessalyFeed::Hooks hooks;
    hooks.resolveToken = [] { return juce::String("t"); };
    hooks.fetch = [&fetched, &fetching](const juce::String&) {
        fetching.enterAndWait();
        ++fetched;
        return PlayerHomeTessalyFetchResult{};
    };
    bool applied = false;
    hooks.resultApplied = [&applied](const auto&) { applied = true; };
    auto feed = std::make_unique<PlayerHomeTessalyFeed>(*page, hooks);
    std::thread([&] { feed->requestRefresh(false); }).join();
    EXPECT_FALSE(feed->requested);
    ASSERT_TRUE(pumpUntil([&] { return feed->requested; }));
    ASSERT_TRUE(fetching.waitForEntered(1));

    // The page goes while its run is under way; then the run ends and posts its result, and
    // everything posted is handled: the result is dropped.
    page.reset();
    fetching.openNow();
    // The saved-test lists' thread runs its jobs in turn: one queued now ends after the run posted.
    std::atomic<bool> after{false};
    HearingTestWebClient::queueSavedTestsJob([&after] { after = true; });
    ASSERT_TRUE(pumpUntil([&] { return after.load(); }));
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
    EXPECT_EQ(fetched.load(), 1);
    EXPECT_FALSE(applied);
}
