// The current preset's record: each mark writes its properties in its own order (a property's
// first write fixes its place in the stored state) and leaves the others as they are.

#include "processor/CurrentPreset.h"

#include <gtest/gtest.h>

namespace
{
juce::String propertiesOf(const juce::ValueTree& state)
{
    juce::StringArray entries;
    for (int i = 0; i < state.getNumProperties(); ++i)
    {
        const auto name = state.getPropertyName(i);
        entries.add(name.toString() + "=" + state[name].toString());
    }
    return entries.joinIntoString(" ");
}
} // namespace

TEST(CurrentPreset, EachMarkWritesItsPropertiesInItsOrder)
{
    juce::ValueTree state("Parameters");
    CurrentPreset::markChosen(state, "MOOD", "Calm");
    EXPECT_EQ(propertiesOf(state), "currentPresetCategory=MOOD currentPresetName=Calm currentPresetDirty=0");

    state.setProperty("currentPresetDirty", true, nullptr);
    CurrentPreset::markLoadedKeepingChangeMark(state, "Warm", "FULL_STATE", "/presets/warm.xml");
    EXPECT_EQ(propertiesOf(state), "currentPresetCategory=FULL_STATE currentPresetName=Warm currentPresetDirty=1 "
                                   "currentPresetFilePath=/presets/warm.xml");

    CurrentPreset::clear(state);
    EXPECT_EQ(propertiesOf(state), "currentPresetCategory= currentPresetName= currentPresetDirty=0");

    juce::ValueTree fresh("Parameters");
    CurrentPreset::markLoaded(fresh, "Night", "MOOD_PRESET", "/presets/night.xml");
    EXPECT_EQ(propertiesOf(fresh), "currentPresetName=Night currentPresetCategory=MOOD_PRESET "
                                   "currentPresetFilePath=/presets/night.xml currentPresetDirty=0");
}
