#pragma once
// The clock that the network calls' deadlines and waits read. The application runs on the
// system clock; a test puts a clock of its own into the dispatcher (NetworkTaskDispatcher::
// setClock), so that a 300 s deadline or a 30 s wait between attempts takes no real time.

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class NetClock
{
public:
    virtual ~NetClock() = default;

    /** Wall-clock milliseconds since 1970. Any thread. */
    virtual juce::int64 nowMs() = 0;

    /** Waits ms milliseconds, or less when stopRequested() (polled, may be empty) becomes true;
        returns false when the wait was broken by it. Any thread. */
    virtual bool waitMs(juce::int64 ms, const std::function<bool()>& stopRequested) = 0;

    /** The process-wide system clock. */
    static std::shared_ptr<NetClock> system();
};
