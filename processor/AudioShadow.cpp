#include "processor/AudioShadow.h"

#include "common/CycleStamp.h"
#include "common/GiveWay.h"

#include "common/ThreadPriority.h"
#include "engine/kernels/design_pauses.h"

#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{
thread_local AudioShadow* currentShadow = nullptr;
thread_local int uncancelledDepth = 0; // sections of this thread that may not be abandoned

/** Sleeps until the monotonic clock reads when. In a shadow the thread sleeps so that its wake-up
    pre-empts nobody: it wakes while a block may still run on its core. */
void sleepUntilNs(int64_t when) noexcept
{
    const ThreadPriority::WakeWithoutPreempting aside;
    timespec t{};
    t.tv_sec = static_cast<time_t>(when / 1'000'000'000);
    t.tv_nsec = static_cast<long>(when % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR)
    {
    }
}

int64_t threadCpuNs() noexcept
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// ------------------------------------------------------------------------- the worker's cores

/** What a thread in a shadow keeps of its cores and of the host's pace, across its shadows. */
struct ThreadShadowState
{
    bool haveCores = false;
    cpu_set_t before{}; // the cores it had before it left one
    cpu_set_t set{};    // the cores it gave itself
    int left = -1;      // the core it left
    int onlyCore = -1;  // a core found to be the only one it may use
    uint64_t referenceBlocks = 0;
    int64_t referenceStartNs = 0;
    bool ahead = false;
    HostPace pace;
    int64_t lastPointCpuNs = 0;     // its CPU time at the last pause point on the audio thread's core
    int64_t stretchNs = 0;          // the longest run between two such points of late
    int64_t audioSeenWaitingNs = 0; // when the audio thread was last seen waiting between blocks
    int64_t gapMetNs = 0;           // when it last met a gap between blocks (each look at one too)
};
thread_local ThreadShadowState threadState;
} // namespace

// ------------------------------------------------------------------------------------ AudioClock

int64_t AudioClock::nowNs() noexcept
{
    return CycleStamp::monotonicNs();
}

AudioClock::AudioClock() noexcept : counter(CycleStamp::isCounter())
{
    // The counter's rate is measured here, off the audio thread, before any block asks for it.
    (void) CycleStamp::nanosecondsPerStamp();
}

// The sequence moves through four states a block: 4k between blocks, 4k + 1 while the start is
// written, 4k + 2 inside block k + 1, 4k + 3 while its end is written. A reader takes the fields
// between two equal even values.

void AudioClock::blockStarts(int frames, double rate) noexcept
{
    const uint64_t s = sequence.load(std::memory_order_relaxed);
    if ((s & 3) != 0)
        return; // inside a block already (a slice of it)
    const int64_t periodNs = rate > 0.0 ? static_cast<int64_t>(1.0e9 * frames / rate) : 0;
    int core = -1;
    const int64_t stamp = CycleStamp::nowAndCpu(core);
    // The give-way's record of the block takes the same stamp and core.
    GiveWay::audioBlockBegins(periodNs, stamp, core);
    sequence.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    // The thread's id, asked of the system once per thread.
    static thread_local const long threadId = static_cast<long>(syscall(SYS_gettid));
    thread.store(threadId, std::memory_order_relaxed);
    start.store(stamp, std::memory_order_relaxed);
    period.store(periodNs, std::memory_order_relaxed);
    cpu.store(core, std::memory_order_relaxed);
    sequence.store(s + 2, std::memory_order_release);
}

void AudioClock::blockEnds() noexcept
{
    const uint64_t s = sequence.load(std::memory_order_relaxed);
    if ((s & 3) != 2)
        return;
    const int64_t now = CycleStamp::now();
    sequence.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    end.store(now, std::memory_order_relaxed);
    duration.store(now - start.load(std::memory_order_relaxed), std::memory_order_relaxed);
    sequence.store(s + 2, std::memory_order_release);
    GiveWay::audioBlockEnds(now);
}

