/*
 * Checks how the task dispatchers, and the process-wide manager that owns a pair of them, run,
 * cancel and shut down work. Several cases hold the workers at a gate, so that a further task is
 * certain to be still queued when the dispatcher is cancelled, its generation moves on or the
 * manager is released. A later task that fulfils a promise then shows that work goes on, and a
 * flag shows that the queued one did not run. The manager outlives each test, so references taken
 * must be given back.
 */
#include "net/NetworkTaskDispatcher.h"
#include "net/TaskDispatcher.h"
#include "net/TaskManager.h"
#include "tests/support/Gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace
{
using namespace std::chrono_literals;
using tessaly::test::Gate;

bool waitFor(std::future<void>& f)
{
    return f.wait_for(5s) == std::future_status::ready;
}

TEST(TaskDispatcherTest, TaskQueuedBeforeCancellationNeverRunsAndLaterTasksDo)
{
    TaskDispatcher dispatcher("Test", 1);
    Gate gate;
    std::atomic<bool> earlyRan{false};

    dispatcher.queueTask([&] { gate.enterAndWait(); });
    ASSERT_TRUE(gate.waitForEntered(1));
    dispatcher.queueTask([&] { earlyRan = true; });

    // cancelAllTasks blocks this thread until the gated task ends, so the gate has to be opened
    // from elsewhere.
    auto opener = gate.openLater();
    dispatcher.cancelAllTasks(); // waits for the running task
    opener.join();

    std::promise<void> later;
    auto laterDone = later.get_future();
    dispatcher.queueTask([&] { later.set_value(); });
    ASSERT_TRUE(waitFor(laterDone));
    // With a single worker, the later task ran after the early one would have had its turn, so the
    // flag is final by now.
    EXPECT_FALSE(earlyRan.load());
}

TEST(TaskDispatcherTest, TaskStillQueuedWhenTheGenerationAdvancesDoesNothing)
{
    TaskDispatcher dispatcher("Test", 1);
    Gate gate;
    std::atomic<bool> staleRan{false};

    dispatcher.queueTask([&] { gate.enterAndWait(); });
    ASSERT_TRUE(gate.waitForEntered(1));
    // Queued under the old generation; the gate must stay shut until the counter has moved, or
    // this task could still run.
    dispatcher.queueTask([&] { staleRan = true; });
    dispatcher.getGenerationHandle()->fetch_add(1); // the job stays in the pool, only the counter moves

    std::promise<void> fresh;
    auto freshDone = fresh.get_future();
    dispatcher.queueTask([&] { fresh.set_value(); });
    gate.openNow();
    ASSERT_TRUE(waitFor(freshDone));
    EXPECT_FALSE(staleRan.load());
}

TEST(TaskDispatcherTest, ThrowingTaskEndsAloneAndTheNextTaskRuns)
{
    TaskDispatcher dispatcher("Test", 1);
    std::promise<void> next;
    auto nextDone = next.get_future();

    dispatcher.queueTask([] { throw std::runtime_error("failed"); });
    // An int is no std::exception, so the worker has to survive anything thrown, not only the
    // standard types.
    dispatcher.queueTask([] { throw 42; });
    dispatcher.addFunctionJob({}); // an empty job is allowed and does nothing
    dispatcher.queueTask([&] { next.set_value(); });
    EXPECT_TRUE(waitFor(nextDone));
}

TEST(TaskDispatcherTest, MoveOnlyTasksRun)
{
    TaskDispatcher dispatcher("Test", 2);
    std::promise<int> result;
    auto value = result.get_future();
    auto owned = std::make_unique<int>(7);
    // The captured unique_ptr makes this lambda move-only, which a std::function could not hold.
    dispatcher.queueTask([owned = std::move(owned), &result] { result.set_value(*owned); });
    ASSERT_EQ(value.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(value.get(), 7);
}

TEST(TaskDispatcherTest, DestructionWaitsForARunningTaskBeyondTheCancelWait)
{
    auto dispatcher = std::make_unique<NetworkTaskDispatcher>();
    // reset() clears the unique_ptr before it deletes the object, so the running task needs its
    // own pointer to reach the dispatcher during destruction.
    auto* raw = dispatcher.get();
    std::atomic<bool> started{false}, finished{false}, queuedLateRan{false};

    raw->queueTask([&, raw] {
        started = true;
        std::this_thread::sleep_for(2300ms); // longer than the 2000 ms of the cancellation
        // Still a whole dispatcher: its members are released only after the pool stops.
        raw->events.addListener(raw, [](NetworkEvent, juce::var) {});
        raw->events.removeListener(raw);
        raw->queueTask([&] { queuedLateRan = true; });
        finished = true;
    });
    // Destroying the dispatcher before the task has started could cancel it in the queue, and
    // nothing would be waited for.
    while (!started)
        std::this_thread::sleep_for(1ms);

    dispatcher.reset();
    EXPECT_TRUE(finished.load());
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(queuedLateRan.load()) << "a task queued during destruction must not run";
}

// The manager is one per process: every test leaves it with no references.
class TaskManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(manager.referenceCount(), 0); }
    void TearDown() override { EXPECT_EQ(manager.referenceCount(), 0); }

    TaskManager& manager = TaskManager::getInstance();
};

