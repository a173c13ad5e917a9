#pragma once
// The millisecond clock that the phone-style views' slides, hover delays and swipe velocities
// read: wall-clock time by default, a clock of the test's own in tests.

#include <juce_core/juce_core.h>

#include <functional>

namespace MobileClock
{
using Source = std::function<juce::int64()>;

/** Milliseconds from the installed source (juce::Time::currentTimeMillis by default). */
juce::int64 nowMs();

/** An empty source puts the wall clock back. Message thread. */
void setSource(Source source);

/** A clock a test moves by hand, installed for its lifetime. */
class Manual
{
public:
    explicit Manual(juce::int64 startMs = 1000000) : now(startMs)
    {
        setSource([this] { return now; });
    }
    ~Manual() { setSource({}); }
    void advance(juce::int64 ms) noexcept { now += ms; }
    juce::int64 now;
    Manual(const Manual&) = delete;
    Manual& operator=(const Manual&) = delete;
};
} // namespace MobileClock
