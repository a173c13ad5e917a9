#pragma once

#include <juce_core/juce_core.h>

// The rules every save of a user preset shares, apart from the dialogs around it: the checks of
// the name, the group id a chosen preset type saves into, and which file a save writes with
// which identity. Pure apart from reading the folder; message thread.
namespace PresetSavePlan
{
enum class NameProblem
{
    none,
    empty,
    invalidCharacters, // one of / < > : " | ? * and backslash
};

// The name is checked as given: spaces are allowed anywhere and nothing is trimmed.
NameProblem checkName(const juce::String& name);

// The group id a preset type saves into: the limiter types ONYR_PASS1, SIMPLE, STANDARD and
// ENHANCED get the stage suffix ("_L1" or "_L2"), DRIVE_REDUCTION_EDITOR saves as
// DRIVE_REDUCTION, post-DSP EQ categories as POSTDSPEQ, and any other type is its upper-cased self.
juce::String groupIdForType(const juce::String& presetType, bool limiterStage1);

// For a stage-suffixed limiter group ("SIMPLE_L2") the same group of the other stage
// ("SIMPLE_L1"); the empty text for any other group.
juce::String syncedCounterpartGroup(const juce::String& groupId);

// What a save of one preset name into one folder writes.
struct Target
{
    juce::File existing;         // the file already holding the name, or the empty File
    juce::File file;             // the file to write
    juce::File removeAfterWrite; // the old copy that goes once file holds the new preset, or empty
    juce::String uuid;           // the preset's identity: existing's, or a new one
    int version = 1;             // the version the write carries
};

// Finds the file holding the name in the folder and settles the target: the file named
// "<name> [id=<uuid>].xml" (existing's uuid kept, so an overwrite keeps the identity), unless
// that name is taken by another preset, in which case existing is written in place. An existing
// file under another name moves to the target name: the new text goes to the target first and
// the old file is removed only afterwards, so a failed write loses nothing. With
// duplicateRule, a target that already holds the same uuid (an older copy) is overwritten and
// existing removed; without it (full-state presets) existing is written in place.
Target plan(const juce::File& folder, const juce::String& name, bool duplicateRule);

// Writes the document to the target (PresetService::writePresetFile), then removes the old copy.
// False, with every file left as it was, when the write fails.
bool write(const Target& target, const juce::XmlElement& root);

// Sets the header every preset file begins with, in order: name, description (the default text
// when empty), category and parameterGroupId (the group id), isFactory 0, version,
// client_updated_at and preset_uuid.
void setHeader(juce::XmlElement& root, const Target& target, const juce::String& name, const juce::String& description,
               const juce::String& defaultDescription, const juce::String& groupId);
} // namespace PresetSavePlan
