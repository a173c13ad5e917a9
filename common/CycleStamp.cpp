/*
 * Chooses between the time-stamp counter and the monotonic clock once, and the stamp and rate
 * functions all ask counter() for that choice, so stamps and rates stay in one unit. The pair
 * taken at load, origin, anchors both rates. nanosecondsPerStamp measures and stores them;
 * stampsPerNanosecond reads the stored one or estimates from origin.
 */
#include "common/CycleStamp.h"

#include "common/RegularFile.h"

#include <atomic>
#include <cstring>
#include <sched.h>
#include <time.h>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace CycleStamp
{
namespace
{
#if defined(__x86_64__)
bool counterServes() noexcept
{
    // Read into a buffer of its own: the first reader may be an audio thread, which never allocates.
    char source[64] = {};
    if (RegularFile::readSystemText("/sys/devices/system/clocksource/clocksource0/current_clocksource", source,
                                    sizeof(source))
        < 3)
        return false;
    // The whole word must match: "tsc" ended by a newline or NUL passes, a longer name that merely
    // begins with it does not.
    if (std::strncmp(source, "tsc", 3) != 0 || (source[3] != '\0' && source[3] != '\n'))
        return false;
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        unsigned aux = 0;
        const int before = sched_getcpu();
        (void) __rdtscp(&aux);
        // The core is asked before and after, so that a move between the reads is not taken for a
        // wrong core number in aux; after eight moves the clock is used instead.
        if (sched_getcpu() == before)
            return static_cast<int>(aux & 0xfff) == before;
    }
    return false;
}

/** A reading of the counter and of the monotonic clock taken together. */
struct Pair
{
    int64_t ticks = 0, ns = 0;
};

Pair readPair() noexcept
{
    Pair p;
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const int64_t a = monotonicNs();
        p.ticks = static_cast<int64_t>(__rdtsc());
        const int64_t b = monotonicNs();
        // The midpoint of the two clock reads: 1000 and 1400 give 1200. If all sixteen tries take
        // 2000 ns or longer, the last pair is kept.
        p.ns = a + (b - a) / 2;
        if (b - a < 2'000)
            break;
    }
    return p;
}

/** Taken as this code is loaded: the start of the rate's measurement. */
const Pair origin = readPair();
constexpr int64_t measuredOverNs = 2'000'000;
// Zero means not measured yet.
std::atomic<double> measuredNsPerTick{0.0}, measuredTicksPerNs{0.0};

bool counter() noexcept
{
    static const bool serves = counterServes();
    return serves;
}

/** Answered as this code is loaded, so that no audio thread is the first to ask (and waits on the
    answer's guard, or on the file). */
[[maybe_unused]] const bool answeredAtLoad = counter();
#else
constexpr bool counter() noexcept
{
    return false;
}
#endif
} // namespace

int64_t monotonicNs() noexcept
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool isCounter() noexcept
{
    return counter();
}

int64_t now() noexcept
{
#if defined(__x86_64__)
    if (counter())
        return static_cast<int64_t>(__rdtsc());
#endif
    return monotonicNs();
}

int64_t nowAndCpu(int& cpu) noexcept
{
#if defined(__x86_64__)
    if (counter())
    {
        unsigned aux = 0;
        const uint64_t ticks = __rdtscp(&aux);
        // The same low twelve bits that counterServes compared with sched_getcpu.
        cpu = static_cast<int>(aux & 0xfff);
        return static_cast<int64_t>(ticks);
    }
#endif
    cpu = sched_getcpu();
    return monotonicNs();
}

double nanosecondsPerStamp() noexcept
{
#if defined(__x86_64__)
    if (!counter())
        return 1.0;
    if (const double known = measuredNsPerTick.load(std::memory_order_acquire); known > 0.0)
        return known;
    Pair now = readPair();
    if (now.ns - origin.ns < measuredOverNs)
    {
        // A first call 500,000 ns after load sleeps 1,500,000 ns.
        const int64_t rest = origin.ns + measuredOverNs - now.ns;
        const timespec sleep{0, static_cast<long>(rest)};
        nanosleep(&sleep, nullptr);
        now = readPair();
    }
    const double perTick = now.ticks > origin.ticks
                               ? static_cast<double>(now.ns - origin.ns) / static_cast<double>(now.ticks - origin.ticks)
                               : 1.0;
    // 6,000,000 ticks over 2,000,000 ns store 3 here and a third below.
    measuredTicksPerNs.store(1.0 / perTick, std::memory_order_relaxed);
    measuredNsPerTick.store(perTick, std::memory_order_release);
    return perTick;
#else
    return 1.0;
#endif
}

double stampsPerNanosecond() noexcept
{
#if defined(__x86_64__)
    if (!counter())
        return 1.0;
    if (const double known = measuredTicksPerNs.load(std::memory_order_relaxed); known > 0.0)
        return known;
    // The span since load grows with each call, so early estimates are the coarsest; a span of
    // zero on either side gives 1.0 instead of a division by zero.
    const int64_t ns = monotonicNs();
    const int64_t ticks = static_cast<int64_t>(__rdtsc());
    return ns > origin.ns && ticks > origin.ticks
               ? static_cast<double>(ticks - origin.ticks) / static_cast<double>(ns - origin.ns)
               : 1.0;
#else
    return 1.0;
#endif
}
} // namespace CycleStamp
