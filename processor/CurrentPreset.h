#pragma once
// The current preset as the main tree's state records it: its name, its category, its file and
// whether it has been changed since it was loaded. Views and the preset services mark it through
// these calls instead of writing the properties by name. Each call writes its properties in the
// order it names: a property's first write fixes its place in the stored state. Message thread.

#include "common/StateModel.h"

#include <juce_data_structures/juce_data_structures.h>

namespace CurrentPreset
{
/** A preset loaded from a file: its name, category and file, unchanged since. */
void markLoaded(juce::ValueTree state, const juce::String& name, const juce::String& category,
                const juce::String& filePath);

/** The same through the state model's keys of the main tree (what a view holds). */
void markLoaded(const StateModel& state, const juce::String& name, const juce::String& category,
                const juce::String& filePath);

/** A preset loaded from a file, its name, category and file, leaving the changed mark as it is. */
void markLoadedKeepingChangeMark(juce::ValueTree state, const juce::String& name, const juce::String& category,
                                 const juce::String& filePath);

/** A preset chosen in its group: its category, then its name, unchanged since; its file left as
 *  it is. */
void markChosen(juce::ValueTree state, const juce::String& category, const juce::String& name);

/** No current preset: an empty name and category, no file, nothing changed. */
void clear(juce::ValueTree state);
} // namespace CurrentPreset
