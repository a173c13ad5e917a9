// The listener's saves kept on this computer until the service has answered them: each request of
// a save goes only after the one before was accepted, what got no answer stays from the step it had
// reached, and the next session with a token sends it from there, oldest first.

#include "common/DetachedThread.h"
#include "common/PathConstants.h"
#include "net/SessionFile.h"
#include "net/TempSession.h"
#include "net/UnsentSaves.h"
#include "tests/common/TempHome.h"
#include "tests/net/core/NetTestSupport.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace tessaly::test;

const std::string recordPath = "/api/v1/hearing-test/test/7/";
const std::string answersPath = "/api/v1/hearing-test/data/hearing-test-data/7/";
const std::string profilePath = "/api/v1/profile/";

// The in-run time-out of each step: short, so that a late answer counts as none.
constexpr int stepTimeoutMs = 300;

class UnsentSavesTest : public ::testing::Test
{
protected:
    UnsentSavesTest()
    {
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        signInAs("listener@example.org");
    }

    ~UnsentSavesTest() override
    {
        TempSession::setToken({});
        EXPECT_TRUE(DetachedThread::waitUntilIdle(20000));
    }

    static void signInAs(const juce::String& email)
    {
        ASSERT_TRUE(PathConstants::createFolder(PathConstants::getFreeTokenDataFile().getParentDirectory()));
        auto* session = new juce::DynamicObject();
        session->setProperty("userEmailAddress", email);
        ASSERT_TRUE(SessionFile::write(juce::var(session)));
    }

    static UnsentSaves::Save testSave(int step)
    {
        UnsentSaves::Save save;
        save.what = "quit_finishing_test_progress";
        save.key = "hearing-test:7";
        save.steps.push_back({"PUT", juce::String(recordPath.substr(1)),
                              "{\"current_step\": " + juce::String(step) + "}", stepTimeoutMs});
        save.steps.push_back({"POST", juce::String(answersPath.substr(1)), "[{\"frequency\": 1000}]", stepTimeoutMs});
        return save;
    }

    static UnsentSaves::Save profileSave()
    {
        UnsentSaves::Save save;
        save.what = "quit_finishing_profile";
        save.key = "account-profile";
        save.steps.push_back({"PUT", juce::String(profilePath.substr(1)), "{\"age\": 40}", stepTimeoutMs});
        return save;
    }

    /** The next step of the one save kept now; nothing when none is kept. */
    static std::optional<int> keptNext()
    {
        const auto names = UnsentSaves::keptNames();
        if (names.isEmpty())
            return std::nullopt;
        EXPECT_EQ(names.size(), 1);
        UnsentSaves::Save save;
        int next = -1;
        EXPECT_TRUE(UnsentSaves::read(names[0], save, next));
        return next;
    }

    static void forgetKept() { PathConstants::getUnsentSavesDirectory().deleteRecursively(); }

    std::vector<std::string> sent() const
    {
        std::vector<std::string> lines;
        for (const auto& request : server.requests())
            lines.push_back(request.method + " " + request.path);
        return lines;
    }

    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    LocalHttpServer server;
};
} // namespace

