// The priorities of the program's own threads beside the audio: a raised nice value of the thread
// itself, in the ordinary class, and a name the system keeps.

#include "common/ThreadPriority.h"
#include "tests/support/ThreadTable.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

#include <sys/syscall.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
using ThreadPriority::Kind;
using tessaly::test::readThread;

long currentTid()
{
    // The kernel's thread id, not the std::thread id: Linux keeps nice value, policy and name
    // under this number for each thread.
    return static_cast<long>(syscall(SYS_gettid));
}
} // namespace

TEST(ThreadPriority, EachKindLowersOnlyItsOwnThreadInTheOrdinaryClassAndAgainChangesNothing)
{
    // Expected values are relative to the process's own nice value, so the test also holds when
    // the whole run was started with a raised one.
    const int base = tessaly::test::processNice();
    const int callerNice = readThread(currentTid()).nice;
    for (const auto kind : {Kind::design, Kind::install, Kind::reading, Kind::capture, Kind::metering, Kind::testing,
                            Kind::scanning, Kind::saving, Kind::background})
    {
        tessaly::test::ThreadEntry first, second;
        // Each kind gets a fresh thread, because an unprivileged thread normally cannot bring its
        // nice value down again and the kinds would otherwise affect one another. The entries are
        // read inside the thread, while it still exists, and the join makes them ready for the
        // checks below.
        std::thread([&] {
            EXPECT_TRUE(ThreadPriority::lowerCurrentThread(kind, "a worker"));
            first = readThread(currentTid());
            EXPECT_TRUE(ThreadPriority::lowerCurrentThread(kind));
            second = readThread(currentTid());
        }).join();
        SCOPED_TRACE(ThreadPriority::niceOffset(kind));
        // 19 is the highest nice value Linux allows, so the sum is capped: a base of 12 with an
        // offset of 10 would give 19, not 22.
        EXPECT_EQ(first.nice, std::min(19, base + ThreadPriority::niceOffset(kind)));
        EXPECT_EQ(second.nice, first.nice) << "called again it lowers no further";
        EXPECT_EQ(first.policy, SCHED_OTHER) << "never SCHED_IDLE or SCHED_BATCH";
        EXPECT_EQ(first.name, "a worker");
    }
    EXPECT_EQ(readThread(currentTid()).nice, callerNice) << "the calling thread is not touched";

    // The designs and the player's reader wait less than the scans and saves.
    EXPECT_GT(ThreadPriority::niceOffset(Kind::design), 0);
    EXPECT_LT(ThreadPriority::niceOffset(Kind::design), ThreadPriority::niceOffset(Kind::scanning));
    EXPECT_EQ(ThreadPriority::niceOffset(Kind::reading), ThreadPriority::niceOffset(Kind::design));
}

TEST(ThreadPriority, ALongNameIsCutToWhatTheSystemKeepsAndNamesTheThread)
{
    struct Case
    {
        const char* given;
        const char* kept;
    };
    // Linux keeps 15 bytes of a thread name plus the terminator. The second case fills that
    // exactly and stays whole; the last shows that an empty name stays empty.
    for (const auto& c : {Case{"short", "short"}, Case{"fifteen bytes!!", "fifteen bytes!!"},
                          Case{"ConvolutionParameterManager", "ConvolutionPara"},
                          // "ä" takes two bytes: cut before it rather than through it.
                          Case{"Vierzehn Bytesä", "Vierzehn Bytes"}, Case{"", ""}})
        EXPECT_EQ(ThreadPriority::systemThreadName(c.given), c.kept) << c.given;

    std::string seen;
    std::thread([&] {
        ThreadPriority::lowerCurrentThread(Kind::design, "ConvolutionParameterManager");
        seen = readThread(currentTid()).name;
    }).join();
    EXPECT_EQ(seen, "ConvolutionPara") << "a name too long for the system is cut, not dropped";
}

