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
