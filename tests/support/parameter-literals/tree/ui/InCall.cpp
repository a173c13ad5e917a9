// Parameters named by their text in the arguments of calls.
#include "ui/InCall.h"

// Adds and removes a listener, binds the slider and sets one parameter, finding each in the tree
// by literal text.
void InCall::attach(juce::AudioProcessorValueTreeState& tree, juce::Slider& slider)
{
    tree.addParameterListener("drive", this);
    attachment = std::make_unique<SliderAttachment>(tree, "cf_wetdry", slider);
    if (auto* parameter = tree.getParameter(u8"input"))
        parameter->setValueNotifyingHost(0.0f);
    tree.removeParameterListener(R"(output)", this);
    // The compiler joins adjacent literals, so the lookup receives typeLimiter1Slot1.
    const auto* value = tree.getRawParameterValue("typeLimiter"
                                                  "1Slot1");
    juce::ignoreUnused(value);
}
