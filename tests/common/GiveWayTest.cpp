// Give-way points on a clock, cores and a scheduler of the test's own, beside stand-in audio
// threads that tell their blocks as the program's audio thread does: the work steps off its core
// only for an audio thread whose block is due (or under way on that core) and that the system
// shows waiting on that very core, at most once a slice; never for nobody, for a thread asleep, on
// another core or stopped, nor for itself; never inside a block of its own, and again between its
// blocks. Last, the system's own reading of a thread that waits on the core.

#include "common/GiveWay.h"

#include "tests/support/ThreadCores.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr int64_t period = 1'333'333; // 64 frames at 48 kHz

thread_local int fakeCpu = 0; // the core each thread runs on, as the test's system tells it

long threadId()
{
    return static_cast<long>(syscall(SYS_gettid));
}

struct FakeSystem
{
    std::atomic<int64_t> now{1'000'000'000};
    std::mutex lock;
    std::map<long, int> waitingOn; // thread: the core it waits on
    int looks = 0;
    std::vector<int64_t> steps;

    FakeSystem()
    {
        GiveWay::System system;
        system.clock = [this] { return now.load(); };
        system.cpu = [] { return fakeCpu; };
        system.waits = [this](long thread, int cpu) {
            const std::lock_guard<std::mutex> held(lock);
            ++looks;
            const auto found = waitingOn.find(thread);
            return found != waitingOn.end() && found->second == cpu;
        };
        system.step = [this] { steps.push_back(now.load()); };
        GiveWay::useForTesting(std::move(system));
    }
    ~FakeSystem() { GiveWay::useForTesting({}); }

    void waits(long thread, int cpu)
    {
        const std::lock_guard<std::mutex> held(lock);
        waitingOn[thread] = cpu;
    }
    void runs(long thread)
    {
        const std::lock_guard<std::mutex> held(lock);
        waitingOn.erase(thread);
    }

    /** Work of `points` give-way points, `spacingNs` of work before each. */
    void work(int points, int64_t spacingNs)
    {
        for (int i = 0; i < points; ++i)
        {
            now += spacingNs;
            GiveWay::point();
        }
    }
};

/** A thread that runs what it is handed, one thing at a time, while the caller waits: an audio
    thread whose blocks the test places on its clock. */
class StandInAudio
{
public:
    explicit StandInAudio(int cpu)
    {
        thread = std::thread([this, cpu] {
            fakeCpu = cpu;
            id.store(threadId());
            std::unique_lock<std::mutex> held(lock);
            for (;;)
            {
                wake.wait(held, [this] { return job != nullptr || ending; });
                if (job == nullptr)
                    return;
                job();
                job = nullptr;
                wake.notify_all();
            }
        });
        while (id.load() == 0)
            std::this_thread::yield();
    }
    ~StandInAudio()
    {
        {
            const std::lock_guard<std::mutex> held(lock);
            ending = true;
        }
        wake.notify_all();
        thread.join();
    }

