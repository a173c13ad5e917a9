#pragma once

#include <juce_core/juce_core.h>

#include <set>

// The record of user presets deleted on this computer: "preset_deletions.json" directly in the
// shared folder, one JSON object
//   { "deleted_uuids": [ "<uuid>", ... ], "deleted_at": { "<uuid>": "<ISO 8601 time>", ... } }
// Entries are added when a preset file is deleted here and removed by the preset sync once the
// web service has accepted them, so a deleted preset does not come back with the next sync.
// Other members of the object are kept as they are. The file is always replaced whole through a
// temporary file next to it (multi-line JSON, CR LF line ends), and every read-modify-write of
// it in this process holds getLock(). uuids compare exactly (case-sensitive); no format check.
class PresetDeletionManifest
{
public:
    // The shared folder + "preset_deletions.json"; creates nothing.
    static juce::File getFile();

    // The process-wide lock held by every read-modify-write of the file.
    static juce::CriticalSection& getLock();

    // The root element's own "preset_uuid" attribute of a preset XML file; empty when the file is
    // missing, a folder, not XML or has no such attribute.
    static juce::String extractUuidFromPreset(const juce::File& presetFile);

    // Adds the uuid (with the current local time) unless it is empty or already listed, in which
    // case the file is not touched. A file that is not a JSON object is kept beside the new one as
    // "preset_deletions.json.unreadable" before it is replaced by an object with the new entry.
    // Returns false when the uuid was to be added but the file could not be written.
    static bool logDeletion(const juce::String& uuid);

    // Every listed uuid, as text, in ascending order (empty elements left out). Empty when the
    // file is missing, a folder, or not an object with a "deleted_uuids" array.
    static std::set<juce::String> readDeletedUuids();

    // Removes each uuid from the file: the last element of "deleted_uuids" equal to it (one at
    // most) and the member of "deleted_at" named by it; other members stay. The file is read and
    // replaced once. Returns false, leaving the file alone, when it is missing, a folder or not a
    // JSON object, or when the write failed.
    static bool removeUuids(const juce::StringArray& uuids);

private:
    PresetDeletionManifest() = delete;
};
