#include "common/GiveWay.h"

#include "common/CycleStamp.h"
#include "common/RegularFile.h"
#include "common/ThreadPriority.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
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

// Every time here is a stamp of the audio threads' own (common/CycleStamp.h), or the test's clock.
int64_t nowStamp() noexcept
{
    if (const System* t = testSystem(); t != nullptr && t->clock)
        return t->clock();
    return CycleStamp::now();
}

/** Stamps a nanosecond, as a point reads it (the rate measured once). */
double stampsPerNs() noexcept
{
    if (const System* t = testSystem(); t != nullptr && t->clock)
        return 1.0;
    return 1.0 / CycleStamp::nanosecondsPerStamp();
}

/** The same, as the audio side reads it (never waits for the measurement). */
double audioStampsPerNs() noexcept
{
    if (const System* t = testSystem(); t != nullptr && t->clock)
        return 1.0;
    return CycleStamp::stampsPerNanosecond();
}

int64_t stamps(int64_t ns, double perNs) noexcept
{
    return static_cast<int64_t>(static_cast<double>(ns) * perNs);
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

/** The moments a step sleeps, each 4 times the one before, until the thread has left its core. A
    shorter first one is no step where timers take longer than it to set, and costs that time: on a
    virtual machine a sleep of 2 us never left the core and took 28 us, one of 8 us left it one time
    in five, one of 16 us 998 times in 1000, in 39 us. */
constexpr long firstMomentNs = 16'000, lastMomentNs = 128'000;

/** Off the core for a moment: whoever the scheduler lets on meanwhile runs, and the work is back
    as soon as the core is free again, without pre-empting the audio thread it let on. The moment
    ends on time (no timer slack), so that the work waits for the core again while the audio
    thread's block still runs: the core is the work's once the block is over, not a busy program's
    that the scheduler would let on in the meantime and leave there for a whole slice. A moment
    that ends before the thread has left its core (its timer ran out on the way to the sleep: a
    virtual machine's timers take microseconds to set) is no step at all: the next one is longer,
    until the thread has left its core once. */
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
        rusage before{};
        const bool counted = getrusage(RUSAGE_THREAD, &before) == 0;
        for (long ns = firstMomentNs; ns <= lastMomentNs; ns *= 4)
        {
            const timespec moment{0, ns};
            nanosleep(&moment, nullptr);
            rusage after{};
            if (!counted || getrusage(RUSAGE_THREAD, &after) != 0 || after.ru_nvcsw != before.ru_nvcsw)
                break;
        }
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
    std::atomic<int64_t> sign{0};   // when its last block began or ended
    std::atomic<int64_t> due{0};    // when its next block is meant to begin
    std::atomic<bool> paced{false}; // its blocks keep a pace (else: due from the last one's end)
};
Watched watched[watchedThreads];

/** A record whose thread told nothing for this long is taken by another that finds none free. */
constexpr int64_t abandonedNs = 10 * stoppedNs;

Watched* claim(long thread, int64_t now, double perNs) noexcept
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
        if (now - w.sign.load(std::memory_order_relaxed) > stamps(abandonedNs, perNs)
            && w.thread.compare_exchange_strong(owner, thread))
            return &w;
    }
    return nullptr;
}

/** The calling thread as an audio thread. */
struct AudioSide
{
    Watched* record = nullptr;
    int depth = 0;       // blocks begun and not ended (nested ones)
    int64_t meant = 0;   // when the host meant the current round of blocks to begin
    int64_t period = 0;  // the audio time of that round's first block (in stamps)
    bool onPace = false; // that round kept the pace of the one before
    int64_t lastEnd = 0; // when its last block ended
    long self = 0;       // its id (0: not asked yet)
};
// Looked up once a call (in a plug-in each look-up of a thread's own is a call into the loader).
thread_local AudioSide audioSide;

thread_local int64_t lastLook = 0;      // when the calling thread last looked at the audio threads
thread_local int64_t lastCloseLook = 0; // at those due on its core
} // namespace

