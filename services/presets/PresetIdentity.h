#pragma once

#include <juce_core/juce_core.h>

// Identity of a preset file being written or looked up: its display name inside the file, its
// UUID ("preset_uuid") and its version number ("version"). These only read the file system.

// The first "*.xml" file directly in the folder whose root "name" equals the name exactly (an
// absent "name" counts as the empty text); files that do not parse are skipped. The empty File
// when the folder is missing or nothing matches.
juce::File findPresetFileByXmlNameInDirectory(const juce::File& folder, const juce::String& name);

// The first "*.xml" file directly in the folder whose root has a "preset_uuid" equal to the uuid
// exactly; files that do not parse are skipped. The empty File for an empty uuid, a missing
// folder or no match.
juce::File findPresetFileByUuidInDirectory(const juce::File& folder, const juce::String& uuid);

// The candidate when it is a valid UUID (case kept); else the file's own valid "preset_uuid";
// else a new lower-case version-4 UUID. Overwriting a file thus keeps its identity.
juce::String getPresetUuidForWrite(const juce::File& file, const juce::String& candidate);

// The file's root "version" plus 1; 1 when the file is missing, a folder, not XML or has no
// "version".
int getNextPresetVersion(const juce::File& file);

// The value for "client_updated_at": the local time now in JUCE's ISO 8601 form with dividers and
// milliseconds ("2026-12-28T17:20:03.125+01:00", "Z" for a zero offset).
juce::String getCurrentTimestampISO();

// The file's root "preset_uuid" when it is a valid UUID; the empty text for a missing file, a
// folder, a file that does not parse or a missing or malformed uuid.
juce::String getPresetUuidFromXmlIfValid(const juce::File& file);

// After the web service accepted a preset, gives its file the leaf name the service suggested
// (cleaned by PresetFilenameUtils::sanitizeSuggestedLeafFilenameXml) in the same folder. Nothing
// happens for an unusable suggestion, a file that is missing or a folder, or a target that is the
// file itself (also when the names differ only in letter case on a file system that ignores it).
// A free target is taken by a move. A target holding an older copy of the same preset (its
// "preset_uuid" equals the uuid) is replaced by the file in one step, so the preset just written
// survives; a target holding another preset, or none, stays as it is and the file keeps its name.
void renamePresetFileToSuggestedFilenameIfSafe(const juce::File& file, const juce::String& suggestedName,
                                               const juce::String& uuid);
