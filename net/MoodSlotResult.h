#pragma once
// The outcome of saveMoodSlotPreset and cloneMoodPresetToDevice.

#include "net/DeviceInfo.h"

#include <juce_core/juce_core.h>

struct MoodSlotResult
{
    bool success = false;
    /** A slot link of saveMoodSlotPreset was refused with status 409. */
    bool conflict = false;
    /** The failure or partial-success text; empty on full success. */
    juce::String message;
    /** The slot written (the target slot of a clone). */
    int slot = 0;
    juce::String presetUuid;
    juce::String presetName;
    /** The service's slot assignments reported with a conflict; empty otherwise. */
    juce::Array<MoodSlotInfo> deviceSlots;
};