void audioBlockBegins(int64_t periodNs, int64_t stamp, int cpu) noexcept
{
    auto& a = audioSide;
    if (a.depth++ > 0)
        return;
    int64_t now = stamp;
    if (const System* t = testSystem(); t != nullptr)
    {
        if (t->clock)
            now = t->clock();
        if (t->cpu)
            cpu = t->cpu();
    }
    const double perNs = audioStampsPerNs();
    const int64_t period = stamps(periodNs, perNs);
    if (a.self == 0)
        a.self = currentThread();
    if (a.record == nullptr || a.record->thread.load(std::memory_order_relaxed) != a.self)
        a.record = claim(a.self, now, perNs);
    // A block that begins right after the last one ended (another instance's, in the same call of
    // the host) belongs to the same round. A round that begins later than the host's pace by less
    // than a period keeps the pace (it waited for the core), one a little early moves it there;
    // any other (the first, one after a pause or a burst, a host that calls when it likes) sets
    // a new pace that the next round has yet to keep.
    if (a.lastEnd == 0 || now - a.lastEnd >= a.period / 8)
    {
        const int64_t paced = a.meant + a.period;
        const bool late = now >= paced && now - paced < period;
        a.onPace = a.meant != 0 && (late || (now < paced && paced - now < period / 4));
        a.meant = a.onPace && late ? paced : now;
        a.period = period;
    }
    if (Watched* w = a.record)
    {
        w->cpu.store(cpu, std::memory_order_relaxed);
        w->sign.store(now, std::memory_order_relaxed);
        w->inBlock.store(true, std::memory_order_release);
    }
}

void audioBlockBegins(int64_t periodNs) noexcept
{
    int cpu = -1;
    const int64_t stamp = CycleStamp::nowAndCpu(cpu);
    audioBlockBegins(periodNs, stamp, cpu);
}

void audioBlockEnds(int64_t stamp) noexcept
{
    auto& a = audioSide;
    if (a.depth == 0 || --a.depth > 0)
        return;
    int64_t now = stamp;
    if (const System* t = testSystem(); t != nullptr && t->clock)
        now = t->clock();
    a.lastEnd = now;
    if (Watched* w = a.record; w != nullptr && w->thread.load(std::memory_order_relaxed) == a.self)
    {
        w->due.store(a.onPace ? a.meant + a.period : now, std::memory_order_relaxed);
        w->paced.store(a.onPace, std::memory_order_relaxed);
        w->sign.store(now, std::memory_order_relaxed);
        w->inBlock.store(false, std::memory_order_release);
    }
}

void audioBlockEnds() noexcept
{
    audioBlockEnds(CycleStamp::now());
}

void point() noexcept
{
    if (audioSide.depth > 0)
        return; // inside a block of this thread's own: it never waits for anybody
    const int64_t now = nowStamp();
    const double perNs = stampsPerNs();
    if (now - lastCloseLook < stamps(closeSliceNs, perNs))
        return;
    lastCloseLook = now;
    const bool whole = now - lastLook >= stamps(sliceNs, perNs);
    if (whole)
        lastLook = now;
    const long self = currentThread();
    int cpu = -2; // asked only once some audio thread is due
    for (auto& w : watched)
    {
        const long thread = w.thread.load(std::memory_order_relaxed);
        if (thread == 0 || thread == self)
            continue;
        const bool inBlock = w.inBlock.load(std::memory_order_acquire);
        if (now - w.sign.load(std::memory_order_relaxed) > stamps(stoppedNs, perNs))
            continue;
        const int64_t due = w.due.load(std::memory_order_relaxed);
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
        const bool close =
            inBlock || (w.paced.load(std::memory_order_relaxed) && now - due < stamps(closeForNs, perNs));
        if (!whole && !close)
            continue;
        if (cpu < 0 || !waits(thread, cpu))
            continue;
        stepOff();
        lastLook = lastCloseLook = nowStamp();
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
        w.sign.store(0);
        w.due.store(0);
        w.paced.store(false);
    }
    audioSide = AudioSide{};
    lastLook = lastCloseLook = 0;
}
} // namespace GiveWay
