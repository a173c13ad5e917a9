#include "services/hearing/setup/TYTaskDispatcher.h"
#include "services/hearing/setup/TYTaskManager.h"
#include "tests/support/Gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
using namespace std::chrono_literals;
using tessaly::test::Gate;

// Counts finished jobs and lets the test wait for a number of them. The worker runs below normal
// priority: beside busy loops on its core it gets a slice now and then, and 120 jobs that each
// give way take it well over ten seconds there, so the wait is long; it only ever runs out on a
// dispatcher that lost a job.
class Countdown
{
public:
    void arrive()
    {
        std::lock_guard<std::mutex> guard(lock);
        ++count;
        changed.notify_all();
    }

    bool waitFor(int expected)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, 50s, [&] { return count >= expected; });
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    int count = 0;
};
}

TEST(HearingTaskDispatcher, JobsQueuedFromSeveralThreadsRunOneAtATimeInQueueOrderOnTheWorker)
{
    TYTaskDispatcher dispatcher;
    EXPECT_EQ(dispatcher.getName(), "NetworkIO");

    constexpr int producers = 4;
    constexpr int jobsEach = 30;
    std::mutex orderLock;
    std::vector<int> queued, ran;
    std::atomic<int> running{0}, mostAtOnce{0}, offWorker{0};
    Countdown finished;

    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&, p] {
            for (int j = 0; j < jobsEach; ++j)
            {
                const int id = p * 1000 + j;
                // The queue order is the order in which producers got in: recorded in the same step.
                std::lock_guard<std::mutex> guard(orderLock);
                queued.push_back(id);
                dispatcher.queueTask([&, id] {
                    mostAtOnce = std::max(mostAtOnce.load(), ++running);
                    if (juce::Thread::getCurrentThread() == nullptr
                        || juce::Thread::getCurrentThread()->getThreadName() != "TaskDispatcherWorker")
                        ++offWorker;
                    std::this_thread::yield();
                    {
                        std::lock_guard<std::mutex> record(orderLock);
                        ran.push_back(id);
                    }
                    --running;
                    finished.arrive();
                });
            }
        });
    for (auto& thread : threads)
        thread.join();

    ASSERT_TRUE(finished.waitFor(producers * jobsEach));
    std::lock_guard<std::mutex> guard(orderLock);
    EXPECT_EQ(ran, queued);
    EXPECT_EQ(mostAtOnce.load(), 1);
    EXPECT_EQ(offWorker.load(), 0);
}

TEST(HearingTaskDispatcher, AThrowingOrEmptyJobDoesNotStopTheNextAndAnIdleWorkerWakesForNewWork)
{
    TYTaskDispatcher dispatcher;
    Countdown finished;

    dispatcher.queueTask([] { throw std::runtime_error("job failed"); });
    dispatcher.queueTask(std::function<void()>());
    dispatcher.queueTask([] { throw 42; });
    auto moveOnly = std::make_unique<int>(7);
    dispatcher.queueTask([&finished, value = std::move(moveOnly)] {
        EXPECT_EQ(*value, 7);
        finished.arrive();
    });
    ASSERT_TRUE(finished.waitFor(1));

    // The worker has gone back to sleep; a new job wakes it.
    std::this_thread::sleep_for(50ms);
    dispatcher.queueTask([&] { finished.arrive(); });
    EXPECT_TRUE(finished.waitFor(2));
}

TEST(HearingTaskDispatcher, ShutdownDropsTheQueuedJobsUnrunAndLetsTheRunningOneEnd)
{
    auto dispatcher = std::make_unique<TYTaskDispatcher>();
    Gate gate;
    std::atomic<bool> runningEnded{false};
    std::atomic<int> droppedRan{0};
    auto captured = std::make_shared<int>(0);

    dispatcher->queueTask([&] {
        gate.enterAndWait();
        runningEnded = true;
    });
    ASSERT_TRUE(gate.waitForEntered(1));
    for (int i = 0; i < 3; ++i)
        dispatcher->queueTask([&droppedRan, captured] { ++droppedRan; });
    EXPECT_EQ(dispatcher->getNumPendingJobs(), 3);
    EXPECT_EQ(captured.use_count(), 4);

    auto opener = gate.openLater();
    dispatcher.reset(); // waits for the running job
    opener.join();

    EXPECT_TRUE(runningEnded.load());
    EXPECT_EQ(droppedRan.load(), 0);
    EXPECT_EQ(captured.use_count(), 1) << "the dropped jobs released what they captured";
}

