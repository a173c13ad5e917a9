#pragma once
// The standalone's watch over its output device: a sound card's device that stops working while it
// is meant to run (it reports an error, or no callback comes for several of its blocks while its
// thread waits in its driver or has ended: the card went away) is closed, told of once, and opened
// again with the same setup (device, rate, block, input) as soon as it opens again, tried at each
// look (a card's own device answers its open at once). A device the listener opens meanwhile ends
// the watch's wait. A thread that was only kept from its core (others' work at a higher priority)
// has not stopped working.
//
// Only the devices of ALSA's types are so watched; JACK's and every other driver's are left as
// their driver runs them. The sound server's own devices tell what becomes of them (their stream
// gone with its device or its server, a server that takes nothing): such a device is lost while it
// plays nothing, told once, and stays open, with the listener's choices, to play again by itself
// (SoundServerDevice); it is back once the server plays it again, however often that happens.
//
// A loss is a loss of the output, not a pause of the program: a device is judged only over the
// time the program itself ran. The looks come on the resting beat; a look that comes far later
// than that counts the time since the look before only as far as the program's threads had a core
// meanwhile (its CPU time): none where it was stopped, little where it was swapped out or starved
// of cores, all of it where only its message thread was busy. A program that resumes finds its
// device playing and says nothing (a driver's thread may wait its 2 s for the device after such a
// pause); a device that still does not deliver after it is lost as any other.
//
// The device to come back to is the one lost, or the one the listener chose in the device
// settings while it was lost (its open then failed as the lost one's does): that one is kept,
// shown as chosen in the device lists, and opened as soon as it opens.
//
// Message thread, but for the callbacks the device's threads make (started, callback, error).

#include "app/standalone/CallbackThreadWatch.h"
#include "app/standalone/NamedChannelsDeviceManager.h"
#include "common/HeardDropouts.h"
#include "common/RestingBeat.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>

class SoundServerDevice;

class OutputRecovery : private juce::Timer
{
public:
    /** Milliseconds of a steady clock (the device's callbacks read the same). */
    using Clock = std::function<double()>;

    /** clock: a steady clock; cpuClock: the time the process's threads have had on a core (both
        in milliseconds; none: the system's). */
    OutputRecovery(NamedChannelsDeviceManager& manager, HeardDropouts& dropouts, Clock clock = {}, Clock cpuClock = {});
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
    /** A look this much later than the one before may find that the program did not run in
        between: that time counts only as the CPU time the program had meanwhile. */
    static constexpr double programPauseMs = 2.0 * RestingBeat::beatMs;
    /** While lost: the setup the listener last asked a device to open with, where it did not open
        and is of the lost device's type, becomes the one to come back to. The next look does it too. */
    void takeListenersChoice();
    /** The setup opened again once the output comes back (while lost). */
    const juce::AudioDeviceManager::AudioDeviceSetup& awaitedSetup() const noexcept { return awaited; }
    /** Whether a device was lost and is not back yet (none was opened since). */
    bool isLost() const noexcept { return lost; }
    /** Whether the device meant to run no longer delivers: its thread has ended (at once), or
        waits without a callback far past its blocks (before the next look closes it). */
    bool isStalled() const;
    /** The device's callbacks so far, counted on from one device to the next. Any thread. */
    std::uint64_t callbacksSoFar() const noexcept { return watch.callbacks(); }

    /** Told once at each loss, after the device closed (its name), and at each return. */
    std::function<void(const juce::String& deviceName)> onLost;
    std::function<void()> onBack;
    /** Told while lost, each time the listener's choice becomes the device to come back to (its
        name). */
    std::function<void(const juce::String& deviceName)> onChosen;

private:
    void timerCallback() override;
    /** A sound card's device: closed, and from now on lost with its setup to come back to. */
    void lose();
    /** The sound server's device: lost while it plays nothing (its stream is not on the server,
        or the server takes nothing from it), never closed; back once it plays again. */
    void lookAtServer(SoundServerDevice& server, double now, double programNow);
    /** Tells the loss of lostName. */
    void tellLost();
    void comeBack();
    /** How long the device has been silent now, counted over the time the program itself ran. */
    double silentMs(double now, double programNow) const noexcept;
    /** How long since lastMs, counted over the time the program itself ran since the last look. */
    double quietMs(double now, double programNow, double lastMs, bool changedSinceLook,
                   double quietAtLook) const noexcept;
    /** How long the sound server has answered nothing, so counted. */
    double serverQuietMs(const SoundServerDevice& server, double now, double programNow) const noexcept;

    NamedChannelsDeviceManager& manager;
    HeardDropouts& heardDropouts;
    Clock clock, programClock;
    CallbackThreadWatch watch;
    double lastLookMs = 0.0, programAtLook = 0.0, silentAtLook = 0.0;
    uint64_t callbacksAtLook = 0, answersAtLook = 0;
    double serverQuietAtLook = 0.0;
    juce::AudioDeviceManager::AudioDeviceSetup awaited;
    juce::String awaitedType;
    bool awaitedChosen = false;
    int seenRequest = 0;
    std::atomic<bool> running{false};
    std::atomic<bool> errorReported{false};
    double stallMs = 250.0;
    bool lost = false;
    juce::String lostName;
};
