// A view that still finds its parameters by their texts: two text constants and three tree calls
// (the one in this comment, getParameter(ParamIds::drive), does not count).
#include "processor/ProcessorModels.h"

void view(juce::AudioProcessorValueTreeState& tree, juce::AudioProcessorValueTreeState::Listener& listener)
{
    tree.getRawParameterValue("editor_mdoe");
    tree.addParameterListener(ParamIds::drive, &listener);
    if (auto* parameter = tree.getParameter(ParamIds::input))
        parameter->setValueNotifyingHost(0.5f);
}
