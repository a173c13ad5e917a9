#pragma once
// The standalone's device manager. The system's device types are taken as JUCE makes them, each
// behind a wrapper whose devices give their channels in the listener's language where the driver
// only numbers them ("channel 1" from ALSA reads "Kanal 1" in German); a channel the driver names
// itself ("system:playback_1", "Front Left") keeps its name. The wrapped device runs its driver's
// device unchanged: every call goes through, and the callbacks reach the manager as the wrapper's.

#include <juce_audio_devices/juce_audio_devices.h>

class SplitDuplexDevice;

class NamedChannelsDeviceManager : public juce::AudioDeviceManager
{
public:
    /** The names, with each one a driver gives as a bare number ("channel 7") in the current
        language; every other name as it is. */
    static juce::StringArray inListenersLanguage(const juce::StringArray& driverNames);

    /** A device type whose devices name their channels as above, over the given one. */
    static std::unique_ptr<juce::AudioIODeviceType> wrap(std::unique_ptr<juce::AudioIODeviceType> type);

    /** The device's input and output run apart (SplitDuplexDevice) where its driver would read the
        input before each block: that device, or null for any other. */
    static SplitDuplexDevice* splitDeviceOf(juce::AudioIODevice* device);

protected:
    void createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& types) override;
};
