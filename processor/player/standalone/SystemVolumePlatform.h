#pragma once
// What the operating system offers the output-volume control: its output devices with their
// names, the default one, and per device a volume and a mute control, each either one main
// control (element 0) or one control per channel (elements 1, 2, ...). A control that exists
// but cannot be set does not count.
//
// On Linux the platform is the sound server's where one runs (PulseAudio or PipeWire, see
// linux/PulseVolumePlatform.h), else the ALSA mixer: the devices are the sound cards (named as
// the card names the card), and the default device is ALSA's "default" control device. Per
// device the first playback control among "Master", "PCM", "Speaker", "Headphone" and "Front",
// else the first playback control at all, is used; a mono or joined control is the main
// element, a stereo one has the front left and front right channels as elements 1 and 2.
// Volumes are the control's raw range mapped linearly onto 0 to 1; a playback switch that is
// off is muted, and muting turns it off. Without a sound card there are no devices and nothing is settable.
//
// Threads: the caller's; the ALSA implementation opens the mixer for each call and keeps no
// state.

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

class SystemVolumePlatform
{
public:
    using DeviceId = juce::uint32; // 0: no device
    enum class Control
    {
        volume,
        mute
    };

    virtual ~SystemVolumePlatform() = default;

    /** The output devices in the system's order; false when they cannot be listed. */
    virtual bool listOutputDevices(std::vector<DeviceId>& devices) = 0;
    /** The device's name; none when it cannot be read. */
    virtual std::optional<juce::String> getDeviceName(DeviceId device) = 0;
    /** The system's default output device; 0 when there is none. */
    virtual DeviceId getDefaultOutputDevice() = 0;

    /** The control's element exists and can be set. */
    virtual bool isSettable(DeviceId device, Control control, int element) = 0;
    /** 0 to 1; none when it cannot be read. */
    virtual std::optional<float> readVolume(DeviceId device, int element) = 0;
    /** Writes a value of 0 to 1; false when the write failed. */
    virtual bool writeVolume(DeviceId device, int element, float volume) = 0;
    /** Muted; none when it cannot be read. */
    virtual std::optional<bool> readMute(DeviceId device, int element) = 0;
    /** Mutes or unmutes; false when the write failed. */
    virtual bool writeMute(DeviceId device, int element, bool muted) = 0;

    /** The sound server's sinks when a server answers, else the ALSA mixer. */
    static std::shared_ptr<SystemVolumePlatform> createDefault();
};
