#include "common/ReleaseQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
/** A shared buffer whose deleter records the thread that frees it. */
struct Watched
{
    std::shared_ptr<const std::vector<float>> buffer;
    std::shared_ptr<std::atomic<std::thread::id>> freedOn = std::make_shared<std::atomic<std::thread::id>>();
    std::shared_ptr<std::atomic<bool>> freed = std::make_shared<std::atomic<bool>>(false);

    Watched()
    {
        buffer = std::shared_ptr<const std::vector<float>>(new std::vector<float>(256, 1.0f),
                                                           [on = freedOn, done = freed](const std::vector<float>* v) {
                                                               on->store(std::this_thread::get_id());
                                                               delete v;
                                                               done->store(true);
                                                           });
    }
};

template <typename Condition>
bool waitUntil(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

bool waitFor(const std::atomic<bool>& flag)
{
    return waitUntil([&flag] { return flag.load(); });
}
} // namespace

TEST(ReleaseQueue, TheLastReferenceLetGoOnOneThreadIsFreedOnTheReleasingThread)
{
    // Twice: the releasing thread is joined when the first round's queue goes and must start
    // again with the next one.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ReleaseQueue queue;
        Watched watched;
        std::thread::id pusher;
        std::thread audio([&] {
            pusher = std::this_thread::get_id();
            auto last = std::move(watched.buffer);
            EXPECT_TRUE(queue.push(last));
            EXPECT_EQ(last, nullptr); // taken over
        });
        audio.join();
        ASSERT_TRUE(waitFor(*watched.freed));
        EXPECT_NE(watched.freedOn->load(), pusher);
        EXPECT_NE(watched.freedOn->load(), std::this_thread::get_id());
        // The thread counts what it freed once its drain has returned, just after the deleter ran.
        EXPECT_TRUE(waitUntil([] { return ReleaseQueue::releasedByThread() > 0u; }));
        EXPECT_GT(ReleaseQueue::releasedByThread(), 0u);
    }
}

TEST(ReleaseQueue, AFullQueueRefusesAndLeavesTheReferenceAndItsOwnerFreesTheRest)
{
    std::vector<Watched> watched(ReleaseQueue::capacity + 1);
    {
        ReleaseQueue queue;
        // The releasing thread may empty the queue meanwhile; fill it until a push is refused.
        int pushed = 0;
        bool refused = false;
        for (int k = 0; k < 100000 && !refused; ++k)
        {
            auto& w = watched[static_cast<size_t>(pushed % (ReleaseQueue::capacity + 1))];
            if (w.buffer == nullptr)
                w = Watched();
            auto reference = w.buffer;
            w.buffer.reset();
            refused = !queue.push(reference);
            if (refused)
            {
                EXPECT_NE(reference, nullptr); // left as it was
                EXPECT_FALSE(queue.hasRoom());
                w.buffer = std::move(reference);
            }
            else
                ++pushed;
        }
        EXPECT_TRUE(refused);
        auto empty = std::shared_ptr<const int>();
        EXPECT_TRUE(queue.push(empty));
    }
    // The queue's destructor freed what it held; the refused one is still held here.
    int alive = 0;
    for (auto& w : watched)
        if (w.buffer != nullptr)
            ++alive;
    EXPECT_EQ(alive, 1);
}
