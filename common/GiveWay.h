#pragma once
// Long work on a thread that may share a core with the program's audio thread (the message
// thread's timers and posted callbacks, work that follows moving parameters) makes room for that
// thread when it waits for the core. On one core at ordinary priority an audio thread that becomes
// ready while such work runs is often not let on at once (it ran a little more than its share in
// its last block), and the scheduler looks again only at its next tick or when the work sleeps:
// milliseconds.
//
// The audio side: each thread that runs the program's blocks tells, with lock-free stores into a
// record of its own, when a block begins and ends, the core it began on and when its next block is
// meant to begin (the host's pace: a late block does not move it). At a give-way point, once a
// slice has gone since it last looked, the work looks at the audio threads whose last block ran on
// its own core (where they wake) and whose next block is due and has not begun, or that sit inside
// a block there; at those inside a block, and for a while at one due at its pace, it looks more
// often. One that the system shows ready and waiting on that very core is let on, the work
// stepping off the core for a moment (a sleep whose wake-up pre-empts nobody, as long as it takes
// the thread to leave its core), whatever the slice the scheduler gives the audio thread (the short
// one the standalone asks for its own, or a host's thread at the system's default, which a busy
// thread beside it keeps from its core for a whole slice of its own). Nothing else is ever
// given the core: no yield, so that busy programs beside the work get no more of it than their
// share, and the work loses nothing of its own. A thread never gives way to itself, and never
// inside a block of its own (the audio thread's points there do nothing); between its blocks it
// gives way as any other thread does (a host that renders on its message thread keeps its
// give-way there for the rest of its work).
//
// Any thread; nothing locked, nothing allocated, nothing waited for on the audio side.

#include <cstdint>
#include <functional>

namespace GiveWay
{
/** How long work runs between two looks at the audio threads. */
constexpr int64_t sliceNs = 100000;
/** An audio thread whose last block ran on the work's core is looked at this often instead, from
    when its next block is due, for closeForNs (it wakes where it last ran, most often), and all
    along while it is inside a block there (the work took the core from it). */
constexpr int64_t closeSliceNs = 20000;
constexpr int64_t closeForNs = 1'000'000;
/** An audio thread that began or ended no block for this long is not running blocks now. */
constexpr int64_t stoppedNs = 100'000'000;
/** How many audio threads are watched at once (a host's threads beyond them are not). */
constexpr int watchedThreads = 16;

/** A give-way point: once a slice has gone since the calling thread last looked, it steps off its
    core for a moment if an audio thread waits there for its block. */
void point() noexcept;

/** The audio side, on the thread that runs a block of periodNs of audio, as the block begins and
    as it ends (nested pairs count once: the outermost tells), with the stamp (common/CycleStamp.h)
    and the core the block's own clock read: lock-free stores, and on a thread's first block the
    claim of a record. Nothing read of the system. */
void audioBlockBegins(int64_t periodNs, int64_t stamp, int cpu) noexcept;
void audioBlockEnds(int64_t stamp) noexcept;
/** The same, reading the stamp and the core itself. */
void audioBlockBegins(int64_t periodNs) noexcept;
void audioBlockEnds() noexcept;

/** Tests: what a point and the audio side take from the system. Every member null: the system's. */
struct System
{
    std::function<int64_t()> clock;                  // the clock, in nanoseconds (also in place of the stamps told)
    std::function<int()> cpu;                        // the calling thread's core
    std::function<bool(long thread, int cpu)> waits; // the thread is ready and waits on that core
    std::function<void()> step;                      // stepping off the core for a moment
};
/** Also forgets every watched audio thread and the calling thread's own look and blocks. */
void useForTesting(System system);
} // namespace GiveWay
