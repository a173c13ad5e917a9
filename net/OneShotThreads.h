#pragma once
// Threads of their own for requests that do not run on a dispatcher's pool (preset generation,
// fitting rounds). Every thread is counted from its launch to the end of its job; the destructor
// refuses new launches and waits until the count is back to 0, so nothing the jobs use can go
// while one still runs. Stopping the jobs is their own business (their owner hands them a stop
// check); this only counts and waits.

#include <condition_variable>
#include <functional>
#include <mutex>

class OneShotThreads
{
public:
    OneShotThreads() = default;
    ~OneShotThreads();

    OneShotThreads(const OneShotThreads&) = delete;
    OneShotThreads& operator=(const OneShotThreads&) = delete;

    /** Runs job(false) on a new thread. Once the destructor has begun, or when no thread can be
        started, job(true) runs on the calling thread before this returns: the job is then to end
        at once, still telling its caller. Any thread. */
    void launch(std::function<void(bool refused)> job);

    /** Threads of this object still running their job. */
    int count() const;

    /** Threads of every such object of the process still running their job. */
    static int runningInProcess();

private:
    void finished();

    mutable std::mutex lock;
    std::condition_variable allEnded;
    int running = 0;
    bool closing = false;
};
