/*
 * Keeps the position as two separate state values. The index is set first, so between the two
 * writes the state pairs the new index with the old count.
 */
#include "mobile/pages/PresetStepperPosition.h"

namespace PresetStepperPosition
{
void store(const StateModel& state, int index, int count)
{
    // A missing value reads as -1, so storing -1 over it writes nothing.
    if ((int) state.get(StateKeys::presetStepperIndex, -1) != index)
        state.set(StateKeys::presetStepperIndex, index);
    if ((int) state.get(StateKeys::presetStepperCount, -1) != count)
        state.set(StateKeys::presetStepperCount, count);
}

int storedIndex(const StateModel& state, int fallback)
{
    return (int) state.get(StateKeys::presetStepperIndex, fallback);
}

int storedCount(const StateModel& state, int fallback)
{
    return (int) state.get(StateKeys::presetStepperCount, fallback);
}
} // namespace PresetStepperPosition
