#include "net/TaskDispatcher.h"
#include "common/ThreadPriority.h"
#include "common/WorkerStop.h"

#include <latch>
#include <memory>
#include <thread>
#include <vector>

class TaskDispatcher::FunctionJob final : public juce::ThreadPoolJob
{
public:
    FunctionJob(const juce::String& name, std::function<void()> functionIn)
        : juce::ThreadPoolJob(name), function(std::move(functionIn))
    {
    }

    JobStatus runJob() override
    {
        // The job's requests end as soon as the dispatcher asks its running jobs to stop.
        const WorkerStop::Scope stop([this] { return shouldExit(); });
        if (function != nullptr)
        {
            try
            {
                function();
            }
            catch (...)
            {
                // A failing task ends alone; it reports failure through its own callback if at all.
            }
        }
        return jobHasFinished;
    }

private:
    std::function<void()> function;
};

TaskDispatcher::TaskDispatcher(const juce::String& name, int numThreads)
    : pool(juce::jmax(1, numThreads)), dispatcherName(name), generation(std::make_shared<std::atomic<uint64_t>>(0)),
      threadCount(juce::jmax(1, numThreads))
{
    waitUntilEveryThreadRuns(threadCount);
}

void TaskDispatcher::waitUntilEveryThreadRuns(int numThreads)
{
    // The pool gives a thread that has not stopped within half a second up for lost and deletes
    // it; a thread the system had not yet scheduled when that happens starts later on a deleted
    // object. One job per thread that waits for all the others makes every thread start (a thread
    // holding one of these jobs cannot take a second) before the dispatcher can be destroyed. The
    // same job lowers each thread below the audio before it takes any task.
    auto started = std::make_shared<std::latch>(numThreads + 1);
    for (int i = 0; i < numThreads; ++i)
        pool.addJob([started] {
            ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::background);
            started->arrive_and_wait();
        });
    started->arrive_and_wait();
    while (pool.getNumJobs() > 0)
        std::this_thread::yield();
}

TaskDispatcher::~TaskDispatcher()
{
    stopAllJobs();
}

void TaskDispatcher::addFunctionJob(std::function<void()> job)
{
    // A listener's save queued here is kept work until it has run (WorkerStop::KeepQueued).
    if (const char* what = WorkerStop::keptBeingQueued(); what != nullptr && job != nullptr)
        job = [work = std::make_shared<WorkerStop::Kept>(what), job = std::move(job)] {
            const WorkerStop::KeptScope kept;
            job();
        };
    std::lock_guard<std::mutex> guard(stopLock);
    if (stopping)
        return;
    pool.addJob(new FunctionJob(getJobName(), std::move(job)), true);
}

void TaskDispatcher::cancelAllTasks()
{
    if (generation != nullptr)
        generation->fetch_add(1);
    pool.removeAllJobs(true, 2000);
}

void TaskDispatcher::stopAllJobs()
{
    {
        std::lock_guard<std::mutex> guard(stopLock);
        if (stopping)
            return;
        stopping = true;
    }
    cancelAllTasks();
    // Running tasks use this dispatcher: wait for them however long they take.
    pool.removeAllJobs(true, -1);
    endPoolThreads();
}

void TaskDispatcher::endPoolThreads()
{
    // The pool's destructor gives each thread half a second to stop and then kills it; on a busy
    // machine that can catch a thread that was not scheduled in time, and a killed JUCE thread
    // aborts the process. So every thread ends itself first: one job per thread tells its own
    // thread to exit and waits until every thread holds such a job (so that none takes two);
    // then each thread is waited for without a limit.
    auto taken = std::make_shared<std::latch>(threadCount + 1);
    auto threads = std::make_shared<std::vector<juce::Thread*>>(static_cast<size_t>(threadCount), nullptr);
    for (int i = 0; i < threadCount; ++i)
        pool.addJob([taken, threads, i] {
            auto* self = juce::Thread::getCurrentThread();
            (*threads)[static_cast<size_t>(i)] = self;
            if (self != nullptr)
                self->signalThreadShouldExit();
            taken->arrive_and_wait();
        });
    taken->arrive_and_wait();
    for (auto* thread : *threads)
        if (thread != nullptr)
            thread->waitForThreadToExit(-1);
}
