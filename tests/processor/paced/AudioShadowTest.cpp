// Work in the audio thread's shadow, with a stand-in audio thread that publishes its blocks on an
// AudioClock and a worker that works in steps of 5 us of its own CPU time with a pause point after
// each. What is measured is the work the worker does while each block runs: the steps it finishes
// between the block's start and end (counted by the audio thread), not when its steps were seen to
// start nor its CPU time: beside busy programs the kernel may hold a step that began in a gap
// until a block has begun (it then ends inside the block), and the worker's look at the clock
// costs it CPU time that is not work. That the worker works in the gaps is judged by what the
// shadow decides there, not by how much work the core's other programs leave it time for: a pause
// point the worker reaches while the audio thread waits for a block not due yet returns at once
// (the worker does not give the core up of its own accord: its voluntary context switches do not
// move), whether or not busy programs beside it then take the core from it. How
// fast the work goes is the design benchmarks' to tell. On the audio thread's core, with no
// other core to go to, the worker works between blocks only and still gets its work done in the
// gaps, and while the host does other work than blocks; a host that gives blocks back to back
// faster than real time leaves no gap, and then the worker, once starved, takes one slice of its
// CPU time a block; with another core allowed it leaves the audio thread's core and gets its
// cores back when the shadow ends; with no clock, or while somebody waits for it, the work goes
// on at once; a cancelled shadow throws at its next pause point. The hearing correction's
// parameter manager recomputes its curves in the shadow too.

#include "processor/AudioShadow.h"
#include "common/GiveWay.h"
#include "processor/ConvolutionParameterManager.h"

#include "engine/kernels/design_pauses.h"
#include "tests/support/ThreadCores.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace
{
using tessaly::test::allowedCores;
using tessaly::test::pinTo;

void spinFor(int64_t ns)
{
    const int64_t until = AudioClock::nowNs() + ns;
    while (AudioClock::nowNs() < until)
    {
    }
}

int64_t threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

/** A step of the worker's work: 5 us of its own CPU time, however long the kernel holds it. */
void step()
{
    const int64_t until = threadCpuNs() + 5'000;
    while (threadCpuNs() < until)
    {
    }
}

constexpr int64_t kPeriodNs = 4'000'000; // blocks of 192 frames at 48 kHz
constexpr int kStepNs = 5'000;

/** How many times this thread gave up its core of its own accord (to sleep or wait), and how many
    times another thread was given it. */
std::pair<long, long> contextSwitches()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_nvcsw, usage.ru_nivcsw};
}

/** A span in which the worker has no reason to stand aside, as the audio thread opens it: from
    when the audio thread begins to wait for its next block to a while before that block is due
    (past the shadow's margin before it and the shortest slice it begins); or, where the host waits
    for other things than blocks, from once its next block is overdue by more than a block to the
    end of the wait. The worker counts the pause points it reaches there, and those at which it
    gave up the core of its own accord; a point at which another thread took the core from it is
    not counted (its decision may have come after the span). */
struct Gap
{
    static constexpr int64_t beforeDueNs = 300'000;
    static constexpr int64_t closed = std::numeric_limits<int64_t>::max();
    std::atomic<int64_t> from{closed}, to{0};

    /** Audio thread: the span from begin to end is open (where it is not empty). */
    void opens(int64_t begin, int64_t end)
    {
        if (end <= begin)
            return;
        from.store(closed);
        to.store(end);
        from.store(begin);
    }
    void closes() { from.store(closed); }
    bool holds(int64_t now) const
    {
        const int64_t begin = from.load(), end = to.load();
        return begin != closed && begin == from.load() && now >= begin && now < end;
    }
};

/** What the worker did at the pause points it reached in one kind of gap. */
struct PointsInGaps
{
    int points = 0, waited = 0;
    /** The share of them at which it stood aside. */
    double waitedShare() const { return points > 0 ? static_cast<double>(waited) / points : 0.0; }
};

