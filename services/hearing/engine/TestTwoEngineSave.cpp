// Saving a running test's progress: the decision between the local test file and the web service,
// and the save job, which the conclusion of a test shares.
//
// Saves take effect in the order they were asked for: each save job runs on a thread of its own,
// but first waits until the job asked for before it has ended, so a slow earlier save can never
// overwrite a later one. (Web saves would keep their order on the hearing-test dispatcher anyway,
// except when an earlier one gave up waiting; local saves would race for the file lock.)

#include "services/hearing/engine/TestTwoEngine.h"

#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "services/hearing/engine/AnonymousTestMode.h"
#include "services/hearing/engine/OfflineTestProgress.h"
#include "services/hearing/engine/TestClaims.h"
#include "services/hearing/engine/TestProgressUpload.h"
#include "services/hearing/engine/TestStepCode.h"
#include "services/hearing/setup/DetachedThread.h"
#include "net/TempSession.h"
#include "common/WorkerStop.h"

#include <memory>
#include <mutex>
#include <utility>

namespace Ids = TessalyTestParameterIds;

namespace
{
/** The last stimulus of part one's last segment that is saved under that segment's code. */
constexpr int lastPartOneSampleOfSegments = 31;

/** The end of the most recently asked-for save job; the next job waits for it. */
struct SaveOrder
{
    std::mutex lock;
    std::shared_ptr<juce::WaitableEvent> lastEnded;
};

SaveOrder& saveOrder()
{
    static SaveOrder order;
    return order;
}

void postOutcome(const std::function<void(bool)>& callback, bool saved)
{
    if (callback)
        juce::MessageManager::callAsync([callback, saved] { callback(saved); });
}
} // namespace

void TestTwoEngine::saveTestProgress(int stepCode, std::function<void(bool)> callback)
{
    saveUnderCode(stepCode, false, std::move(callback));
}

void TestTwoEngine::concludeTest(int stepCode, std::function<void(bool)> callback)
{
    access.writeNotifying(Ids::finishedTest, 1.0f);
    saveUnderCode(stepCode, true, std::move(callback));
}

void TestTwoEngine::saveUnderCode(int stepCode, bool completed, std::function<void(bool)> callback)
{
    const bool local = AnonymousTestMode::isLocalTest(parameters.state);
    const auto token = TempSession::getToken();
    if ((!local && token.isEmpty()) || getCurrentTestIdFromVTS() == 0)
    {
        postOutcome(callback, false);
        return;
    }

    stepCode = savedCodeFor(stepCode, completed);
    const int storedStep = TestStepCode::storedValue(access.integer(Ids::frequencySelectionIndex), stepCode);
    access.writeNotifying(Ids::lastTestStep, static_cast<float>(stepCode));
    startSaveJob(storedStep, completed, local, token, std::move(callback));
}

int TestTwoEngine::savedCodeFor(int stepCode, bool completed) const
{
    // A retest runs after the part's last stimulus: its position would send a resume back to an
    // earlier segment, so the save takes the code of the part's last segment.
    const int retested = retestMarker();
    if (!completed && retested > 0 && retested == static_cast<int>(access.raw(Ids::currentFDSampleNum)))
    {
        const bool partTwo = access.flag(Ids::isPartTwo);
        return TestStepCode::fromPosition(partTwo ? lastSampleOfPart() : lastPartOneSampleOfSegments,
                                          access.integer(Ids::frequencySelectionIndex), partTwo);
    }
    return stepCode;
}

void TestTwoEngine::keepLocalProgress(int stepCode)
{
    if (!AnonymousTestMode::isLocalTest(parameters.state) || getCurrentTestIdFromVTS() == 0)
        return;
    const int storedStep =
        TestStepCode::storedValue(access.integer(Ids::frequencySelectionIndex), savedCodeFor(stepCode, false));
    startSaveJob(storedStep, false, true, {}, nullptr);
}

void TestTwoEngine::startSaveJob(int storedStep, bool completed, bool local, const juce::String& bearerToken,
                                 std::function<void(bool)> callback)
{
    // Everything the job reads is taken now, on the message thread; the job holds no reference to
    // this engine, which may be gone before it runs.
    auto snapshot = std::make_shared<const TestProgressSnapshot>(TestProgressSnapshot::capture(parameters));
    auto ended = std::make_shared<juce::WaitableEvent>(true);
    std::shared_ptr<juce::WaitableEvent> previous;
    {
        auto& order = saveOrder();
        const std::lock_guard<std::mutex> guard(order.lock);
        previous = std::exchange(order.lastEnded, ended);
    }

    // The listener's save is kept work from now until its job ends: a quit lets it finish within the
    // quit's finishing time (WorkerStop), and a web save keeps what it could not send for a later
    // start (TestProgressUpload). Until it is written down (its unsent save, the local file) the
    // quit says nothing of it staying on this computer.
    auto work = std::make_shared<WorkerStop::Kept>(
        completed ? "quit_finishing_test_results" : "quit_finishing_test_progress", WorkerStop::Keeping::pending);
    auto job = [snapshot, previous, ended, storedStep, completed, local, bearerToken, callback, work] {
        const WorkerStop::KeptScope kept(work.get());
        if (previous != nullptr)
            previous->wait(-1.0);
        bool saved = false;
        try
        {
            if (local)
            {
                saved = writeOfflineProgressToFile(*snapshot, storedStep, completed);
                WorkerStop::setKeeping(saved ? WorkerStop::Keeping::kept : WorkerStop::Keeping::notKept,
                                       "quit_not_kept_failed");
                // Its file gone: the test was deleted (in another window, or by hand), and the
                // window taking it says so.
                if (const auto path = snapshot->localTestFile();
                    !saved && juce::File::isAbsolutePath(path) && !juce::File(path).exists())
                    TestClaims::markGone(TestClaims::keyOf(testIdFromState(snapshot->state), true));
            }
            else
            {
                saved = TestProgressUpload::send(*snapshot, testIdFromState(snapshot->state), storedStep, completed,
                                                 bearerToken);
            }
        }
        catch (...)
        {
            saved = false;
        }
        postOutcome(callback, saved);
        ended->signal();
    };

    if (!DetachedThread::launch(job))
    {
        postOutcome(callback, false);
        ended->signal();
    }
}

bool TestTwoEngine::performTestAPI(int testId, int storedStep, bool completed, const juce::String& bearerToken)
{
    return TestProgressUpload::send(TestProgressSnapshot::capture(parameters), testId, storedStep, completed,
                                    bearerToken);
}
