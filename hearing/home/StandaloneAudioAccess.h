#pragma once
// What the audio-settings dialog needs of the standalone application's main window: its audio
// device manager and its mute-input switch. The window registers itself while it exists; the
// plug-in has none, so the openers of the dialog find nothing and open nothing.

#include <juce_audio_devices/juce_audio_devices.h>

#include <cstdint>
#include <functional>

class StandaloneAudioAccess
{
public:
    virtual ~StandaloneAudioAccess() = default;

    virtual juce::AudioDeviceManager& getAudioDeviceManager() = 0;
    /** The current mute-input setting. */
    virtual bool isInputMuted() const = 0;
    /** Mutes or unmutes the device input (listeners are told of real changes). */
    virtual void setMuteInput(bool muted) = 0;
    /** Whether the open output has stopped delivering (no callback for several of its blocks
        while its thread waits or has ended) and is about to be closed as lost. */
    virtual bool isOutputStalled() { return false; }
    /** Whether the output was lost (it stopped delivering, or was closed as lost) and is opened
        again by itself once its driver offers it: no device need be chosen meanwhile. */
    virtual bool isOutputReturning() { return false; }
    /** The blocks the output's device has delivered so far (its callbacks), counted on from one
        device to the next. */
    virtual std::int64_t blocksDelivered() { return -1; }

    /** The registered window, or null (always null in the plug-in). Message thread. */
    static StandaloneAudioAccess*& current()
    {
        static StandaloneAudioAccess* instance = nullptr;
        return instance;
    }

    /** Whether sound can reach the listener: false while the registered window's device manager
        has no device open with an active output channel, or its output has stopped delivering.
        Without a registered window (the plug-in, whose host owns the output) it is true. Message
        thread. */
    static bool isOutputOpen();
    /** Whether no sound reaches the listener only for now: the registered window's output was
        lost and comes back by itself (isOutputReturning). False without a window. Message
        thread. */
    static bool isOutputComingBack();
    /** The registered window's blocksDelivered; -1 without a window (a plug-in's host owns the
        output, and nothing is known of its blocks). Message thread. */
    static std::int64_t outputBlocksDelivered();
    /** The registered window's device manager, which tells its listeners of every device
        change; null without a window. Message thread. */
    static juce::ChangeBroadcaster* deviceChanges();

    /** Set by the standalone's device manager: lists `name` among the outputs (or inputs) of
        `manager`'s type as one it waits for, where that type waits for devices that are away (the
        sound server's), and returns true; a device then named with it plays (or records) once it
        is back. */
    static std::function<bool(juce::AudioDeviceManager& manager, const juce::String& name, bool input)>& awaitDevice()
    {
        static std::function<bool(juce::AudioDeviceManager&, const juce::String&, bool)> awaiting;
        return awaiting;
    }

    /** True while this build runs inside a plug-in host (the wrapper type JUCE reports). */
    static bool isPluginForm();
    /** True for the wrapper type of a plug-in (neither the standalone application nor undefined). */
    static bool isPluginWrapper(int wrapperType);
};
