// The clean twin: parameters named by their constants and rows, and texts that name none. "drive"
// in a comment is no literal.
#include "ui/Clean.h"

#include "params/ParamFamilies.h"
#include "params/ParamIds.h"

void Clean::attach(juce::AudioProcessorValueTreeState& tree, juce::Slider& slider)
{
    tree.addParameterListener(ParamIds::drive, this);
    attachment = std::make_unique<SliderAttachment>(tree, ParamIds::cf_wetdry, slider);
    if (auto* parameter = tree.getParameter(MainParameters::id(ONYR_PARAM_input)))
        parameter->setValueNotifyingHost(0.0f);
    label.setText(text("ctlpanel_drive_reduction") + " " + juce::String(gain, 1) + " dB", juce::dontSendNotification);
    label.setTooltip(juce::String(milliseconds) + "ms");
    if (name.startsWith("macro_display_name_"))
        label.setText(name.fromFirstOccurrenceOf("Point", false, false), juce::dontSendNotification);
    /* "output" in a block comment */
}

const IdList SAFETY{ParamIds::safety_enabled, ParamIds::safety_attack, ParamIds::safety_release};

double Clean::crossover(const juce::XmlElement& element, int bandCountRow, int n)
{
    return element.getDoubleAttribute(onyr_param_table[ParamFamilies::crossoverRow(bandCountRow, n)].identifier, 0.0);
}