AudioClock::Reading AudioClock::read() const noexcept
{
    Reading r;
    int64_t startStamp = 0, endStamp = 0, durationStamps = 0;
    for (int attempt = 0;; ++attempt)
    {
        if (attempt > writeSpins)
        {
            // Being written all along: the audio thread was pre-empted between its stores, and a
            // reader on its core would wait for it for as long as the scheduler lets the reader
            // run. The reading says so instead.
            r.any = r.writing = true;
            r.cpu = cpu.load(std::memory_order_relaxed);
            r.thread = thread.load(std::memory_order_relaxed);
            return r;
        }
        const uint64_t before = sequence.load(std::memory_order_acquire);
        if ((before & 1) != 0)
        {
#if defined(__x86_64__)
            _mm_pause(); // being written: a few stores
#endif
            continue;
        }
        startStamp = start.load(std::memory_order_relaxed);
        endStamp = end.load(std::memory_order_relaxed);
        r.periodNs = period.load(std::memory_order_relaxed);
        durationStamps = duration.load(std::memory_order_relaxed);
        r.cpu = cpu.load(std::memory_order_relaxed);
        r.thread = thread.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence.load(std::memory_order_relaxed) != before)
            continue;
        r.any = before != 0;
        r.inBlock = (before & 3) == 2;
        r.blocks = (before + 2) / 4;
        r.position = before;
        break;
    }
    if (counter)
    {
        // Stamps to the monotonic clock: back from now by the ticks since each.
        const double perTick = CycleStamp::nanosecondsPerStamp();
        const int64_t nowTicks = CycleStamp::now();
        const int64_t now = nowNs();
        const auto at = [&](int64_t s) {
            return s == 0 ? 0 : now - static_cast<int64_t>(static_cast<double>(nowTicks - s) * perTick);
        };
        r.startNs = at(startStamp);
        r.endNs = at(endStamp);
        r.durationNs = static_cast<int64_t>(static_cast<double>(durationStamps) * perTick);
        return r;
    }
    r.startNs = startStamp;
    r.endNs = endStamp;
    r.durationNs = durationStamps;
    return r;
}

// ----------------------------------------------------------------------------------- AudioShadow

AudioShadow::AudioShadow(const std::atomic<const AudioClock*>* clockIn, std::function<bool()> urgentIn,
                         std::function<bool()> cancelledIn)
    : clock(clockIn), urgent(std::move(urgentIn)), cancelled(std::move(cancelledIn)), previous(currentShadow)
{
    // Slices end on time only if the sleeps between them end on time.
    static thread_local bool slackSet = false;
    if (!slackSet)
    {
        prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
        slackSet = true;
    }
    currentShadow = this;
    lastGapNs = previous != nullptr ? previous->lastGapNs : AudioClock::nowNs();
    genfir_set_pause_hook(&AudioShadow::hook, this);
}

AudioShadow::~AudioShadow()
{
    currentShadow = previous;
    if (previous != nullptr)
    {
        previous->lastGapNs = std::max(previous->lastGapNs, lastGapNs);
        genfir_set_pause_hook(&AudioShadow::hook, previous);
    }
    else
    {
        genfir_set_pause_hook(nullptr, nullptr);
        returnCores();
    }
}

void AudioShadow::hook(void* context)
{
    static_cast<AudioShadow*>(context)->pause();
}

void AudioShadow::pausePoint()
{
    if (AudioShadow* shadow = currentShadow)
        shadow->pause();
    else
        GiveWay::point(); // the same work done at once (on the message thread): it gives way to
                          // an audio thread that waits for its core
}

AudioShadow::Uncancelled::Uncancelled() noexcept
{
    ++uncancelledDepth;
}

AudioShadow::Uncancelled::~Uncancelled()
{
    --uncancelledDepth;
}

bool AudioShadow::leaveCore(int audioCpu) noexcept
{
    auto& t = threadState;
    if (audioCpu < 0 || audioCpu >= CPU_SETSIZE || t.onlyCore == audioCpu)
        return false;
    cpu_set_t now;
    CPU_ZERO(&now);
    if (sched_getaffinity(0, sizeof now, &now) != 0)
        return false;
    // Cores given by somebody else since (a host pinning its threads) are the ones to keep to.
    if (!t.haveCores || !CPU_EQUAL(&now, &t.set))
    {
        t.before = now;
        t.haveCores = true;
        t.left = -1;
    }
    cpu_set_t wanted = t.before;
    CPU_CLR(audioCpu, &wanted);
    if (CPU_COUNT(&wanted) == 0)
    {
        t.onlyCore = audioCpu;
        return false;
    }
    if (sched_setaffinity(0, sizeof wanted, &wanted) != 0)
        return false;
    t.set = wanted;
    t.left = audioCpu;
    t.onlyCore = -1;
    return sched_getcpu() != audioCpu;
}

