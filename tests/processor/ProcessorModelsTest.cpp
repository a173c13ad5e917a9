// The processor's models as views reach it through them: a parameter is found by its constant in
// whichever of the four trees holds it, a write tells the host as the tree's own would, the state
// keys read and write the main state, and a tree leads back to its processor's models (not to
// another processor's, nor to a bare tree's).

#include "params/ParamIds.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/support/BareAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct ModelsFixture : ::testing::Test
{
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    ONYRLimiterAudioProcessor processor;
    ProcessorModels& models = processor.models();
};

/** Counts the host notices of one parameter. */
struct HostNotices : juce::AudioProcessorParameter::Listener
{
    int values = 0;
    void parameterValueChanged(int, float) override { ++values; }
    void parameterGestureChanged(int, bool) override {}
};
} // namespace

TEST_F(ModelsFixture, AParameterIsFoundInTheTreeThatHoldsIt)
{
    struct Case
    {
        const char* id;
        juce::AudioProcessorValueTreeState* tree;
    };
    const Case cases[] = {
        {ParamIds::drive, &processor.getMainTree()},
        {ParamIds::msBlend, processor.getConvolutionTree()},
        {ParamIds::cf_width, processor.getCrossfeedTree()},
        {ParamIds::postdsp_gain_db, processor.getPostDSPTree()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        ASSERT_NE(c.tree, nullptr);
        EXPECT_EQ(models.parameters.treeOf(c.id), c.tree);
        EXPECT_EQ(models.parameters.parameter(c.id), c.tree->getParameter(c.id));
        EXPECT_EQ(models.parameters.raw(c.id), c.tree->getRawParameterValue(c.id));
    }
    EXPECT_EQ(models.parameters.parameter("no_such_parameter"), nullptr);
    EXPECT_EQ(models.parameters.value("no_such_parameter", -3.0f), -3.0f);
    EXPECT_FALSE(models.parameters.isOn("no_such_parameter"));
    models.parameters.set("no_such_parameter", 1.0f); // changes nothing, fails nothing
}

TEST_F(ModelsFixture, AWriteTakesPlainUnitsAndTellsTheHost)
{
    auto* drive = models.parameters.parameter(ParamIds::drive);
    ASSERT_NE(drive, nullptr);
    HostNotices notices;
    drive->addListener(&notices);
    const auto range = drive->getNormalisableRange();
    const float plain = range.convertFrom0to1(0.25f);
    models.parameters.set(ParamIds::drive, plain);
    drive->removeListener(&notices);
    EXPECT_EQ(notices.values, 1);
    EXPECT_FLOAT_EQ(models.parameters.value(ParamIds::drive), plain);
    EXPECT_FLOAT_EQ(drive->getValue(), 0.25f);

    models.parameters.setLanguage(2);
    EXPECT_EQ(models.parameters.language(), 2);
    models.parameters.setLanguage(9); // outside 0 .. 6: kept as it was
    EXPECT_EQ(models.parameters.language(), 2);
}

TEST_F(ModelsFixture, StateKeysReadAndWriteTheMainState)
{
    EXPECT_TRUE(models.state.has(MainStateKeys::cloudSyncMode)); // every fresh state holds it
    models.state.set(MainStateKeys::currentPresetName, "Warm Evening");
    EXPECT_EQ(processor.getMainTree().state.getProperty("currentPresetName").toString(), "Warm Evening");
    EXPECT_EQ(models.state.get(MainStateKeys::currentPresetName).toString(), "Warm Evening");
    EXPECT_EQ(models.state.get(MainStateKeys::selectedDeviceName, "none").toString(), "none");
    EXPECT_EQ(&models.state.tree(), &processor.getMainTree().state);
}

TEST_F(ModelsFixture, ATreeLeadsBackToItsOwnProcessorsModels)
{
    EXPECT_EQ(ProcessorModels::of(processor.getMainTree()), &models);
    EXPECT_EQ(ProcessorModels::of(*processor.getConvolutionTree()), &models);

    ONYRLimiterAudioProcessor other;
    EXPECT_EQ(ProcessorModels::of(*other.getCrossfeedTree()), &other.models());

    tessaly::test::BareAudioProcessor bare;
    juce::AudioProcessorValueTreeState bareTree(bare, nullptr, "Parameters",
                                                {std::make_unique<juce::AudioParameterFloat>(
                                                    juce::ParameterID{ParamIds::drive, 1}, "Drive", 0.0f, 1.0f, 0.5f)});
    EXPECT_EQ(ProcessorModels::of(bareTree), nullptr);
}
