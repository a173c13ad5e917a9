#pragma once
// Whether a timer rests on the application's shared beat: its next callback falls on a multiple of
// the period of the millisecond counter (within the few milliseconds a test takes to look).

#include "common/RestingBeat.h"

#include <juce_events/juce_events.h>

namespace tessaly::test
{
/** A juce::Timer, or a component that offers its private timer's isTimerRunning and
    getTimerInterval. */
template <typename TimerLike>
bool restsOnTheBeat(const TimerLike& timer, int periodMs = RestingBeat::beatMs)
{
    if (!timer.isTimerRunning())
        return false;
    const auto due = (juce::uint32)(juce::Time::getMillisecondCounter() + (juce::uint32) timer.getTimerInterval());
    const auto offset = (int) (due % (juce::uint32) periodMs);
    return offset <= 25 || offset >= periodMs - 25;
}
} // namespace tessaly::test
