#pragma once
// A worker thread's wake-up that the audio thread may give: a POSIX semaphore, posted at most
// once until the worker has taken the wake. sem_post is an atomic increment plus, only while the
// worker sleeps, a futex wake: it takes no lock and never blocks (POSIX lists it among the
// async-signal-safe calls), unlike juce::WaitableEvent::signal, which locks a mutex. The worker
// sleeps in sem_clockwait, on the monotonic clock, with a timeout for its other duties.

#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <ctime>

class WorkerWake
{
public:
    WorkerWake() noexcept { sem_init(&semaphore, 0, 0); }
    ~WorkerWake() { sem_destroy(&semaphore); }
    WorkerWake(const WorkerWake&) = delete;
    WorkerWake& operator=(const WorkerWake&) = delete;

    /** Any thread, the audio thread included: wakes the worker, or makes its next wait return at
        once. Wait-free: one exchange and at most one sem_post. */
    void notify() noexcept
    {
        if (!posted.exchange(true, std::memory_order_seq_cst))
            sem_post(&semaphore);
    }

    /** The worker: sleeps until notified or until timeoutMs have passed; true when notified.
        What was written before a notify is visible after the wait that took it. */
    bool wait(int timeoutMs) noexcept
    {
        timespec deadline{};
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += timeoutMs / 1000;
        deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L)
        {
            ++deadline.tv_sec;
            deadline.tv_nsec -= 1000000000L;
        }
        int result = 0;
        do
            result = sem_clockwait(&semaphore, CLOCK_MONOTONIC, &deadline);
        while (result != 0 && errno == EINTR);
        if (result != 0)
            return false;
        posted.store(false, std::memory_order_seq_cst);
        return true;
    }

private:
    sem_t semaphore;
    std::atomic<bool> posted{false};
};
