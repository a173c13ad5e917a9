/*
 * Checks DesignHandOver from both of its sides: one thread publishes records and frees the
 * given-back ones, the other takes the newest and retires the one it replaces. Records report
 * their creation and destruction to a shared Tally, so each test can tell when a record was freed,
 * and the last one also on which thread. The first four tests step through the calls on a single
 * thread to fix exact counts; the last runs both sides at once and checks order, contents,
 * allocations and ownership.
 */
#include "processor/DesignHandOver.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Each thread has its own copy, so setting it in the audio thread's lambda marks that thread
// alone; the test's thread and the worker keep false.
thread_local bool onConsumerThread = false;

// Counts the records made and freed, and whether any was freed on the consumer's thread.
struct Tally
{
    std::atomic<int> created{0}, freed{0};
    std::atomic<bool> freedByConsumer{false};
};

// Holds its Tally by reference, so the Tally must outlive every record, including those a
// hand-over still frees in its destructor. The tests therefore declare the Tally before the
// hand-over, or outside its block.
struct Record
{
    // All 32 payload values equal seq, so a reader can recognise contents that don't belong to the
    // record.
    Record(Tally& t, int s) : tally(t), seq(s), payload(32, s) { tally.created.fetch_add(1); }
    ~Record()
    {
        tally.freed.fetch_add(1);
        if (onConsumerThread)
            tally.freedByConsumer.store(true);
    }
    Tally& tally;
    int seq;
    std::vector<int> payload; // written by the producer before publishing, read by the consumer
};

template <int capacity>
using HandOver = DesignHandOver<Record, capacity>;

std::unique_ptr<Record> make(Tally& t, int seq)
{
    return std::make_unique<Record>(t, seq);
}
} // namespace

TEST(DesignHandOver, NewestPendingWinsAndReplacedRecordsAreFreedByThePublisher)
{
    Tally tally;
    HandOver<4> handOver;
    EXPECT_EQ(handOver.take(), nullptr); // nothing published yet

    handOver.publish(make(tally, 1));
    handOver.publish(make(tally, 2));
    EXPECT_EQ(tally.freed.load(), 1); // the first, replaced before it was taken
    handOver.publish(make(tally, 3));
    EXPECT_EQ(tally.freed.load(), 2);

    Record* taken = handOver.take();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->seq, 3);
    EXPECT_EQ(handOver.take(), nullptr); // taken once only

    // Giving the record back frees nothing on the taking side; the worker's drain does.
    EXPECT_TRUE(handOver.retire(taken));
    EXPECT_EQ(tally.freed.load(), 2);
    handOver.freeRetired();
    EXPECT_EQ(tally.freed.load(), 3);
    // A null is refused and takes no place in the ring, so false doesn't always mean a full ring.
    EXPECT_FALSE(handOver.retire(nullptr));
}

TEST(DesignHandOver, FullRetireRingLeavesTheDesignPendingUntilTheWorkerDrains)
{
    Tally tally;
    HandOver<4> handOver;
    // Four designs taken and given back without the worker draining: the ring fills.
    for (int i = 1; i <= 4; ++i)
    {
        handOver.publish(make(tally, i));
        Record* r = handOver.take();
        ASSERT_NE(r, nullptr) << i;
        ASSERT_TRUE(handOver.retire(r)) << i;
    }
    EXPECT_EQ(tally.freed.load(), 0);

    handOver.publish(make(tally, 99));
    // Repeated because a take that finds no room must not use up the pending design: a taken
    // record that could not be given back would have to be freed on the taking side.
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_EQ(handOver.take(), nullptr) << "a full ring must leave the design pending";
    EXPECT_EQ(tally.freed.load(), 0);

    handOver.freeRetired();
    EXPECT_EQ(tally.freed.load(), 4);
    Record* waiting = handOver.take();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->seq, 99);
    // A taken record belongs to the taker until it is retired, so the test has to free it.
    delete waiting;
}

TEST(DesignHandOver, RetireRefusesARecordWhenTheRingIsFullAndKeepsNothing)
{
    Tally tally;
    {
        HandOver<3> handOver;
        std::vector<Record*> refused;
        for (int i = 0; i < 5; ++i)
        {
            auto* r = new Record(tally, i);
            // On false the caller still owns the record. With room for three, 0, 1 and 2 go in,
            // and 3 and 4 come back.
            if (!handOver.retire(r))
                refused.push_back(r);
        }
        ASSERT_EQ(refused.size(), 2u);
        EXPECT_EQ(refused[0]->seq, 3);
        for (auto* r : refused)
            delete r;
        handOver.freeRetired();
        EXPECT_EQ(tally.freed.load(), 5);
        // The ring runs on past its first lap: indices wrap without losing a record.
        for (int i = 0; i < 7; ++i)
        {
            ASSERT_TRUE(handOver.retire(new Record(tally, 10 + i)));
            // Draining after every second record keeps at most two in the three places while the
            // indices pass the end. The seventh record (i = 6) is not drained here and is left to
            // the hand-over's destructor.
            if (i % 2 == 1)
                handOver.freeRetired();
        }
    }
    // Twelve of each: five from the first round and seven from the second.
    EXPECT_EQ(tally.freed.load(), tally.created.load());
}

