#pragma once
// The job runner of the hearing-test line: every web request and download of the line runs here,
// one at a time and in the order queued, on the one worker thread "TaskDispatcherWorker". It is
// separate from the account and cloud dispatchers (net/TaskDispatcher): its own thread, no
// reference counting, alive from its first use until the process ends (TYTaskManager owns it).
//
// A job is any callable without arguments and result; it reports its outcome itself. An empty job
// is skipped, an exception a job throws is caught and dropped, and the next job runs. Destroying
// the dispatcher drops every job not yet started, unrun, asks the worker to stop (a job can see
// that through WorkerStop::requested, which its requests heed) and waits up to stopWaitMs for the running
// job to end: a job that does not end by then is left to finish on its own (the worker keeps what
// it needs), never killed, so that quitting with a request in flight takes a bounded time.
//
// A job done for an owner that may go before its turn (a view's list fetch) is queued with a watch
// of that owner: it is dropped unrun when its turn comes after the owner went, so that the work of
// views opened and closed again never holds up the work of the view that stays.
//
// A job must never wait for another job of this dispatcher: the worker is busy with the waiting
// one. The synchronous request calls built on it (HearingTestRequest) are therefore called only
// from threads other than the worker.

#include "common/Liveness.h"
#include "net/RecursivePriorityMutex.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

class TYTaskDispatcher
{
public:
    /** Starts the worker. */
    TYTaskDispatcher();
    /** Drops the jobs still queued, then stops the worker, waiting up to stopWaitMs for a
        running job to end. */
    virtual ~TYTaskDispatcher();

    /** How long the destructor waits for a running job. */
    static constexpr int stopWaitMs = 1000;

    TYTaskDispatcher(const TYTaskDispatcher&) = delete;
    TYTaskDispatcher& operator=(const TYTaskDispatcher&) = delete;

    /** Appends the job to the queue and wakes the worker; never waits for the job. Any thread. */
    template <typename Job>
    void queueTask(Job&& job)
    {
        using Stored = std::decay_t<Job>;
        if constexpr (std::is_copy_constructible_v<Stored>)
        {
            enqueue(std::function<void()>(std::forward<Job>(job)));
        }
        else
        {
            // std::function needs a copyable target: a move-only job is kept on the heap.
            auto shared = std::make_shared<Stored>(std::forward<Job>(job));
            enqueue([shared] { (*shared)(); });
        }
    }

    /** The same for a job done for an owner: when its turn comes after the owner went, it is
        dropped unrun (what it captured is released). The watch is asked on the worker only to
        skip work nobody waits for: the job itself touches nothing of the owner. */
    template <typename Job>
    void queueTask(Liveness::Watch owner, Job&& job)
    {
        queueTask([owner = std::move(owner), job = std::forward<Job>(job)]() mutable {
            if (owner.isAlive())
                job();
        });
    }

    /** "NetworkIO". */
    const juce::String& getName() const noexcept { return name; }

    /** Jobs queued and not yet started. */
    int getNumPendingJobs() const;

private:
    class DedicatedWorker;
    struct Queue;

    void enqueue(std::function<void()> job);

    const juce::String name{"NetworkIO"};
    // Shared with the worker, which may outlive the dispatcher by the rest of a job that would not
    // stop.
    const std::shared_ptr<Queue> queue;
    std::unique_ptr<DedicatedWorker> worker;
};
