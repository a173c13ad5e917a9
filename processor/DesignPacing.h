#pragma once
// The pace of a stage's design worker while its settings keep moving. A design starts at once when
// the last one ended at least one interval ago; otherwise it waits until then, taking the newest
// settings when it starts, so settings written at every block are designed once per interval and
// their final values last. A design somebody waits for (a preparation, an offline render) starts
// at once. Worker thread only.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

class DesignPacing
{
public:
    using Clock = std::chrono::steady_clock;

    /** The interval between the end of one design and the start of the next, while settings move:
        short enough that a listener hears a moved setting without waiting for it. */
    static constexpr auto defaultInterval = std::chrono::milliseconds(40);

    explicit DesignPacing(
        Clock::duration intervalIn = defaultInterval,
        std::function<Clock::time_point()> nowIn = [] { return Clock::now(); })
        : interval(intervalIn), now(std::move(nowIn))
    {
    }

    /** When the next design may start: at once before the first design and after a quiet
        interval, else one interval after the last design ended. */
    Clock::time_point earliestStart() const { return ended ? lastEnd + interval : Clock::time_point::min(); }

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
            std::this_thread::sleep_for(std::min<Clock::duration>(start - at, std::chrono::milliseconds(2)));
        }
    }

    /** Marks the end of a design (made or discarded). */
    void designEnded()
    {
        lastEnd = now();
        ended = true;
    }

private:
    const Clock::duration interval;
    const std::function<Clock::time_point()> now;
    Clock::time_point lastEnd{};
    bool ended = false;
};