void AudioShadow::returnCores() noexcept
{
    auto& t = threadState;
    if (t.haveCores && t.left >= 0)
    {
        cpu_set_t now;
        CPU_ZERO(&now);
        if (sched_getaffinity(0, sizeof now, &now) == 0 && CPU_EQUAL(&now, &t.set))
            sched_setaffinity(0, sizeof t.before, &t.before);
    }
    t.haveCores = false;
    t.left = -1;
    t.onlyCore = -1;
}

bool AudioShadow::hostAhead(const AudioClock::Reading& r) noexcept
{
    // Over 32 blocks or more and a tenth of a second of audio or more, more audio time than a
    // quarter beyond the wall time they took. (A paced host catching up on blocks it ran late,
    // back to back for a few, is no host ahead of real time.)
    auto& t = threadState;
    if (t.referenceBlocks == 0 || r.blocks < t.referenceBlocks)
    {
        t.referenceBlocks = r.blocks;
        t.referenceStartNs = r.startNs;
        return t.ahead;
    }
    const uint64_t n = r.blocks - t.referenceBlocks;
    if (n >= 32 && static_cast<double>(n) * static_cast<double>(r.periodNs) >= 100.0e6)
    {
        const double span = static_cast<double>(r.startNs - t.referenceStartNs);
        t.ahead = static_cast<double>(n) * static_cast<double>(r.periodNs) > 1.25 * span;
        t.referenceBlocks = r.blocks;
        t.referenceStartNs = r.startNs;
    }
    return t.ahead;
}

int64_t HostPace::nextDueNs(const AudioClock::Reading& r) noexcept
{
    // The block's own start, unless that is later, by less than a period, than the pace of the
    // last block told.
    if (r.blocks != blocks)
    {
        const int64_t meant = blocks != 0 && r.blocks > blocks && r.blocks - blocks < 64
                                  ? startNs + static_cast<int64_t>(r.blocks - blocks) * r.periodNs
                                  : r.startNs;
        startNs = r.startNs > meant && r.startNs - meant < r.periodNs ? meant : r.startNs;
        blocks = r.blocks;
    }
    return startNs + r.periodNs;
}

bool AudioShadow::audioThreadWaits(const AudioClock::Reading& r) noexcept
{
    if (r.thread == 0)
        return false;
    return ThreadPriority::readThread(r.thread).state == 'R';
}

