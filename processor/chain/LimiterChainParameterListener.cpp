#include "processor/chain/LimiterChainParameterListener.h"

#include "processor/chain/OnyrLimiterChain.h"

const char* const LimiterChainParameterListener::identifiers[] = {"useMathFunctions",
                                                                  "onyrMaxFilterBufferLength",
                                                                  "onyrMaxFilterHoldSamples",
                                                                  "typeLimiter1Slot1",
                                                                  "typeLimiter2Slot1",
                                                                  "enabledSimpleLimiter2Slot1",
                                                                  "multibandEnabled",
                                                                  "tone",
                                                                  "safety_enabled",
                                                                  "outputLevelingEnabled",
                                                                  nullptr};

LimiterChainParameterListener::LimiterChainParameterListener(juce::AudioProcessorValueTreeState& t, OnyrLimiterChain& c)
    : tree(t), chain(c)
{
    for (int i = 0; identifiers[i] != nullptr; ++i)
        if (tree.getParameter(identifiers[i]) != nullptr)
            tree.addParameterListener(identifiers[i], this);
}

LimiterChainParameterListener::~LimiterChainParameterListener()
{
    for (int i = 0; identifiers[i] != nullptr; ++i)
        tree.removeParameterListener(identifiers[i], this);
}

void LimiterChainParameterListener::parameterChanged(const juce::String& id, float newValue)
{
    const bool on = newValue > 0.5f;
    if (id == "onyrMaxFilterBufferLength" || id == "onyrMaxFilterHoldSamples")
        chain.holdFilterClearRequest.store(true); // served by the next block, on the audio thread
    if (id == "typeLimiter1Slot1" || id == "multibandEnabled" || id == "tone")
        chain.multibandResetRequest.store(true);
    if (id == "multibandEnabled" || id == "tone")
        for (auto& x : chain.crossovers)
            x.requestResetAndUpdate();
    if (id == "typeLimiter1Slot1" || id == "typeLimiter2Slot1"
        || ((id == "enabledSimpleLimiter2Slot1" || id == "multibandEnabled" || id == "tone" || id == "safety_enabled"
             || id == "outputLevelingEnabled")
            && on))
        chain.requestSettle();
    chain.parametersChanged.store(true);
}
