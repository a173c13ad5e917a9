// The current preset's record as the processor keeps it while a listener works: a preset loaded or
// chosen counts as unchanged until the listener moves a parameter, a load that keeps the change
// mark keeps it, a choice keeps the file of the last load and names its category in the receipt,
// and clearing forgets name, category and file.

#include "processor/CurrentPreset.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
class CurrentPresetRecord : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ONYRLimiterAudioProcessor processor;
    juce::ValueTree state = processor.getMainTree().state;

    /** The listener turns the input knob, as a host or a view does. */
    void moveAParameter(float value)
    {
        auto* input = processor.getMainTree().getParameter("input");
        input->beginChangeGesture();
        input->setValueNotifyingHost(value);
        input->endChangeGesture();
        tessaly::test::pumpFor(20);
    }

    bool changed() const { return static_cast<bool>(state.getProperty("currentPresetDirty")); }
    juce::String text(const char* property) const { return state.getProperty(property).toString(); }
};
} // namespace

TEST_F(CurrentPresetRecord, APresetIsUnchangedUntilTheListenerMovesAParameter)
{
    CurrentPreset::markLoaded(state, "Night", "MOOD_PRESET", "/presets/night.xml");
    tessaly::test::pumpFor(20);
    EXPECT_FALSE(changed()) << "marking the preset is no change of it";
    EXPECT_EQ(text("currentPresetName"), "Night");
    EXPECT_EQ(text("currentPresetCategory"), "MOOD_PRESET");
    EXPECT_EQ(text("currentPresetFilePath"), "/presets/night.xml");

    moveAParameter(0.3f);
    EXPECT_TRUE(changed());
    CurrentPreset::markLoadedKeepingChangeMark(state, "Warm", "FULL_STATE", "/presets/warm.xml");
    tessaly::test::pumpFor(20);
    EXPECT_TRUE(changed()) << "this load keeps the change mark";
    EXPECT_EQ(text("currentPresetName"), "Warm");

    CurrentPreset::markChosen(state, "MOOD", "Calm");
    tessaly::test::pumpFor(20);
    EXPECT_FALSE(changed());
    EXPECT_EQ(text("currentPresetName"), "Calm");
    EXPECT_EQ(text("currentPresetFilePath"), "/presets/warm.xml") << "a choice keeps the file of the last load";
    EXPECT_EQ(processor.getEssentialsReceipt(), "Loaded MOOD - Calm") << "the receipt names the new category";

    moveAParameter(0.7f);
    EXPECT_TRUE(changed());
    CurrentPreset::clear(state);
    tessaly::test::pumpFor(20);
    EXPECT_FALSE(changed());
    EXPECT_EQ(text("currentPresetName"), "");
    EXPECT_EQ(text("currentPresetCategory"), "");
    EXPECT_FALSE(state.hasProperty("currentPresetFilePath"));
}
