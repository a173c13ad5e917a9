#include "common/GiveWay.h"

#include "common/RegularFile.h"
#include "common/ThreadPriority.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace GiveWay
{
namespace
{
std::atomic<const System*> testing{nullptr};

const System* testSystem() noexcept
{
    return testing.load(std::memory_order_acquire);
}

int64_t nowNs() noexcept
{
    if (const System* t = testSystem(); t != nullptr && t->clock)
        return t->clock();
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int currentCpu() noexcept
{
    if (const System* t = testSystem(); t != nullptr && t->cpu)
        return t->cpu();
    return sched_getcpu();
}

/** From the thread's stat line (stat(5)): ready or running ('R'), and the core it is on (field
    39) is cpu. A reading that fails says no. */
bool systemSaysWaits(long thread, int cpu) noexcept
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%ld/stat", thread);
    char line[1024];
    if (RegularFile::readSystemText(path, line, sizeof line) <= 0)
        return false;
    // The name in parentheses may hold anything: the fields are counted from the last ')'.
    const char* at = std::strrchr(line, ')');
    if (at == nullptr || at[1] != ' ' || at[2] != 'R')
        return false;
    at += 2; // field 3, the state
    for (int field = 3; field < 39; ++field)
    {
        at = std::strchr(at, ' ');
        if (at == nullptr)
            return false;
        ++at;
    }
    int core = 0;
    if (*at < '0' || *at > '9')
        return false;
    for (; *at >= '0' && *at <= '9'; ++at)
        core = core * 10 + (*at - '0');
    return core == cpu;
}

bool waits(long thread, int cpu) noexcept
{
    if (const System* t = testSystem(); t != nullptr && t->waits)
        return t->waits(thread, cpu);
    return systemSaysWaits(thread, cpu);
}

/** Off the core for a moment: whoever the scheduler lets on meanwhile runs, and the work is back
    as soon as the core is free again, without pre-empting the audio thread it let on. The moment
    ends on time (no timer slack), so that the work waits for the core again while the audio
    thread's block still runs: the core is the work's once the block is over, not a busy program's
    that the scheduler would let on in the meantime and leave there for a whole slice. */
void stepOff() noexcept
{
    if (const System* t = testSystem(); t != nullptr && t->step)
    {
        t->step();
        return;
    }
    const int slack = prctl(PR_GET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL);
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    {
        const ThreadPriority::WakeWithoutPreempting aside;
        const timespec moment{0, 1000};
        nanosleep(&moment, nullptr);
    }
    // (0: the thread's default, where its own could not be read)
    prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack > 0 ? slack : 0), 0UL, 0UL, 0UL);
}

long currentThread() noexcept
{
    static thread_local const long id = static_cast<long>(syscall(SYS_gettid));
    return id;
}

/** One audio thread as it tells of its blocks. Its own thread writes it; the fields are read
    apart, each reading being a hint (a point that reads a mix of two blocks looks once too often or
    once too few). */
struct Watched
{
    std::atomic<long> thread{0}; // 0: free
    std::atomic<bool> inBlock{false};
    std::atomic<int> cpu{-1};       // the core its current (or last) block began on
    std::atomic<int64_t> signNs{0}; // when its last block began or ended
    std::atomic<int64_t> dueNs{0};  // when its next block is meant to begin
    std::atomic<bool> paced{false}; // its blocks keep a pace (else: due from the last one's end)
};
Watched watched[watchedThreads];

/** A record whose thread told nothing for this long is taken by another that finds none free. */
constexpr int64_t abandonedNs = 10 * stoppedNs;

Watched* claim(long thread, int64_t now) noexcept
{
    for (auto& w : watched)
        if (w.thread.load(std::memory_order_relaxed) == thread)
            return &w;
    for (auto& w : watched)
    {
        long expected = 0;
        if (w.thread.compare_exchange_strong(expected, thread))
            return &w;
    }
    for (auto& w : watched)
    {
        long owner = w.thread.load(std::memory_order_relaxed);
        if (now - w.signNs.load(std::memory_order_relaxed) > abandonedNs
            && w.thread.compare_exchange_strong(owner, thread))
            return &w;
    }
    return nullptr;
}

/** The calling thread as an audio thread. */
struct AudioSide
{
    Watched* record = nullptr;
    int depth = 0;         // blocks begun and not ended (nested ones)
    int64_t meantNs = 0;   // when the host meant the current round of blocks to begin
    int64_t periodNs = 0;  // the audio time of that round's first block
    bool onPace = false;   // that round kept the pace of the one before
    int64_t lastEndNs = 0; // when its last block ended
};
thread_local AudioSide audioSide;

