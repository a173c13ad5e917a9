#pragma once
// A system mixer with one output device, "Speakers", the default: a main volume and mute that can
// be set (or, with settable off, nothing that can), recording what is written.

#include "processor/player/standalone/SystemVolumePlatform.h"

#include <vector>

namespace tessaly::test
{
class OneDeviceMixer : public SystemVolumePlatform
{
public:
    bool listOutputDevices(std::vector<DeviceId>& list) override
    {
        list = {1};
        return true;
    }
    std::optional<juce::String> getDeviceName(DeviceId) override { return juce::String("Speakers"); }
    DeviceId getDefaultOutputDevice() override { return 1; }
    bool isSettable(DeviceId, Control, int element) override { return settable && element == 0; }
    std::optional<float> readVolume(DeviceId, int) override { return volume; }
    bool writeVolume(DeviceId, int, float value) override
    {
        writes.push_back(value);
        volume = value;
        return true;
    }
    std::optional<bool> readMute(DeviceId, int) override { return muted; }
    bool writeMute(DeviceId, int, bool value) override
    {
        muteWrites.push_back(value);
        muted = value;
        return true;
    }

    bool settable = true;
    float volume = 0.5f;
    bool muted = false;
    std::vector<float> writes;
    std::vector<bool> muteWrites;
};
} // namespace tessaly::test
