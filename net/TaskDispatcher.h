#pragma once
// A named thread pool that runs queued tasks. Cancelling advances a shared generation counter,
// so a task queued before the cancellation does nothing when it comes to run; an exception thrown
// by a task is caught and ends only that task. A task delivers its result itself, through a
// callback it was given.

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

class TaskDispatcher
{
public:
    using Generation = std::shared_ptr<std::atomic<uint64_t>>;

    TaskDispatcher(const juce::String& name, int numThreads);
    virtual ~TaskDispatcher();

    TaskDispatcher(const TaskDispatcher&) = delete;
    TaskDispatcher& operator=(const TaskDispatcher&) = delete;

    /** Queues a callable without arguments. When it comes to run after a cancellation that
        happened since it was queued, it returns without running. Callable from any thread. */
    template <typename Task>
    void queueTask(Task&& task)
    {
        using Stored = std::decay_t<Task>;
        Generation handle = generation;
        const uint64_t queuedGeneration = handle != nullptr ? handle->load() : 0;

        if constexpr (std::is_copy_constructible_v<Stored>)
        {
            addFunctionJob([handle, queuedGeneration, stored = Stored(std::forward<Task>(task))]() mutable {
                if (handle != nullptr && handle->load() != queuedGeneration)
                    return;
                stored();
            });
        }
        else
        {
            // std::function needs a copyable target: a move-only task is kept on the heap.
            auto shared = std::make_shared<Stored>(std::forward<Task>(task));
            addFunctionJob([handle, queuedGeneration, shared] {
                if (handle != nullptr && handle->load() != queuedGeneration)
                    return;
                (*shared)();
            });
        }
    }

    /** Runs job on the pool as a job named after the dispatcher followed by " job". Every
        exception it throws is caught and dropped. Jobs given while the dispatcher is being
        destroyed are dropped without running. */
    void addFunctionJob(std::function<void()> job);

    /** Every task queued so far will not run: unstarted jobs are removed, running ones are
        waited for up to 2000 ms (they are not interrupted and may outlast the wait). */
    void cancelAllTasks();

    /** The shared generation counter that queued tasks compare against. */
    Generation getGenerationHandle() const noexcept { return generation; }

    const juce::String& getName() const noexcept { return dispatcherName; }
    juce::String getJobName() const { return dispatcherName + " job"; }

    /** Jobs in the pool, running or waiting. */
    int getNumJobs() const noexcept { return pool.getNumJobs(); }

protected:
    /** Cancels everything and waits for every running job to end; afterwards no job runs again.
        Derived dispatchers call this first in their destructor, so that no task still running
        can reach a member that is being destroyed. Idempotent. */
    void stopAllJobs();

private:
    class FunctionJob;

    void waitUntilEveryThreadRuns(int numThreads);
    /** Makes every pool thread end and waits for it (the pool has no jobs left). */
    void endPoolThreads();

    juce::ThreadPool pool;
    juce::String dispatcherName;
    Generation generation;
    int threadCount;

    std::mutex stopLock;
    bool stopping = false;
};
