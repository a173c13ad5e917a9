#pragma once
// A device type with one device, "Test Device", that opens and plays nothing: two output and two
// input channels, two sample rates and two buffer sizes. It lets JUCE's device selector show all
// its choosers where there is no audio hardware (the snapshot tool, the tests under Xvfb).

#include <juce_audio_devices/juce_audio_devices.h>

class SilentAudioDeviceType : public juce::AudioIODeviceType
{
public:
    static constexpr const char* typeName = "Test devices";
    static constexpr const char* deviceName = "Test Device";

    SilentAudioDeviceType();

    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool wantInputNames) const override;
    int getDefaultDeviceIndex(bool forInput) const override;
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& outputDeviceName,
                                      const juce::String& inputDeviceName) override;

    /** The names a test device gives its channels, "Output 1" ... "Output count" (or "Input ..."),
        in the current language, as a sound card names its channels in the system's language. */
    static juce::StringArray channelNames(bool input, int count);

    /** Adds the type to the manager and opens its device with two inputs and two outputs. */
    static void installInto(juce::AudioDeviceManager& manager);
};
