// Concluding a test: the stored step, the refusals, the test id handed back a second later and the
// drive request of a web-service test.

#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/engine/HearingTestConcludeFlow.h"
#include "net/TaskManager.h"
#include "tests/hearing/HearingTestFiles.h"
#include "tests/hearing/engine/EngineFixture.h"

#include <chrono>

namespace
{
using namespace enginetest;

const std::string recordPath = "/api/v1/hearing-test/test/321/";
const std::string drivePath = "/api/v1/hearing-test-drive/321";

class ConcludeFlow : public EngineFixture
{
public:
    ConcludeFlow()
    {
        // Paired with the release in the destructor, so each test leaves the singleton's reference
        // count as it found it.
        TaskManager::getInstance().addRef();
        setProperties({{"currentTestId", 321}});
        server.on("PUT", recordPath, HttpReply::json(200, "{}"));
        server.on("POST", "/api/v1/hearing-test/data/hearing-test-data/321/", HttpReply::json(201, "{}"));
        server.on("POST", drivePath, HttpReply::json(200, R"({"drive_db": 4.5})"));
    }
    ~ConcludeFlow() override { TaskManager::getInstance().release(); }

    struct Outcome
    {
        int concluded = 0;
        int failed = 0;
        juce::String id;
        double seconds = 0.0;
    };

    // Runs the flow and pumps until either callback has come or waitMs is over, in which case both
    // counts stay 0. The callbacks are counted, and the loop is pumped for another 100 ms, so that
    // a repeated callback or one of each kind would show.
    Outcome conclude(int stepCode, int waitMs = 5000)
    {
        Outcome outcome;
        const auto started = std::chrono::steady_clock::now();
        HearingTestConcludeFlow::run(
            *processor, stepCode,
            [&outcome, started](const juce::String& id) {
                ++outcome.concluded;
                outcome.id = id;
                outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            },
            [&outcome] { ++outcome.failed; });
        pumpUntil([&] { return outcome.concluded + outcome.failed > 0; }, waitMs);
        pumpFor(100);
        return outcome;
    }
};

TEST_F(ConcludeFlow, ConcludingAWebTestStoresTheStepAndAsksForItsDriveASecondLater)
{
    // Pairs of frequency index and the current_step expected in the record, which is index * 100 +
    // step: with step 12, index 0 gives 12 and index 21 gives 2112.
    const std::pair<int, int> cases[] = {{0, 12}, {21, 2112}};
    for (const auto& [index, stored] : cases)
    {
        server.clearRequests();
        set(Ids::lastTestStep, 0);
        set(Ids::finishedTest, 0);
        params().writeNotifying(Ids::frequencySelectionIndex, static_cast<float>(index));

        const auto outcome = conclude(12);
        ASSERT_EQ(outcome.concluded, 1) << index;
        EXPECT_EQ(outcome.failed, 0);
        EXPECT_EQ(outcome.id, "321");
        // JUCE's timer thread may count a new timer's first interval from its own previous turn,
        // so under load the second can end up to a turn early: "later", not "at once".
        EXPECT_GE(outcome.seconds, 0.5);
        EXPECT_TRUE(flag(Ids::finishedTest));
        // The parameter keeps the bare step; only the record carries the frequency index with it.
        EXPECT_EQ(integer(Ids::lastTestStep), 12);

        const auto puts = server.requestsTo("PUT", recordPath);
        ASSERT_EQ(puts.size(), 1u);
        const auto record = juce::JSON::parse(juce::String::fromUTF8(puts[0].body.c_str()));
        EXPECT_EQ(static_cast<int>(record["current_step"]), stored);
        EXPECT_TRUE(static_cast<bool>(record["is_completed"]));
        // The drive request may still be on its way when conclude returns, so it gets a wait of
        // its own.
        EXPECT_TRUE(pumpUntil([&] { return server.requestsTo("POST", drivePath).size() == 1; }, 3000));
    }
}

TEST_F(ConcludeFlow, RefusedConclusionsStillMarkTheTestFinished)
{
    // Signed out on a web-service test: nothing is saved and lastTestStep keeps its value.
    set(Ids::lastTestStep, 5);
    // The value 5 set above differs from the step 12 passed below, so an unwanted write to
    // lastTestStep would be seen.
    signOut();
    auto outcome = conclude(12);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(outcome.concluded, 0);
    EXPECT_TRUE(flag(Ids::finishedTest));
    EXPECT_EQ(integer(Ids::lastTestStep), 5);
    EXPECT_EQ(server.requestCount(), 0u);

    // No test id at all.
    TempSession::setToken(setuptest::signedInToken);
    set(Ids::finishedTest, 0);
    // Signed in again, so the id 0 is the only ground left for the refusal. finishedTest was put
    // back to 0 because the first refusal had already set it.
    setProperties({{"currentTestId", 0}});
    outcome = conclude(4);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_TRUE(flag(Ids::finishedTest));
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ConcludeFlow, ALocalTestIsWrittenCompleteAndSendsNothing)
{
    const auto file = hearingtest::writeLocalTest(77, {{"title", "Local"}});
    setProperties({{"currentTestId", 77}, {"local_test_file", file.getFullPathName()}});
    params().writeNotifying(Ids::frequencySelectionIndex, 9.0f);
    // A local test needs no session: the same sign-out makes a web-service test fail.
    signOut();

    const auto outcome = conclude(6);
    ASSERT_EQ(outcome.concluded, 1);
    EXPECT_EQ(outcome.id, "77");
    const auto root = hearingtest::readJson(file);
    // The file uses the same sum as the web record: 9 * 100 + 6 = 906.
    EXPECT_EQ(static_cast<int>(root["current_step"]), 906);
    EXPECT_TRUE(static_cast<bool>(root["is_completed"]));
    // Longer than the second after which a web-service test asks for its drive, so a request sent
    // late would be counted too.
    pumpFor(1200);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ConcludeFlow, TheIdFallsBackToTheParameterAndAMissingEngineFailsAtOnce)
{
    auto copy = tree().copyState();
    // The property has to be gone for the parameter to be used, so the state is copied, stripped
    // of it and put back whole.
    copy.removeProperty("currentTestId", nullptr);
    tree().replaceState(copy);
    set(Ids::currentTestId, 57);
    EXPECT_EQ(HearingTestConcludeFlow::resolveTestId(*processor), "57");
    setProperties({{"currentTestId", "abc"}});
    // With the property there again, it wins over the parameter's 57, and its text is handed on
    // even though it is no number.
    EXPECT_EQ(HearingTestConcludeFlow::resolveTestId(*processor), "abc");

    // The engine is only set aside: the pointer is kept here and put back below, before the
    // fixture is torn down.
    auto* engine = std::exchange(processor->testEngine, nullptr);
    int failed = 0;
    HearingTestConcludeFlow::run(*processor, 12, {}, [&failed] { ++failed; });
    // Nothing is pumped in between, so the failure callback must have run inside run() itself. An
    // EXPECT, unlike an ASSERT, goes on after a failure, so the engine is put back either way.
    EXPECT_EQ(failed, 1);
    processor->testEngine = engine;
}
} // namespace
