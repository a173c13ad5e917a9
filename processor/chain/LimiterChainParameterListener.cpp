#include "processor/chain/LimiterChainParameterListener.h"

#include "params/onyr_param_table.h"
#include "processor/chain/OnyrLimiterChain.h"

const int32_t LimiterChainParameterListener::rows[] = {ONYR_PARAM_useMathFunctions,
                                                       ONYR_PARAM_onyrMaxFilterBufferLength,
                                                       ONYR_PARAM_onyrMaxFilterHoldSamples,
                                                       ONYR_PARAM_typeLimiter1Slot1,
                                                       ONYR_PARAM_typeLimiter2Slot1,
                                                       ONYR_PARAM_enabledSimpleLimiter2Slot1,
                                                       ONYR_PARAM_tone,
                                                       ONYR_PARAM_safety_enabled,
                                                       ONYR_PARAM_outputLevelingEnabled};
const int LimiterChainParameterListener::rowCount = (int) (sizeof(rows) / sizeof(rows[0]));

LimiterChainParameterListener::LimiterChainParameterListener(juce::AudioProcessorValueTreeState& t, OnyrLimiterChain& c)
    : tree(t), chain(c)
{
    for (int i = 0; i < rowCount; ++i)
        listening.add(tree, onyr_param_table[rows[i]].identifier, *this);
}

LimiterChainParameterListener::~LimiterChainParameterListener()
{
    listening.reset();
}

void LimiterChainParameterListener::parameterChanged(const juce::String& id, float newValue)
{
    parameterChangedAt(onyr_param_find(id.toRawUTF8()), newValue);
}

void LimiterChainParameterListener::parameterChangedAt(int32_t row, float newValue)
{
    // The row its listener found once: this may run on the audio thread.
    const bool on = newValue > 0.5f;
    if (row == ONYR_PARAM_onyrMaxFilterBufferLength || row == ONYR_PARAM_onyrMaxFilterHoldSamples)
        chain.holdFilterClearRequest.store(true); // served by the next block, on the audio thread
    if (row == ONYR_PARAM_typeLimiter1Slot1 || row == ONYR_PARAM_tone)
        chain.multibandResetRequest.store(true);
    if (row == ONYR_PARAM_tone)
        for (auto& x : chain.crossovers)
            x.requestResetAndUpdate();
    if (row == ONYR_PARAM_typeLimiter1Slot1 || row == ONYR_PARAM_typeLimiter2Slot1
        || ((row == ONYR_PARAM_enabledSimpleLimiter2Slot1 || row == ONYR_PARAM_tone || row == ONYR_PARAM_safety_enabled
             || row == ONYR_PARAM_outputLevelingEnabled)
            && on))
        chain.requestSettle();
    chain.parametersChanged.store(true);
}
