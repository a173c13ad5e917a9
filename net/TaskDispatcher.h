#pragma once
// A named thread pool that runs queued lambdas. Cancelling bumps a generation counter, so jobs
// queued before the cancellation do nothing when they come to run; an exception thrown by a job
// is caught here and ends only that job.

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>

class TaskDispatcher
{
public:
    TaskDispatcher(const juce::String& name, int numThreads);
    ~TaskDispatcher();

    /** Queues a job; returns false once the dispatcher has been shut down. */
    bool addTask(std::function<void()> job);

    /** Drops every queued job and waits up to timeoutMs for running ones to end. */
    void cancelAllTasks(int timeoutMs);

    uint64_t generation() const noexcept { return currentGeneration.load(); }
    const juce::String& getName() const noexcept { return name; }

private:
    juce::String name;
    std::atomic<uint64_t> currentGeneration{0};
    std::atomic<bool> shutDown{false};
    juce::ThreadPool pool;
};
