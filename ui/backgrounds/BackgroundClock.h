#pragma once
// The millisecond clock that every animated background reads. Backgrounds move with elapsed time,
// not with frames: the phase is the number of minutes since the background was built, wrapped at
// 100. The program runs on JUCE's millisecond counter; a test or an off-screen picture puts a
// clock of its own in place, so a background paints at any chosen phase without waiting.

#include <juce_core/juce_core.h>

#include <functional>

namespace BackgroundClock
{
using Source = std::function<juce::uint32()>;

/** Milliseconds from the installed source (juce::Time::getMillisecondCounter by default).
    Message thread. */
juce::uint32 nowMs();

/** Installs a clock for every background; an empty source puts the system counter back.
    Message thread. */
void setSource(Source source);

/** Minutes from startMs to nowMs wrapped into [0, 100). The difference is taken in unsigned
    32-bit arithmetic, so a counter that wrapped in between still gives the time that passed. */
float phaseMinutes(juce::uint32 startMs, juce::uint32 nowMs) noexcept;

/** Installs a source for its lifetime and puts the system counter back at the end. */
class ScopedSource
{
public:
    explicit ScopedSource(Source source) { setSource(std::move(source)); }
    ~ScopedSource() { setSource({}); }
    ScopedSource(const ScopedSource&) = delete;
    ScopedSource& operator=(const ScopedSource&) = delete;
};
} // namespace BackgroundClock
