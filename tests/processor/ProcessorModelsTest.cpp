// The processor's models as views reach it through them: every row of the parameter table has its
// handle in the tree that holds it, a handle follows its parameter whoever moves it, a write
// through a handle is the host's parameter moving and reaches the audio block, the state keys read
// and write the main state, and a tree leads back to its processor's models (not to another
// processor's, nor to a bare tree's).

#include "params/ParamIds.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/support/BareAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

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

/** Hears one parameter's changes as a view's listener does. */
struct TreeNotices : ParameterListener
{
    std::optional<ParamId> lastId;
    float lastValue = -1.0f;
    int calls = 0;
    void parameterChanged(ParamId id, float value) override
    {
        lastId = id;
        lastValue = value;
        ++calls;
    }
};

/** The RMS of the left channel after `blocks` blocks of a 1 kHz sine at -30 dBFS. */
float outputRms(ONYRLimiterAudioProcessor& processor, int blocks)
{
    constexpr int blockSize = 512;
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    double sum = 0.0;
    int counted = 0;
    static int phase = 0;
    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < blockSize; ++i, ++phase)
        {
            const float s =
                0.0316f * std::sin(2.0f * juce::MathConstants<float>::pi * 1000.0f * (float) phase / 48000.0f);
            buffer.setSample(0, i, s);
            buffer.setSample(1, i, s);
        }
        processor.processBlock(buffer, midi);
        if (b >= blocks / 2)
            for (int i = 0; i < blockSize; ++i, ++counted)
                sum += (double) buffer.getSample(0, i) * buffer.getSample(0, i);
    }
    return (float) std::sqrt(sum / std::max(1, counted));
}
} // namespace

TEST_F(ModelsFixture, EveryRowHasItsHandleInTheTreeOfItsRow)
{
    const juce::AudioProcessorValueTreeState* trees[] = {&processor.getMainTree(), processor.getConvolutionTree(),
                                                         processor.getCrossfeedTree(), processor.getPostDSPTree()};
    for (int row = 0; row < ONYR_PARAM_COUNT; ++row)
    {
        const auto id = ParamId::ofRow(static_cast<onyr_param_id>(row));
        SCOPED_TRACE(id.identifier());
        const auto& handle = models.parameters.handle(id);
        ASSERT_TRUE(handle.isValid());
        EXPECT_EQ(handle.parameter(), trees[id.tree()]->getParameter(id.identifier()));
        EXPECT_EQ(handle.parameter()->getParameterID(), id.identifier());
    }
    EXPECT_EQ(Param::msBlend.tree(), ONYR_TREE_HEARING_CORRECTION);
    EXPECT_EQ(Param::find("cf_width"), Param::cf_width);
    EXPECT_FALSE(Param::find("drvie").has_value()) << "a text that names no row gives no id";

    const ParameterHandle none;
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.value(-3.0f), -3.0f);
    juce::Slider slider;
    EXPECT_EQ(none.attach(slider), nullptr);
    none.set(1.0f); // changes nothing, fails nothing
}

TEST_F(ModelsFixture, AHandleFollowsItsParameterWhoeverMovesIt)
{
    struct Case
    {
        ParamId id;
        float normalised;
    };
    const Case cases[] = {
        {Param::drive, 0.25f}, {Param::msBlend, 0.8f}, {Param::cf_width, 0.1f}, {Param::postdsp_gain_db, 0.6f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id.identifier());
        const auto& handle = models.parameters.handle(c.id);
        TreeNotices notices;
        auto listening = handle.listen(notices);
        // The host moves the parameter through the processor's own list.
        auto* hosted = processor.getParameters()[handle.parameter()->getParameterIndex()];
        hosted->setValueNotifyingHost(c.normalised);
        const float plain = handle.parameter()->convertFrom0to1(c.normalised);
        EXPECT_FLOAT_EQ(handle.value(), plain);
        EXPECT_EQ(notices.calls, 1);
        EXPECT_EQ(notices.lastId, c.id);
        EXPECT_FLOAT_EQ(notices.lastValue, plain);

        // A slider attached through the handle shows it and moves it.
        juce::Slider slider;
        auto attachment = handle.attach(slider);
        ASSERT_NE(attachment, nullptr);
        EXPECT_NEAR(slider.getValue(), plain, 1e-4);
        listening.reset();
        hosted->setValueNotifyingHost(0.0f);
        EXPECT_EQ(notices.calls, 1) << "a removed listener hears nothing";
    }
}

TEST_F(ModelsFixture, AWriteThroughAHandleIsTheHostsParameterAndReachesTheBlock)
{
    processor.setRateAndBufferSizeDetails(48000.0, 512);
    processor.prepareToPlay(48000.0, 512);
    const auto& output = models.parameters.handle(Param::output);
    output.set(0.0f);
    const float before = outputRms(processor, 40);
    ASSERT_GT(before, 0.001f);

    HostNotices notices;
    output.parameter()->addListener(&notices);
    output.set(-12.0f); // plain decibels
    output.parameter()->removeListener(&notices);
    EXPECT_EQ(notices.values, 1);
    EXPECT_FLOAT_EQ(output.value(), -12.0f);
    EXPECT_FLOAT_EQ(output.parameter()->getValue(), output.parameter()->convertTo0to1(-12.0f));

    const float after = outputRms(processor, 40);
    EXPECT_NEAR(juce::Decibels::gainToDecibels(after / before), -12.0f, 1.0f);
    processor.releaseResources();
}

TEST_F(ModelsFixture, TheLanguageIsKeptWithinItsSevenTexts)
{
    models.parameters.setLanguage(2);
    EXPECT_EQ(models.parameters.language(), 2);
    models.parameters.setLanguage(9); // outside 0 .. 6: kept as it was
    EXPECT_EQ(models.parameters.language(), 2);
}

TEST_F(ModelsFixture, StateKeysReadAndWriteTheMainState)
{
    EXPECT_TRUE(models.state.has(StateKeys::cloudSyncMode)); // every fresh state holds it
    models.state.set(StateKeys::currentPresetName, "Warm Evening");
    EXPECT_EQ(processor.getMainTree().state.getProperty("currentPresetName").toString(), "Warm Evening");
    EXPECT_EQ(models.state.get(StateKeys::currentPresetName).toString(), "Warm Evening");
    EXPECT_EQ(models.state.get(StateKeys::selectedDeviceName, "none").toString(), "none");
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
