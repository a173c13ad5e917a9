#pragma once

#include <juce_core/juce_core.h>

// Preset file names: "<name> [id=<identifier>].xml". The display name is made safe for a file
// name (no folder separators or reserved characters) and the identifier token keeps names of
// different presets apart. All functions are pure.
namespace PresetFilenameUtils
{
// Trimmed; tabs and line breaks become blanks; other control characters, \ / : * ? " < > |
// and a leading '~' become "_"; runs of blanks collapse to one; "Preset" when nothing is left
// (or only "." or ".."). The result always passes PathConstants::isSafeChildName.
juce::String sanitizePresetFilenameKeepSpaces(const juce::String& name);

// A file name suggested from outside (the web service) made safe as a leaf name in a preset
// folder: only its last path component, cleaned as above, ".xml" appended when missing.
// The empty text means the suggestion is unusable ("", ".", "..", ".xml").
juce::String sanitizeSuggestedLeafFilenameXml(const juce::String& suggested);

// "<safe name> [id=<identifier>].xml"; the reserved characters of the identifier become "_".
juce::String buildPresetXmlFilenameWithIdToken(const juce::String& name, const juce::String& identifier);

// Removes a trailing " [id=...]" token (the last one, when the text ends with "]" apart from
// trailing white space); any other text comes back unchanged.
juce::String stripIdToken(const juce::String& text);
}
