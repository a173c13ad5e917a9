#pragma once
// The listener's own measured headphones ("My headphones"): the record, its JSON GET and reader,
// and the cache under the product folder that the online catalogue preload keeps and the offline
// preload and the offline calibration read:
//   cal/user_hp_index.json   the list (a JSON array of index objects, in list order)
//   cal/user_hp/<uuid>.json  one headphone's frequency response: {"frequency": ..., "raw": ...}
// Every cache file is replaced whole (AtomicTextFile) as multi-line JSON with CR LF line ends.

#include "services/hearing/setup/AutoEqService.h"

namespace UserHeadphoneService
{
/** One own headphone: the device record (source "My headphones", autoeqId 0) and the two
        time stamps exactly as the service sent them. */
struct Entry : AutoEqService::DeviceIndexEntry
{
    juce::String createdAt;
    juce::String lastUsedAt;

    /** The device record without the two time stamps. */
    AutoEqService::DeviceIndexEntry toDeviceIndexEntry() const { return *this; }
};

inline constexpr const char* sourceName = "My headphones";

namespace detail
{
/** The JSON GET of the own headphones: HearingTestRequest::get with the Authorization line
            always sent (with an empty token while signed out) and a 5000 ms time-out. */
bool performGet(const juce::URL& url, juce::String& response, int& status, juce::String& error);

/** Reads one own headphone ("id", "uuid", "manufacturer", "model", "fullName" (else the
            joined name), "formFactor", "measuredOnBk5128", "transferApplied", "transferWarning",
            "defaultOneKhzDbVolume" (0 when absent or null)); the time stamps stay empty. */
Entry entryFromJson(const juce::DynamicObject& object);

/** entryFromJson plus "createdAt" and "lastUsedAt" as texts. */
Entry entryWithTimesFromJson(const juce::DynamicObject& object);
}

/** The cache locations and files. Location functions create nothing. */
struct Cache
{
    static juce::File dir();       // <product>/cal/user_hp
    static juce::File indexFile(); // <product>/cal/user_hp_index.json
    /** dir() / (uuid + ".json"); use only for a uuid that isPlainFileName accepts. */
    static juce::File responseFile(const juce::String& uuid);

    /** False for a uuid that must not name a file: empty, holding "/" or "\", or made of
            dots only. */
    static bool isPlainFileName(const juce::String& uuid);

    /** The index object of an entry: "id", "uuid", "manufacturer", "model", "fullName",
            "formFactor", "measuredOnBk5128", "transferApplied", "transferWarning",
            "defaultOneKhzDbVolume" (only when above 0), "createdAt", "lastUsedAt". */
    static juce::var toIndexObject(const Entry& entry);

    /** Replaces the index with the entries; false when the file could not be written. */
    static bool writeIndex(const juce::Array<Entry>& entries);

    /** The entries of the index, in file order, without those with an empty uuid; empty
            when the file is missing or is not a JSON array. */
    static juce::Array<Entry> readIndex();

    /** Writes the response file of a plain-named uuid; false otherwise or on a failed write. */
    static bool writeResponse(const juce::String& uuid, const juce::var& frequencies, const juce::var& raw);

    /** Deletes every "*.json" file directly in dir() whose name without extension is none of
            the uuids (exact comparison). One that cannot be read is left in place and held as a
            cache (StoredFile), so it is done without for the session. */
    static void prune(const juce::StringArray& keptUuids);

    /** Deletes what dir() holds, dir() itself once it is empty, and the index file (signed
            out); what cannot be read is left in place, as prune leaves it. */
    static void clear();
};
}