struct Host
{
    bool paced = true;
    int64_t busyNs = 1'000'000; // each block's work
    int otherWorkEvery = 0;     // every this many blocks the host works this long outside a block
    int64_t otherWorkNs = 0;
    bool otherWorkWaits = false; // that work waits (sleeps) rather than runs
    int64_t tailNs = 0;          // after each block's end, its way back through the host, pre-empted
                                 // halfway (it gives up the core there)
    bool tailHandsWork = false;  // which hands the worker new work (a job of 100 steps) as it begins,
    int handsEvery = 1;          // after every this many blocks
    bool pollsBetween = false;   // between blocks it polls its device (runs on, yielding) rather than sleeps
    bool dropsLate = false;      // a block it could not begin in time is dropped: it waits for the next one
                                 // on its pace, as a device's host does, rather than runs late ones back to back
    int frames = 192;            // each block's frames at 48 kHz (192: kPeriodNs)
};

struct ShadowRun
{
    std::vector<int> stepsInBlock; // the worker's steps finished while each block ran
    std::vector<int> stepsInTail;  // and while the host was on its way back after it,
    std::vector<bool> tailJudged;  // where the host had waited for a block within AudioShadow::starvedNs
                                   // before (else it was one that never waits, whose way back the work takes)
    int steps = 0;                 // the worker's steps in all
    int stepsByTenthBlock = 0;     // of those, finished by the tenth block's start
    int stepsInOtherWork = 0;      // of those, begun while the host worked outside blocks
    int stepsWhileOverdue = 0;     // and of those, once its next block was overdue (by a block and more)
    bool leftTheAudioCore = false; // the worker was found on another core than the audio's
    bool coresGivenBack = false;   // after its shadow, the worker had its cores again
    PointsInGaps betweenBlocks;    // the worker's pause points while the audio thread waited for a block not due yet
    PointsInGaps whileOverdue;     // and while the host waited for other things, its next block overdue
    int blocksOnTime = 0;          // of a paced host, begun within 0.2 ms of when they were due
    int blocks = 0;
    double audioCpuShare = 0.0; // the audio thread's CPU time over its run's wall time
};

/** The worker worked in the gaps of a kind: it stood aside at fewer than a tenth of the pause
    points it reached there (where it reached enough to tell), and where the host's blocks had the
    core to themselves (nine in ten began on time) it reached enough of them to tell. */
testing::AssertionResult workedIn(const PointsInGaps& gaps, const ShadowRun& r)
{
    constexpr int enough = 20;
    if (gaps.points >= enough && gaps.waitedShare() >= 0.1)
        return testing::AssertionFailure()
               << "it stood aside at " << gaps.waited << " of the " << gaps.points << " pause points it reached there";
    if (gaps.points < enough && r.blocksOnTime >= 0.9 * r.blocks)
        return testing::AssertionFailure() << "it reached " << gaps.points << " pause points there, with "
                                           << r.blocksOnTime << " of " << r.blocks << " blocks on time";
    return testing::AssertionSuccess();
}

/** A stand-in audio thread on audioCores running `count` blocks as the host does, and a worker on
    workerCores stepping 5 us at a time in its shadow until the blocks are done. The worker starts
    on the first of its cores; workerCores[1..] are allowed to it once its shadow is made. */