TEST(ThreadPriority, ATimeSliceThreadRunsItsClientsAtItsKind)
{
    struct Client : juce::TimeSliceClient
    {
        int useTimeSlice() override
        {
            tid.store(currentTid());
            // Milliseconds until the next call is wanted.
            return 10;
        }
        // Zero means that the client has not run yet; the test thread polls this for up to five
        // seconds.
        std::atomic<long> tid{0};
    } client;
    ThreadPriority::TimeSliceThread thread("a file reading thread", Kind::reading);
    thread.addTimeSliceClient(&client);
    thread.startThread();
    for (int i = 0; i < 500 && client.tid.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(client.tid.load(), 0);
    // Read before the thread is stopped, since a finished thread has no entry left to read.
    const auto entry = readThread(client.tid.load());
    thread.removeTimeSliceClient(&client);
    thread.stopThread(-1);
    EXPECT_EQ(entry.nice, std::min(19, tessaly::test::processNice() + ThreadPriority::niceOffset(Kind::reading)));
    // Fifteen bytes of the given name, so the cut falls just after the space.
    EXPECT_EQ(entry.name, "a file reading ");
}

TEST(ThreadPriority, AThreadJuceStartsForItselfIsLoweredByTheLoweringBesideIt)
{
    // The thumbnail cache starts its "thumb cache" thread itself, at the process's priority.
    juce::AudioThumbnailCache cache(5);
    auto& thread = cache.getTimeSliceThread();
    struct Probe : juce::TimeSliceClient
    {
        int useTimeSlice() override
        {
            tid.store(currentTid());
            return 5;
        }
        std::atomic<long> tid{0};
    } probe;
    thread.addTimeSliceClient(&probe);
    for (int i = 0; i < 500 && probe.tid.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(probe.tid.load(), 0);
    const int base = tessaly::test::processNice();
    // Establishes that the thread runs at the process's priority first; otherwise the later check
    // could pass without the lowering having done anything.
    EXPECT_EQ(readThread(probe.tid.load()).nice, base);

    {
        // A lowering made and dropped before the thread came to it leaves nothing behind on the list.
        ThreadPriority::TimeSliceLowering dropped(thread, Kind::design);
    }
    ThreadPriority::TimeSliceLowering lowering(thread, Kind::metering);
    const int lowered = std::min(19, base + ThreadPriority::niceOffset(Kind::metering));
    // The lowering takes effect on the cache's thread at some later turn, so the nice value is
    // polled, not read once.
    for (int i = 0; i < 500 && readThread(probe.tid.load()).nice != lowered; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto entry = readThread(probe.tid.load());
    // The probe has to leave before the clients are counted below; then zero can only mean that
    // the lowering has gone too.
    thread.removeTimeSliceClient(&probe);
    EXPECT_EQ(entry.nice, lowered);
    EXPECT_EQ(entry.policy, SCHED_OTHER);
    EXPECT_EQ(entry.name, "thumb cache") << "JUCE's name is kept";
    EXPECT_EQ(thread.getNumClients(), 0) << "the lowering leaves the list once it has run";
}

TEST(ThreadPriority, AThreadWaitingWithoutPreemptingIsInTheBatchClassAtItsNiceValueAndOrdinaryAfter)
{
    tessaly::test::ThreadEntry lowered, waiting, after;
    std::thread([&] {
        ThreadPriority::lowerCurrentThread(Kind::design, "a worker");
        lowered = readThread(currentTid());
        {
            // The batch class lasts as long as this object, so the entry is read inside the block
            // and again after it. Linux applies nice values in SCHED_BATCH as well, which is why
            // the value can stay equal throughout.
            const ThreadPriority::WakeWithoutPreempting aside;
            waiting = readThread(currentTid());
        }
        after = readThread(currentTid());
    }).join();
    EXPECT_EQ(waiting.policy, SCHED_BATCH);
    EXPECT_EQ(waiting.nice, lowered.nice);
    EXPECT_EQ(after.policy, SCHED_OTHER);
    EXPECT_EQ(after.nice, lowered.nice);
}

TEST(ThreadPriority, AThreadsEntrySaysWhetherItIsRunnableOrAsleep)
{
    // A thread that spins is runnable ('R', on a core or waiting for one); one blocked on a
    // condition is asleep ('S'): what lets a worker tell an audio thread that waits for its core
    // from one that waits for the host.
    std::atomic<long> spinner{0}, sleeper{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable wake;
    std::thread spin([&] {
        spinner = currentTid();
        // The empty body is deliberate: a sleep in here would let the thread show up as 'S'.
        while (!stop.load())
        {
        }
    });
    std::thread sleep([&] {
        sleeper = currentTid();
        std::unique_lock lock(mutex);
        // The predicate covers a stop set before the wait begins as well as a spurious wake-up.
        wake.wait(lock, [&] { return stop.load(); });
    });
    while (spinner.load() == 0 || sleeper.load() == 0)
        std::this_thread::yield();
    char spinning = 0, asleep = 0;
    // The sleeper publishes its id before it blocks, so early samples may still find it running.
    // Sampling goes on until both states are seen in the same pass, or 500 passes are over.
    for (int i = 0; i < 500 && (spinning != 'R' || asleep != 'S'); ++i)
    {
        spinning = readThread(spinner.load()).state;
        asleep = readThread(sleeper.load()).state;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    {
        // Setting the flag under the mutex keeps it from changing between the sleeper's check and
        // its blocking; the notification could otherwise be missed and the join below would never
        // return.
        const std::lock_guard lock(mutex);
        stop = true;
    }
    wake.notify_all();
    spin.join();
    sleep.join();
    EXPECT_EQ(spinning, 'R');
    EXPECT_EQ(asleep, 'S');
    EXPECT_EQ(readThread(currentTid()).state, 'R') << "the thread that reads its own entry runs";
}
