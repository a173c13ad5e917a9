#include "processor/CrossfeedValueTreeState.h"

#include "processor/CrossfeedParameters.h"

#include <initializer_list>

CrossfeedMetaAudioParameterChoice::~CrossfeedMetaAudioParameterChoice() = default;

namespace
{

using CrossfeedParameters::firstRow;
static_assert(CrossfeedParameters::endRow - firstRow == CrossfeedValueTreeState::parameterCount,
              "the tree has one parameter per row of its part of the engine table");

/** How a setting is offered to the host: a float, a choice, or a choice that moves others. */
enum class Form
{
    value,
    choice,
    metaChoice
};

struct Presentation
{
    const char* name;
    Form form;
    std::initializer_list<const char*> choices;
};

/** The tree's settings in the order of their engine rows; their numbers are the table's. */
const Presentation presentations[CrossfeedValueTreeState::parameterCount] = {
    {"Crossfeed Enabled", Form::metaChoice, {"Off", "On"}},
    {"Crossfeed Insertion Point", Form::metaChoice, {"Post All DSP", "Pre Limiter"}},
    {"Crossfeed Lowpass Fc", Form::value, {}},
    {"Crossfeed High Fc", Form::value, {}},
    {"Crossfeed Feedback", Form::value, {}},
    {"Crossfeed High Boost", Form::value, {}},
    {"Crossfeed High Fc Mode", Form::choice, {"Auto", "Manual"}},
    {"Crossfeed Approach", Form::metaChoice, {"Direct", "Assist"}},
    {"Crossfeed Focus", Form::value, {}},
    {"Crossfeed Width", Form::value, {}},
    {"Crossfeed Input", Form::value, {}},
    {"Crossfeed Output", Form::value, {}},
    {"Crossfeed Wet/Dry", Form::value, {}},
    {"Crossfeed Bypass", Form::choice, {"Off", "On"}},
    {"Crossfeed Regulate", Form::choice, {"Off", "On"}},
    {"Crossfeed Peak Smoother", Form::value, {}},
    {"Crossfeed RMS Smoother", Form::value, {}},
    {"Crossfeed Limiter Release", Form::value, {}},
    {"Crossfeed Target Sample Rate", Form::metaChoice, {"0", "1", "2"}},
    {"Crossfeed Legacy Warping", Form::choice, {"Off", "On"}},
    {"Crossfeed Max Gain dB", Form::value, {}},
    {"Crossfeed Min Gain dB", Form::value, {}},
    {"Crossfeed Limiter Threshold", Form::value, {}},
    {"Crossfeed Output Trim", Form::value, {}},
};

std::unique_ptr<juce::RangedAudioParameter> make(int row, const Presentation& presentation)
{
    const juce::ParameterID id{CrossfeedParameters::id(row), 1};
    const auto& declared = CrossfeedParameters::of(row);
    const auto defaultValue = CrossfeedParameters::defaultOf(row);
    juce::StringArray choices;
    for (const auto* choice : presentation.choices)
        choices.add(choice);
    switch (presentation.form)
    {
        case Form::value:
            return std::make_unique<juce::AudioParameterFloat>(
                id, presentation.name,
                juce::NormalisableRange<float>(static_cast<float>(declared.min), static_cast<float>(declared.max),
                                               static_cast<float>(declared.step), static_cast<float>(declared.skew)),
                static_cast<float>(defaultValue));
        case Form::choice:
            return std::make_unique<juce::AudioParameterChoice>(id, presentation.name, choices,
                                                                static_cast<int>(defaultValue));
        case Form::metaChoice:
            return std::make_unique<CrossfeedMetaAudioParameterChoice>(id, presentation.name, choices,
                                                                       static_cast<int>(defaultValue));
    }
    return nullptr;
}

} // namespace

std::unique_ptr<juce::AudioProcessorValueTreeState> CrossfeedValueTreeState::create(juce::AudioProcessor& processor)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int row = firstRow; row < CrossfeedParameters::endRow; ++row)
        layout.add(make(row, presentations[row - firstRow]));
    return std::make_unique<juce::AudioProcessorValueTreeState>(processor, nullptr, "CrossfeedVTS", std::move(layout));
}

const juce::StringArray& CrossfeedValueTreeState::getAllParameterIDs()
{
    static const juce::StringArray identifiers = [] {
        juce::StringArray all;
        for (int row = firstRow; row < CrossfeedParameters::endRow; ++row)
            all.add(CrossfeedParameters::id(row));
        return all;
    }();
    return identifiers;
}
