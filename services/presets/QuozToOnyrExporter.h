#pragma once

#include "services/presets/OnyrPresetVocabulary.h"

#include <juce_core/juce_core.h>

// The export of a preset to the sibling product Onyr's YAML preset. Only the hearing-correction
// attributes and the limiter "drive" reach the Onyr preset; every other Onyr value comes from
// fixed defaults (OnyrPresetVocabulary.h).
namespace QuozToOnyrExporter
{
// What an export did, with the hearing profiles that went with it (for the success message).
struct ExportResult
{
    bool success = false;
    juce::File outputFile;     // the written file; empty until then
    juce::String presetName;   // the preset's display name
    juce::String profile0Name; // "htProfile0Name" of the preset's "EQ_PARAMS"
    juce::String profile0Path; // "htProfile0Path"
    juce::String profile1Name; // "htProfile1Name"
    juce::String profile1Path; // "htProfile1Path"
    int htMode = 0;            // "htMode" as a whole number, 0 when missing
};

// The Onyr YAML text of a preset document: a full preset ("QUOZ_FULL_PRESET": its "EQ_PARAMS"
// and "LIMITER_PARAMS") or a "PARAMETERS" preset (its root attributes as the hearing-correction
// side); tags compared ignoring case. Eleven header lines, one data line per key of the
// parameter order that has a value, seven author lines, each ended by a line feed. Texts that
// YAML would misread are single-quoted (OnyrYamlWriter). An empty text for a root of any other
// kind. Writes nothing.
juce::String convertQuozXmlToOnyrYaml(const juce::XmlElement* root, const juce::String& notes,
                                      const juce::String& tags);

// <shared folder>/preset/Onyr/full/User/AUTO, created (with its parents) when missing; a failed
// creation is not reported.
juce::File getOnyrPresetDirectory();

// The preset browser's export action, once the listener has confirmed: converts the document
// (notes "Exported from QUOZ", tags "quoz,exported") and writes it into folder, or into a
// freshly made getOnyrPresetDirectory() when folder no longer exists, as
// "<name> [id=<32 hex digits>].yaml" (blank / \ : * ? " < > | in the name become "_"; a new
// random id every time) with CR LF line ends, through a temporary file. Fails, writing nothing,
// for a null root, an empty name or a document the conversion refuses.
ExportResult exportPreset(const juce::XmlElement* root, const juce::String& presetName, const juce::File& folder);
}
