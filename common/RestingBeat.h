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

/** JUCE's timer thread may call a timer a few milliseconds before it is due. A resting timer
    called that close before a beat takes it as that beat's look and aims at the next one: asked
    for the rest of the way, it would look a second time on the beat itself. */
constexpr int earlyCallMs = 40;

/** The delay from `nowMs` to the next multiple of `periodMs` (itself a multiple of the beat) of the
    millisecond counter that lies more than earlyCallMs ahead: between earlyCallMs + 1 and
    periodMs + earlyCallMs. */
constexpr int msUntilNext(int periodMs, juce::uint32 nowMs) noexcept
{
    const int untilBeat = periodMs - (int) (nowMs % (juce::uint32) periodMs);
    return untilBeat <= earlyCallMs ? untilBeat + periodMs : untilBeat;
}

inline int msUntilNext(int periodMs) noexcept
{
    jassert(periodMs > 0 && periodMs % beatMs == 0);
    return msUntilNext(periodMs, juce::Time::getMillisecondCounter());
}

} // namespace RestingBeat
