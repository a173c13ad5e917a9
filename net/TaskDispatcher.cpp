#include "net/TaskDispatcher.h"

class TaskDispatcher::FunctionJob final : public juce::ThreadPoolJob
{
public:
    FunctionJob(const juce::String& name, std::function<void()> functionIn)
        : juce::ThreadPoolJob(name), function(std::move(functionIn))
    {
    }

    JobStatus runJob() override
    {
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
    : pool(juce::jmax(1, numThreads)),
      dispatcherName(name),
      generation(std::make_shared<std::atomic<uint64_t>>(0))
{
}

TaskDispatcher::~TaskDispatcher()
{
    stopAllJobs();
}

void TaskDispatcher::addFunctionJob(std::function<void()> job)
{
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
}
