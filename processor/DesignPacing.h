#pragma once
// The pace of a stage's design worker: its designs take at most a share of one core over time,
// with a little in hand. The worker earns design time at that share of the time that passes (up
// to the burst it may keep) and spends the CPU time each design took; a design starts once the
// account is no longer overdrawn (so it overdraws it by one design at most). So a single change is designed at once, and settings written at
// every block are designed as often as the share allows, the newest values each time. A design
// somebody waits for (a preparation, an offline render), and one of settings that have come to
// rest, starts at once and overdraws nothing: the share holds back only the designs of settings
// still moving. Worker thread only.

#include "common/ThreadPriority.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <time.h>

class DesignPacing
{
public:
    using Clock = std::chrono::steady_clock;

    /** The share of a core the designs of a moving setting may take, and what may be kept in
        hand: a whole design after a quiet spell, never more than a few sketches. */
    static constexpr double defaultShare = 0.07;
    static constexpr auto defaultBurst = std::chrono::milliseconds(15);

    explicit DesignPacing(
        double shareIn = defaultShare, Clock::duration burstIn = defaultBurst,
        std::function<Clock::time_point()> nowIn = [] { return Clock::now(); })
        : share(shareIn), burst(std::chrono::duration<double>(burstIn).count()), now(std::move(nowIn))
    {
    }

    /** When the next design may start: at once while the account is not overdrawn, else once the
        time earned has paid it back. */
    Clock::time_point earliestStart() const
    {
        if (!spent || balance >= 0.0)
            return Clock::time_point::min();
        return updated + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(-balance / share));
    }

    /** Sleeps until the next design may start, in short steps, and returns early once stop or
        urgent() says so. */
    void waitForTurn(const std::atomic<bool>& stop, const std::function<bool()>& urgent) const
    {
        const auto start = earliestStart();
        while (!stop.load(std::memory_order_acquire) && !(urgent && urgent()))
        {
            const auto at = now();
            if (at >= start)
                return;
            // Woken by the clock, often inside an audio block: the wake-up pre-empts nobody.
            const ThreadPriority::WakeWithoutPreempting aside;
            std::this_thread::sleep_for(std::min<Clock::duration>(start - at, std::chrono::milliseconds(2)));
        }
    }

    /** Marks the end of a design (made, failed or abandoned) that took cpuSeconds of CPU time.
        A design that was not paced (awaited, or of settings at rest) spends only what is in hand:
        a preparation's long first design does not hold back the first moves of a slider after it. */
    void designEnded(double cpuSeconds, bool paced = true)
    {
        const auto at = now();
        balance =
            spent ? std::min(burst, balance + share * std::chrono::duration<double>(at - updated).count()) : burst;
        const double before = balance;
        balance -= std::max(cpuSeconds, 0.0);
        if (!paced)
            balance = std::max(balance, std::min(before, 0.0));
        updated = at;
        spent = true;
    }

    /** The CPU time the calling thread has taken so far, in seconds. */
    static double threadCpuSeconds();

private:
    const double share;
    const double burst; // seconds
    const std::function<Clock::time_point()> now;
    double balance = 0.0; // seconds in hand (negative: overdrawn), as of updated
    Clock::time_point updated{};
    bool spent = false;
};

inline double DesignPacing::threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
}
