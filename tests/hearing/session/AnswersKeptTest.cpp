// A local test's answers are kept as they come: the session writes each new heard answer into the
// test's file, under the step code of where the test stands, while a test of the web service is
// sent at its breaks only; neither kind changes the code a later start continues from.

#include "common/DetachedThread.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/engine/AnonymousTestMode.h"
#include "services/hearing/engine/HearingTestModel.h"
#include "services/hearing/engine/HearingTestSession.h"
#include "services/hearing/engine/TestStepCode.h"
#include "net/TempSession.h"
#include "tests/hearing/engine/EngineFixture.h"
#include "tests/hearing/session/SessionDelays.h"

namespace
{
using namespace enginetest;

constexpr int localId = 2612346;

struct Quiet : HearingTestSession::Listener
{
    void sessionChanged(const HearingTestSession::Change&) override {}
};

class AnswersKept : public EngineFixture
{
protected:
    AnswersKept() { session().attachScreen(&quiet, &quiet, delays.timing(), {}); }
    ~AnswersKept() override { session().detachScreen(&quiet); }

    HearingTestSession& session() { return *processor->getTestSession(); }

    /** Every frequency of stimulus row 0, 100 dB maximum output, 40 dB start. */
    static std::vector<Calibration> rowZero()
    {
        std::vector<Calibration> rows;
        for (const int frequency : frequenciesOfRow(0))
            rows.push_back({frequency, 100.0f, 1.0f, 40.0f, 0.0f});
        return rows;
    }

    /** A listener who hears every tone, until the session holds that many answers. */
    void answerUntil(std::size_t answers)
    {
        for (int n = 0; n < 200 && HearingTestModel(*processor).store().heardEntries().size() < answers; ++n)
        {
            if (session().state().toneWindowOpen)
                session().heard();
            delays.runAll();
        }
        ASSERT_EQ(HearingTestModel(*processor).store().heardEntries().size(), answers);
        for (int round = 0; round < 3; ++round)
        {
            ASSERT_TRUE(DetachedThread::waitUntilIdle(20000));
            pumpFor(10);
        }
    }

    sessiontest::SessionDelays delays;
    Quiet quiet;
};

TEST_F(AnswersKept, ALocalTestsFileTakesEachAnswerAsItComesAndAWebTestWaitsForItsBreak)
{
    signOut(); // a local test needs no session
    const auto file = startLocalTest(localId, rowZero());
    session().start();
    answerUntil(2);

    const auto root = TessalyLocalTestFile::readRoot(file);
    const auto progress = TessalyLocalTestFile::readProgress(root);
    EXPECT_EQ(progress.heardData.size(), 2) << "both answers are in the file before any break";
    const auto stored = HearingTestStore::fromStored(progress.heardData);
    const auto held = HearingTestModel(*processor).store().heardEntries();
    for (size_t i = 0; i < std::min(stored.size(), held.size()); ++i)
    {
        EXPECT_EQ(stored[i].frequency, held[i].frequency);
        EXPECT_EQ(stored[i].heardDb, held[i].heardDb);
        EXPECT_EQ(stored[i].rightEar, held[i].rightEar);
    }
    EXPECT_EQ(progress.currentStep, TestStepCode::storedValue(0, TestStepCode::partOneStart));
    EXPECT_FALSE(progress.isCompleted);
    EXPECT_EQ(integer(Ids::lastTestStep), 0) << "a start still continues from the last break's code";

    // A test of the web service: nothing is sent for an answer.
    session().pause();
    TempSession::setToken(setuptest::signedInToken);
    auto copy = tree().copyState();
    copy.removeProperty("local_test_file", nullptr);
    copy.setProperty("currentTestId", 88, nullptr);
    tree().replaceState(copy);
    AnonymousTestMode::setScopedAnonymousTestActive(tree(), false);
    server.clearRequests();
    session().start();
    answerUntil(3);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(TessalyLocalTestFile::readProgress(TessalyLocalTestFile::readRoot(file)).heardData.size(), 2)
        << "the local file is no longer the test's";
}
} // namespace
