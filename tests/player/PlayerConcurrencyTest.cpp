// Queue operations from three threads at once: the controller's locks keep the queue without
// duplicates and its saves serialised, so the state file afterwards is whole and holds exactly
// the final state. Run under ThreadSanitizer with -DTESSALY_TSAN=ON.

#include "tests/player/ControllerFixture.h"

#include <random>
#include <set>
#include <thread>

using namespace tessaly::test::player;

TEST_F(ControllerFixture, QueueOperationsFromThreeThreadsLeaveAValidStateFile)
{
    // Only 24 tracks for 360 operations (three threads of 120 steps), so the threads keep offering
    // tracks that are already queued and the duplicate check is exercised under contention.
    std::vector<PlayerController::Track> pool;
    for (int i = 0; i < 24; ++i)
        pool.push_back(track("T" + juce::String(i)));

    auto work = [&](unsigned seed) {
        // Each thread has its own generator, as std::mt19937 may not be shared without a lock. The
        // seeds are fixed, but the interleaving still varies from run to run.
        std::mt19937 random(seed);
        // Gives 0 to n - 1. The lower bound of 0 keeps the distribution's range valid for an empty
        // queue, where pick(0) returns 0.
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, std::max(0, n - 1))(random); };
        for (int step = 0; step < 120; ++step)
        {
            // May be out of date by the time it is used, since the other threads go on changing
            // the queue. The indexes derived from it can therefore lie out of range, and the
            // controller has to cope with that.
            const int size = controller->getQueueSize();
            switch (pick(8))
            {
                case 0: controller->enqueue(pool[(size_t) pick(24)]); break;
                // Covers -1 to size: with three entries pick(5) - 1 gives -1 to 3, so both ends
                // and one position before the front are tried.
                case 1: controller->insertIntoQueue(pool[(size_t) pick(24)], pick(size + 2) - 1); break;
                case 2: controller->moveTrack(pick(size + 1), pick(size + 1)); break;
                case 3: controller->removeFromQueue(pick(size + 1)); break;
                // The two picks can be the same track, which puts a duplicate inside a single
                // batch.
                case 4: controller->enqueueMultiple({pool[(size_t) pick(24)], pool[(size_t) pick(24)]}); break;
                case 5: controller->playTrackAtIndex(pick(size), PlayerController::CommandSource::ui); break;
                case 6: controller->cycleRepeatMode(); break;
                default:
                    // A replacement cuts the queue to at most two tracks, so it is kept to about
                    // one step in 48 (1 in 8, then 1 in 6). Otherwise the queue would seldom grow.
                    if (pick(6) == 0)
                        controller->replaceQueue({pool[(size_t) pick(24)], pool[(size_t) pick(24)]}, 0, false);
                    else
                        controller->playNext(PlayerController::CommandSource::internal);
                    break;
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned seed : {11u, 22u, 33u})
        threads.emplace_back(work, seed);
    for (auto& t : threads)
        t.join();
    tessaly::test::pumpFor(50); // the announcements posted from the threads

    const auto queue = controller->getQueue();
    std::set<juce::String> ids;
    for (const auto& t : queue)
        EXPECT_TRUE(ids.insert(t.id).second) << "a duplicate in the queue: " << t.title;
    const int current = controller->getCurrentIndex();
    EXPECT_GE(current, -1);
    // Also covers an empty queue: the index must be below 0 there, which leaves only -1.
    EXPECT_LT(current, (int) queue.size());

    const auto json = stateJson();
    ASSERT_TRUE(json.isObject()) << "the state file is whole";
    const auto* stored = json["queue"].getArray();
    // getArray() returns null when the value is not an array, so the test stops here before the
    // pointer is used.
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->size(), (int) queue.size()) << "the file holds the final queue";
    for (int i = 0; i < stored->size(); ++i)
        EXPECT_EQ((*stored)[i]["path"].toString(), queue[(size_t) i].file.getFullPathName()) << i;
    EXPECT_EQ((int) json["currentIndex"], current);
    EXPECT_EQ((int) json["repeatMode"], (int) controller->getRepeatMode());
    EXPECT_LE(json["history"].size(), PlayerController::historySize);

    // The new controller loads the state file just checked. queue is a copy, so it outlives the
    // controller it was taken from.
    makeController();
    EXPECT_EQ(titles(controller->getQueue()), titles(queue)) << "and reads back as it was";
}
