/*
 * Filters the hearing-test state by an allow list of root properties whenever it is saved,
 * restored or purged. makeBlobTree and makeRestoredTree copy permitted properties into a new tree,
 * so children and unlisted properties are left behind without being named. makePurgedCopy works
 * the other way, deleting from a deep copy. readBlob turns stored bytes back into a tree for
 * makeRestoredTree and rejects a wrong type.
 */
#include "processor/hearingtest/StatePersistence.h"

#include "common/BoundedParse.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstring>

namespace StatePersistence
{
namespace
{
const juce::Identifier persistDeviceSelection{"persist_device_selection"};
const juce::Identifier selectedDeviceUuid{"selected_device_uuid"};
const juce::Identifier selectedDeviceName{"selected_device_name"};
const juce::Identifier transientChild{"Transient"};

void copyApprovedProperties(const juce::ValueTree& from, juce::ValueTree& to)
{
    for (int i = 0; i < from.getNumProperties(); ++i)
    {
        const auto name = from.getPropertyName(i);
        if (isApprovedStateProperty(name))
            to.setProperty(name, from.getProperty(name), nullptr);
    }
}

void copyDevicePair(const juce::ValueTree& from, juce::ValueTree& to)
{
    for (const auto& name : {selectedDeviceUuid, selectedDeviceName})
        if (from.hasProperty(name))
            to.setProperty(name, from.getProperty(name), nullptr);
}

} // namespace

const std::vector<juce::Identifier>& getApprovedStateProperties()
{
    // A name added here passes through the blob, the restore and the purge alike. The device uuid
    // and name are absent on purpose of the separate copyDevicePair rule, so a purge drops them
    // unless they are parameter ids.
    static const std::vector<juce::Identifier> approved{
        "current_language",
        "profile_sync_last_attempt_ms",
        "profile_sync_last_success_ms",
        "profile_sync_last_error",
        "cloud_sync_mode",
        "persist_device_selection",
        "force_volume_slider",
        "aiAgentMode",
        "player_playlist_index",
        "player_position_seconds",
        "player_selected_index",
        "player_panel_collapsed",
    };
    return approved;
}

bool isApprovedStateProperty(const juce::Identifier& name)
{
    const auto& approved = getApprovedStateProperties();
    return std::find(approved.begin(), approved.end(), name) != approved.end();
}

juce::ValueTree makeBlobTree(const juce::ValueTree& state)
{
    juce::ValueTree blob(state.getType());
    copyApprovedProperties(state, blob);
    // A missing flag counts as false, so the device pair is left out by default.
    if (static_cast<bool>(state.getProperty(persistDeviceSelection, false)))
        copyDevicePair(state, blob);
    return blob;
}

juce::ValueTree readBlob(const void* data, int size, const juce::Identifier& type)
{
    if (data == nullptr || size <= 0)
        return {};
    juce::ValueTree tree;
    // Once the bytes parse as XML the binary form is not tried, even if the type then turns out
    // wrong.
    if (auto xml = BoundedParse::parseBinaryXml(data, size))
    {
        tree = juce::ValueTree::fromXml(*xml);
    }
    else
    {
        // A binary value tree starts with its type, NUL-terminated.
        const auto name = type.toString();
        // The extra byte is the NUL, so a longer type name that merely begins with this one does
        // not match. The size test must come before memcmp, which would otherwise read past a
        // short blob.
        const auto prefixLength = static_cast<size_t>(name.getNumBytesAsUTF8()) + 1;
        if (static_cast<size_t>(size) < prefixLength || std::memcmp(data, name.toRawUTF8(), prefixLength) != 0)
            return {};
        tree = BoundedParse::readBinaryValueTree(data, static_cast<size_t>(size));
    }
    return tree.isValid() && tree.getType() == type ? tree : juce::ValueTree();
}

juce::ValueTree makeRestoredTree(const juce::ValueTree& loaded)
{
    juce::ValueTree restored(loaded.getType());
    copyApprovedProperties(loaded, restored);
    copyDevicePair(loaded, restored);
    return restored;
}

juce::ValueTree makePurgedCopy(const juce::ValueTree& state, const juce::StringArray& parameterIds)
{
    auto copy = state.createCopy();
    if (!copy.isValid())
        return copy;
    // Removed by name first, so these go even if parameterIds should list one of them.
    for (const char* array :
         {"maximum_outputs", "maximum_outputs_original", "frequencies_decibels", "adjustment_factors"})
        copy.removeProperty(array, nullptr);
    // Counts down because a removal shifts the later indices; counting up would skip the property
    // after each removed one.
    for (int i = copy.getNumProperties(); --i >= 0;)
    {
        const auto name = copy.getPropertyName(i);
        if (!parameterIds.contains(name.toString()) && !isApprovedStateProperty(name))
            copy.removeProperty(name, nullptr);
    }
    for (int i = copy.getNumChildren(); --i >= 0;)
        if (copy.getChild(i).getType() != transientChild)
            copy.removeChild(i, nullptr);
    return copy;
}
} // namespace StatePersistence
