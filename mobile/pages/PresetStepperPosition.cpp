#include "mobile/pages/PresetStepperPosition.h"

namespace PresetStepperPosition
{
namespace
{
const juce::Identifier indexKey{"mobilePresetStepperIndex"};
const juce::Identifier countKey{"mobilePresetStepperCount"};
} // namespace

void store(juce::ValueTree state, int index, int count)
{
    if ((int) state.getProperty(indexKey, -1) != index)
        state.setProperty(indexKey, index, nullptr);
    if ((int) state.getProperty(countKey, -1) != count)
        state.setProperty(countKey, count, nullptr);
}

int storedIndex(const juce::ValueTree& state, int fallback)
{
    return (int) state.getProperty(indexKey, fallback);
}

int storedCount(const juce::ValueTree& state, int fallback)
{
    return (int) state.getProperty(countKey, fallback);
}

bool isPositionProperty(const juce::Identifier& property)
{
    return property == indexKey || property == countKey;
}
} // namespace PresetStepperPosition
