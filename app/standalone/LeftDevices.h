#pragma once
// The driver devices the standalone gave up because their thread no longer delivered (it waited in
// its driver: a sound server that went away or stopped answering). Closing such a device would
// wait for its thread, and a thread killed there keeps the driver's lock, so it is never closed
// while it waits; but left to the process each would keep its thread, its descriptors and its
// sound-server stream for the rest of the program. Held here, each plays silence to a callback of
// its own and is closed as soon as its driver lets it: its thread calls back again (it no longer
// waits) or has ended. What still waits when the holder goes is left to the process.
//
// Message thread, but for the silent callbacks.

#include "app/standalone/CallbackThreadWatch.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>
#include <vector>

class LeftDevices : private juce::Timer
{
public:
    LeftDevices();
    ~LeftDevices() override;

    /** Takes a stopped device whose thread, watched by `watch` until now, no longer delivers. */
    void leave(std::unique_ptr<juce::AudioIODevice> device, const CallbackThreadWatch& watch);

    /** Closes each held device whose thread delivers again (a callback within the last
        deliveringMs) or has ended; the timer calls it on the resting beat while one is held. */
    void look();
    static constexpr double deliveringMs = 250.0;

    /** Whether a device, watched by `watch` since its start and stalled after stallMs without a
        callback, is given up at its close (its thread no longer delivers: CallbackThreadWatch::
        isStalled). Once the program ends (endComing), so is one whose thread has waited in its
        driver past its blocks, or whose driver has not delivered since its start for as long:
        closing it would wait for that driver, which may be what stopped answering (a sound server
        that hangs holds a close until it answers). */
    bool givesUp(const CallbackThreadWatch& watch, double nowMs, double stallMs) const;
    void endComing() noexcept { ending = true; }

    /** The devices held now, and those closed since the start. */
    int held() const noexcept { return static_cast<int>(devices.size()); }
    int closedSoFar() const noexcept { return closed; }

private:
    void timerCallback() override;

    struct Left;
    std::vector<std::unique_ptr<Left>> devices;
    int closed = 0;
    bool ending = false;
};