ShadowRun runBlocks(const std::vector<int>& audioCores, const std::vector<int>& workerCores, const Host& host,
                    int count, const std::function<bool()>& urgent = {})
{
    AudioClock clock;
    std::atomic<const AudioClock*> clockPointer{&clock};
    std::atomic<bool> done{false}, workerReady{false}, inOtherWork{false};
    std::atomic<int> stepsInOtherWork{0}, stepsWhileOverdue{0}, stepsDone{0};
    std::atomic<int64_t> overdueFrom{0};
    std::atomic<unsigned> jobs{0}; // the work handed on so far
    ShadowRun result;
    Gap betweenBlocks, whileOverdue;
    std::thread worker([&] {
        pinTo({workerCores.front()});
        {
            const AudioShadow shadow(&clockPointer, urgent, nullptr);
            pinTo(workerCores);
            workerReady.store(true);
            unsigned job = 0;
            while (!done.load())
            {
                if (host.tailHandsWork && result.steps % 100 == 0)
                {
                    // A job done: the worker waits for the next one (woken as an ordinary thread).
                    while (jobs.load() == job && !done.load())
                        jobs.wait(job);
                    job = jobs.load();
                    if (done.load())
                        break;
                }
                ++result.steps;
                if (inOtherWork.load(std::memory_order_relaxed))
                {
                    stepsInOtherWork.fetch_add(1, std::memory_order_relaxed);
                    if (AudioClock::nowNs() > overdueFrom.load(std::memory_order_relaxed))
                        stepsWhileOverdue.fetch_add(1, std::memory_order_relaxed);
                }
                step();
                stepsDone.fetch_add(1, std::memory_order_release);
                const int64_t reached = AudioClock::nowNs();
                Gap* const in = betweenBlocks.holds(reached)  ? &betweenBlocks
                                : whileOverdue.holds(reached) ? &whileOverdue
                                                              : nullptr;
                const auto before = in != nullptr ? contextSwitches() : std::pair<long, long>{};
                AudioShadow::pausePoint();
                if (in != nullptr)
                    if (const auto after = contextSwitches(); after.second == before.second)
                    {
                        auto& points = in == &betweenBlocks ? result.betweenBlocks : result.whileOverdue;
                        ++points.points;
                        points.waited += after.first != before.first ? 1 : 0;
                    }
                if (sched_getcpu() != audioCores.front())
                    result.leftTheAudioCore = true;
            }
        }
        cpu_set_t now, wanted;
        CPU_ZERO(&wanted);
        for (const int c : workerCores)
            CPU_SET(c, &wanted);
        sched_getaffinity(0, sizeof now, &now);
        result.coresGivenBack = CPU_EQUAL(&now, &wanted);
    });
    std::thread audio([&] {
        pinTo(audioCores);
        while (!workerReady.load())
            std::this_thread::yield();
        result.stepsInBlock.reserve(static_cast<size_t>(count));
        const int64_t wallStart = AudioClock::nowNs(), cpuStart = threadCpuNs();
        const int64_t period = host.frames * 1'000'000'000LL / 48'000;
        int64_t next = AudioClock::nowNs();
        int64_t waitedAt = 0; // when the host last waited for a block
        for (int b = 0; b < count; ++b)
        {
            if (host.paced)
            {
                ++result.blocks;
                result.blocksOnTime += AudioClock::nowNs() - next <= 200'000 ? 1 : 0;
            }
            clock.blockStarts(host.frames, 48000.0);
            const int before = stepsDone.load(std::memory_order_acquire);
            if (b == 9)
                result.stepsByTenthBlock = before;
            spinFor(host.busyNs);
            result.stepsInBlock.push_back(stepsDone.load(std::memory_order_acquire) - before);
            clock.blockEnds();
            if (host.tailNs > 0)
            {
                result.tailJudged.push_back(waitedAt != 0 && AudioClock::nowNs() - waitedAt < AudioShadow::starvedNs);
                const int atEnd = stepsDone.load(std::memory_order_acquire);
                if (host.tailHandsWork && b % host.handsEvery == 0)
                {
                    jobs.fetch_add(1);
                    jobs.notify_one();
                }
                spinFor(host.tailNs / 2);
                sched_yield();
                spinFor(host.tailNs / 2);
                result.stepsInTail.push_back(stepsDone.load(std::memory_order_acquire) - atEnd);
            }
            if (host.otherWorkEvery > 0 && b % host.otherWorkEvery == host.otherWorkEvery - 1)
            {
                overdueFrom.store(next + period + host.busyNs + 200'000);
                inOtherWork.store(true);
                if (host.otherWorkWaits)
                {
                    whileOverdue.opens(overdueFrom.load(), AudioClock::nowNs() + host.otherWorkNs);
                    std::this_thread::sleep_for(std::chrono::nanoseconds(host.otherWorkNs));
                    whileOverdue.closes();
                }
                else
                    spinFor(host.otherWorkNs);
                inOtherWork.store(false);
                next = AudioClock::nowNs();
            }
            if (host.paced)
            {
                next += period;
                if (host.dropsLate && AudioClock::nowNs() > next)
                    next += (AudioClock::nowNs() - next + period - 1) / period * period;
                if (!host.pollsBetween && next > AudioClock::nowNs())
                    waitedAt = next;
                betweenBlocks.opens(AudioClock::nowNs(), next - Gap::beforeDueNs);
                if (host.pollsBetween)
                    while (AudioClock::nowNs() < next)
                    {
                        spinFor(50'000);
                        sched_yield();
                    }
                else
                    std::this_thread::sleep_for(
                        std::chrono::nanoseconds(std::max<int64_t>(next - AudioClock::nowNs(), 0)));
                betweenBlocks.closes();
            }
        }
        result.audioCpuShare = static_cast<double>(threadCpuNs() - cpuStart)
                               / static_cast<double>(std::max<int64_t>(AudioClock::nowNs() - wallStart, 1));
        done.store(true);
        jobs.fetch_add(1);
        jobs.notify_one();
    });
    audio.join();
    worker.join();
    result.stepsInOtherWork = stepsInOtherWork.load();
    result.stepsWhileOverdue = stepsWhileOverdue.load();
    return result;
}

int worstInBlock(const ShadowRun& r)
{
    return r.stepsInBlock.empty() ? 0 : *std::max_element(r.stepsInBlock.begin(), r.stepsInBlock.end());
}

int totalInBlocks(const ShadowRun& r)
{
    int total = 0;
    for (const int n : r.stepsInBlock)
        total += n;
    return total;
}
} // namespace

TEST(AudioShadow, OnTheAudioThreadsOnlyCoreTheWorkRunsBetweenBlocksAndWhileTheHostWaitsForOtherThings)
{
    const int core = allowedCores().front();
    // Paced blocks of 1 ms every 4 ms, and every tenth block the host waits 30 ms after it.
    const ShadowRun r = runBlocks({core}, {core}, Host{true, 1'000'000, 10, 30'000'000, true}, 100);
    std::printf("%d steps, %d of them while the host waited; at most %d in a block; stood aside at %d of %d pause "
                "points between blocks, %d of %d while the host waited\n",
                r.steps, r.stepsInOtherWork, worstInBlock(r), r.betweenBlocks.waited, r.betweenBlocks.points,
                r.whileOverdue.waited, r.whileOverdue.points);
    EXPECT_TRUE(workedIn(r.betweenBlocks, r)) << "the worker stood aside in the gaps";
    EXPECT_TRUE(workedIn(r.whileOverdue, r)) << "the worker stood aside while the host ran no block";
    EXPECT_LE(worstInBlock(r), 1) << "the worker worked while a block ran on its core";
}

// The audio thread busy past its next block's time (other work of its own, or a block that waits
// for the core while busy programs hold it) wants the core, and is left it: the work shares the
// core with it only until that block was due, however long it stays overdue.
TEST(AudioShadow, OnTheAudioThreadsOnlyCoreTheWorkLeavesItToAnAudioThreadThatIsOverdueAndReady)
{
    const int core = allowedCores().front();
    const ShadowRun r = runBlocks({core}, {core}, Host{true, 1'000'000, 10, 30'000'000, false}, 100);
    std::printf("%d steps; %d while the host worked, %d of them once its next block was overdue; stood aside at %d of "
                "%d pause points between blocks\n",
                r.steps, r.stepsInOtherWork, r.stepsWhileOverdue, r.betweenBlocks.waited, r.betweenBlocks.points);
    EXPECT_TRUE(workedIn(r.betweenBlocks, r)) << "the worker stood aside in the gaps";
    EXPECT_LT(r.stepsWhileOverdue, 100) << "the worker took the core of an overdue audio thread";
    EXPECT_LE(worstInBlock(r), 1) << "the worker worked while a block ran on its core";
}

// After the processor's block the audio thread still runs the host's way back from its call, and
// where it is pre-empted there (by a thread of the host's it woke, or another program) the
// scheduler may give the core to the worker, woken meanwhile or handed new work by the block: the
// work waits until the audio thread waits for its next block, also when it comes after a spell
// with nothing to do. A host whose audio thread never waits between blocks (it polls its device)
// still lets the work on.
TEST(AudioShadow, OnTheAudioThreadsOnlyCoreTheWorkLeavesTheHostItsWayBackAfterABlock)
{
    const int core = allowedCores().front();
    // Only the tails of a host that waits for its blocks are judged: one whose audio thread was not
    // seen waiting for a while is taken for a host that never waits (below), whose gaps the work takes
    // without looking. Beside busy programs a host that ran its late blocks back to back would never
    // wait; this one drops what it cannot keep up with, as a device's host does, and waits each block.
    struct Tails
    {
        int worst = 0, withWork = 0, judged = 0;
    };
    const auto tails = [](const ShadowRun& r) {
        Tails t;
        for (size_t i = 0; i < r.stepsInTail.size(); ++i)
            if (r.tailJudged[i])
            {
                ++t.judged;
                t.worst = std::max(t.worst, r.stepsInTail[i]);
                t.withWork += r.stepsInTail[i] > 1 ? 1 : 0;
            }
        return t;
    };
    // Blocks of 64 frames (1.33 ms), 40 us each and 200 us of the host's after it, pre-empted
    // halfway; the worker works on, or is handed a job as each tail begins, or as every 25th does
    // (33 ms apart, longer than a host that never waits is given).
    struct Way
    {
        const char* name;
        bool handed;
        int every;
    };
    for (const Way way : {Way{"working", false, 1}, Way{"handed", true, 1}, Way{"handed after a spell", true, 25}})
    {
        Host host;
        host.frames = 64;
        host.busyNs = 40'000;
        host.tailNs = 200'000;
        host.tailHandsWork = way.handed;
        host.handsEvery = way.every;
        host.dropsLate = true;
        const ShadowRun r = runBlocks({core}, {core}, host, 1000);
        const auto [worst, withWork, judged] = tails(r);
        std::printf("%s: %d steps; at most %d in a tail, %d tails with work of %d judged; stood aside at %d of %d "
                    "pause points between blocks; %d of %d blocks on time\n",
                    way.name, r.steps, worst, withWork, judged, r.betweenBlocks.waited, r.betweenBlocks.points,
                    r.blocksOnTime, r.blocks);
        EXPECT_GE(judged, 500) << way.name << ": the host waited for too few of its blocks to tell";
        EXPECT_TRUE(workedIn(r.betweenBlocks, r)) << way.name << ": the worker stood aside in the gaps";
        EXPECT_EQ(withWork, 0) << way.name << ": the worker took the core while the host was on its way back (at most "
                               << worst << " steps in a tail)";
        EXPECT_LE(worstInBlock(r), 1) << way.name << ": the worker worked while a block ran on its core";
    }

    Host polling;
    polling.pollsBetween = true;
    const ShadowRun p = runBlocks({core}, {core}, polling, 200);
    std::printf("beside a host that never waits: %d steps, %d of them after its tenth block; stood aside at %d of %d "
                "pause points between blocks; %d of %d blocks on time\n",
                p.steps, p.steps - p.stepsByTenthBlock, p.betweenBlocks.waited, p.betweenBlocks.points, p.blocksOnTime,
                p.blocks);
    EXPECT_TRUE(workedIn(p.betweenBlocks, p)) << "a host that never waits between blocks starved the work";
}

// A band moved from the host's audio thread has its family's curve recomputed by the manager's
// thread, which on the audio thread's only core waits until the block running there is over.
TEST(AudioShadow, TheParameterManagersCurveWaitsForTheBlockOnItsCoreToEnd)
{
    const int core = allowedCores().front();
    AudioClock clock;
    std::atomic<const AudioClock*> clockPointer{&clock};
    const int family = ConvolutionParameterManager::familyOfIdentifier("bandParamLrRB0P0");
    int before = -1, inBlock = -1, after = -1;
    std::thread audio([&] {
        pinTo({core});
        ConvolutionParameterManager manager; // its thread, started here, keeps to this core
        manager.audioClock = &clockPointer;
        manager.startThread();
        before = manager.curveService.version(family);
        clock.blockStarts(64, 48000.0);
        manager.updateConvolutionParameters("bandParamLrRB0P0", 0.3f);
        manager.requestFamilyCurve(family);
        manager.requestSnapshotChangedCallback(); // wakes the manager's thread
        spinFor(40'000'000);                      // a block running long, on the core
        inBlock = manager.curveService.version(family);
        clock.blockEnds();
        const int64_t until = AudioClock::nowNs() + 5'000'000'000;
        while (manager.curveService.version(family) == before && AudioClock::nowNs() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        after = manager.curveService.version(family);
    });
    audio.join();
    EXPECT_EQ(inBlock, before) << "the curve was recomputed while the block ran on its core";
    EXPECT_EQ(after, before + 1) << "the curve never followed the band";
}

// A paced host's next block: the pace its blocks on time tell, not moved by one that began late,
// and a new one where a block is later than a whole period (the host dropped what it could not
// keep up with).
TEST(HostPace, TheNextBlockIsDueAtThePaceOfTheBlocksOnTime)
{
    constexpr int64_t period = 1'000'000;
    struct Step
    {
        uint64_t block;
        int64_t startNs;
        int64_t dueNs;
    };
    const Step steps[] = {
        {1, 10'000'000, 11'000'000}, // the first block sets the pace
        {2, 11'000'000, 12'000'000}, // on time
        {3, 12'600'000, 13'000'000}, // 0.6 ms late: the next is still due at the pace
        {4, 13'000'000, 14'000'000}, // on time again
        {4, 13'000'000, 14'000'000}, // the same block read again
        {6, 15'300'000, 16'000'000}, // a block skipped in the readings, late
        {7, 18'500'000, 19'500'000}, // 1.5 periods late: a new pace
        {8, 19'400'000, 20'400'000}, // early: the host runs ahead of the pace seen
    };
    HostPace pace;
    for (const auto& s : steps)
    {
        AudioClock::Reading r;
        r.any = true;
        r.blocks = s.block;
        r.startNs = s.startNs;
        r.periodNs = period;
        EXPECT_EQ(pace.nextDueNs(r), s.dueNs) << "block " << s.block;
    }
}

TEST(AudioShadow, AHostWithoutGapsAheadOfRealTimeLeavesTheStarvedWorkerOneSliceABlockAndOneInTimeNone)
{
    const int core = allowedCores().front();
    // Back to back, 1 ms blocks of 4 ms of audio: no deadline to keep, a slice of each block. Beside
    // busy programs that take the core from the audio thread between its blocks the worker gets on
    // there instead (it then never starves): where the audio thread had the core but for the
    // worker's slices (60 % of its run and more), the slices are counted; otherwise the worker gets
    // on, in the blocks or between them.
    const ShadowRun ahead = runBlocks({core}, {core}, Host{false, 1'000'000}, 200);
    std::printf("ahead: %d steps, %d in blocks, at most %d in one; the audio thread on the core %.0f %% of its run\n",
                ahead.steps, totalInBlocks(ahead), worstInBlock(ahead), 100 * ahead.audioCpuShare);
    if (ahead.audioCpuShare >= 0.6)
        EXPECT_GT(totalInBlocks(ahead), 200) << "the starved worker never got on";
    else
        EXPECT_GT(ahead.steps, 100) << "the starved worker never got on";
    EXPECT_LE(worstInBlock(ahead), kPeriodNs / 4 / kStepNs + 2) << "a block held more than one slice";

    // Back to back at real time (each block takes its whole period): not a moment of it.
    const ShadowRun inTime = runBlocks({core}, {core}, Host{false, kPeriodNs}, 60);
    EXPECT_LE(worstInBlock(inTime), 1) << "the worker took a slice of a block in time";
}

TEST(AudioShadow, WithAnotherCoreAllowedTheWorkerLeavesTheAudioThreadsCoreAndGetsItsCoresBack)
{
    const auto cores = allowedCores();
    if (cores.size() < 2)
        GTEST_SKIP() << "one core only";
    const ShadowRun r = runBlocks({cores[0]}, {cores[0], cores[1]}, Host{true, 3'000'000}, 50);
    EXPECT_TRUE(r.leftTheAudioCore);
    EXPECT_GT(totalInBlocks(r), 2000) << "on another core the worker waited for the blocks";
    EXPECT_TRUE(r.coresGivenBack);
}

TEST(AudioShadow, WithoutAClockOrWhenAwaitedTheWorkGoesOnAtOnce)
{
    const int core = allowedCores().front();
    const ShadowRun awaited = runBlocks({core}, {core}, Host{true, 3'000'000}, 50, [] { return true; });
    EXPECT_GT(totalInBlocks(awaited), 2000) << "an awaited worker stood aside";

    // No clock: every pause point returns at once.
    std::atomic<const AudioClock*> none{nullptr};
    const AudioShadow shadow(&none, nullptr, nullptr);
    const int64_t start = AudioClock::nowNs();
    for (int i = 0; i < 1000; ++i)
        AudioShadow::pausePoint();
    EXPECT_LT(AudioClock::nowNs() - start, 50'000'000);
}

TEST(AudioShadow, ACancelledShadowThrowsAtItsNextPausePointAndOutsideAShadowAPointGivesWay)
{
    // Outside a shadow (the work done at once on the message thread) a pause point makes room for
    // the audio thread the processor's clock tells of, once its next block is due and it waits on
    // this core, also on a thread that has rendered blocks itself; in a shadow the points are the
    // shadow's.
    int64_t fakeNow = 1'000'000'000;
    int steps = 0;
    GiveWay::System system;
    system.clock = [&] { return fakeNow; };
    system.cpu = [] { return 0; };
    long audioThread = 0;
    system.waits = [&](long thread, int) { return thread == audioThread; };
    system.step = [&] { ++steps; };
    GiveWay::useForTesting(std::move(system));
    AudioClock clock;
    std::thread audio([&] {
        audioThread = static_cast<long>(syscall(SYS_gettid));
        for (int block = 0; block < 2; ++block) // two blocks, the host's pace kept
        {
            clock.blockStarts(64, 48000.0);
            fakeNow += 40'000;
            clock.blockEnds();
            fakeNow += block == 0 ? 1'333'333 - 40'000 : 0;
        }
    });
    audio.join();
    // This thread renders a block of another processor's itself (a host's message thread that
    // renders): its points still give way after it.
    AudioClock own;
    own.blockStarts(64, 48000.0);
    own.blockEnds();
    for (int i = 0; i < 10; ++i)
    {
        fakeNow += 60000;
        AudioShadow::pausePoint();
    }
    EXPECT_EQ(steps, 0) << "its next block is not due yet";
    fakeNow += 1'333'333;
    for (int i = 0; i < 10; ++i)
    {
        fakeNow += 60000;
        AudioShadow::pausePoint();
    }
    EXPECT_GT(steps, 0) << "due and waiting";
    const int stepsOutside = steps;
    bool cancelled = false;
    std::atomic<const AudioClock*> none{nullptr};
    const AudioShadow shadow(&none, nullptr, [&] { return cancelled; });
    for (int i = 0; i < 10; ++i)
    {
        fakeNow += 60000;
        AudioShadow::pausePoint();
    }
    EXPECT_EQ(steps, stepsOutside) << "in a shadow: the shadow's points";
    GiveWay::useForTesting({});
    AudioShadow::pausePoint();
    cancelled = true;
    EXPECT_THROW(AudioShadow::pausePoint(), AudioShadow::Cancelled);
    EXPECT_THROW(genfir_pause_point(), AudioShadow::Cancelled) << "the design kernels' points are the shadow's";
    {
        // A section that holds a lock is not abandoned, at either kind of point.
        const AudioShadow::Uncancelled uncancelled;
        EXPECT_NO_THROW(AudioShadow::pausePoint());
        EXPECT_NO_THROW(genfir_pause_point());
    }
    EXPECT_THROW(genfir_pause_point(), AudioShadow::Cancelled) << "after the section the work may be abandoned again";
}

TEST(AudioClock, AReadingIsOneBlocksWholeOnTheMonotonicClock)
{
    AudioClock clock;
    EXPECT_FALSE(clock.read().any);
    const int64_t before = AudioClock::nowNs();
    clock.blockStarts(480, 48000.0);
    auto r = clock.read();
    EXPECT_TRUE(r.any);
    EXPECT_TRUE(r.inBlock);
    EXPECT_EQ(r.periodNs, 10'000'000);
    EXPECT_EQ(r.blocks, 1u);
    const auto cores = allowedCores();
    EXPECT_NE(std::find(cores.begin(), cores.end(), r.cpu), cores.end()) << "core " << r.cpu;
    clock.blockStarts(480, 48000.0); // a slice of the same block
    spinFor(2'000'000);
    clock.blockEnds();
    const int64_t after = AudioClock::nowNs();
    r = clock.read();
    EXPECT_FALSE(r.inBlock);
    EXPECT_EQ(r.blocks, 1u);
    // Within a few microseconds of the monotonic clock read around the block.
    EXPECT_GE(r.startNs, before - 5'000);
    EXPECT_LE(r.endNs, after + 5'000);
    // At least the spin, at most the span read around it (the thread may be pre-empted on either side).
    EXPECT_GE(r.durationNs, 2'000'000 - 5'000);
    EXPECT_LE(r.durationNs, after - before + 5'000);
    EXPECT_NEAR(static_cast<double>(r.durationNs), static_cast<double>(r.endNs - r.startNs), 2.0);
    clock.blockEnds(); // no block running: nothing
    EXPECT_EQ(clock.read().blocks, 1u);
}

// The audio thread pre-empted between the stores of a block's start: a reading says so at once,
// and a worker on its core sleeps until the write is done rather than keep the core from it.
TEST(AudioClock, AWriteLeftHalfwayIsToldAndAWorkerOnTheAudioThreadsCoreSleepsUntilItIsDone)
{
    const int core = allowedCores().front();
    AudioClock clock;
    std::atomic<const AudioClock*> pointer{&clock};
    std::atomic<int> stage{0};
    std::thread audio([&] {
        pinTo({core});
        clock.blockStarts(64, 48000.0);
        clock.blockEnds();
        clock.stepWriteForTesting(); // halfway into the next block's start
        stage.store(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        clock.stepWriteForTesting(); // the block begins
        clock.blockEnds();
        while (stage.load() != 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (stage.load() != 1)
        std::this_thread::yield();
    const int64_t readAt = AudioClock::nowNs();
    EXPECT_TRUE(clock.read().writing);
    EXPECT_LT(AudioClock::nowNs() - readAt, 1'000'000) << "the reading waited for the write";

    int64_t waitedNs = 0, cpuNs = 0;
    std::thread worker([&] {
        pinTo({core});
        const AudioShadow shadow(&pointer, nullptr, nullptr);
        const int64_t wall = AudioClock::nowNs(), cpu = threadCpuNs();
        AudioShadow::pausePoint();
        waitedNs = AudioClock::nowNs() - wall;
        cpuNs = threadCpuNs() - cpu;
        stage.store(2);
    });
    worker.join();
    audio.join();
    std::printf("waited %.2f ms, %.2f ms of it on the core\n", waitedNs / 1e6, cpuNs / 1e6);
    EXPECT_GT(waitedNs, 10'000'000) << "the worker went on while the block's start was half written";
    EXPECT_LT(cpuNs, waitedNs / 2) << "the worker kept the core while the audio thread waited for it";
}
