// A parameter change as the audio thread makes it under host automation: every row's identifier
// leads back to its row by the table's lookup (and a text that names no row to none), and a
// change of a row of each kind of listener (the processor and its snapshot, a drive-reduction
// point, a correction band, the crossfeed, the post-DSP EQ, a macro knob) reaches the engine's
// input and allocates nothing on the changing thread. The macro switch reaches each stage that
// reads it, by a change and by a loaded state.

#include "params/onyr_param_table.h"
#include "processor/ConvolutionProcessor.h"
#include "processor/CrossfeedProcessor.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/PostDSPEQProcessor.h"
#include "processor/ProcessorModels.h"
#include "processor/host/OnyrPortEngine.h"
#include "tests/common/TempHome.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

TEST(ParameterRows, EveryIdentifierLeadsToItsRowAndNoOtherTextToAny)
{
    for (int row = 0; row < ONYR_PARAM_COUNT; ++row)
        ASSERT_EQ(onyr_param_find(onyr_param_table[row].identifier), row) << onyr_param_table[row].identifier;
    for (const char* text : {"", "Drive", "drive ", "driv", "drivee", "current_language", "multibandEnabled",
                             "cf_feedback_param_dB", "postdsp_sos_freq_spacin"})
        EXPECT_EQ(onyr_param_find(text), -1) << '"' << text << '"';
    EXPECT_EQ(onyr_param_find(nullptr), -1);
    // A text that is an identifier's start or end names none either.
    const std::string last = onyr_param_table[ONYR_PARAM_COUNT - 1].identifier;
    EXPECT_EQ(onyr_param_find((last + "x").c_str()), -1);
    EXPECT_EQ(onyr_param_find(last.substr(1).c_str()), -1);
}

TEST(ParameterRows, AChangeOnTheAudioThreadReachesTheEngineAndAllocatesNothingThere)
{
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    ONYRLimiterAudioProcessor processor;
    processor.setRateAndBufferSizeDetails(48000.0, 512);
    processor.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    const auto& parameters = processor.models().parameters;

    const ParamId rows[] = {Param::input,    Param::standardPoint5Reduction, Param::bandParamLrRB3P2,
                            Param::cf_width, Param::postdsp_gain_db,         Param::macro_knob_0};
    for (const auto id : rows)
    {
        SCOPED_TRACE(id.identifier());
        auto* parameter = parameters.parameter(id);
        const float start = parameter->getValue();
        const float moved = start < 0.5f ? 0.75f : 0.25f;
        size_t allocations = 0;
        std::thread audio([&] {
            // The first change may size what the message queue keeps; the next ones may not.
            parameter->setValueNotifyingHost(moved);
            buffer.clear();
            processor.processBlock(buffer, midi);
            tessaly::test::AllocationScope scope;
            parameter->setValueNotifyingHost(start);
            parameter->setValueNotifyingHost(moved);
            allocations = scope.count();
            buffer.clear();
            processor.processBlock(buffer, midi);
        });
        audio.join();
        tessaly::test::pumpFor(20);
        EXPECT_EQ(allocations, 0u);
        EXPECT_NEAR(processor.getPortEngine()->bridge.state->inputValues[id.row()].load(),
                    parameter->convertFrom0to1(moved), 1e-6);
    }
    processor.releaseResources();
}

TEST(ParameterRows, TheMacroSwitchReachesTheCorrectionTheCrossfeedAndThePostEqStages)
{
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    ONYRLimiterAudioProcessor processor;
    auto* correction = processor.getConvolutionProcessor();
    auto* crossfeed = processor.getCrossfeedProcessor();
    auto* postEq = processor.getPostDSPEQProcessor();
    ASSERT_TRUE(correction != nullptr && crossfeed != nullptr && postEq != nullptr);
    const auto told = [&] {
        return std::vector<bool>{correction->macroModifiersEnabled.load(), crossfeed->macroModifiersActive.load(),
                                 postEq->macroEnabled.load()};
    };
    auto* macros = processor.models().parameters.parameter(Param::macro_enabled);
    for (const bool on : {true, false})
    {
        SCOPED_TRACE(on ? "on" : "off");
        macros->setValueNotifyingHost(on ? 1.0f : 0.0f);
        EXPECT_EQ(told(), std::vector<bool>(3, on)) << "a change";

        // A loaded state tells them even where the switch itself does not change.
        juce::MemoryBlock saved;
        processor.getStateInformation(saved);
        correction->macroModifiersEnabled.store(!on);
        crossfeed->macroModifiersActive.store(!on);
        postEq->macroEnabled.store(!on);
        processor.setStateInformation(saved.getData(), (int) saved.getSize());
        EXPECT_EQ(told(), std::vector<bool>(3, on)) << "a loaded state";
    }
}
