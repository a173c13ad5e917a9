#pragma once

#include <juce_core/juce_core.h>

#include <utility>

// The mood-slot cache: which mood preset sits in which of the three mood slots, per device.
//
// The file "mood_slot_cache.json" in the product folder's "state" folder holds one JSON object
// with a member per device uuid; each is {"device_name", "updated_at", "slots"}, and "slots" holds
// the members "1", "2" and "3", each {"preset_uuid", "preset_name"}. Members this class does not
// know are kept. The file is written as multi-line JSON with CR LF line ends, replaced whole
// through a temporary file beside it.
//
// Every read-modify-write of the file holds getCacheLock(), so the cache may be used from any
// thread; the cloud services write other devices' entries under the same lock.
class MoodSlotCache
{
public:
    /** product folder / "state" / "mood_slot_cache.json"; creates nothing. */
    static juce::File getCacheFile();

    /** The one process-wide lock guarding every read and write of the cache file (recursive). */
    static juce::CriticalSection& getCacheLock();

    /** This installation's device uuid, the key of its own entry (ClientDeviceId::getOrCreate). */
    static juce::String getDeviceUuid();

    /** This installation's (preset uuid, preset name) of slot 1 to 3; two empty texts otherwise. */
    static std::pair<juce::String, juce::String> getSlot(int slot);

    /** Records a slot (1 to 3) of this installation: sets "device_name" to the computer's name,
        "updated_at" to now, and the slot to {preset_uuid, preset_name}. Other slots are ignored.
        Reports nothing. */
    static void setSlot(int slot, const juce::String& presetUuid, const juce::String& presetName);

    /** Records a slot (1 to 3) of any device as the service reported it: sets "updated_at" and the
        slot, never "device_name". Does nothing for another slot or an empty device uuid. Returns
        whether the file was written. */
    static bool setDeviceSlot(const juce::String& deviceUuid, int slot, const juce::String& presetUuid,
                              const juce::String& presetName);

private:
    static bool writeSlot(const juce::String& deviceUuid, int slot, const juce::String& presetUuid,
                          const juce::String& presetName, bool withDeviceName);
};
