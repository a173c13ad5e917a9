#include "net/TaskDispatcher.h"

TaskDispatcher::TaskDispatcher(const juce::String& nameIn, int numThreads)
    : name(nameIn), pool(juce::jmax(1, numThreads))
{
}

TaskDispatcher::~TaskDispatcher()
{
    cancelAllTasks(2000);
}

bool TaskDispatcher::addTask(std::function<void()> job)
{
    if (shutDown.load() || job == nullptr)
        return false;
    const uint64_t queuedIn = currentGeneration.load();
    pool.addJob([this, queuedIn, job = std::move(job)] {
        if (currentGeneration.load() != queuedIn)
            return;
        try
        {
            job();
        }
        catch (...)
        {
            // A failing job ends alone; the pool keeps running.
        }
    });
    return true;
}

void TaskDispatcher::cancelAllTasks(int timeoutMs)
{
    ++currentGeneration;
    pool.removeAllJobs(true, timeoutMs);
}
