#include "services/hearing/setup/TYTaskDispatcher.h"
#include "common/ThreadPriority.h"

class TYTaskDispatcher::DedicatedWorker final : public juce::Thread
{
public:
    explicit DedicatedWorker(TYTaskDispatcher& ownerIn) : juce::Thread("TaskDispatcherWorker"), owner(ownerIn) {}

    void run() override
    {
        ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::background, getThreadName().toStdString());
        while (!threadShouldExit())
        {
            owner.waitForWork(*this);

            std::function<void()> job;
            while (!threadShouldExit() && owner.takeNextJob(job))
            {
                if (job == nullptr)
                    continue;
                // There is no autorelease pool to set up around a job on this platform.
                try
                {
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
    TYTaskDispatcher& owner;
};

TYTaskDispatcher::TYTaskDispatcher()
{
    worker = std::make_unique<DedicatedWorker>(*this);
    worker->startThread();
}

TYTaskDispatcher::~TYTaskDispatcher()
{
    // Jobs not yet started are dropped unrun; what they captured is released after the lock.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<RecursivePriorityMutex> guard(queueLock);
        dropped.swap(pendingJobs);
    }
    dropped.clear();

    if (worker != nullptr)
    {
        // A running job is waited for however long it takes: JUCE kills a thread that outlasts
        // a limited wait, which aborts the process. The job ends soon: its request sees the
        // worker's stop signal within milliseconds, and every request has its own time-out.
        worker->signalThreadShouldExit();
        wakeWorker();
        worker->stopThread(-1);
        worker.reset();
    }
}

int TYTaskDispatcher::getNumPendingJobs() const
{
    std::lock_guard<RecursivePriorityMutex> guard(queueLock);
    return static_cast<int>(pendingJobs.size());
}

void TYTaskDispatcher::enqueue(std::function<void()> job)
{
    {
        std::lock_guard<RecursivePriorityMutex> guard(queueLock);
        pendingJobs.push_back(std::move(job));
    }
    wakeWorker();
}

bool TYTaskDispatcher::takeNextJob(std::function<void()>& job)
{
    std::lock_guard<RecursivePriorityMutex> guard(queueLock);
    if (pendingJobs.empty())
        return false;
    job = std::move(pendingJobs.front());
    pendingJobs.pop_front();
    return true;
}

void TYTaskDispatcher::waitForWork(const juce::Thread& thread)
{
    std::unique_lock<std::mutex> guard(wakeLock);
    wakeCondition.wait(guard, [&] { return wakeSignal || thread.threadShouldExit(); });
    wakeSignal = false;
}

void TYTaskDispatcher::wakeWorker()
{
    std::lock_guard<std::mutex> guard(wakeLock);
    wakeSignal = true;
    wakeCondition.notify_all();
}