TEST(HearingTaskDispatcher, AJobThatWillNotStopHoldsTheShutdownOnlyUpToItsLimitAndThenEndsOnItsOwn)
{
    auto dispatcher = std::make_unique<TYTaskDispatcher>();
    Gate gate;
    std::atomic<bool> jobEnded{false};
    std::atomic<int> droppedRan{0};
    dispatcher->queueTask([&] {
        gate.enterAndWait(); // sees no stop signal: held until the test opens the gate
        jobEnded = true;
    });
    ASSERT_TRUE(gate.waitForEntered(1));
    dispatcher->queueTask([&droppedRan] { ++droppedRan; });

    const auto started = std::chrono::steady_clock::now();
    dispatcher.reset();
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE(took, std::chrono::milliseconds(TYTaskDispatcher::stopWaitMs - 50));
    EXPECT_LT(took, std::chrono::milliseconds(TYTaskDispatcher::stopWaitMs + 1500));
    EXPECT_FALSE(jobEnded.load());

    // The worker holds what it needs, not the dispatcher: the job ends, and nothing else runs.
    gate.openNow();
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (!jobEnded.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(jobEnded.load());
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(droppedRan.load(), 0);

    // A dispatcher made and destroyed afterwards frees the worker that was let go.
    auto next = std::make_unique<TYTaskDispatcher>();
    Countdown finished;
    next->queueTask([&] { finished.arrive(); });
    EXPECT_TRUE(finished.waitFor(1));
    next.reset();
}

TEST(HearingTaskDispatcher, AJobWhoseOwnerWentBeforeItsTurnIsDroppedAndTheOthersKeepTheirOrder)
{
    TYTaskDispatcher dispatcher;
    Gate gate;
    dispatcher.queueTask([&] { gate.enterAndWait(); });
    ASSERT_TRUE(gate.waitForEntered(1));

    // Owners that go while the worker is busy (views opened and closed again), one that stays,
    // and a job of nobody's.
    std::vector<std::unique_ptr<Liveness>> owners;
    std::mutex orderLock;
    std::vector<int> ran;
    auto captured = std::make_shared<int>(0);
    Countdown finished;
    const auto job = [&, captured](int id) {
        return [&, id, captured] {
            {
                std::lock_guard<std::mutex> guard(orderLock);
                ran.push_back(id);
            }
            finished.arrive();
        };
    };
    for (int id = 0; id < 4; ++id)
    {
        owners.push_back(std::make_unique<Liveness>());
        dispatcher.queueTask(owners.back()->watch(), job(id));
    }
    dispatcher.queueTask(job(9));
    for (int id : {0, 1, 3})
        owners[static_cast<size_t>(id)]->end();

    gate.openNow();
    ASSERT_TRUE(finished.waitFor(2));
    auto last = std::make_shared<juce::WaitableEvent>();
    dispatcher.queueTask([last] { last->signal(); });
    ASSERT_TRUE(last->wait(5000));
    std::lock_guard<std::mutex> guard(orderLock);
    EXPECT_EQ(ran, std::vector<int>({2, 9}));
    EXPECT_EQ(captured.use_count(), 2) << "the dropped jobs released what they captured";
}

TEST(HearingTaskDispatcher, TheManagerHoldsOneDispatcherForTheProcess)
{
    auto& first = TYTaskManager::getInstance().getDispatcher();
    auto& second = TYTaskManager::getInstance().getDispatcher();
    EXPECT_EQ(&first, &second);

    auto ran = std::make_shared<juce::WaitableEvent>();
    first.queueTask([ran] { ran->signal(); });
    EXPECT_TRUE(ran->wait(5000));
}
