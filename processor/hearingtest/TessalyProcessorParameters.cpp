// The hearing-test parameter tree: 60 parameters holding the run-time state of a test, created in
// the order of TessalyTestParameterTable.inc. Every identifier carries version hint 0; ranges are
// linear; an integer parameter has step 1 and a boolean stores 0 or 1.

#include "processor/hearingtest/TessalyProcessor.h"

namespace
{
using ParameterPtr = std::unique_ptr<juce::RangedAudioParameter>;

ParameterPtr makeBool(const char* id, const char* name, float, float, float defaultValue, float)
{
    return std::make_unique<juce::AudioParameterBool>(juce::ParameterID{id, 0}, name, defaultValue > 0.5f);
}

ParameterPtr makeInt(const char* id, const char* name, float minimum, float maximum, float defaultValue, float)
{
    return std::make_unique<juce::AudioParameterInt>(juce::ParameterID{id, 0}, name, static_cast<int>(minimum),
                                                     static_cast<int>(maximum), static_cast<int>(defaultValue));
}

ParameterPtr makeFloat(const char* id, const char* name, float minimum, float maximum, float defaultValue, float step)
{
    return std::make_unique<juce::AudioParameterFloat>(
        juce::ParameterID{id, 0}, name, juce::NormalisableRange<float>(minimum, maximum, step), defaultValue);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout TessalyProcessor::createParameterLayout()
{
    std::vector<ParameterPtr> parameters;
#define TESSALY_TEST_PARAMETER(id, name, kind, minimum, maximum, defaultValue, step, mirrored)                         \
    parameters.push_back(make##kind(#id, name, minimum, maximum, defaultValue, step));
#include "processor/hearingtest/TessalyTestParameterTable.inc"
#undef TESSALY_TEST_PARAMETER
    return {parameters.begin(), parameters.end()};
}
