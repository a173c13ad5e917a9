#pragma once
// Whether any view is looking at the visualisation output. The views that show the meters note
// each look; the engine's threads measure while a look is recent and otherwise sleep until the
// next one, so that a processor whose meters nobody shows (no editor, or a page without them)
// spends nothing on them.

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>

namespace ONYRVisualization
{
class DisplayDemand
{
public:
    /** How long after a view's last look the threads go on measuring. */
    static constexpr int64_t holdMs = 2000;

    /** A view looks at the output (any thread, usually the message thread). Returns true when a
        thread rests, and the caller must wake the threads. */
    bool note() noexcept
    {
        lastLookMs.store(nowMs());
        return resting.load() > 0;
    }

    /** Whether a view has looked within holdMs. */
    bool wanted() const noexcept { return nowMs() - lastLookMs.load() < holdMs; }

    /** The calling thread (one of the engine's) sleeps until a look wakes it or it is asked to
        exit, unless a view is looking meanwhile. Returns whether it slept. The count of resting
        threads is raised before the last look is read, so a look that comes between that read and
        the sleep sees it and wakes the thread, whose event keeps the signal. */
    bool restUntilWanted(juce::Thread& thread) noexcept
    {
        resting.fetch_add(1);
        const bool rests = !wanted() && !thread.threadShouldExit();
        if (rests)
            thread.wait(-1);
        resting.fetch_sub(1);
        return rests;
    }

    static int64_t nowMs() noexcept
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

private:
    std::atomic<int64_t> lastLookMs{std::numeric_limits<int64_t>::min() / 2};
    std::atomic<int> resting{0};
};
} // namespace ONYRVisualization
