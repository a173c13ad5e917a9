#pragma once
// A processor with the engine selected and prepared, for tests of the engine host.

#include "processor/host/OnyrPortEngine.h"
#include "engine/onyr_dsp_state.h"
#include "params/onyr_param_table.h"
#include "processor/ONYRLimiterAudioProcessor.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <memory>

class ProcessorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<ONYRLimiterAudioProcessor>();
        processor->prepareToPlay(48000.0, 512);
    }

    void TearDown() override { processor.reset(); }

    OnyrDspBridge& bridge() { return processor->getPortEngine()->bridge; }
    onyr_dsp_state* state() { return bridge().state; }

    /** Sets a main-tree parameter through its normalised value, as a host or view does. */
    void setParameter(const char* id, float value)
    {
        auto* parameter = processor->getMainTree().getParameter(id);
        ASSERT_NE(parameter, nullptr) << id;
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }

    /** Runs one engine block through the processor and returns the left output. */
    std::vector<float> runBlock(const std::vector<float>& left, int channels = 2)
    {
        juce::AudioBuffer<float> buffer(channels, static_cast<int>(left.size()));
        for (int ch = 0; ch < channels; ++ch)
            buffer.copyFrom(ch, 0, left.data(), static_cast<int>(left.size()));
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
        return std::vector<float>(buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples());
    }

    /** Turns the engine's signal-shaping stages off (limiter bypassed, no hearing correction)
     *  through its event ring, so that chunking and metering can be checked sample for sample. */
    void neutraliseEngineStages()
    {
        for (const int row : {(int) ONYR_PARAM_limiter_bypass, (int) ONYR_PARAM_hearingCorrectionEnabled})
        {
            const double value = row == ONYR_PARAM_limiter_bypass ? 1.0 : 0.0;
            state()->inputValues[row].store(value);
            ASSERT_TRUE(onyr::pushEvent(state(), ONYR_EVENT_PARAM, row, value));
        }
    }

    void reinitialise()
    {
        auto& b = bridge();
        b.audioMutex.lock();
        b.installMutex.lock();
        b.initialiseLocked();
        b.installMutex.unlock();
        b.audioMutex.unlock();
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
};
