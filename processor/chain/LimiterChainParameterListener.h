#pragma once
// Turns changes of the main tree's structural chain parameters into the limiter chain's request
// flags (parameter re-application, multiband reset, crossover reset, settle, hold-filter clear).
// The listener only raises atomics, so it may run on any thread that changes a parameter.

#include "processor/RowListening.h"

#include <juce_audio_processors/juce_audio_processors.h>

class OnyrLimiterChain;

class LimiterChainParameterListener : public RowListener
{
public:
    LimiterChainParameterListener(juce::AudioProcessorValueTreeState& tree, OnyrLimiterChain& chain);
    ~LimiterChainParameterListener() override;

    /** A change of one of the rows, as the tree's listeners bring it (any thread). */
    void parameterChangedAt(int32_t row, float newValue) override;
    /** The same for a parameter named by its identifier. */
    void parameterChanged(const juce::String& parameterID, float newValue);

    /** The rows the listener registers for. */
    static const int32_t rows[];
    static const int rowCount;

private:
    juce::AudioProcessorValueTreeState& tree;
    OnyrLimiterChain& chain;
    RowListening listening;
};
