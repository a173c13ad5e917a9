#pragma once
// What of the hearing-test state may leave the running test. Test results, calibration data,
// device identities and parameter values never travel in the processor's state blob; a purge
// leaves only the approved settings, the parameter entries and the run-time child "Transient".

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace StatePersistence
{
/** The harmless root properties, in order; built once, on first use. Compared exactly. */
const std::vector<juce::Identifier>& getApprovedStateProperties();
bool isApprovedStateProperty(const juce::Identifier& name);

/** The tree written into the state blob: an empty tree of the state's type with the approved
    properties present in the state (in the state's order), then "selected_device_uuid" and
    "selected_device_name" when "persist_device_selection" is true and they are present. */
juce::ValueTree makeBlobTree(const juce::ValueTree& state);

/** Reads a state blob: the binary XML form, else a binary value tree. Invalid when neither
    yields a valid tree of the given type (any bytes pass for the start of a binary value tree, so
    one is only read when it begins with that type). */
juce::ValueTree readBlob(const void* data, int size, const juce::Identifier& type);

/** The state a blob restores: an empty tree of the loaded tree's type with its approved
    properties, then the device pair when present, whatever "persist_device_selection" says. */
juce::ValueTree makeRestoredTree(const juce::ValueTree& loaded);

/** A deep copy of the state without the calibration arrays, without every root property that is
    neither a parameter id nor approved, and without every child but "Transient". An invalid state
    gives an invalid copy. */
juce::ValueTree makePurgedCopy(const juce::ValueTree& state, const juce::StringArray& parameterIds);
} // namespace StatePersistence
