#pragma once
// The records of the device registry: a device of the account, one of its mood slots, and the
// outcome of registering or renaming a device.

#include <juce_core/juce_core.h>

struct MoodSlotInfo
{
    int slotIndex = 0;       // 1 to 3 (the conflict list of a mood-slot save keeps what the service sends)
    juce::String presetUuid; // the linked mobile-state preset; empty when none
    juce::String presetName; // left empty by every call that fills the record
};

struct DeviceInfo
{
    juce::String uuid;
    juce::String name; // "Unknown" in the device list when the service sends none
    juce::String product = "QUOZ";
    int version = 1;
    bool active = true;           // "is_active"
    juce::String clientUpdatedAt; // the service's texts, unparsed (device list only)
    juce::String createdAt;
    juce::String updatedAt;
    juce::Array<MoodSlotInfo> moodSlots; // device list only
};

struct DeviceResult
{
    /** The service answered with a success status and a JSON object. */
    bool success = false;
    /** Empty on success; the failure text otherwise. */
    juce::String message;
    DeviceInfo device;
};
