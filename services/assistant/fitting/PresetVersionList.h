#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <deque>
#include <vector>

namespace OnyrChat
{
// One preset produced for the listener during a conversation, pointing to a full-preset file.
struct PresetVersion
{
    juce::String id;           // "v" and the list's running number, given by PresetVersionList::add
    juce::String name;         // display name
    std::int32_t presetId = 0; // the service's preset id, 0 when none
    juce::String presetUuid;
    juce::String presetXmlHash;
    juce::String filePath; // absolute path of the full-preset file that loading applies
    juce::String source;   // "ai" for everything the AI service produced, ...
    juce::String parentId; // the version this one was derived from
    juce::String request;  // the listener's words that led to it
    bool hasCurve = false; // the correction curve returned with the version, when present
    std::vector<double> curveFrequencies;
    std::vector<double> curveLeftDb;
    std::vector<double> curveRightDb;
};

// Every version of a conversation, in the order added; it only grows. References returned by add
// and find stay valid while the list lives.
struct PresetVersionList
{
    std::deque<PresetVersion> versions;
    juce::String currentId; // the version loaded last
    std::int32_t nextNumber = 1;

    // Stores the version under the next id ("v1" first), replacing any id it had.
    PresetVersion& add(PresetVersion version);

    // The first version with that id, or null.
    const PresetVersion* find(const juce::String& id) const;
};
} // namespace OnyrChat