    void run(std::function<void()> what)
    {
        std::unique_lock<std::mutex> held(lock);
        job = std::move(what);
        wake.notify_all();
        wake.wait(held, [this] { return job == nullptr; });
    }
    /** A whole block of `length` beginning now on the test's clock. */
    void block(FakeSystem& system, int64_t length = 40'000)
    {
        run([&] {
            GiveWay::audioBlockBegins(period);
            system.now += length;
            GiveWay::audioBlockEnds();
        });
    }
    void begins()
    {
        run([] { GiveWay::audioBlockBegins(period); });
    }
    void ends()
    {
        run([] { GiveWay::audioBlockEnds(); });
    }

    std::atomic<long> id{0};

private:
    std::thread thread;
    std::mutex lock;
    std::condition_variable wake;
    std::function<void()> job;
    bool ending = false;
};
} // namespace

TEST(GiveWay, WorkStepsOffOnlyForAnAudioThreadDueAndWaitingOnItsCore)
{
    enum class Audio
    {
        none,
        oneBlock, // its pace not known yet: due from its block's end
        onPace,   // two blocks a period apart: due a period after the second began
    };
    struct Case
    {
        const char* name;
        Audio audio;
        int64_t startNs; // when the work begins, from when the next block is due
        bool audioWaits; // the system shows it waiting
        int audioCpu;    // on this core (the work runs on core 0)
        int points;      // the work: points 5 us apart
        size_t steps;    // its steps off its core
        bool looks;      // whether it asks the system at all
    };
    const Case cases[] = {
        {"no audio thread at all", Audio::none, 0, false, 0, 800, 0, false},
        {"its next block not yet due", Audio::onPace, -1'200'000, true, 0, 200, 0, false},
        {"due, but asleep (a late device)", Audio::onPace, 0, false, 0, 800, 0, true},
        {"due and waiting, on another core", Audio::onPace, 0, true, 1, 800, 0, false},
        // Looked at closely for a millisecond (the first step at the first point), then once a slice.
        {"due on this core and waiting", Audio::onPace, 0, true, 0, 800, 50 + 30, true},
        {"waiting on this core, its pace not yet kept", Audio::oneBlock, 0, true, 0, 800, 40, true},
        {"stopped: its last block long ago", Audio::onPace, GiveWay::stoppedNs, true, 0, 800, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        std::unique_ptr<StandInAudio> audio;
        if (c.audio != Audio::none)
        {
            audio = std::make_unique<StandInAudio>(c.audioCpu);
            const int64_t first = system.now.load();
            audio->block(system);
            if (c.audio == Audio::onPace)
            {
                system.now = first + period;
                audio->block(system);
                system.now = first + 2 * period + c.startNs;
            }
            else
                system.now += c.startNs;
            if (c.audioWaits)
                system.waits(audio->id.load(), c.audioCpu);
        }
        const int64_t begun = system.now.load();
        system.work(c.points, 5000);
        EXPECT_EQ(system.steps.size(), c.steps);
        EXPECT_EQ(system.looks > 0, c.looks);
        for (size_t i = 1; i < system.steps.size(); ++i)
            EXPECT_GE(system.steps[i] - system.steps[i - 1],
                      system.steps[i] - begun < GiveWay::closeForNs ? GiveWay::closeSliceNs : GiveWay::sliceNs);
    }
}

TEST(GiveWay, OnceTheBlockBeginsTheWorkGoesOnAndInsideABlockOnlyItsOwnCoreCounts)
{
    FakeSystem system;
    StandInAudio audio(0);
    const long id = audio.id.load();
    audio.block(system);
    system.now += period;
    system.waits(id, 0);
    system.work(60, 5000); // 300 us: three steps
    EXPECT_EQ(system.steps.size(), 3u);

    // Let on, it begins its block (the work, back, took the core from it again inside it, as a
    // wake-up of the work's pre-empts a block): let on at each close look. On another core inside
    // its block: never looked at.
    audio.begins();
    system.work(60, 5000);
    const size_t inside = 3 + 300'000 / GiveWay::closeSliceNs;
    EXPECT_EQ(system.steps.size(), inside);
    system.runs(id);
    system.work(60, 5000);
    EXPECT_EQ(system.steps.size(), inside);
    audio.ends();
    const int looks = system.looks;
    audio.run([] { fakeCpu = 1; });
    audio.begins();
    system.work(60, 5000);
    EXPECT_EQ(system.looks, looks) << "a block under way on another core is not asked about";
    audio.ends();
}

TEST(GiveWay, TheNextBlockIsDueAtTheHostsPaceNotALateBlocksStartPlusAPeriod)
{
    FakeSystem system;
    StandInAudio audio(0);
    system.waits(audio.id.load(), 0);
    const int64_t origin = system.now.load();
    const auto looksAt = [&](int64_t when) {
        system.now = origin + when;
        const int before = system.looks;
        system.work(1, 0);
        return system.looks - before;
    };
    audio.block(system);
    // The second block began 0.5 ms late (it waited for the core): the third is due on the pace.
    system.now = origin + period + 500'000;
    audio.block(system);
    EXPECT_EQ(looksAt(2 * period - 100'000), 0);
    EXPECT_EQ(looksAt(2 * period + 10'000), 1) << "due at the pace, 0.5 ms before the late block's start + a period";

    // Two instances in one call of the host: the second block, right after the first, does not
    // begin a round of its own.
    system.now = origin + 2 * period + 20'000;
    audio.block(system, 200'000);
    audio.block(system, 200'000);
    EXPECT_EQ(looksAt(2 * period + 600'000), 0) << "not due until a period after the first instance's block";
    EXPECT_EQ(looksAt(3 * period + 10'000), 1);

    // A block later than a whole period: the host set a new pace, which the next block keeps.
    system.now = origin + 5 * period + 700'000;
    audio.block(system);
    EXPECT_EQ(looksAt(5 * period + 900'000), 1) << "a new pace not yet kept: due from the block's end";
    system.now = origin + 6 * period + 700'000;
    audio.block(system);
    EXPECT_EQ(looksAt(7 * period + 10'000), 0);
    EXPECT_EQ(looksAt(7 * period + 710'000), 1);
}

// A host that renders on its message thread: that thread is an audio thread inside its blocks,
// where nothing waits, and between them it gives way as any other thread does (to another
// instance's audio thread), never to itself.
TEST(GiveWay, AThreadThatRendersNeverGivesWayInsideItsBlocksNorToItselfAndStillDoesBetweenThem)
{
    FakeSystem system;
    StandInAudio other(0);
    other.block(system);
    system.now += period;
    system.waits(other.id.load(), 0);
    system.waits(threadId(), 0); // the system would show this thread ready on its core too
    GiveWay::audioBlockBegins(period);
    system.work(800, 5000);
    EXPECT_EQ(system.looks, 0) << "inside its own block it never waits, whoever waits";
    GiveWay::audioBlockEnds();

    system.runs(other.id.load());
    system.work(800, 5000);
    EXPECT_TRUE(system.steps.empty()) << "never for itself";
    system.waits(other.id.load(), 0);
    system.work(800, 5000);
    EXPECT_EQ(system.steps.size(), 40u) << "after rendering, it gives way to another audio thread";
}

TEST(GiveWay, ManyAudioThreadsAreWatchedAndAFreshOneTakesTheRecordOfOneLongGone)
{
    FakeSystem system;
    std::vector<std::unique_ptr<StandInAudio>> threads;
    for (int i = 0; i < GiveWay::watchedThreads + 1; ++i)
    {
        threads.push_back(std::make_unique<StandInAudio>(0));
        threads.back()->block(system);
    }
    system.now += period;
    // Each watched one, waiting alone, is let on; the one past the records is not watched.
    for (int i = 0; i < GiveWay::watchedThreads + 1; ++i)
    {
        SCOPED_TRACE(i);
        system.waits(threads[static_cast<size_t>(i)]->id.load(), 0);
        const size_t before = system.steps.size();
        system.work(20, 5000);
        EXPECT_EQ(system.steps.size(), before + (i < GiveWay::watchedThreads ? 1 : 0));
        system.runs(threads[static_cast<size_t>(i)]->id.load());
    }
    // A second later the first ones are silent: the unwatched one takes a record of theirs.
    system.now += 1'100'000'000;
    threads.back()->block(system);
    system.now += period;
    system.waits(threads.back()->id.load(), 0);
    const size_t before = system.steps.size();
    system.work(20, 5000);
    EXPECT_EQ(system.steps.size(), before + 1);
}

// A real step off the core ends on time whatever the thread's timer slack, and leaves the thread's
// own slack as it found it: the plug-in's message thread rests with a slack of 10 ms, the default is
// 50 us, and a thread may have set none. Each step leaves the core (the thread waits once at least),
// where a sleep that ended on its way in would have let nobody on.
TEST(GiveWay, AStepLeavesTheCoreAndTheThreadsOwnTimerSlackAsItWas)
{
    std::atomic<int64_t> now{1'000'000'000};
    int looks = 0;
    GiveWay::System system;
    system.clock = [&] { return now.load(); };
    system.cpu = [] { return 0; };
    system.waits = [&](long, int) {
        ++looks;
        return true;
    };
    GiveWay::useForTesting(std::move(system)); // the step is the system's own

    StandInAudio audio(0);
    const int before = prctl(PR_GET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL);
    for (const unsigned long slack : {10'000'000UL, 50'000UL, 1UL})
    {
        prctl(PR_SET_TIMERSLACK, slack, 0UL, 0UL, 0UL);
        audio.run([&] {
            GiveWay::audioBlockBegins(period);
            GiveWay::audioBlockEnds();
        });
        const int looked = looks;
        now += 2 * GiveWay::sliceNs;
        rusage before{}, after{};
        getrusage(RUSAGE_THREAD, &before);
        GiveWay::point();
        getrusage(RUSAGE_THREAD, &after);
        EXPECT_EQ(looks, looked + 1) << slack;
        EXPECT_GT(after.ru_nvcsw, before.ru_nvcsw) << "the step left the core: " << slack;
        EXPECT_EQ(prctl(PR_GET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL), static_cast<int>(slack));
    }
    prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(before), 0UL, 0UL, 0UL);
    GiveWay::useForTesting({});
}

// The system's reading: a thread that spins on this thread's only core waits for it while this
// one looks; asleep, or spinning on another core since its last block, it does not.
TEST(GiveWay, TheSystemShowsAThreadThatWaitsOnThisCore)
{
    const std::vector<int> cores = tessaly::test::allowedCores();
    const auto pin = [](int core) { tessaly::test::pinTo({core}); };
    int steps = 0;
    GiveWay::System system;
    system.step = [&] { ++steps; };
    GiveWay::useForTesting(std::move(system));

    // The stand-in tells a block of no length on this thread's core (its next one is always due),
    // then spins on a core, or sleeps.
    std::atomic<int> wanted{-2}, at{-3}; // the core to spin on (-1: sleep), and where it is now
    std::atomic<bool> ending{false};
    std::thread audio([&] {
        while (!ending.load())
        {
            const int core = wanted.load();
            pin(cores.front());
            GiveWay::audioBlockBegins(0);
            GiveWay::audioBlockEnds();
            pin(core >= 0 ? core : cores.back());
            at.store(core);
            while (wanted.load() == core && !ending.load())
                if (core < 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const auto lookWhileItIs = [&](int core) {
        wanted.store(core);
        while (at.load() != core)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::microseconds(2 * GiveWay::sliceNs / 1000));
        const int before = steps;
        GiveWay::point();
        return steps - before;
    };
    pin(cores.front());
    EXPECT_EQ(lookWhileItIs(-1), 0) << "asleep";
    EXPECT_EQ(lookWhileItIs(cores.front()), 1) << "spinning on this thread's core";
    if (cores.size() > 1)
    {
        EXPECT_EQ(lookWhileItIs(cores.back()), 0) << "spinning on another core";
    }
    ending.store(true);
    audio.join();
    GiveWay::useForTesting({});
}
