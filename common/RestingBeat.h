#pragma once

#include <juce_core/juce_core.h>

/** Timers that only look now and then while nothing moves keep to one beat of the millisecond
    counter, so that they come due in the same turn of the message loop: the application then wakes
    once a beat rather than once for each of them. JUCE's own resting timers (the window's frame
    clock, the pointer watch, the parameter trees' looks) keep to the same beat; see
    cmake/juce/patch_juce.py. */
namespace RestingBeat
{
constexpr int beatMs = 500;

/** The delay from `nowMs` to the next multiple of `periodMs` (itself a multiple of the beat) of the
    millisecond counter: between 1 and periodMs. */
constexpr int msUntilNext(int periodMs, juce::uint32 nowMs) noexcept
{
    return periodMs - (int) (nowMs % (juce::uint32) periodMs);
}

inline int msUntilNext(int periodMs) noexcept
{
    jassert(periodMs > 0 && periodMs % beatMs == 0);
    return msUntilNext(periodMs, juce::Time::getMillisecondCounter());
}

} // namespace RestingBeat
