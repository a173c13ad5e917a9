#include "common/ReleaseQueue.h"

#include "common/WorkerWake.h"
#include "common/ThreadPriority.h"

#include <algorithm>
#include <pthread.h>
#include <thread>
#include <vector>

namespace
{
/** The live queues and the thread that empties them. The thread starts with the first queue and
    is stopped and joined when the last one goes, so no thread of this code outlives its users (a
    plug-in's code can be unloaded once its processors are gone). */
class Releaser
{
public:
    static Releaser& instance()
    {
        static Releaser releaser;
        return releaser;
    }

    void add(ReleaseQueue* queue)
    {
        std::unique_lock<std::mutex> guard(lock);
        queues.push_back(queue);
        if (!worker.joinable())
        {
            stopping = false;
            worker = std::thread([this] { run(); });
        }
    }

    void remove(ReleaseQueue* queue)
    {
        std::thread finished;
        {
            std::unique_lock<std::mutex> guard(lock);
            queues.erase(std::remove(queues.begin(), queues.end(), queue), queues.end());
            if (queues.empty() && worker.joinable())
            {
                stopping = true;
                finished = std::move(worker);
            }
        }
        wake.notify();
        if (finished.joinable())
            finished.join();
    }

    /** Audio thread among others: wait-free. */
    void notify() noexcept { wake.notify(); }

    int drainAll()
    {
        std::lock_guard<std::mutex> guard(lock);
        int dropped = 0;
        for (auto* q : queues)
            dropped += q->drain();
        return dropped;
    }

    std::atomic<uint64_t> released{0};

private:
    Releaser() = default;

    ~Releaser()
    {
        std::thread finished;
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
            finished = std::move(worker);
        }
        wake.notify();
        if (finished.joinable())
            finished.join();
    }

    void run()
    {
        ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::install, "Tessaly release");
        for (;;)
        {
            // Nothing is pushed for long stretches (a design or a recording swapped now and then):
            // the thread sleeps until a push or a stop wakes it; the time-out only bounds a sleep.
            // A push comes from inside an audio block: the wake-up pre-empts nobody.
            {
                const ThreadPriority::WakeWithoutPreempting aside;
                wake.wait(restMs);
            }
            std::lock_guard<std::mutex> guard(lock);
            if (stopping)
                return;
            for (auto* q : queues)
                released.fetch_add(static_cast<uint64_t>(q->drain()), std::memory_order_relaxed);
        }
    }

    static constexpr int restMs = 10000;

    std::mutex lock; // the list; held while a queue is drained, so no queue goes meanwhile
    WorkerWake wake;
    std::vector<ReleaseQueue*> queues;
    std::thread worker;
    bool stopping = false;
};
} // namespace

ReleaseQueue::ReleaseQueue()
{
    Releaser::instance().add(this);
}

ReleaseQueue::~ReleaseQueue()
{
    Releaser::instance().remove(this);
    drain();
}

int ReleaseQueue::drain()
{
    std::lock_guard<std::mutex> guard(drainLock);
    int dropped = 0;
    auto r = read.load(std::memory_order_relaxed);
    const auto w = write.load(std::memory_order_acquire);
    for (; r != w; ++r, ++dropped)
        slots[r % capacity].reset();
    read.store(r, std::memory_order_release);
    return dropped;
}

void ReleaseQueue::wakeReleasingThread() noexcept
{
    Releaser::instance().notify();
}

uint64_t ReleaseQueue::releasedByThread() noexcept
{
    return Releaser::instance().released.load(std::memory_order_relaxed);
}

void ReleaseQueue::drainAll()
{
    Releaser::instance().drainAll();
}
