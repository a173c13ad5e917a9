#include "services/hearing/setup/TYTaskDispatcher.h"
#include "common/ThreadPriority.h"
#include "common/WorkerStop.h"

#include <algorithm>
#include <vector>

// The pending jobs and the wake-up handshake. A producer sets the signal only after its job is
// queued and the worker clears it before it drains, so a job queued meanwhile is either found by
// the drain or wakes the worker again. lock and wakeLock are never held together.
struct TYTaskDispatcher::Queue
{
    mutable RecursivePriorityMutex lock;       // guards pending
    std::deque<std::function<void()>> pending; // oldest at the front

    std::mutex wakeLock;
    std::condition_variable wakeCondition;
    bool wakeSignal = false;

    /** Moves the oldest job out of the queue; false when the queue is empty. */
    bool takeNext(std::function<void()>& job)
    {
        std::lock_guard<RecursivePriorityMutex> guard(lock);
        if (pending.empty())
            return false;
        job = std::move(pending.front());
        pending.pop_front();
        return true;
    }

    /** Sleeps until a producer signalled; clears the signal. */
    void waitForWork(const juce::Thread& thread)
    {
        std::unique_lock<std::mutex> guard(wakeLock);
        wakeCondition.wait(guard, [&] { return wakeSignal || thread.threadShouldExit(); });
        wakeSignal = false;
    }

    void wake()
    {
        std::lock_guard<std::mutex> guard(wakeLock);
        wakeSignal = true;
        wakeCondition.notify_all();
    }
};

namespace
{
// Workers let go while a job would not stop: kept here until their thread has ended, then freed
// by the next dispatcher that goes. Never destroyed, so a worker still running at exit has its
// object.
std::mutex letGoLock;
std::vector<std::unique_ptr<juce::Thread>>& letGoWorkers()
{
    static auto* workers = new std::vector<std::unique_ptr<juce::Thread>>();
    return *workers;
}

void keepUntilEnded(std::unique_ptr<juce::Thread> worker)
{
    const std::lock_guard<std::mutex> guard(letGoLock);
    auto& workers = letGoWorkers();
    workers.erase(std::remove_if(workers.begin(), workers.end(), [](const auto& w) { return !w->isThreadRunning(); }),
                  workers.end());
    if (worker != nullptr)
        workers.push_back(std::move(worker));
}
}

class TYTaskDispatcher::DedicatedWorker final : public juce::Thread
{
public:
    explicit DedicatedWorker(std::shared_ptr<Queue> queueIn)
        : juce::Thread("TaskDispatcherWorker"), queue(std::move(queueIn))
    {
    }

    void run() override
    {
        ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::background, getThreadName().toStdString());
        while (!threadShouldExit())
        {
            queue->waitForWork(*this);

            std::function<void()> job;
            while (!threadShouldExit() && queue->takeNext(job))
            {
                if (job == nullptr)
                    continue;
                // There is no autorelease pool to set up around a job on this platform. The job's
                // requests end as soon as the worker is asked to stop.
                try
                {
                    const WorkerStop::Scope stop([this] { return threadShouldExit(); });
                    job();
                }
                catch (...)
                {
                    // A failing job ends alone; it reports its outcome itself, if at all.
                }
                job = nullptr; // what the job captured is released before the next one starts
            }
        }
    }

private:
    const std::shared_ptr<Queue> queue;
};

TYTaskDispatcher::TYTaskDispatcher() : queue(std::make_shared<Queue>())
{
    worker = std::make_unique<DedicatedWorker>(queue);
    worker->startThread();
}

TYTaskDispatcher::~TYTaskDispatcher()
{
    // Jobs not yet started are dropped unrun; what they captured is released after the lock.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<RecursivePriorityMutex> guard(queue->lock);
        dropped.swap(queue->pending);
    }
    dropped.clear();

    if (worker == nullptr)
        return;
    // A running job sees the stop signal through its request within milliseconds; one that does
    // not end in time is left to end by itself. JUCE's limited stop would kill the thread (which
    // aborts the process) and an unlimited one can hold a quitting program for as long as the
    // job likes, so the worker is let go instead: it holds the queue, not this dispatcher, and
    // finds it empty and the stop signal set when the job returns.
    worker->signalThreadShouldExit();
    queue->wake();
    if (worker->waitForThreadToExit(stopWaitMs))
        worker.reset();
    keepUntilEnded(std::move(worker)); // a worker still in its job ends with it (or with the process)
}

int TYTaskDispatcher::getNumPendingJobs() const
{
    std::lock_guard<RecursivePriorityMutex> guard(queue->lock);
    return static_cast<int>(queue->pending.size());
}

void TYTaskDispatcher::enqueue(std::function<void()> job)
{
    {
        std::lock_guard<RecursivePriorityMutex> guard(queue->lock);
        queue->pending.push_back(std::move(job));
    }
    queue->wake();
}
