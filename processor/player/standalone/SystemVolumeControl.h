#pragma once
// The volume and mute state of the system's output device itself (not a gain inside the
// application), for the output-volume sliders of the standalone application. The target is the
// device the application plays through: the views store its name on each refresh; an empty name,
// or one that names no device, means the system's default output device.
//
// A device matches when its name equals the target name, or when the target name is the device's
// name followed by ", " and more (JUCE names an ALSA output "<card>, <output>").
//
// The volume control of the target is its main element when that is settable, else its first
// channel (written together with the second); one that exists but cannot be set counts as absent.
// Nothing is reported: what cannot be read gives volume 0, not muted, not settable, and what
// cannot be written is left as it is.
//
// Static functions only; called from the message thread.

#include "processor/player/standalone/SystemVolumePlatform.h"

#include <memory>

class SystemVolumeControl
{
public:
    struct State
    {
        bool volumeSettable = false;
        float volume = 0.0f; // 0 to 1
        bool muted = false;
    };

    /** The target's volume; 0 when it cannot be read. */
    static float getVolume();
    /** Sets the target's volume, clamped to 0 to 1; nothing when it cannot be set. */
    static void setVolume(float volume);
    /** The target's mute state; false when it cannot be read. */
    static bool isMuted();
    /** Mutes or unmutes the target: its main mute control when that is settable, else its first
        two channels' when the first is; nothing otherwise. */
    static void setMuted(bool muted);
    /** Volume, whether it can be set, and mute, in one call. */
    static State queryState();
    /** The output device name of the application's current audio setup. */
    static void setTargetDeviceName(const juce::String& name);

    /** Replaces the system's mixer (tests); null restores it. */
    static void setPlatform(std::shared_ptr<SystemVolumePlatform> platform);

    SystemVolumeControl() = delete;
};