void AudioShadow::pause()
{
    bool slept = false;
    for (;;)
    {
        if (cancelled && uncancelledDepth == 0 && cancelled())
            throw Cancelled{};
        if (sliceEndCpuNs != 0)
        {
            // A slice taken from a host that leaves no gap: it ends with its block.
            if (sliceClock->position() == slicePosition && threadCpuNs() < sliceEndCpuNs)
                return;
            sliceEndCpuNs = 0;
        }
        const int64_t now = AudioClock::nowNs();
        const AudioClock* c = clock != nullptr ? clock->load(std::memory_order_acquire) : nullptr;
        if (c == nullptr || (urgent && urgent()))
        {
            lastGapNs = now;
            return;
        }
        const AudioClock::Reading r = c->read();
        if (r.writing)
        {
            // The audio thread, between the stores of a block's start or end, waits for the core.
            sleepUntilNs(AudioClock::nowNs() + afterEndNs);
            slept = true;
            continue;
        }
        const int64_t lastSign = std::max(r.startNs, r.endNs);
        if (!r.any || now - lastSign > stoppedNs || r.cpu != sched_getcpu() || leaveCore(r.cpu))
        {
            // No audio running, or this thread runs (now) on another core than the audio thread.
            lastGapNs = now;
            threadState.lastPointCpuNs = 0;
            return;
        }
        const bool fasterThanRealTime = hostAhead(r);
        const int64_t settle = 20'000; // past a block's expected end
        const int64_t length = std::max<int64_t>(r.durationNs, 0);
        // On the audio thread's core the work between two pause points runs on uninterrupted (the
        // scheduler lets a thread that has the core finish its slice): a run starts only where
        // the longest of late still ends before the block is due. The measure fades by an eighth
        // at every point, so that one long run (a first design's tables) does not stop the work.
        auto& t = threadState;
        const int64_t cpuNow = threadCpuNs();
        if (t.lastPointCpuNs != 0)
            t.stretchNs = std::max(cpuNow - t.lastPointCpuNs, t.stretchNs - t.stretchNs / 8);
        t.lastPointCpuNs = cpuNow;
        const int64_t margin = marginNs + std::min(t.stretchNs, std::max<int64_t>(r.periodNs / 2, 0));
        if (!r.inBlock)
        {
            // The host's own work around the processor's block (its wrapper's, on the way back)
            // keeps the audio thread busy a little longer: a slice starts a while after the end.
            if (now < r.endNs + afterEndNs)
            {
                sleepUntilNs(r.endNs + afterEndNs);
                slept = true;
                continue;
            }
            const int64_t due = threadState.pace.nextDueNs(r);
            if (due - margin - now >= (slept ? shortestSliceNs : 0))
            {
                // The gap begins once the audio thread waits for its next block. Until then it
                // is still on its way back through the host (or was pre-empted there, and this
                // thread given the core in its place): it is left the core, looked at once a
                // block. An audio thread never seen waiting for a while (a host polling its
                // device) would starve the work: the gaps of some blocks are then taken without
                // looking.
                if (gapSeenFor != r.blocks)
                {
                    // Only gaps met one after another tell of a host that never waits: back at
                    // work after a spell without any (nothing to do, or on another core), this
                    // thread has seen nothing of the host meanwhile and looks afresh.
                    auto& seen = threadState.audioSeenWaitingNs;
                    if (now - threadState.gapMetNs > std::max<int64_t>(4 * r.periodNs, starvedNs / 4))
                        seen = 0;
                    threadState.gapMetNs = now;
                    if (r.blocks >= lookAgainAt)
                    {
                        if (seen == 0)
                            seen = now;
                        if (audioThreadWaits(r))
                        {
                            if (now - seen < starvedNs)
                            {
                                // From after the look, which takes a while itself.
                                sleepUntilNs(AudioClock::nowNs() + tailPollNs);
                                slept = true;
                                continue;
                            }
                            lookAgainAt = r.blocks + unlookedBlocks;
                        }
                        else
                            seen = now;
                    }
                    gapSeenFor = r.blocks;
                }
                lastGapNs = now;
                return;
            }
            // The next block is due. Once it is later than a block's length the host may not be
            // running blocks now (it does other work, or waits): the work goes on until it begins,
            // unless the audio thread is ready and waits for the core (the machine's other
            // programs hold it, or this work did), which the work leaves it.
            const int64_t over = std::max(due, r.endNs) + length + settle;
            if (steppedAsideFor == r.blocks && now >= over)
            {
                if (!audioThreadWaits(r))
                {
                    lastGapNs = now;
                    return;
                }
                // It waits: back once it should have had its block, not sooner (every wake-up of
                // this thread meanwhile would ask the core of it).
                sleepUntilNs(now + std::max<int64_t>(r.periodNs, 200'000));
                slept = true;
                continue;
            }
            steppedAsideFor = r.blocks;
            sleepUntilNs(std::max(over, now + 10'000));
            slept = true;
            continue;
        }
        if (fasterThanRealTime && now - lastGapNs > starvedNs && r.blocks != takenAtBlock)
        {
            // No deadline to keep: a slice of this block, the longer the work has waited.
            takenAtBlock = r.blocks;
            const int64_t grown = takenSliceNs * ((now - lastGapNs) / starvedNs);
            sliceEndCpuNs = threadCpuNs() + std::min(grown, std::max(takenSliceNs, r.periodNs / 4));
            sliceClock = c;
            slicePosition = r.position;
            return;
        }
        // Back when the block should be over; a block running long is asked about less and less often.
        const int64_t expected = r.startNs + length + settle;
        sleepUntilNs(std::max(expected, now + std::max<int64_t>(30'000, (now - r.startNs) / 2)));
        slept = true;
    }
}
