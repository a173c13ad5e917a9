#pragma once
// Where the mobile preset stepper stands, as the main tree's state keeps it for the two DSP pages
// that show the stepper: the chosen entry and the number of entries (StateKeys::presetStepperIndex
// and presetStepperCount). Message thread.

#include "common/StateModel.h"

namespace PresetStepperPosition
{
/** Writes the entry and the count, each only when it differs from what the state holds, so that
 *  an unchanged position tells no listener. */
void store(const StateModel& state, int index, int count);

int storedIndex(const StateModel& state, int fallback);
int storedCount(const StateModel& state, int fallback);
} // namespace PresetStepperPosition