TEST(DesignHandOver, DropAndDestructionFreeEverything)
{
    Tally tally;
    {
        HandOver<4> handOver;
        handOver.publish(make(tally, 1));
        handOver.dropPending();
        EXPECT_EQ(tally.freed.load(), 1);
        EXPECT_EQ(handOver.take(), nullptr);
        handOver.dropPending(); // nothing waiting: no effect

        handOver.publish(make(tally, 2));
        ASSERT_TRUE(handOver.retire(handOver.take()));
        handOver.publish(make(tally, 3)); // still pending at destruction
        // Only the dropped record is gone. Record 2 sits in the ring and record 3 is pending, so
        // the destructor has one of each to free.
        EXPECT_EQ(tally.freed.load(), 1);
    }
    EXPECT_EQ(tally.created.load(), 3);
    EXPECT_EQ(tally.freed.load(), 3);
}

// A worker publishes a stream of designs and drains the ring while an audio thread installs
// them the way the processors do (keep the newest, give back the one it replaces).
TEST(DesignHandOver, WorkerAndAudioThreadHandOverManyRecordsCleanly)
{
    constexpr int count = 20000;
    Tally tally;
    std::atomic<bool> consumerDone{false};
    std::atomic<int> takes{0};
    std::atomic<bool> orderBroken{false}, payloadBroken{false}, retireRefused{false};
    std::atomic<size_t> consumerAllocations{0};
    Record* installed = nullptr;
    {
        HandOver<16> handOver;
        std::thread worker([&] {
            for (int seq = 1; seq <= count; ++seq)
            {
                handOver.publish(make(tally, seq));
                handOver.freeRetired();
                if (seq % 64 == 0)
                    std::this_thread::yield();
            }
            // Draining must go on after the last publish: with a full ring the audio thread's take
            // returns null, and it would never reach the last design.
            while (!consumerDone.load())
            {
                handOver.freeRetired();
                std::this_thread::yield();
            }
            // Catches records retired between the loop's last drain and the moment the flag was
            // seen.
            handOver.freeRetired();
        });

        std::thread audio([&] {
            onConsumerThread = true;
            // A lost last design then ends in a failed check instead of a hang; the flag is set
            // either way, so the worker stops too.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            int last = 0;
            tessaly::test::AllocationScope allocations;
            while (last < count && std::chrono::steady_clock::now() < deadline)
            {
                Record* r = handOver.take();
                if (r == nullptr)
                    continue;
                takes.fetch_add(1, std::memory_order_relaxed);
                // Sequence numbers may skip, since unread designs get replaced, but they must
                // rise: 5 then 9 is fine, 9 then 9 is not.
                if (r->seq <= last)
                    orderBroken.store(true);
                for (int v : r->payload)
                    if (v != r->seq)
                        payloadBroken.store(true);
                last = r->seq;
                Record* old = installed;
                installed = r;
                // Cannot be refused if take checks for room: only this thread adds to the ring,
                // and the worker's drains only make more.
                if (old != nullptr && !handOver.retire(old))
                    retireRefused.store(true);
            }
            consumerAllocations.store(allocations.count());
            consumerDone.store(true);
        });

        // Both joins come before the assertion, which may return early, and they make the plain
        // pointer written by the audio thread readable here.
        audio.join();
        worker.join();
        ASSERT_NE(installed, nullptr);
        EXPECT_EQ(installed->seq, count) << "the newest design reaches the audio thread";
        delete installed; // the audio thread has stopped
    }
    EXPECT_GT(takes.load(), 0);
    EXPECT_FALSE(orderBroken.load()) << "a design older than one already taken came through";
    EXPECT_FALSE(payloadBroken.load());
    EXPECT_FALSE(retireRefused.load()) << "the room check before taking must hold";
    EXPECT_EQ(consumerAllocations.load(), 0u);
    EXPECT_FALSE(tally.freedByConsumer.load()) << "the audio thread freed a record";
    EXPECT_EQ(tally.created.load(), count);
    // Every record is accounted for once, whether replaced while pending, drained from the ring or
    // deleted above as the installed one.
    EXPECT_EQ(tally.freed.load(), count);
}
