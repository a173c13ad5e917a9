#include "processor/CurrentPreset.h"

namespace CurrentPreset
{
namespace
{
const juce::Identifier nameKey{"currentPresetName"};
const juce::Identifier categoryKey{"currentPresetCategory"};
const juce::Identifier filePathKey{"currentPresetFilePath"};
const juce::Identifier dirtyKey{"currentPresetDirty"};
} // namespace

void markLoaded(juce::ValueTree state, const juce::String& name, const juce::String& category,
                const juce::String& filePath)
{
    markLoadedKeepingChangeMark(state, name, category, filePath);
    state.setProperty(dirtyKey, false, nullptr);
}

void markLoaded(const StateModel& state, const juce::String& name, const juce::String& category,
                const juce::String& filePath)
{
    state.set(StateKeys::currentPresetName, name);
    state.set(StateKeys::currentPresetCategory, category);
    state.set(StateKeys::currentPresetFilePath, filePath);
    state.set(StateKeys::currentPresetDirty, false);
}

void markLoadedKeepingChangeMark(juce::ValueTree state, const juce::String& name, const juce::String& category,
                                 const juce::String& filePath)
{
    state.setProperty(nameKey, name, nullptr);
    state.setProperty(categoryKey, category, nullptr);
    state.setProperty(filePathKey, filePath, nullptr);
}

void markChosen(juce::ValueTree state, const juce::String& category, const juce::String& name)
{
    state.setProperty(categoryKey, category, nullptr);
    state.setProperty(nameKey, name, nullptr);
    state.setProperty(dirtyKey, false, nullptr);
}

void clear(juce::ValueTree state)
{
    state.setProperty(nameKey, juce::String(), nullptr);
    state.setProperty(categoryKey, juce::String(), nullptr);
    state.removeProperty(filePathKey, nullptr);
    state.setProperty(dirtyKey, false, nullptr);
}
} // namespace CurrentPreset
