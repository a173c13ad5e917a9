#pragma once
// The stamps audio threads put on their blocks, and that the threads beside them compare with:
// the processor's time-stamp counter where the system's own clock runs on it (so the kernel keeps
// it in step on every core) and its auxiliary word names the core, which the same instruction then
// reads; elsewhere the monotonic clock's nanoseconds and the core asked of the system. One read a
// stamp, without a call into the system where the counter serves.
//
// Any thread; lock-free and allocation-free.

#include <cstdint>

namespace CycleStamp
{
/** Whether the stamps are the counter's (else the monotonic clock's nanoseconds). */
bool isCounter() noexcept;
/** A stamp now. */
int64_t now() noexcept;
/** A stamp now, and the core it was read on. */
int64_t nowAndCpu(int& cpu) noexcept;
/** Nanoseconds a stamp (1 where the stamps are nanoseconds). The first call measures the counter
    against the monotonic clock, over at least 2 ms since this code was loaded (it sleeps for what
    is left of them): not for the audio thread. */
double nanosecondsPerStamp() noexcept;
/** Stamps a nanosecond, for the audio thread: the rate measured, or, until it is, an estimate
    from the time since this code was loaded (then one more read of the monotonic clock). Never
    waits. */
double stampsPerNanosecond() noexcept;
/** The monotonic clock, in nanoseconds. */
int64_t monotonicNs() noexcept;
} // namespace CycleStamp
