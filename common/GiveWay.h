#pragma once
// Long work on a thread that may share the audio thread's only core (the message thread's timers
// and posted callbacks, work that follows moving parameters) gives the core away now and then. On
// one core at ordinary priority an audio thread that becomes ready while such work runs is often
// not let on at once (it ran a little more than its share in its last block), and the scheduler
// looks again only at its next tick or when the work sleeps: milliseconds. At each give-way point
// the work, once it has run for a slice since it last gave way, yields: the scheduler looks again
// then, and the audio thread, ready by then if it ever was, runs its block. Where nothing else
// waits for the core the yield returns at once; the work loses nothing of its share.
//
// Any thread; on the audio thread a point does nothing. Nothing shared, nothing allocated.

#include <cstdint>
#include <functional>

namespace GiveWay
{
/** How long work runs between two yields. */
constexpr int64_t sliceNs = 100000;

/** A give-way point: yields if the calling thread has run a slice since it last did (or since it
    first came here). */
void point() noexcept;

/** The audio thread, at each block: points on the calling thread never give way (a design or a
    copy with points in it done there, where nothing may wait). */
void neverOnThisThread() noexcept;

/** Tests: the clock and the yield a point uses (both null: the system's). */
void useForTesting(std::function<int64_t()> clock, std::function<void()> yield);
} // namespace GiveWay
