#pragma once
// The standalone's watch over its output device: a device that stops working while it is meant
// to run (it reports an error, or no callback comes for several of its blocks while its thread
// waits in its driver or has ended: its sound server went away) is closed, told of once, and
// opened again with the same setup (device, rate, block, input) as soon as it opens again. Whether
// it opens is tried in the background, on a thread of its own with a device type of its own, so
// the message thread never waits for a device that is not there; the message thread opens it once
// it does. A device the listener opens meanwhile ends the watch's wait. A thread that was only
// kept from its core (others' work at a higher priority) has not stopped working.
//
// Only the devices of ALSA's types are so watched (the sound servers' devices among them); JACK's
// and every other driver's are left as their driver runs them.
//
// Message thread, but for the callbacks the device's threads make (started, callback, error).

#include "app/standalone/CallbackThreadWatch.h"
#include "common/HeardDropouts.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>
#include <memory>

class OutputRecovery : private juce::Timer
{
public:
    OutputRecovery(juce::AudioDeviceManager& manager, HeardDropouts& dropouts);
    ~OutputRecovery() override;

    /** Whether the devices of a driver type are watched and opened again (ALSA's types). */
    static bool watchesType(const juce::String& typeName);

    // ---- from the device's threads -----------------------------------------------------------
    /** The device starts (before its first callback). */
    void deviceStarting() noexcept;
    /** At each callback of the device (its thread; milliseconds of a steady clock), marked done
        when the returned mark goes. */
    CallbackThreadWatch::Callback callback(double nowMs) noexcept { return {watch, nowMs}; }
    /** The device stopped as asked (no longer meant to run). */
    void deviceStopped() noexcept { running.store(false); }
    /** The device reported an error (any thread): the next look closes it. */
    void deviceError() noexcept { errorReported.store(true); }

    // ---- message thread ------------------------------------------------------------------------
    /** Looks at the device: closes one that stopped working, and opens the lost one again once
        the background's tries find that it opens. The timer calls it on the resting beat. */
    void look();
    /** Whether a device was lost and is not back yet (none was opened since). */
    bool isLost() const noexcept { return lost; }
    /** The name of the device lost last. */
    const juce::String& lostDeviceName() const noexcept { return lostName; }
    /** Whether the device meant to run no longer delivers: its thread has ended (at once), or
        waits without a callback far past its blocks (before the next look closes it). */
    bool isStalled() const;
    int lossesSoFar() const noexcept { return losses; }
    /** The device's callbacks so far, counted on from one device to the next. Any thread. */
    std::uint64_t callbacksSoFar() const noexcept { return watch.callbacks(); }
    int returnsSoFar() const noexcept { return returns; }

    /** Told once at each loss, after the device closed (its name), and at each return. */
    std::function<void(const juce::String& deviceName)> onLost;
    std::function<void()> onBack;

private:
    void timerCallback() override;
    void lose();
    void comeBack();

    juce::AudioDeviceManager& manager;
    HeardDropouts& heardDropouts;
    CallbackThreadWatch watch;
    std::atomic<bool> running{false};
    std::atomic<bool> errorReported{false};
    double stallMs = 250.0;
    bool lost = false;
    juce::String lostName;
    int losses = 0, returns = 0;

    class Prober;
    std::shared_ptr<Prober> prober;
};