TEST_F(UnsentSavesTest, EachStepGoesOnlyAfterTheOneBeforeWasAcceptedAndOnlyWhatGotNoAnswerIsKept)
{
    const auto late = HttpReply::json(200, "{}").withDelay(stepTimeoutMs + 700);
    struct Case
    {
        const char* label;
        HttpReply record;
        HttpReply answers;
        UnsentSaves::Outcome outcome;
        std::vector<std::string> sent;
        std::optional<int> keptFrom;
    };
    const std::vector<Case> cases{
        {"both accepted",
         HttpReply::json(200, "{}"),
         HttpReply::json(201, "{}"),
         UnsentSaves::Outcome::accepted,
         {"PUT " + recordPath, "POST " + answersPath},
         std::nullopt},
        {"the record refused: its answers never go",
         HttpReply::json(404, "{}"),
         HttpReply::json(201, "{}"),
         UnsentSaves::Outcome::refused,
         {"PUT " + recordPath},
         std::nullopt},
        {"the answers refused",
         HttpReply::json(200, "{}"),
         HttpReply::json(500, "{}"),
         UnsentSaves::Outcome::refused,
         {"PUT " + recordPath, "POST " + answersPath},
         std::nullopt},
        {"the record not answered in time",
         late,
         HttpReply::json(201, "{}"),
         UnsentSaves::Outcome::unsent,
         {"PUT " + recordPath},
         0},
        {"the session expired: kept for a renewed token",
         HttpReply::json(401, "{}"),
         HttpReply::json(201, "{}"),
         UnsentSaves::Outcome::unsent,
         {"PUT " + recordPath},
         0},
        {"the answers not answered in time: kept from the answers on",
         HttpReply::json(200, "{}"),
         late,
         UnsentSaves::Outcome::unsent,
         {"PUT " + recordPath, "POST " + answersPath},
         1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        forgetKept();
        server.clearRequests();
        server.on("PUT", recordPath, c.record);
        server.on("POST", answersPath, c.answers);

        const auto save = testSave(1403);
        const auto name = UnsentSaves::keep(save);
        ASSERT_TRUE(name.isNotEmpty());
        EXPECT_EQ(UnsentSaves::keptNames(), juce::StringArray(name)) << "kept before anything is sent";
        UnsentSaves::Sent outcome;
        runOffMessageThread([&] { outcome = UnsentSaves::send(save, name, "token"); });
        EXPECT_EQ(outcome.outcome, c.outcome);
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(keptNext(), c.keptFrom);
        for (const auto& request : server.requests())
            EXPECT_EQ(request.header("Authorization"), "Bearer token");
    }
}

TEST_F(UnsentSavesTest, TheNextSessionSendsWhatWasKeptFromTheStepItHadReachedOldestFirst)
{
    // The first run: the record accepted, its answers cut off; then the profile not answered.
    server.on("PUT", recordPath, HttpReply::json(200, "{}"));
    server.on("POST", answersPath, HttpReply::json(201, "{}").withDelay(stepTimeoutMs + 700));
    server.on("PUT", profilePath, HttpReply::json(200, "{}").withDelay(stepTimeoutMs + 700));
    const auto test = testSave(1403);
    const auto profile = profileSave();
    runOffMessageThread([&] {
        EXPECT_EQ(UnsentSaves::send(test, UnsentSaves::keep(test), "old-token").outcome, UnsentSaves::Outcome::unsent);
        EXPECT_EQ(UnsentSaves::send(profile, UnsentSaves::keep(profile), "old-token").outcome,
                  UnsentSaves::Outcome::unsent);
    });
    // Another account's save, and an entry that cannot be read: both stay as they are.
    signInAs("someone-else@example.org");
    const auto foreign = UnsentSaves::keep(profileSave());
    signInAs("listener@example.org");
    const auto damaged =
        PathConstants::getUnsentSavesDirectory().getChildFile("save-0000000000000001-0000-damaged.json");
    ASSERT_TRUE(damaged.replaceWithText("{ not json"));
    ASSERT_EQ(UnsentSaves::keptNames().size(), 4);

    // The next start: the service answers a second late, which the later sends wait for.
    pumpFor(1500);
    server.clearRequests();
    server.on("POST", answersPath, HttpReply::json(201, "{}").withDelay(1000));
    server.on("PUT", profilePath, HttpReply::json(200, "{}").withDelay(1000));
    TempSession::setToken("new-token");
    ASSERT_TRUE(pumpUntil([] { return UnsentSaves::keptNames().size() == 2; }, 20000));
    ASSERT_TRUE(DetachedThread::waitUntilIdle(20000));

    // The record is not sent again: its answers follow it, then the profile.
    EXPECT_EQ(sent(), (std::vector<std::string>{"POST " + answersPath, "PUT " + profilePath}));
    for (const auto& request : server.requests())
        EXPECT_EQ(request.header("Authorization"), "Bearer new-token");
    EXPECT_EQ(UnsentSaves::keptNames(), juce::StringArray(damaged.getFileName(), foreign));
    EXPECT_EQ(damaged.loadFileAsString(), "{ not json");
}

TEST_F(UnsentSavesTest, ALaterSaveOfAKeyReplacesAnUnsentEarlierOne)
{
    const auto first = UnsentSaves::keep(testSave(903));
    const auto profile = UnsentSaves::keep(profileSave());
    const auto later = UnsentSaves::keep(testSave(1403));
    EXPECT_EQ(UnsentSaves::keptNames(), juce::StringArray(profile, later));
    EXPECT_NE(first, later);

    UnsentSaves::Save kept;
    int next = -1;
    ASSERT_TRUE(UnsentSaves::read(later, kept, next));
    EXPECT_EQ(next, 0);
    ASSERT_EQ(kept.steps.size(), 2u);
    EXPECT_EQ(kept.steps[0].body, "{\"current_step\": 1403}");
    EXPECT_EQ(kept.steps[1].method, "POST");
}

TEST_F(UnsentSavesTest, TheListOfKeptSavesNamesEachOnesTestKindAndAccountAndChangesNothing)
{
    const auto before = juce::Time::getCurrentTime() - juce::RelativeTime::seconds(1.0);
    const auto test = UnsentSaves::keep(testSave(1403));
    signInAs("someone-else@example.org");
    const auto profile = UnsentSaves::keep(profileSave());
    const auto damaged =
        PathConstants::getUnsentSavesDirectory().getChildFile("save-0000000000000001-0000-damaged.json");
    ASSERT_TRUE(damaged.replaceWithText("{ not json"));

    const auto kept = UnsentSaves::keptSaves();
    ASSERT_EQ(kept.size(), 2u) << "the entry that cannot be read is no kept save of the list";
    EXPECT_EQ(kept[0].name, test);
    EXPECT_EQ(kept[0].testId, 7);
    EXPECT_EQ(kept[0].what, "quit_finishing_test_progress");
    EXPECT_EQ(kept[0].account, "listener@example.org");
    EXPECT_GE(kept[0].keptAt, before);
    EXPECT_LE(kept[0].keptAt, juce::Time::getCurrentTime());
    EXPECT_EQ(kept[1].name, profile);
    EXPECT_EQ(kept[1].testId, 0) << "the profile's save holds no test";
    EXPECT_EQ(kept[1].account, "someone-else@example.org");
    // Listing moves, sends and removes nothing.
    EXPECT_EQ(UnsentSaves::keptNames(), juce::StringArray(damaged.getFileName(), test, profile));
    EXPECT_TRUE(server.requests().empty());
}
