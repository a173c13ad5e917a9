// The listener's saves kept on this computer until the service has given a final answer: each
// request of a save goes only after the one before was accepted; a save belongs to the account the
// service names for the token it was made with, and goes at a later start only under a token the
// service names that account for; a later save of a test carries whatever an earlier unsent one
// held; what may be accepted later is tried again within the run, a few times; a refusal keeps
// the save here and is told once.

#include "common/DetachedThread.h"
#include "common/PathConstants.h"
#include "common/StoredFile.h"
#include "common/WorkerStop.h"
#include "net/AccountIdentity.h"
#include "net/AppState.h"
#include "net/LoginUtilities.h"
#include "net/SessionKeychain.h"
#include "net/SessionFile.h"
#include "net/TempSession.h"
#include "net/UnsentSaves.h"
#include "tests/common/TempHome.h"
#include "tests/net/core/NetTestSupport.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using namespace tessaly::test;

const std::string recordPath = "/api/v1/hearing-test/test/7/";
const std::string answersPath = "/api/v1/hearing-test/data/hearing-test-data/7/";
const std::string profilePath = "/api/v1/profile/";

// The in-run time-out of each step: short, so that a late answer counts as none.
constexpr int stepTimeoutMs = 300;

juce::var profileOf(int id, const juce::String& email)
{
    auto* profile = new juce::DynamicObject();
    profile->setProperty("id", id);
    profile->setProperty("email", email);
    profile->setProperty("full_name", "Listener " + juce::String(id));
    return juce::var(profile);
}

const juce::var accountA = profileOf(11, "a@example.org");
const juce::var accountB = profileOf(22, "b@example.org");

class UnsentSavesTest : public ::testing::Test
{
protected:
    UnsentSavesTest()
    {
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        AccountIdentity::forget();
        UnsentSaves::setRetryDelaysMs({600000}); // no try again within these tests unless they ask
        nameInSessionFile("a@example.org");
        // The service names the account of each token it knows; an expired one it refuses.
        server.on("GET", profilePath, [](const RecordedRequest& request) {
            const auto token = request.header("Authorization");
            if (token == "Bearer a-token" || token == "Bearer a-renewed")
                return HttpReply::json(200, juce::JSON::toString(accountA).toStdString());
            if (token == "Bearer b-token")
                return HttpReply::json(200, juce::JSON::toString(accountB).toStdString());
            return HttpReply::json(401, "{\"detail\": \"Given token not valid\"}");
        });
        // Every test of the account is there unless a case says otherwise: a refusal is the
        // service's word on that save alone.
        server.onRegex("GET", "^/api/v1/hearing-test/test/[0-9]+/$", HttpReply::json(200, "{}"));
    }

    ~UnsentSavesTest() override
    {
        TempSession::setToken({});
        EXPECT_TRUE(DetachedThread::waitUntilIdle(20000));
        UnsentSaves::setRetryDelaysMs({});
        AccountIdentity::forget();
    }

    static void nameInSessionFile(const juce::String& email)
    {
        ASSERT_TRUE(PathConstants::createFolder(PathConstants::getFreeTokenDataFile().getParentDirectory()));
        auto* session = new juce::DynamicObject();
        session->setProperty("userEmailAddress", email);
        ASSERT_TRUE(SessionFile::write(juce::var(session)));
    }

    static juce::String answers(std::initializer_list<int> frequencies)
    {
        juce::Array<juce::var> list;
        for (const int f : frequencies)
        {
            auto* answer = new juce::DynamicObject();
            answer->setProperty("frequency", f);
            answer->setProperty("ear", "right");
            list.add(juce::var(answer));
        }
        return juce::JSON::toString(juce::var(list), true);
    }

    static UnsentSaves::Save testSave(int step, const juce::String& heard = answers({1000}))
    {
        UnsentSaves::Save save;
        save.what = "quit_finishing_test_progress";
        save.key = "hearing-test:7";
        save.steps.push_back({"PUT", juce::String(recordPath.substr(1)),
                              "{\"current_step\": " + juce::String(step) + "}", stepTimeoutMs});
        if (heard.isNotEmpty())
            save.steps.push_back({"POST", juce::String(answersPath.substr(1)), heard, stepTimeoutMs});
        return save;
    }

    static UnsentSaves::Save profileSave(int age = 40)
    {
        UnsentSaves::Save save;
        save.what = "quit_finishing_profile";
        save.key = "account-profile";
        save.steps.push_back(
            {"PUT", juce::String(profilePath.substr(1)), "{\"age\": " + juce::String(age) + "}", stepTimeoutMs});
        return save;
    }

    static juce::String keep(const UnsentSaves::Save& save, const juce::String& token)
    {
        const auto written = UnsentSaves::keep(save, token);
        EXPECT_TRUE(written.name.isNotEmpty());
        return written.name;
    }

    static UnsentSaves::Sent sendNow(const UnsentSaves::Save& save, const juce::String& name, const juce::String& token)
    {
        UnsentSaves::Sent sent;
        runOffMessageThread([&] { sent = UnsentSaves::send(save, name, token); });
        return sent;
    }

    static void forgetKept() { PathConstants::getUnsentSavesDirectory().deleteRecursively(); }

    /** The requests of the saves (the profile and list look-ups left out): "PUT <path> <token>". */
    std::vector<std::string> saveRequests() const
    {
        std::vector<std::string> lines;
        for (const auto& request : server.requests())
            if (request.method != "GET")
                lines.push_back(request.method + " " + request.path + " "
                                + request.header("Authorization").substr(std::string("Bearer ").size()));
        return lines;
    }

    std::vector<std::string> bodiesOf(const std::string& method, const std::string& path) const
    {
        std::vector<std::string> bodies;
        for (const auto& request : server.requestsTo(method, path))
            bodies.push_back(juce::JSON::toString(juce::JSON::parse(juce::String(request.body)), true).toStdString());
        return bodies;
    }

    static std::string canonical(const juce::String& json)
    {
        return juce::JSON::toString(juce::JSON::parse(json), true).toStdString();
    }

    /** Waits until a pass over the kept saves started by a new token has ended. */
    // The entry as a delete leaves it when the program ends before the delete's answer.
    static void markedByADeleteThatDidNotLive(const juce::String& name)
    {
        const auto file = PathConstants::getUnsentSavesDirectory().getChildFile(name);
        auto stored = juce::JSON::parse(file.loadFileAsString());
        ASSERT_NE(stored.getDynamicObject(), nullptr);
        stored.getDynamicObject()->setProperty("ending_with_test", true);
        ASSERT_TRUE(file.replaceWithText(juce::JSON::toString(stored)));
    }

    static void passWith(const juce::String& token)
    {
        TempSession::setToken({}); // a token the session held already starts none
        TempSession::setToken(token);
        pumpFor(50);
        ASSERT_TRUE(DetachedThread::waitUntilIdle(20000));
    }

    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    LocalHttpServer server;
};
} // namespace

