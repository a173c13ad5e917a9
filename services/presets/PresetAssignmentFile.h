#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// "preset_assignment.json" in the product's data folder: the twelve numbered limiter preset slots
// of the phone-style Sound page, each naming a factory full-state preset, and the three labelled
// simple choices that point at three of them. Message thread only.
namespace PresetAssignmentFile
{
// The current format version; a file of a higher or equal version is used as it is.
inline constexpr int currentConfigVersion = 3;

// The factory full-state preset of slot index + 1 in the folder: the slot's expected file, else
// the first listed "*.xml" file whose name starts with "<base name> [id=" (so a preset saved again
// under a new uuid keeps its slot); the empty File when there is none or the index is out of range.
juce::File findFactorySlotPreset(const juce::File& folder, std::size_t index);

// The file's location. Creates the data folder first, so it exists after the call.
juce::File getFile();

// Makes sure the file exists in the current format: writes the factory defaults when it is
// missing, not a JSON object, or of an older version the user never edited; raises only the
// version of an older file the user edited ("user_modified" true), keeping its slots. A file
// that cannot be read as a JSON object is kept beside it as "preset_assignment.json.unreadable"
// before the defaults replace it. Failures are silent: the next call tries again.
void ensureExistsWithDefaults();
// The same for a given file and factory full-state folder.
void ensureExistsWithDefaults(const juce::File& file, const juce::File& factoryFullStateFolder);

// The factory-default content: each slot names its factory file (the exact expected name, else
// the first listed file starting with "<base name> [id="), or null when there is none.
juce::var buildFactoryDefaults(const juce::File& factoryFullStateFolder);

// Replaces the file with the factory defaults (of the limiter tree's factory full-state folder,
// or the given one) in one step. False when the write failed.
bool writeFactoryDefaults(const juce::File& file);
bool writeFactoryDefaults(const juce::File& file, const juce::File& factoryFullStateFolder);
} // namespace PresetAssignmentFile
