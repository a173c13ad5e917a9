#include "common/ReleaseQueue.h"

#include <algorithm>
#include <chrono>
#include <pthread.h>
#include <thread>
#include <vector>

namespace
{
/** The live queues and the thread that empties them. Started with the first queue, both live
    until the process ends (never destroyed, so a queue that outlives the statics still finds
    them). */
class Releaser
{
public:
    static Releaser& instance()
    {
        static Releaser* releaser = new Releaser;
        return *releaser;
    }

    void add(ReleaseQueue* queue)
    {
        std::lock_guard<std::mutex> guard(lock);
        queues.push_back(queue);
        if (!started)
        {
            std::thread([this] { run(); }).detach();
            started = true;
        }
    }

    void remove(ReleaseQueue* queue)
    {
        std::lock_guard<std::mutex> guard(lock);
        queues.erase(std::remove(queues.begin(), queues.end(), queue), queues.end());
    }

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

    void run()
    {
#if defined(__linux__)
        pthread_setname_np(pthread_self(), "Tessaly release");
#elif defined(__APPLE__)
        pthread_setname_np("Tessaly release");
#endif
        for (;;)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::lock_guard<std::mutex> guard(lock);
            for (auto* q : queues)
                released.fetch_add(static_cast<uint64_t>(q->drain()), std::memory_order_relaxed);
        }
    }

    std::mutex lock; // the list; held while a queue is drained, so no queue goes meanwhile
    std::vector<ReleaseQueue*> queues;
    bool started = false;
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

uint64_t ReleaseQueue::releasedByThread() noexcept
{
    return Releaser::instance().released.load(std::memory_order_relaxed);
}

void ReleaseQueue::drainAll()
{
    Releaser::instance().drainAll();
}