TEST_F(TaskManagerTest, LastReleaseShutsDownAndAnyLaterAccessRecreatesBoth)
{
    manager.addRef();
    manager.addRef();
    auto* network = manager.network();
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->getName(), "NetworkTaskDispatcher");
    EXPECT_EQ(manager.auth()->getName(), "AuthTaskDispatcher");

    manager.release();
    EXPECT_EQ(manager.referenceCount(), 1);
    EXPECT_EQ(manager.network(), network) << "one processor still holds the manager";
    std::promise<juce::String> ran;
    auto jobName = ran.get_future();
    network->queueTask([&] { ran.set_value(juce::ThreadPoolJob::getCurrentThreadPoolJob()->getJobName()); });
    ASSERT_EQ(jobName.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(jobName.get(), "NetworkTaskDispatcher job");

    manager.release();
    EXPECT_TRUE(manager.isShutDownNow());
    EXPECT_FALSE(manager.hasDispatchers());

    // The count stops at 0 and does not go to -1, so the next addRef counts as the first again.
    manager.release(); // one too many
    EXPECT_EQ(manager.referenceCount(), 0);
    EXPECT_TRUE(manager.isShutDownNow());

    // Plain access brings the dispatchers back without taking a reference: the count stays 0.
    auto* fresh = manager.network();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(manager.isShutDownNow());
    EXPECT_TRUE(manager.hasDispatchers());
    EXPECT_NE(manager.auth(), nullptr);
    EXPECT_EQ(fresh->getGenerationHandle()->load(), 0u);

    // addRef after a shut-down brings both back at once.
    manager.addRef();
    // Going from 1 back to 0 shuts down again, including the dispatchers that plain access had
    // made.
    manager.release();
    EXPECT_FALSE(manager.hasDispatchers());
    manager.addRef();
    EXPECT_TRUE(manager.hasDispatchers());
    EXPECT_FALSE(manager.isShutDownNow());
    manager.release();
}

TEST_F(TaskManagerTest, TaskQueuedBeforeTheLastReleaseNeverRunsAndTheNextDispatcherRunsTasks)
{
    manager.addRef();
    auto* network = manager.network();
    Gate gate;
    // Four gated tasks fill the pool, so the one queued next has no worker; a larger pool would
    // run it at once and break the case.
    for (int i = 0; i < 4; ++i)
        network->queueTask([&] { gate.enterAndWait(); });
    ASSERT_TRUE(gate.waitForEntered(4));

    std::atomic<bool> queuedRan{false};
    network->queueTask([&] { queuedRan = true; });

    auto opener = gate.openLater();
    manager.release(); // cancels, waits for the four running tasks, deletes the dispatchers
    opener.join();
    EXPECT_FALSE(manager.hasDispatchers());

    std::promise<void> after;
    auto afterDone = after.get_future();
    manager.network()->queueTask([&] { after.set_value(); });
    EXPECT_TRUE(waitFor(afterDone));
    EXPECT_FALSE(queuedRan.load());
}
}
