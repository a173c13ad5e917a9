#pragma once
// Where the mobile preset stepper stands, as the main tree's state keeps it for the two DSP pages
// that show the stepper: the chosen entry and the number of entries. Message thread.

#include <juce_data_structures/juce_data_structures.h>

namespace PresetStepperPosition
{
/** Writes the entry and the count, each only when it differs from what the state holds, so that
 *  an unchanged position tells no listener. */
void store(juce::ValueTree state, int index, int count);

int storedIndex(const juce::ValueTree& state, int fallback);
int storedCount(const juce::ValueTree& state, int fallback);

/** Whether a changed property is one of the two. */
bool isPositionProperty(const juce::Identifier& property);
} // namespace PresetStepperPosition