TEST_F(UnsentSavesTest, EachStepGoesOnlyAfterTheOneBeforeWasAcceptedAndOnlyAFinalAnswerEndsASave)
{
    AccountIdentity::note("a-token", accountA);
    const auto late = HttpReply::json(200, "{}").withDelay(stepTimeoutMs + 700);
    const auto ok = HttpReply::json(200, "{}");
    struct Case
    {
        const char* label;
        HttpReply record;
        HttpReply answers;
        UnsentSaves::Outcome outcome;
        bool tryAgain;
        std::vector<std::string> sent;
        std::optional<int> keptFrom; // nothing: the entry is gone
        bool refused;
    };
    const std::string put = "PUT " + recordPath + " a-token", post = "POST " + answersPath + " a-token";
    const std::vector<Case> cases{
        {"both accepted",
         ok,
         HttpReply::json(201, "{}"),
         UnsentSaves::Outcome::accepted,
         false,
         {put, post},
         std::nullopt,
         false},
        {"the record refused for good: its answers never go, the save stays here",
         HttpReply::json(404, "{}"),
         ok,
         UnsentSaves::Outcome::refused,
         false,
         {put},
         0,
         true},
        {"the answers refused for good",
         ok,
         HttpReply::json(403, "{}"),
         UnsentSaves::Outcome::refused,
         false,
         {put, post},
         1,
         true},
        {"the record met a server error",
         HttpReply::json(503, "{}"),
         ok,
         UnsentSaves::Outcome::unsent,
         true,
         {put},
         0,
         false},
        {"the answers met a server error",
         ok,
         HttpReply::json(500, "{}"),
         UnsentSaves::Outcome::unsent,
         true,
         {put, post},
         1,
         false},
        {"the answers asked to come back later",
         ok,
         HttpReply::json(429, "{}"),
         UnsentSaves::Outcome::unsent,
         true,
         {put, post},
         1,
         false},
        {"the answers timed out at the service",
         ok,
         HttpReply::json(408, "{}"),
         UnsentSaves::Outcome::unsent,
         true,
         {put, post},
         1,
         false},
        {"the answers met a conflict that may pass",
         ok,
         HttpReply::json(409, "{}"),
         UnsentSaves::Outcome::unsent,
         true,
         {put, post},
         1,
         false},
        {"the record called a bad request, which may pass",
         HttpReply::json(400, "{}"),
         ok,
         UnsentSaves::Outcome::unsent,
         true,
         {put},
         0,
         false},
        {"the record not answered in time", late, ok, UnsentSaves::Outcome::unsent, true, {put}, 0, false},
        {"the session expired: kept for a renewed token",
         HttpReply::json(401, "{}"),
         ok,
         UnsentSaves::Outcome::unsent,
         false,
         {put},
         0,
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        forgetKept();
        server.clearRequests();
        server.on("PUT", recordPath, c.record);
        server.on("POST", answersPath, c.answers);

        const auto save = testSave(1403);
        const auto name = keep(save, "a-token");
        EXPECT_EQ(UnsentSaves::keptNames(), juce::StringArray(name)) << "kept before anything is sent";
        const auto sent = sendNow(save, name, "a-token");
        EXPECT_EQ(sent.outcome, c.outcome);
        EXPECT_EQ(sent.tryAgain, c.tryAgain);
        EXPECT_EQ(saveRequests(), c.sent);
        const auto kept = UnsentSaves::list();
        ASSERT_EQ(kept.size(), c.keptFrom.has_value() ? 1u : 0u);
        if (!c.keptFrom.has_value())
            continue;
        UnsentSaves::Save stored;
        int next = -1;
        ASSERT_TRUE(UnsentSaves::read(kept[0].name, stored, next));
        EXPECT_EQ(next, *c.keptFrom);
        EXPECT_EQ(kept[0].refused, c.refused);
        EXPECT_TRUE(kept[0].proven);
        EXPECT_EQ(kept[0].account.id, "11");
    }
}

TEST_F(UnsentSavesTest, AKeptSaveGoesOnlyUnderATokenTheServiceNamesItsAccountFor)
{
    // A's saves: one of a token whose account the program had heard from the service, one kept
    // before it had (only the address the session file named then); B's save of a test with the
    // same key; an entry that cannot be read.
    AccountIdentity::note("a-token", accountA);
    keep(testSave(903), "a-token");
    keep(profileSave(), "a-token-never-seen");
    AccountIdentity::note("b-token", accountB);
    nameInSessionFile("b@example.org");
    keep(testSave(1403), "b-token");
    const auto damaged =
        PathConstants::getUnsentSavesDirectory().getChildFile("save-0000000000000001-0000-damaged.json");
    ASSERT_TRUE(damaged.replaceWithText("{ not json"));
    ASSERT_EQ(UnsentSaves::keptNames().size(), 4);

    // The next start knows no token yet. A's session has expired; the session file still names A
    // while B signs in: only what the service names B's goes, with B's token.
    AccountIdentity::forget();
    nameInSessionFile("a@example.org");
    server.on("PUT", recordPath, HttpReply::json(200, "{}"));
    server.on("POST", answersPath, HttpReply::json(201, "{}"));
    server.on("PUT", profilePath, HttpReply::json(200, "{}"));
    passWith("expired-a-token");
    EXPECT_TRUE(saveRequests().empty()) << "nothing goes under a token the service does not name";
    passWith("b-token");
    EXPECT_EQ(saveRequests(),
              (std::vector<std::string>{"PUT " + recordPath + " b-token", "POST " + answersPath + " b-token"}));
    EXPECT_EQ(bodiesOf("PUT", recordPath), std::vector<std::string>{canonical("{\"current_step\": 1403}")});
    ASSERT_EQ(UnsentSaves::keptNames().size(), 3);

    // A signs in again: both of A's go, under A's token, and only the unreadable entry stays.
    server.clearRequests();
    passWith("a-renewed");
    EXPECT_EQ(saveRequests(),
              (std::vector<std::string>{"PUT " + recordPath + " a-renewed", "POST " + answersPath + " a-renewed",
                                        "PUT " + profilePath + " a-renewed"}));
    EXPECT_EQ(bodiesOf("PUT", recordPath), std::vector<std::string>{canonical("{\"current_step\": 903}")});
    EXPECT_EQ(UnsentSaves::keptNames(), juce::StringArray(damaged.getFileName()));
    EXPECT_EQ(damaged.loadFileAsString(), "{ not json");
}

TEST_F(UnsentSavesTest, ALaterSaveOfATestCarriesEveryAnswerOfTheEarlierUnsentOnes)
{
    AccountIdentity::note("a-token", accountA);
    struct Save
    {
        int step;
        juce::String answers;
        bool recordAccepted; // its record went, its answers did not
    };
    struct Case
    {
        const char* label;
        std::vector<Save> saves;
        bool atTheNextStart; // sent by the pass over the kept saves, not by the last save itself
        std::vector<std::string> posted;
    };
    const std::vector<Case> cases{
        {"the later holds every answer of the earlier: it replaces it",
         {{903, answers({500, 1000}), false}, {1403, answers({500, 1000, 2000}), false}},
         false,
         {canonical(answers({500, 1000, 2000}))}},
        {"a resume in between: the later holds only the answers since",
         {{903, answers({500, 1000}), false}, {1403, answers({4000}), false}},
         false,
         {canonical(answers({500, 1000, 4000}))}},
        {"the earlier's record went, and the later was saved right after a resume",
         {{903, answers({500, 1000}), true}, {1003, "", false}},
         false,
         {canonical(answers({500, 1000}))}},
        {"three unsent, then the next start",
         {{903, answers({500}), false}, {1003, answers({500, 1000}), false}, {1403, answers({4000}), false}},
         true,
         {canonical(answers({500, 1000, 4000}))}},
        {"a resume before each later save: the answers in the order they were given",
         {{903, answers({500}), false}, {1003, answers({1000}), false}, {1403, answers({4000}), false}},
         true,
         {canonical(answers({500, 1000, 4000}))}},
        {"a resume, then a save that holds the one before it",
         {{903, answers({500}), false}, {1003, answers({1000}), false}, {1403, answers({1000, 2000}), false}},
         false,
         {canonical(answers({500, 1000, 2000}))}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        forgetKept();
        juce::String last;
        for (const auto& s : c.saves)
        {
            const auto save = testSave(s.step, s.answers);
            last = keep(save, "a-token");
            if (!s.recordAccepted)
                continue;
            server.on("PUT", recordPath, HttpReply::json(200, "{}"));
            server.on("POST", answersPath, HttpReply::json(503, "{}"));
            EXPECT_EQ(sendNow(save, last, "a-token").outcome, UnsentSaves::Outcome::unsent);
        }
        server.clearRequests();
        server.on("PUT", recordPath, HttpReply::json(200, "{}"));
        server.on("POST", answersPath, HttpReply::json(201, "{}"));
        if (c.atTheNextStart)
            passWith("a-token");
        else
            EXPECT_EQ(sendNow(testSave(c.saves.back().step, c.saves.back().answers), last, "a-token").outcome,
                      UnsentSaves::Outcome::accepted);
        EXPECT_EQ(bodiesOf("PUT", recordPath),
                  std::vector<std::string>{canonical("{\"current_step\": " + juce::String(c.saves.back().step) + "}")})
            << "the latest record alone";
        EXPECT_EQ(bodiesOf("POST", answersPath), c.posted);
        EXPECT_EQ(saveRequests().size(), 2u) << "the record, then the answers";
        EXPECT_TRUE(UnsentSaves::keptNames().isEmpty());
    }

    // Each answer goes out as it was written: a number read and written again may lose a digit.
    forgetKept();
    server.clearRequests();
    keep(testSave(903, "[{\"frequency\": 10000, \"gain\": 0.0003981070767622441}]"), "a-token");
    const auto resumed = testSave(1403, answers({4000}));
    EXPECT_EQ(sendNow(resumed, keep(resumed, "a-token"), "a-token").outcome, UnsentSaves::Outcome::accepted);
    const auto posted = server.requestsTo("POST", answersPath);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_NE(posted[0].body.find("\"gain\": 0.0003981070767622441}"), std::string::npos) << posted[0].body;
}

TEST_F(UnsentSavesTest, ALaterSaveThatCouldNotBeKeptStillCarriesTheEarlierOnesAndLeavesNoneBehind)
{
    // The disk filled after the earlier save was kept: the later one goes without an entry.
    AccountIdentity::note("a-token", accountA);
    keep(testSave(903, answers({500})), "a-token");
    server.on("PUT", recordPath, HttpReply::json(200, "{}"));
    server.on("POST", answersPath, HttpReply::json(201, "{}"));
    EXPECT_EQ(sendNow(testSave(1403, answers({1000})), {}, "a-token").outcome, UnsentSaves::Outcome::accepted);
    EXPECT_EQ(bodiesOf("PUT", recordPath), std::vector<std::string>{canonical("{\"current_step\": 1403}")});
    EXPECT_EQ(bodiesOf("POST", answersPath), std::vector<std::string>{canonical(answers({500, 1000}))});
    EXPECT_TRUE(UnsentSaves::keptNames().isEmpty());

    // Nothing is left to take the record back to the earlier step.
    server.clearRequests();
    passWith("a-token");
    EXPECT_TRUE(saveRequests().empty());
}

TEST_F(UnsentSavesTest, ASaveThatCouldNotBeKeptHasAllTheTimeAQuitWaitsForIt)
{
    AccountIdentity::note("a-token", accountA);
    UnsentSaves::setRetryDelaysMs({50});
    server.on("PUT", recordPath, HttpReply::json(200, "{}"));
    struct Case
    {
        const char* label;
        HttpReply first; // the answers' first answer; the next ones accept them
        size_t postsInAQuit;
    };
    const std::vector<Case> cases{
        {"an answer later than the request's own time-out", HttpReply::json(201, "{}").withDelay(stepTimeoutMs + 700),
         1},
        {"a passing server error", HttpReply::json(503, "{}"), 2},
    };
    const auto save = testSave(1403);
    const auto sendUnkept = [&] {
        UnsentSaves::Sent sent;
        runOffMessageThread([&] {
            const WorkerStop::KeptScope kept;
            sent = UnsentSaves::send(save, {}, "a-token");
        });
        return sent;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        for (const bool quitting : {false, true})
        {
            auto calls = std::make_shared<std::atomic<int>>(0);
            server.on("POST", answersPath, [calls, first = c.first](const RecordedRequest&) {
                return ++*calls == 1 ? first : HttpReply::json(201, "{}");
            });
            server.clearRequests();
            // In the run nothing waits for it; in a quit the listener chose to wait for it.
            if (quitting)
                WorkerStop::beginQuit(20000);
            const auto sent = sendUnkept();
            WorkerStop::endQuit();
            EXPECT_EQ(sent.outcome, quitting ? UnsentSaves::Outcome::accepted : UnsentSaves::Outcome::unsent);
            EXPECT_EQ(server.requestsTo("POST", answersPath).size(), quitting ? c.postsInAQuit : 1u);
            EXPECT_EQ(server.requestsTo("PUT", recordPath).size(), 1u);
        }
    }
}

TEST_F(UnsentSavesTest, AnEarlierSaveGoesWithALaterOneOnlyUnderATokenTheServiceNamesItsAccountFor)
{
    // A's profile is kept unsent; A's session expires and B signs in, the session file still
    // naming A and the service not yet heard about B's token when B's profile is saved.
    AccountIdentity::note("a-token", accountA);
    keep(profileSave(40), "a-token");
    AccountIdentity::forget();
    server.on("PUT", profilePath, HttpReply::json(200, "{}"));
    const auto bs = profileSave(63);
    EXPECT_EQ(sendNow(bs, keep(bs, "b-token"), "b-token").outcome, UnsentSaves::Outcome::accepted);
    EXPECT_EQ(saveRequests(), std::vector<std::string>{"PUT " + profilePath + " b-token"});
    EXPECT_EQ(bodiesOf("PUT", profilePath), std::vector<std::string>{canonical("{\"age\": 63}")});
    ASSERT_EQ(UnsentSaves::keptNames().size(), 1) << "A's save waits for A";

    server.clearRequests();
    passWith("a-renewed");
    EXPECT_EQ(saveRequests(), std::vector<std::string>{"PUT " + profilePath + " a-renewed"});
    EXPECT_EQ(bodiesOf("PUT", profilePath), std::vector<std::string>{canonical("{\"age\": 40}")});
    EXPECT_TRUE(UnsentSaves::keptNames().isEmpty());
}

TEST_F(UnsentSavesTest, ASaveOfAKeyAnotherInstanceOfTheProgramIsSendingWaitsForIt)
{
    AccountIdentity::note("a-token", accountA);
    keep(testSave(903, answers({500})), "a-token");
    server.on("PUT", recordPath, HttpReply::json(200, "{}"));
    server.on("POST", answersPath, HttpReply::json(201, "{}"));

    // Another instance holds the key's lock while it sends the same folder's saves of the test.
    const auto lockFile = UnsentSaves::keyLockFile("hearing-test:7");
    const int other = ::open(lockFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    passWith("a-token");
    EXPECT_TRUE(saveRequests().empty()) << "a pass over the kept saves leaves the key to the other";

    // A save of this run waits for the other's to end, then carries what is still kept.
    const auto later = testSave(1403, answers({1000}));
    const auto name = keep(later, "a-token");
    std::atomic<bool> done{false};
    std::thread saving([&] {
        UnsentSaves::send(later, name, "a-token");
        done = true;
    });
    pumpFor(300);
    EXPECT_FALSE(done.load());
    EXPECT_TRUE(saveRequests().empty());
    ::close(other);
    ASSERT_TRUE(pumpUntil([&] { return done.load(); }, 10000));
    saving.join();
    EXPECT_EQ(bodiesOf("PUT", recordPath), std::vector<std::string>{canonical("{\"current_step\": 1403}")});
    EXPECT_EQ(bodiesOf("POST", answersPath), std::vector<std::string>{canonical(answers({500, 1000}))});
    EXPECT_TRUE(UnsentSaves::keptNames().isEmpty());
    EXPECT_FALSE(lockFile.exists()) << "the lock goes with the last save of its key";
}

TEST_F(UnsentSavesTest, WhatMayBeAcceptedLaterIsTriedAgainWithinTheRunABoundedNumberOfTimes)
{
    AccountIdentity::note("a-token", accountA);
    TempSession::setToken("a-token");
    UnsentSaves::setRetryDelaysMs({50, 100, 200});
    server.on("PUT", recordPath, HttpReply::json(200, "{}"));
    server.on("POST", answersPath, HttpReply::json(503, "{}"));
    const auto save = testSave(903);
    EXPECT_TRUE(sendNow(save, keep(save, "a-token"), "a-token").tryAgain);

    // The service keeps failing: three tries more, then none in this run.
    ASSERT_TRUE(pumpUntil([&] { return server.requestsTo("POST", answersPath).size() == 4; }, 10000));
    pumpFor(800);
    ASSERT_TRUE(DetachedThread::waitUntilIdle(5000));
    EXPECT_EQ(server.requestsTo("POST", answersPath).size(), 4u);
    EXPECT_EQ(server.requestsTo("PUT", recordPath).size(), 1u) << "the record is not sent again";
    EXPECT_EQ(UnsentSaves::keptNames().size(), 1);

    // A passing error is answered by the next try.
    UnsentSaves::setRetryDelaysMs({50});
    const auto later = testSave(1403, answers({1000, 2000}));
    auto calls = std::make_shared<std::atomic<int>>(0);
    server.on("POST", answersPath,
              [calls](const RecordedRequest&) { return HttpReply::json(++*calls == 1 ? 502 : 201, "{}"); });
    EXPECT_EQ(sendNow(later, keep(later, "a-token"), "a-token").outcome, UnsentSaves::Outcome::unsent);
    ASSERT_TRUE(pumpUntil([] { return UnsentSaves::keptNames().isEmpty(); }, 10000));
}

TEST_F(UnsentSavesTest, ARefusalKeepsTheSaveOnThisComputerIsToldOnceAndIsNotSentAgain)
{
    AccountIdentity::note("a-token", accountA);
    std::vector<UnsentSaves::Entry> told;
    const int listener =
        UnsentSaves::addRefusalListener([&](const UnsentSaves::Entry& entry) { told.push_back(entry); });
    server.on("PUT", recordPath, HttpReply::json(404, "{\"detail\": \"Not found.\"}"));
    const auto save = testSave(903);
    const auto name = keep(save, "a-token");
    EXPECT_EQ(sendNow(save, name, "a-token").outcome, UnsentSaves::Outcome::refused);
    UnsentSaves::removeRefusalListener(listener);

    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].name, name);
    EXPECT_EQ(told[0].status, 404);
    EXPECT_TRUE(told[0].file.existsAsFile());
    ASSERT_EQ(UnsentSaves::untold().size(), 1u) << "a start that was not listening learns of it";
    UnsentSaves::markTold(name);
    EXPECT_TRUE(UnsentSaves::untold().empty());

    server.clearRequests();
    passWith("a-token");
    EXPECT_TRUE(saveRequests().empty());
    UnsentSaves::Save stored;
    int next = -1;
    ASSERT_TRUE(UnsentSaves::read(name, stored, next)) << "its answers stay on this computer";
    EXPECT_EQ(stored.steps[1].body, save.steps[1].body);
}

TEST_F(UnsentSavesTest, ASaveThatCannotBeWrittenDownSaysWhy)
{
    const auto folder = PathConstants::getUnsentSavesDirectory();
    ASSERT_TRUE(PathConstants::createFolder(folder.getParentDirectory()));

    ASSERT_TRUE(folder.replaceWithText("not a folder"));
    auto written = UnsentSaves::keep(testSave(903), "a-token");
    EXPECT_TRUE(written.name.isEmpty());
    EXPECT_EQ(written.why, UnsentSaves::NotKept::notFolder);
    ASSERT_TRUE(folder.deleteFile());

    ASSERT_TRUE(folder.createDirectory());
    ASSERT_TRUE(folder.setReadOnly(true));
    if (::access(folder.getFullPathName().toRawUTF8(), W_OK) != 0) // the superuser writes there anyway
    {
        written = UnsentSaves::keep(testSave(903), "a-token");
        EXPECT_TRUE(written.name.isEmpty());
        EXPECT_EQ(written.why, UnsentSaves::NotKept::readOnly);
    }
    folder.setReadOnly(false);
}

TEST_F(UnsentSavesTest, TheListOfKeptSavesNamesEachOnesTestKindAndAccountAndChangesNothing)
{
    const auto before = juce::Time::getCurrentTime() - juce::RelativeTime::seconds(1.0);
    AccountIdentity::note("a-token", accountA);
    AccountIdentity::note("b-token", accountB);
    const auto test = keep(testSave(1403), "a-token");
    const auto profile = keep(profileSave(), "b-token");
    const auto damaged =
        PathConstants::getUnsentSavesDirectory().getChildFile("save-0000000000000001-0000-damaged.json");
    ASSERT_TRUE(damaged.replaceWithText("{ not json"));

    const auto kept = UnsentSaves::list();
    ASSERT_EQ(kept.size(), 2u) << "the entry that cannot be read is no kept save of the list";
    EXPECT_EQ(kept[0].name, test);
    EXPECT_EQ(kept[0].testId, 7);
    EXPECT_EQ(kept[0].what, "quit_finishing_test_progress");
    EXPECT_EQ(kept[0].account.id, "11");
    EXPECT_GE(kept[0].keptAt, before);
    EXPECT_LE(kept[0].keptAt, juce::Time::getCurrentTime());
    EXPECT_EQ(kept[1].name, profile);
    EXPECT_EQ(kept[1].testId, 0) << "the profile's save holds no test";
    EXPECT_EQ(kept[1].account.id, "22");
    EXPECT_TRUE(UnsentSaves::belongsTo(kept[0], AccountIdentity::fromProfile(accountA)));
    EXPECT_FALSE(UnsentSaves::belongsTo(kept[0], AccountIdentity::fromProfile(accountB)));
    // Listing moves, sends and removes nothing.
    EXPECT_EQ(UnsentSaves::keptNames(), juce::StringArray(damaged.getFileName(), test, profile));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(UnsentSavesTest, AResumedTestFirstSendsEverySaveOfItKeptHereOrSaysWhatItWouldMiss)
{
    AccountIdentity::note("a-token", accountA);
    const auto ok = HttpReply::json(200, "{}");
    struct Case
    {
        const char* label;
        bool firstRefused;   // the first save was refused for good when it went
        HttpReply answersAt; // the answers' upload at the resume
        int listedStep;      // the step the service lists for the test
        UnsentSaves::Settled::Result result;
        int keptStep;
        std::vector<std::string> posted;
        std::vector<std::string> put;
        size_t keptAfter;
        const char* listNow = nullptr; // the service's list of the account's tests at the resume
    };
    // The first save's answers went once: they go again as they went, then the later's.
    const auto firstAnswers = canonical(answers({500, 1000})), laterAnswers = canonical(answers({4000}));
    const std::vector<Case> cases{
        {"a refused save and a later unsent one: both sent now, the record at the later's step",
         true,
         HttpReply::json(201, "{}"),
         0,
         UnsentSaves::Settled::Result::sent,
         1403,
         {firstAnswers, laterAnswers},
         {canonical("{\"current_step\": 1403}")},
         0},
        {"the service still fails: kept for the test's later saves, which go on from the later step",
         false,
         HttpReply::json(503, "{}"),
         0,
         UnsentSaves::Settled::Result::carried,
         1403,
         {firstAnswers},
         {canonical("{\"current_step\": 1403}")},
         1},
        {"refused again: the test would miss their answers",
         false,
         HttpReply::json(403, "{}"),
         0,
         UnsentSaves::Settled::Result::missing,
         -1,
         {firstAnswers},
         {canonical("{\"current_step\": 1403}")},
         1},
        {"the service lists a later step: the record does not go back",
         true,
         HttpReply::json(201, "{}"),
         1404,
         UnsentSaves::Settled::Result::sent,
         -1,
         {firstAnswers, laterAnswers},
         {},
         0},
        {"the card is older than what the service lists now (another window saved the test further): the "
         "record does not go back",
         true,
         HttpReply::json(201, "{}"),
         0,
         UnsentSaves::Settled::Result::sent,
         -1,
         {firstAnswers, laterAnswers},
         {},
         0,
         "[{\"id\": 7, \"current_step\": 1404}]"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        forgetKept();
        server.clearRequests();
        // The first save: its answers refused for good, or never answered.
        server.on("PUT", recordPath, ok);
        server.on("POST", answersPath, HttpReply::json(c.firstRefused ? 403 : 503, "{}"));
        const auto first = testSave(903, answers({500, 1000}));
        sendNow(first, keep(first, "a-token"), "a-token");
        keep(testSave(1403, answers({4000})), "a-token"); // after a resume: the answers since
        server.clearRequests();
        server.on("POST", answersPath, c.answersAt);
        server.on("GET", "/api/v1/hearing-test/test/",
                  c.listNow != nullptr ? HttpReply::json(200, c.listNow) : HttpReply::json(503, "{}"));

        UnsentSaves::Settled settled;
        runOffMessageThread([&] { settled = UnsentSaves::settle("hearing-test:7", "a-token", c.listedStep); });
        EXPECT_EQ(settled.result, c.result);
        EXPECT_EQ(settled.keptStep, c.keptStep);
        EXPECT_EQ(bodiesOf("POST", answersPath), c.posted);
        EXPECT_EQ(bodiesOf("PUT", recordPath), c.put);
        EXPECT_EQ(UnsentSaves::keptNames().size(), static_cast<int>(c.keptAfter));
        if (c.result != UnsentSaves::Settled::Result::missing)
            continue;
        EXPECT_EQ(settled.missingAnswers, 3);
        EXPECT_EQ(settled.status, 403);
        EXPECT_TRUE(UnsentSaves::untold().empty()) << "the resume tells it, not a notice";
        // Going on without them: no resume asks again, and no later save sends them.
        UnsentSaves::goOnWithout(settled.names);
        EXPECT_FALSE(UnsentSaves::holdsAny("hearing-test:7"));
        server.clearRequests();
        runOffMessageThread([&] { settled = UnsentSaves::settle("hearing-test:7", "a-token", 0); });
        EXPECT_EQ(settled.result, UnsentSaves::Settled::Result::none);
        EXPECT_TRUE(saveRequests().empty());
    }
}

TEST_F(UnsentSavesTest, ASaveStaysWithItsAccountWhenTheServiceNamesNoIdAndTheAddressChanged)
{
    // The service's profile has no id; A's address changes while A's saves are kept.
    auto renamed = new juce::DynamicObject();
    renamed->setProperty("email", "a.new@example.org");
    const juce::var profileOfA(renamed);
    auto other = new juce::DynamicObject();
    other->setProperty("email", "c@example.org");
    const juce::var profileOfC(other);
    keep(testSave(903), "a-token");
    keep(profileSave(), "a-token");
    server.on("GET", profilePath, [=](const RecordedRequest& request) {
        const auto token = request.header("Authorization");
        const auto& profile = token == "Bearer c-token" ? profileOfC : profileOfA;
        return HttpReply::json(200, juce::JSON::toString(profile).toStdString());
    });
    // The service lists test 7 for A's account alone.
    server.on("GET", "/api/v1/hearing-test/test/", [](const RecordedRequest& request) {
        return HttpReply::json(200, request.header("Authorization") == "Bearer c-token" ? "[]" : "[{\"id\": 7}]");
    });
    server.on("PUT", recordPath, HttpReply::json(200, "{}"));
    server.on("POST", answersPath, HttpReply::json(201, "{}"));
    server.on("PUT", profilePath, HttpReply::json(200, "{}"));

    passWith("c-token");
    EXPECT_TRUE(saveRequests().empty()) << "another account's token sends none of them";
    // A's session goes on with its token: both are A's, whatever the address says now.
    passWith("a-token");
    EXPECT_EQ(saveRequests(),
              (std::vector<std::string>{"PUT " + recordPath + " a-token", "POST " + answersPath + " a-token",
                                        "PUT " + profilePath + " a-token"}));
    EXPECT_TRUE(UnsentSaves::keptNames().isEmpty());

    // The address changes again, and A signs in again (a new token): the test's save is A's by the
    // test the service lists for the new token.
    keep(testSave(1403), "a-token");
    renamed->setProperty("email", "a.newer@example.org");
    server.clearRequests();
    passWith("a-new-sign-in");
    EXPECT_EQ(saveRequests(), (std::vector<std::string>{"PUT " + recordPath + " a-new-sign-in",
                                                        "POST " + answersPath + " a-new-sign-in"}));
    EXPECT_TRUE(UnsentSaves::keptNames().isEmpty());
}

TEST_F(UnsentSavesTest, ARefusedSaveWhoseAccountTheServiceDoesNotNameAtTheResumeIsMissingNotPassedOver)
{
    // The profile names no id; A's save was refused, then A's address changed and A signed in
    // again with it (a new token, whose session file names the new address). Only the service's
    // profile, or its list of A's tests, could now say that the save is A's.
    auto* renamed = new juce::DynamicObject();
    renamed->setProperty("email", "a.new@example.org");
    const auto profileOfA = juce::JSON::toString(juce::var(renamed)).toStdString();
    auto* original = new juce::DynamicObject();
    original->setProperty("email", "a@example.org");
    AccountIdentity::note("a-token", juce::var(original));
    server.on("PUT", recordPath, HttpReply::json(200, "{}"));
    server.on("POST", answersPath, HttpReply::json(403, "{}"));
    const auto first = testSave(903, answers({500, 1000}));
    ASSERT_EQ(sendNow(first, keep(first, "a-token"), "a-token").outcome, UnsentSaves::Outcome::refused);
    nameInSessionFile("a.new@example.org");
    server.on("POST", answersPath, HttpReply::json(201, "{}"));

    struct Case
    {
        const char* label;
        HttpReply profile;
        HttpReply list;
    };
    const std::vector<Case> cases{
        {"the list of tests not answered", HttpReply::json(200, profileOfA), HttpReply::json(503, "{}")},
        {"the profile not answered", HttpReply::json(503, "{}"), HttpReply::json(200, "[{\"id\": 7}]")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        AccountIdentity::forget();
        server.on("GET", profilePath, c.profile);
        server.on("GET", "/api/v1/hearing-test/test/", c.list);
        server.clearRequests();
        UnsentSaves::Settled settled;
        runOffMessageThread([&] { settled = UnsentSaves::settle("hearing-test:7", "a-new-sign-in", 0); });
        EXPECT_EQ(settled.result, UnsentSaves::Settled::Result::missing) << "the listener is asked before going on";
        EXPECT_EQ(settled.status, 403);
        EXPECT_EQ(settled.missingAnswers, 2);
        EXPECT_EQ(settled.names, UnsentSaves::keptNames());
        EXPECT_TRUE(saveRequests().empty());
    }
    // Once the service names the account and lists its test, the resume sends the save.
    AccountIdentity::forget();
    server.on("GET", profilePath, HttpReply::json(200, profileOfA));
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[{\"id\": 7}]"));
    UnsentSaves::Settled settled;
    runOffMessageThread([&] { settled = UnsentSaves::settle("hearing-test:7", "a-new-sign-in", 0); });
    EXPECT_EQ(settled.result, UnsentSaves::Settled::Result::sent);
    EXPECT_EQ(bodiesOf("POST", answersPath), std::vector<std::string>{canonical(answers({500, 1000}))});
    EXPECT_TRUE(UnsentSaves::keptNames().isEmpty());
}

TEST_F(UnsentSavesTest, EachRequestKeepsItsKeyOverItsTriesAndOneThatWentIsNeverMergedIntoAnother)
{
    AccountIdentity::note("a-token", accountA);
    server.on("PUT", recordPath, HttpReply::json(200, "{}"));
    // The service takes the answers but its answer comes too late.
    server.on("POST", answersPath, HttpReply::json(201, "{}").withDelay(stepTimeoutMs + 700));
    const auto first = testSave(903, answers({500, 1000}));
    EXPECT_EQ(sendNow(first, keep(first, "a-token"), "a-token").outcome, UnsentSaves::Outcome::unsent);
    // A later save of the test without a resume between: it holds those answers and one more.
    server.on("POST", answersPath, HttpReply::json(201, "{}"));
    const auto later = testSave(1403, answers({500, 1000, 2000}));
    EXPECT_EQ(sendNow(later, keep(later, "a-token"), "a-token").outcome, UnsentSaves::Outcome::accepted);

    const auto posts = server.requestsTo("POST", answersPath);
    ASSERT_EQ(posts.size(), 3u);
    const auto keyOf = [](const RecordedRequest& r) { return r.header("Idempotency-Key"); };
    EXPECT_FALSE(keyOf(posts[0]).empty());
    EXPECT_EQ(keyOf(posts[1]), keyOf(posts[0])) << "the try again of the one that went";
    EXPECT_EQ(canonical(juce::String(posts[1].body)), canonical(answers({500, 1000})));
    EXPECT_NE(keyOf(posts[2]), keyOf(posts[0]));
    EXPECT_EQ(canonical(juce::String(posts[2].body)), canonical(answers({2000}))) << "only what it did not carry";
    EXPECT_TRUE(UnsentSaves::keptNames().isEmpty());
}

TEST_F(UnsentSavesTest, ARequestThatWentWhereItsEntryCouldNotBeToldSoIsNeverMergedIntoAnother)
{
    // The folder takes no changes by the time the kept save goes: its entry cannot say that its
    // answers' upload went. The service takes that upload but answers too late.
    AccountIdentity::note("a-token", accountA);
    server.on("PUT", recordPath, HttpReply::json(200, "{}"));
    server.on("POST", answersPath, HttpReply::json(201, "{}").withDelay(stepTimeoutMs + 700));
    const auto folder = PathConstants::getUnsentSavesDirectory();
    const auto first = testSave(903, answers({500, 1000}));
    const auto name = keep(first, "a-token");
    StoredFile::checkFolders({folder});
    StoredFile::writeFailed(folder.getChildFile(name));
    ASSERT_TRUE(StoredFile::refusesWrites(folder));
    EXPECT_EQ(sendNow(first, name, "a-token").outcome, UnsentSaves::Outcome::unsent);

    // A later save after a resume (the answers since), which cannot be kept either.
    server.on("POST", answersPath, HttpReply::json(201, "{}"));
    const auto later = testSave(1403, answers({4000}));
    const auto written = UnsentSaves::keep(later, "a-token");
    ASSERT_TRUE(written.name.isEmpty());
    EXPECT_EQ(sendNow(later, written.name, "a-token").outcome, UnsentSaves::Outcome::accepted);

    const auto posts = server.requestsTo("POST", answersPath);
    ASSERT_EQ(posts.size(), 3u);
    const auto keyOf = [](const RecordedRequest& r) { return r.header("Idempotency-Key"); };
    EXPECT_EQ(keyOf(posts[1]), keyOf(posts[0])) << "the one that went goes again as it went";
    EXPECT_EQ(canonical(juce::String(posts[1].body)), canonical(answers({500, 1000})));
    EXPECT_NE(keyOf(posts[2]), keyOf(posts[0]));
    EXPECT_EQ(canonical(juce::String(posts[2].body)), canonical(answers({4000}))) << "only the later's own answers";
    StoredFile::forgetHolds();
}

TEST_F(UnsentSavesTest, SavesAreOrderedByTheirKeepingWhateverTheClockSays)
{
    // An entry of a clock that ran ahead (and was set back since): a later save still sorts after it,
    // and its record is the one that stays.
    AccountIdentity::note("a-token", accountA);
    const auto ahead = juce::String(juce::Time::currentTimeMillis() + 3600 * 1000).paddedLeft('0', 16);
    const auto kept = keep(testSave(903, answers({500})), "a-token");
    const auto folder = PathConstants::getUnsentSavesDirectory();
    const auto moved = "save-" + ahead + "-0000-00000000.json";
    ASSERT_TRUE(folder.getChildFile(kept).moveFileTo(folder.getChildFile(moved)));
    const auto later = testSave(1403, answers({1000}));
    const auto name = keep(later, "a-token");
    EXPECT_EQ(UnsentSaves::keptNames(), juce::StringArray(moved, name));
    server.on("PUT", recordPath, HttpReply::json(200, "{}"));
    server.on("POST", answersPath, HttpReply::json(201, "{}"));
    passWith("a-token");
    EXPECT_EQ(bodiesOf("PUT", recordPath), std::vector<std::string>{canonical("{\"current_step\": 1403}")});
    EXPECT_EQ(bodiesOf("POST", answersPath), std::vector<std::string>{canonical(answers({500, 1000}))});
}

TEST_F(UnsentSavesTest, ASaveSentWhoseFileCannotBeRemovedIsNeverSentAgainAndIsToldOnce)
{
    AccountIdentity::note("a-token", accountA);
    server.on("PUT", recordPath, HttpReply::json(200, "{}"));
    server.on("POST", answersPath, HttpReply::json(201, "{}"));
    const auto folder = PathConstants::getUnsentSavesDirectory();
    const auto save = testSave(903);
    const auto name = keep(save, "a-token");
    // From now on the folder takes no changes (as one made read-only does).
    StoredFile::checkFolders({folder});
    StoredFile::writeFailed(folder.getChildFile(name));
    ASSERT_TRUE(StoredFile::refusesWrites(folder));
    EXPECT_EQ(sendNow(save, name, "a-token").outcome, UnsentSaves::Outcome::accepted);
    EXPECT_TRUE(folder.getChildFile(name).existsAsFile());
    EXPECT_TRUE(UnsentSaves::keptNames().isEmpty()) << "sent: no longer kept to be sent";
    EXPECT_TRUE(UnsentSaves::list().empty());
    // One record of its end: its own file says it went, and holds no save any instance could send.
    const auto left = juce::JSON::parse(folder.getChildFile(name).loadFileAsString());
    EXPECT_EQ(left["ended"].toString(), "sent");
    EXPECT_FALSE(left["steps"].isArray());
    EXPECT_FALSE(UnsentSaves::sentLedgerFile().exists());
    const auto told = UnsentSaves::untold();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].sent);
    UnsentSaves::markTold(name);
    EXPECT_TRUE(UnsentSaves::untold().empty());

    server.clearRequests();
    passWith("a-token");
    EXPECT_TRUE(saveRequests().empty()) << "never sent again";
    // Once the folder takes changes again, the file goes.
    StoredFile::forgetHolds();
    passWith("a-token");
    EXPECT_TRUE(saveRequests().empty());
    EXPECT_FALSE(folder.getChildFile(name).existsAsFile());
    EXPECT_FALSE(UnsentSaves::sentLedgerFile().existsAsFile());
}

TEST_F(UnsentSavesTest, ASaveWhoseFileTakesNeitherItsRemovalNorANoteOfItsEndWaitsUnsent)
{
    // Sent, it would stay in the folder with nothing to say it went: every start would send it
    // again. It waits instead, until its file or its folder takes changes again.
    AccountIdentity::note("a-token", accountA);
    server.on("PUT", recordPath, HttpReply::json(200, "{}"));
    server.on("POST", answersPath, HttpReply::json(201, "{}"));
    const auto folder = PathConstants::getUnsentSavesDirectory();
    const auto elsewhere = folder.getSiblingFile("another-name.json");
    struct Case
    {
        const char* label;
        bool secondLink; // else the file takes no writes (the superuser writes it anyway)
    };
    for (const auto& c : {Case{"the file is another name's too", true}, Case{"the file takes no writes", false}})
    {
        SCOPED_TRACE(c.label);
        StoredFile::forgetHolds();
        forgetKept();
        elsewhere.deleteFile();
        server.clearRequests();
        const auto save = testSave(903);
        const auto name = keep(save, "a-token");
        keep(testSave(1403), "a-token");
        const auto file = folder.getChildFile(name);
        StoredFile::checkFolders({folder});
        StoredFile::writeFailed(file);
        if (c.secondLink)
            ASSERT_EQ(::link(file.getFullPathName().toRawUTF8(), elsewhere.getFullPathName().toRawUTF8()), 0);
        else
        {
            ASSERT_TRUE(file.setReadOnly(true));
            if (::access(file.getFullPathName().toRawUTF8(), W_OK) == 0)
                continue; // the superuser: no file refuses its writes
        }
        ASSERT_TRUE(StoredFile::refusesWrites(folder));

        passWith("a-token");
        EXPECT_EQ(sendNow(save, name, "a-token").outcome, UnsentSaves::Outcome::unsent);
        UnsentSaves::Settled settled;
        runOffMessageThread([&] { settled = UnsentSaves::settle("hearing-test:7", "a-token", 0); });
        EXPECT_EQ(settled.result, UnsentSaves::Settled::Result::carried);
        EXPECT_TRUE(saveRequests().empty()) << "nothing goes that could not be ended, nor a later one alone";
        EXPECT_EQ(UnsentSaves::keptNames().size(), 2) << "both wait, and are shown waiting";
        if (c.secondLink)
            EXPECT_TRUE(elsewhere.loadFileAsString().contains("steps")) << "the other name's file is untouched";

        // The file and its folder take changes again: both go, once, merged, and their files with them.
        StoredFile::forgetHolds();
        elsewhere.deleteFile();
        file.setReadOnly(false);
        passWith("a-token");
        EXPECT_EQ(bodiesOf("PUT", recordPath), std::vector<std::string>{canonical("{\"current_step\": 1403}")});
        EXPECT_EQ(server.requestsTo("POST", answersPath).size(), 1u);
        EXPECT_TRUE(UnsentSaves::keptNames().isEmpty());
        EXPECT_FALSE(file.exists());
    }
}

TEST_F(UnsentSavesTest, AKeyThatAnotherInstanceHeldIsTriedAgainInTheRunOnceItIsLetGo)
{
    // The other instance is killed while it sends: its lock goes with it.
    AccountIdentity::note("a-token", accountA);
    TempSession::setToken("a-token");
    keep(testSave(903, answers({500})), "a-token");
    server.on("PUT", recordPath, HttpReply::json(200, "{}"));
    server.on("POST", answersPath, HttpReply::json(201, "{}"));
    const auto lockFile = UnsentSaves::keyLockFile("hearing-test:7");
    const int other = ::open(lockFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    UnsentSaves::setRetryDelaysMs({200, 400, 800});
    runOffMessageThread([] { UnsentSaves::sendKept("a-token"); });
    EXPECT_TRUE(saveRequests().empty());
    ::close(other);
    ASSERT_TRUE(pumpUntil([] { return UnsentSaves::keptNames().isEmpty(); }, 10000));
    EXPECT_EQ(bodiesOf("POST", answersPath), std::vector<std::string>{canonical(answers({500}))});
}

// A save refused with its account's token after another account signed in (a sign-out, then B)
// is not sent again under the other account's token, and stays kept for its own, unrefused.
TEST_F(UnsentSavesTest, ASaveRefusedAfterAnotherAccountSignedInStaysKeptForItsOwn)
{
    const auto previousStore = SessionKeychain::useStore(std::make_shared<SessionKeychain::MemoryStore>());
    // A's sign-in ends here, and a token of an ended sign-in is never sent again in this process:
    // its tokens are this test's own, not the "a-token" every other test signs in with.
    AccountIdentity::note("a-ended-token", accountA);
    AccountIdentity::note("b-token", accountB);
    const auto signInAs = [](LoginUtilities& session, const juce::String& token) {
        session.token.set(token);
        session.refreshToken.set(token + "-refresh");
        session.expirationTime = juce::Time::currentTimeMillis() + 3600000;
        session.refreshTokenExpirationTime = juce::Time::currentTimeMillis() + 86400000;
        session.setLoggedInState(true);
        TempSession::setToken(token);
    };
    auto session = std::make_unique<LoginUtilities>();
    signInAs(*session, "a-ended-token");
    pumpFor(20);

    std::atomic<bool> arrived{false}, switched{false};
    server.on("PUT", recordPath, [&](const RecordedRequest& request) {
        if (request.header("Authorization") != "Bearer a-ended-token")
            return HttpReply::json(404, "{\"detail\": \"Not found.\"}");
        arrived = true;
        for (int waited = 0; !switched.load() && waited < 10000; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return HttpReply::json(401, "{\"detail\": \"Given token not valid\"}");
    });
    server.on("POST", "/api/v1/authentication/auth/refresh/", HttpReply::json(200, "{\"token\": \"a-ended-renewed\"}"));
    auto save = testSave(903);
    for (auto& step : save.steps)
        step.timeoutMs = 15000;
    const auto name = keep(save, "a-ended-token");

    std::atomic<bool> ended{false};
    UnsentSaves::Sent sent;
    std::thread sender([&] {
        sent = UnsentSaves::send(save, name, "a-ended-token");
        ended = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return arrived.load(); }));
    session->signOut();
    signInAs(*session, "b-token");
    switched = true;
    EXPECT_TRUE(pumpUntil([&] { return ended.load(); }, 30000));
    sender.join();
    ASSERT_TRUE(DetachedThread::waitUntilIdle(20000));

    EXPECT_EQ(sent.outcome, UnsentSaves::Outcome::unsent);
    EXPECT_EQ(saveRequests(), std::vector<std::string>{"PUT " + recordPath + " a-ended-token"});
    const auto kept = UnsentSaves::list();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name, name);
    EXPECT_FALSE(kept[0].refused);
    EXPECT_EQ(TempSession::getToken(), "b-token") << "B's session left as it is";
    EXPECT_TRUE(AppState::getInstance().isLoggedIn());
    session.reset();
    pumpFor(20);
    SessionKeychain::useStore(previousStore);
}

namespace
{
/** A progress save of another test than the fixture's. */
UnsentSaves::Save saveOfTest(int testId, int step)
{
    const auto id = juce::String(testId);
    UnsentSaves::Save save;
    save.what = "quit_finishing_test_progress";
    save.key = "hearing-test:" + id;
    save.steps.push_back({"PUT", "api/v1/hearing-test/test/" + id + "/",
                          "{\"current_step\": " + juce::String(step) + "}", stepTimeoutMs});
    save.steps.push_back(
        {"POST", "api/v1/hearing-test/data/hearing-test-data/" + id + "/", "[{\"frequency\": 500}]", stepTimeoutMs});
    return save;
}

juce::StringArray keptOfTest(int testId)
{
    juce::StringArray names;
    for (const auto& entry : UnsentSaves::list())
        if (entry.testId == testId)
            names.add(entry.name);
    return names;
}
} // namespace

TEST_F(UnsentSavesTest, ADeleteOfItsTestEndsEverySaveOfItWhateverElseSendsThem)
{
    AccountIdentity::note("a-token", accountA);
    const auto folder = PathConstants::getUnsentSavesDirectory();
    std::vector<UnsentSaves::Entry> told;
    const int listener =
        UnsentSaves::addRefusalListener([&](const UnsentSaves::Entry& entry) { told.push_back(entry); });
    server.on("PUT", "/api/v1/hearing-test/test/41/", HttpReply::json(404, "{}"));
    const auto refusedSave = saveOfTest(41, 903);
    ASSERT_EQ(sendNow(refusedSave, keep(refusedSave, "a-token"), "a-token").outcome, UnsentSaves::Outcome::refused);
    const auto waiting = keep(saveOfTest(41, 1403), "a-token");
    const auto other = keep(saveOfTest(42, 1403), "a-token");
    ASSERT_EQ(keptOfTest(41).size(), 2);

    bool ended = true;
    runOffMessageThread([&] { ended = UnsentSaves::endSavesOfTest(41, [] { return false; }); });
    EXPECT_FALSE(ended);
    EXPECT_EQ(keptOfTest(41).size(), 2) << "a delete that did not happen ends nothing";

    runOffMessageThread([&] { ended = UnsentSaves::endSavesOfTest(41, [] { return true; }); });
    EXPECT_TRUE(ended);
    EXPECT_TRUE(keptOfTest(41).isEmpty());
    EXPECT_EQ(UnsentSaves::keptNames(), juce::StringArray(other)) << "the saves of another test stay";
    EXPECT_FALSE(UnsentSaves::keyLockFile("hearing-test:41").exists());
    server.clearRequests();
    server.on("PUT", "/api/v1/hearing-test/test/42/", HttpReply::json(200, "{}"));
    server.on("POST", "/api/v1/hearing-test/data/hearing-test-data/42/", HttpReply::json(201, "{}"));
    passWith("a-token");
    EXPECT_EQ(saveRequests(),
              (std::vector<std::string>{"PUT /api/v1/hearing-test/test/42/ a-token",
                                        "POST /api/v1/hearing-test/data/hearing-test-data/42/ a-token"}));
    UnsentSaves::removeRefusalListener(listener);
    ASSERT_EQ(told.size(), 2u) << "the refusal before the delete, and nothing after it but its end";
    EXPECT_FALSE(told[0].ended);
    EXPECT_TRUE(told[1].ended) << "a notice of the refused save is withdrawn as it ends with its test";
    EXPECT_EQ(told[1].file, told[0].file);
    EXPECT_FALSE(folder.getChildFile(waiting).exists());
}

TEST_F(UnsentSavesTest, ADeleteOfATestWaitsForASendOfItOnItsWayHereOrInAnotherInstance)
{
    AccountIdentity::note("a-token", accountA);
    // Here: a send of the test is on its way, its record's answer slow.
    constexpr juce::uint32 answerAfterMs = 250;
    auto receivedAt = std::make_shared<std::atomic<juce::uint32>>(0);
    server.on("PUT", "/api/v1/hearing-test/test/43/", [receivedAt](const RecordedRequest&) {
        receivedAt->store(juce::Time::getMillisecondCounter());
        return HttpReply::json(503, "{}").withDelay(static_cast<int>(answerAfterMs));
    });
    const auto save = saveOfTest(43, 903);
    const auto name = keep(save, "a-token");
    std::thread sending([&] { UnsentSaves::send(save, name, "a-token"); });
    ASSERT_TRUE(pumpUntil([&] { return receivedAt->load() != 0; }, 5000));
    juce::uint32 deletedAfterMs = 0;
    runOffMessageThread([&] {
        UnsentSaves::endSavesOfTest(43, [&] {
            deletedAfterMs = juce::Time::getMillisecondCounter() - receivedAt->load();
            return true;
        });
    });
    sending.join();
    EXPECT_GE(deletedAfterMs, answerAfterMs - 50) << "the delete went while a save of its test was on its way";
    EXPECT_TRUE(keptOfTest(43).isEmpty());

    // Another instance of the program sends the test's saves from the same folder.
    const auto second = keep(saveOfTest(44, 903), "a-token");
    const auto lockFile = UnsentSaves::keyLockFile("hearing-test:44");
    const int otherInstance = ::open(lockFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(otherInstance, 0);
    ASSERT_EQ(::flock(otherInstance, LOCK_EX), 0);
    std::atomic<bool> deleted{false};
    std::thread deleting([&] { UnsentSaves::endSavesOfTest(44, [&] { return deleted = true; }); });
    pumpFor(300);
    EXPECT_FALSE(deleted.load()) << "the delete went while another instance sent a save of its test";
    ::close(otherInstance);
    deleting.join();
    EXPECT_TRUE(deleted.load());
    EXPECT_TRUE(keptOfTest(44).isEmpty());
    EXPECT_FALSE(PathConstants::getUnsentSavesDirectory().getChildFile(second).exists());
}

TEST_F(UnsentSavesTest, ASaveOfATestWhoseDeleteTheProgramDidNotSeeThroughEndsOnceTheServiceHasItNoMore)
{
    // The delete's answer never came (the program quit with it on its way, or it was lost); the
    // service did delete the test. A later send of its save is answered 404.
    AccountIdentity::note("a-token", accountA);
    std::vector<UnsentSaves::Entry> told;
    const int listener =
        UnsentSaves::addRefusalListener([&](const UnsentSaves::Entry& entry) { told.push_back(entry); });
    const auto file = PathConstants::getUnsentSavesDirectory().getChildFile(keep(saveOfTest(46, 903), "a-token"));
    runOffMessageThread([] { UnsentSaves::endSavesOfTest(46, [] { return false; }); });
    ASSERT_TRUE(file.existsAsFile()) << "a delete not seen through ends nothing yet";
    server.on("PUT", "/api/v1/hearing-test/test/46/", HttpReply::json(404, R"({"detail": "Not found"})"));
    server.on("GET", "/api/v1/hearing-test/test/46/", HttpReply::json(404, R"({"detail": "Not found"})"));
    passWith("a-token");
    EXPECT_FALSE(file.exists());
    EXPECT_TRUE(told.empty()) << "no refusal told of a test the listener deleted";
    EXPECT_TRUE(keptOfTest(46).isEmpty());

    // Where the delete did not happen, the save goes as before.
    const auto kept = PathConstants::getUnsentSavesDirectory().getChildFile(keep(saveOfTest(47, 903), "a-token"));
    runOffMessageThread([] { UnsentSaves::endSavesOfTest(47, [] { return false; }); });
    server.on("PUT", "/api/v1/hearing-test/test/47/", HttpReply::json(200, "{}"));
    server.on("POST", "/api/v1/hearing-test/data/hearing-test-data/47/", HttpReply::json(201, "{}"));
    passWith("a-token");
    EXPECT_EQ(server.requestsTo("POST", "/api/v1/hearing-test/data/hearing-test-data/47/").size(), 1u);
    EXPECT_FALSE(kept.exists());

    // Nor does a list without its test end it afterwards, as it ends no save still waiting, nor a
    // wrong 404 while the service still holds its test's record.
    const auto held = PathConstants::getUnsentSavesDirectory().getChildFile(keep(saveOfTest(48, 903), "a-token"));
    runOffMessageThread([] { UnsentSaves::endSavesOfTest(48, [] { return false; }); });
    runOffMessageThread([] {
        UnsentSaves::endWithoutFuture(AccountIdentity::Identity{"11", "a@example.org"}, std::map<int, bool>{});
    });
    EXPECT_TRUE(held.existsAsFile()) << "a delete refused, then a list without its test, ended a save";
    server.on("PUT", "/api/v1/hearing-test/test/48/", HttpReply::json(404, R"({"detail": "Not found"})"));
    server.on("GET", "/api/v1/hearing-test/test/48/", HttpReply::json(200, R"({"id": 48})"));
    passWith("a-token");
    EXPECT_TRUE(held.existsAsFile()) << "a delete refused, then one wrong 404, ended a save of a test still there";
    EXPECT_EQ(keptOfTest(48).size(), 1);
    UnsentSaves::removeRefusalListener(listener);
}

TEST_F(UnsentSavesTest, ASaveOfADeletedTestWhoseFileCannotGoIsNeitherListedNorSent)
{
    AccountIdentity::note("a-token", accountA);
    const auto name = keep(saveOfTest(45, 903), "a-token");
    const auto folder = PathConstants::getUnsentSavesDirectory();
    const auto file = folder.getChildFile(name);
    // A folder that takes no removal: read-only, or (for the superuser, who removes from one
    // anyway) one the program found taking no changes.
    ASSERT_TRUE(folder.setReadOnly(true));
    const bool superuser = ::access(folder.getFullPathName().toRawUTF8(), W_OK) == 0;
    if (superuser)
    {
        folder.setReadOnly(false);
        StoredFile::checkFolders({folder});
        StoredFile::writeFailed(file);
        ASSERT_TRUE(StoredFile::refusesWrites(folder));
    }
    runOffMessageThread([] { UnsentSaves::endSavesOfTest(45, [] { return true; }); });
    EXPECT_TRUE(file.existsAsFile());
    EXPECT_TRUE(keptOfTest(45).isEmpty());
    EXPECT_FALSE(UnsentSaves::holdsUnsent("hearing-test:45"));
    passWith("a-token");
    EXPECT_TRUE(saveRequests().empty());

    // Another instance sharing the home, or the next start, finds no save of the test there.
    const auto left = juce::JSON::parse(file.loadFileAsString());
    EXPECT_FALSE(left["steps"].isArray()) << file.loadFileAsString();

    // Once the folder takes changes again, a pass over the kept saves removes what is left of it.
    if (superuser)
        StoredFile::forgetHolds();
    else
        folder.setReadOnly(false);
    passWith("a-token");
    EXPECT_FALSE(file.exists());
    EXPECT_TRUE(saveRequests().empty());
}

TEST_F(UnsentSavesTest, WhatAnEarlierVersionNotedOfASavesEndIsReadAsItsEnd)
{
    // Its ledger beside the folder named a save sent whose file stayed; its note in place ended a
    // deleted test's save. Neither is sent, listed or told as a save; the sent one is told once;
    // both go, and the ledger with them, once the folder takes changes.
    AccountIdentity::note("a-token", accountA);
    const auto folder = PathConstants::getUnsentSavesDirectory();
    const auto sentName = keep(testSave(903), "a-token");
    const auto endedName = keep(saveOfTest(45, 903), "a-token");
    const auto sentFile = folder.getChildFile(sentName);
    const auto endedFile = folder.getChildFile(endedName);
    ASSERT_TRUE(endedFile.replaceWithText("{\"ended_with_test\": \"hearing-test:45\"}"));
    ASSERT_TRUE(UnsentSaves::sentLedgerFile().replaceWithText("{\"sent\": [{\"name\": \"" + sentName
                                                              + "\", \"size\": " + juce::String(sentFile.getSize())
                                                              + ", \"told\": false}]}"));

    EXPECT_TRUE(UnsentSaves::keptNames().isEmpty());
    EXPECT_TRUE(UnsentSaves::list().empty());
    const auto untold = UnsentSaves::untold();
    ASSERT_EQ(untold.size(), 1u);
    EXPECT_EQ(untold[0].name, sentName);
    EXPECT_TRUE(untold[0].sent);
    EXPECT_EQ(untold[0].key, "hearing-test:7");
    UnsentSaves::markTold(sentName);
    EXPECT_TRUE(UnsentSaves::untold().empty()) << "told once";

    passWith("a-token");
    EXPECT_TRUE(saveRequests().empty());
    EXPECT_FALSE(sentFile.exists());
    EXPECT_FALSE(endedFile.exists());
    EXPECT_FALSE(UnsentSaves::sentLedgerFile().exists());
}

TEST_F(UnsentSavesTest, ASaveOfATestBeingTakenThatTheServiceHasNoMoreEndsWithItUntold)
{
    // Another window (or another computer) deleted the test this window is taking: the service
    // answers its save 404. The save and the earlier one it carries end with the test; no refusal
    // is told and nothing stays to be sent. A save no window is taking keeps its refusal.
    AccountIdentity::note("a-token", accountA);
    std::vector<UnsentSaves::Entry> told;
    const int listener =
        UnsentSaves::addRefusalListener([&](const UnsentSaves::Entry& entry) { told.push_back(entry); });
    server.on("PUT", "/api/v1/hearing-test/test/48/", HttpReply::json(404, R"({"detail": "Not found"})"));
    const auto earlier = keep(saveOfTest(48, 903), "a-token");
    auto live = saveOfTest(48, 1403);
    live.live = true;
    const auto name = keep(live, "a-token");
    EXPECT_EQ(sendNow(live, name, "a-token").outcome, UnsentSaves::Outcome::gone);
    EXPECT_TRUE(keptOfTest(48).isEmpty());
    const auto folder = PathConstants::getUnsentSavesDirectory();
    EXPECT_FALSE(folder.getChildFile(name).exists());
    EXPECT_FALSE(folder.getChildFile(earlier).exists());
    EXPECT_TRUE(UnsentSaves::untold().empty());

    // One that could not be kept ends the same way.
    live.steps.front().requestId = {};
    EXPECT_EQ(sendNow(live, {}, "a-token").outcome, UnsentSaves::Outcome::gone);

    // A kept save no window is taking: it ends the same way once the test's own record is not
    // there either (deleted on another computer), with no lock left; it keeps its refusal while
    // the record is there.
    const auto gone = saveOfTest(48, 903);
    server.on("GET", "/api/v1/hearing-test/test/48/", HttpReply::json(404, R"({"detail": "Not found"})"));
    EXPECT_EQ(sendNow(gone, keep(gone, "a-token"), "a-token").outcome, UnsentSaves::Outcome::gone);
    EXPECT_TRUE(keptOfTest(48).isEmpty());
    EXPECT_TRUE(folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no)
                    .isEmpty());
    server.on("GET", "/api/v1/hearing-test/test/48/", HttpReply::json(200, R"({"id": 48})"));
    const auto kept = saveOfTest(48, 903);
    EXPECT_EQ(sendNow(kept, keep(kept, "a-token"), "a-token").outcome, UnsentSaves::Outcome::refused);
    EXPECT_EQ(keptOfTest(48).size(), 1);
    UnsentSaves::removeRefusalListener(listener);
    EXPECT_EQ(told.size(), 1u) << "only the save whose test is still there";
}

TEST_F(UnsentSavesTest, AKeysLockFileGoesOnceNoSaveOfItsKeyNeedsItAndNobodyHoldsIt)
{
    AccountIdentity::note("a-token", accountA);
    const auto folder = PathConstants::getUnsentSavesDirectory();
    keep(saveOfTest(50, 903), "a-token");
    // Left by a delete killed with its lock (no save of its key kept any more), by a send of
    // another instance still on its way, and one of a key a save still waits under.
    const auto left = UnsentSaves::keyLockFile("hearing-test:49");
    const auto held = UnsentSaves::keyLockFile("account-profile");
    const auto needed = UnsentSaves::keyLockFile("hearing-test:50");
    for (const auto& file : {left, held, needed})
        ASSERT_TRUE(file.replaceWithText({}));
    const int other = ::open(held.getFullPathName().toRawUTF8(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);

    UnsentSaves::tidy();
    EXPECT_FALSE(left.exists());
    EXPECT_TRUE(held.exists()) << "a send on its way keeps its key's lock";
    EXPECT_TRUE(needed.exists());
    ::close(other);
    UnsentSaves::tidy();
    EXPECT_FALSE(held.exists());

    // A delete whose lock was left ends its test's saves all the same, and leaves no lock behind.
    ASSERT_TRUE(needed.existsAsFile());
    runOffMessageThread([] { UnsentSaves::endSavesOfTest(50, [] { return true; }); });
    EXPECT_TRUE(keptOfTest(50).isEmpty());
    EXPECT_FALSE(needed.exists());
    EXPECT_TRUE(folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no)
                    .isEmpty())
        << "with its last save, the lock their names are chosen under goes too";
}

TEST_F(UnsentSavesTest, ADeletesMarkedSaveThatEndsAtTheListsAnswerTakesEveryLockWithIt)
{
    // A delete killed before the service answered: its save marked, its key's lock left. The next
    // start ends the save at the list's answer, and nothing of it stays in the folder.
    AccountIdentity::note("a-token", accountA);
    const auto folder = PathConstants::getUnsentSavesDirectory();
    markedByADeleteThatDidNotLive(keep(saveOfTest(56, 903), "a-token"));
    ASSERT_TRUE(UnsentSaves::keyLockFile("hearing-test:56").replaceWithText({}));
    runOffMessageThread([] {
        UnsentSaves::endWithoutFuture(AccountIdentity::Identity{"11", "a@example.org"}, std::map<int, bool>{});
    });
    EXPECT_TRUE(UnsentSaves::keptNames().isEmpty());
    EXPECT_TRUE(folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no)
                    .isEmpty())
        << folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*")[0].getFileName();
}

TEST_F(UnsentSavesTest, ASaveWithoutAFutureEndsOnceTheServiceListsItsTestFinishedOrNoMore)
{
    AccountIdentity::note("a-token", accountA);
    AccountIdentity::note("b-token", accountB);
    server.on("PUT", "/api/v1/hearing-test/test/51/", HttpReply::json(403, "{}"));
    const auto refuse = [&](int testId, const juce::String& token) {
        server.on("PUT", "/api/v1/hearing-test/test/" + std::to_string(testId) + "/", HttpReply::json(403, "{}"));
        const auto save = saveOfTest(testId, 903);
        const auto name = keep(save, token);
        EXPECT_EQ(sendNow(save, name, token).outcome, UnsentSaves::Outcome::refused);
        return name;
    };
    struct Case
    {
        const char* label;
        juce::String name;
        bool ends;
    };
    const std::vector<Case> cases{
        {"refused, its test finished", refuse(51, "a-token"), true},
        {"refused, its test no more", refuse(52, "a-token"), true},
        {"refused, its test in progress (a resume sends it again)", refuse(53, "a-token"), false},
        {"refused, another account's", refuse(54, "b-token"), false},
        {"waiting to be sent, its test not listed (yet)", keep(saveOfTest(55, 903), "a-token"), false},
    };
    // A delete marked, whose answer never came: the service lists its test no more.
    const auto marked = keep(saveOfTest(56, 903), "a-token");
    markedByADeleteThatDidNotLive(marked);

    std::map<int, bool> listed{{51, true}, {53, false}};
    runOffMessageThread([&] {
        UnsentSaves::endWithoutFuture(AccountIdentity::Identity{"11", "a@example.org"}, listed);
    });
    const auto kept = UnsentSaves::keptNames();
    for (const auto& c : cases)
        EXPECT_EQ(kept.contains(c.name), !c.ends) << c.label;
    EXPECT_FALSE(kept.contains(marked)) << "a delete's marked save, its test no more";

    // Finished here: its refused saves end at once, whatever the list says.
    UnsentSaves::endRefusedOf("hearing-test:53");
    EXPECT_FALSE(UnsentSaves::keptNames().contains(cases[2].name));
}