thread_local int64_t lastLookNs = 0;      // when the calling thread last looked at the audio threads
thread_local int64_t lastCloseLookNs = 0; // at those due on its core
} // namespace

void audioBlockBegins(int64_t periodNs) noexcept
{
    auto& a = audioSide;
    if (a.depth++ > 0)
        return;
    const int64_t now = nowNs();
    const long self = currentThread();
    if (a.record == nullptr || a.record->thread.load(std::memory_order_relaxed) != self)
        a.record = claim(self, now);
    // A block that begins right after the last one ended (another instance's, in the same call of
    // the host) belongs to the same round. A round that begins later than the host's pace by less
    // than a period keeps the pace (it waited for the core), one a little early moves it there;
    // any other (the first, one after a pause or a burst, a host that calls when it likes) sets
    // a new pace that the next round has yet to keep.
    if (a.lastEndNs == 0 || now - a.lastEndNs >= a.periodNs / 8)
    {
        const int64_t paced = a.meantNs + a.periodNs;
        const bool late = now >= paced && now - paced < periodNs;
        a.onPace = a.meantNs != 0 && (late || (now < paced && paced - now < periodNs / 4));
        a.meantNs = a.onPace && late ? paced : now;
        a.periodNs = periodNs;
    }
    if (Watched* w = a.record)
    {
        w->cpu.store(currentCpu(), std::memory_order_relaxed);
        w->signNs.store(now, std::memory_order_relaxed);
        w->inBlock.store(true, std::memory_order_release);
    }
}

void audioBlockEnds() noexcept
{
    auto& a = audioSide;
    if (a.depth == 0 || --a.depth > 0)
        return;
    const int64_t now = nowNs();
    a.lastEndNs = now;
    if (Watched* w = a.record; w != nullptr && w->thread.load(std::memory_order_relaxed) == currentThread())
    {
        w->dueNs.store(a.onPace ? a.meantNs + a.periodNs : now, std::memory_order_relaxed);
        w->paced.store(a.onPace, std::memory_order_relaxed);
        w->signNs.store(now, std::memory_order_relaxed);
        w->inBlock.store(false, std::memory_order_release);
    }
}

void point() noexcept
{
    if (audioSide.depth > 0)
        return; // inside a block of this thread's own: it never waits for anybody
    const int64_t now = nowNs();
    if (now - lastCloseLookNs < closeSliceNs)
        return;
    lastCloseLookNs = now;
    const bool whole = now - lastLookNs >= sliceNs;
    if (whole)
        lastLookNs = now;
    const long self = currentThread();
    int cpu = -2; // asked only once some audio thread is due
    for (auto& w : watched)
    {
        const long thread = w.thread.load(std::memory_order_relaxed);
        if (thread == 0 || thread == self)
            continue;
        const bool inBlock = w.inBlock.load(std::memory_order_acquire);
        if (now - w.signNs.load(std::memory_order_relaxed) > stoppedNs)
            continue;
        const int64_t due = w.dueNs.load(std::memory_order_relaxed);
        if (!inBlock && now < due)
            continue; // asleep until its next block
        if (cpu == -2)
            cpu = currentCpu();
        // It wakes where it ran last: one whose last block ran on another core is not waiting
        // here (nor, inside a block, is one that this thread did not take the core from). Between
        // looks, one inside a block here (this thread took the core from it: its wake-up pre-empted
        // the block) is looked at, and one due here at its pace, for a while.
        if (w.cpu.load(std::memory_order_relaxed) != cpu)
            continue;
        const bool close = inBlock || (w.paced.load(std::memory_order_relaxed) && now - due < closeForNs);
        if (!whole && !close)
            continue;
        if (cpu < 0 || !waits(thread, cpu))
            continue;
        stepOff();
        lastLookNs = lastCloseLookNs = nowNs();
        return;
    }
}

void useForTesting(System system)
{
    static System kept;
    testing.store(nullptr);
    kept = std::move(system);
    if (kept.clock || kept.cpu || kept.waits || kept.step)
        testing.store(&kept);
    for (auto& w : watched)
    {
        w.thread.store(0);
        w.inBlock.store(false);
        w.cpu.store(-1);
        w.signNs.store(0);
        w.dueNs.store(0);
        w.paced.store(false);
    }
    audioSide = AudioSide{};
    lastLookNs = lastCloseLookNs = 0;
}
} // namespace GiveWay
