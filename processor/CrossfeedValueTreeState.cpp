#include "processor/CrossfeedValueTreeState.h"

#include <bit>
#include <cstdint>

CrossfeedMetaAudioParameterChoice::~CrossfeedMetaAudioParameterChoice() = default;

namespace
{

juce::ParameterID id(const char* identifier)
{
    return juce::ParameterID{identifier, 1};
}

// The declared defaults of cf_input, cf_output (a fraction of a millionth below 0) and
// cf_rms_smoother (one step above the float nearest 0.9), by their bits.
const float nearZeroGain = std::bit_cast<float>(std::uint32_t{0xB4F00000u});
const float rmsSmootherDefault = std::bit_cast<float>(std::uint32_t{0x3F666667u});

void addFloat(juce::AudioProcessorValueTreeState::ParameterLayout& layout, const char* identifier, const char* name,
              float minimum, float maximum, float step, float skew, float defaultValue)
{
    layout.add(std::make_unique<juce::AudioParameterFloat>(
        id(identifier), name, juce::NormalisableRange<float>(minimum, maximum, step, skew), defaultValue));
}

template <typename Kind>
void addChoice(juce::AudioProcessorValueTreeState::ParameterLayout& layout, const char* identifier, const char* name,
               const juce::StringArray& choices, int defaultIndex)
{
    layout.add(std::make_unique<Kind>(id(identifier), name, choices, defaultIndex));
}

} // namespace

std::unique_ptr<juce::AudioProcessorValueTreeState> CrossfeedValueTreeState::create(juce::AudioProcessor& processor)
{
    const juce::StringArray offOn{"Off", "On"};
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    addChoice<CrossfeedMetaAudioParameterChoice>(layout, "cf_enabled", "Crossfeed Enabled", offOn, 0);
    addChoice<CrossfeedMetaAudioParameterChoice>(layout, "cf_insertion_point", "Crossfeed Insertion Point",
                                                 juce::StringArray{"Post All DSP", "Pre Limiter"}, 1);
    addFloat(layout, "cf_cutoff", "Crossfeed Lowpass Fc", 20.0f, 8000.0f, 1.0f, 0.5f, 700.0f);
    addFloat(layout, "cf_highshelf", "Crossfeed High Fc", 20.0f, 8000.0f, 1.0f, 0.5f, 950.0f);
    addFloat(layout, "cf_feedback_param_db", "Crossfeed Feedback", 6.0f, 20.0f, 0.1f, 1.0f, 6.0f);
    addFloat(layout, "cf_boost_db", "Crossfeed High Boost", 1.0f, 10.0f, 0.1f, 1.0f, 2.0f);
    addChoice<juce::AudioParameterChoice>(layout, "cf_enable_fc", "Crossfeed High Fc Mode",
                                          juce::StringArray{"Auto", "Manual"}, 1);
    addChoice<CrossfeedMetaAudioParameterChoice>(layout, "cf_approach", "Crossfeed Approach",
                                                 juce::StringArray{"Direct", "Assist"}, 1);
    addFloat(layout, "cf_focus", "Crossfeed Focus", 0.0f, 6.0f, 0.01f, 1.0f, 0.0f);
    addFloat(layout, "cf_width", "Crossfeed Width", 0.0f, 6.0f, 0.01f, 1.0f, 0.0f);
    addFloat(layout, "cf_input", "Crossfeed Input", -20.0f, 20.0f, 0.01f, 1.0f, nearZeroGain);
    addFloat(layout, "cf_output", "Crossfeed Output", -20.0f, 20.0f, 0.01f, 1.0f, nearZeroGain);
    addFloat(layout, "cf_wetdry", "Crossfeed Wet/Dry", 0.0f, 100.0f, 0.1f, 1.0f, 60.0f);
    addChoice<juce::AudioParameterChoice>(layout, "cf_bypass", "Crossfeed Bypass", offOn, 0);
    addChoice<juce::AudioParameterChoice>(layout, "cf_Regulate", "Crossfeed Regulate", offOn, 0);
    addFloat(layout, "cf_peak_smoother", "Crossfeed Peak Smoother", 0.001f, 1.0f, 0.001f, 1.0f, 0.86f);
    addFloat(layout, "cf_rms_smoother", "Crossfeed RMS Smoother", 0.001f, 1.0f, 0.001f, 1.0f, rmsSmootherDefault);
    addFloat(layout, "cf_limiter_release", "Crossfeed Limiter Release", 0.0f, 1.0f, 0.001f, 1.0f, 0.15f);
    addChoice<CrossfeedMetaAudioParameterChoice>(layout, "cf_targetSampleRate", "Crossfeed Target Sample Rate",
                                                 juce::StringArray{"0", "1", "2"}, 1);
    addChoice<juce::AudioParameterChoice>(layout, "cf_legacyWarping", "Crossfeed Legacy Warping", offOn, 0);
    addFloat(layout, "cf_max_gain_db", "Crossfeed Max Gain dB", 0.0f, 24.0f, 0.1f, 1.0f, 12.0f);
    addFloat(layout, "cf_min_gain_db", "Crossfeed Min Gain dB", -24.0f, 0.0f, 0.1f, 1.0f, -12.0f);
    addFloat(layout, "cf_limiter_threshold", "Crossfeed Limiter Threshold", 0.1f, 1.0f, 0.01f, 1.0f, 1.0f);
    addFloat(layout, "cf_OutTrim", "Crossfeed Output Trim", 0.0f, 2.0f, 0.01f, 1.0f, 0.22f);
    return std::make_unique<juce::AudioProcessorValueTreeState>(processor, nullptr, "CrossfeedVTS", std::move(layout));
}

const juce::StringArray& CrossfeedValueTreeState::getAllParameterIDs()
{
    static const juce::StringArray identifiers{"cf_enabled",
                                               "cf_insertion_point",
                                               "cf_cutoff",
                                               "cf_highshelf",
                                               "cf_feedback_param_db",
                                               "cf_boost_db",
                                               "cf_enable_fc",
                                               "cf_approach",
                                               "cf_focus",
                                               "cf_width",
                                               "cf_input",
                                               "cf_output",
                                               "cf_wetdry",
                                               "cf_bypass",
                                               "cf_Regulate",
                                               "cf_peak_smoother",
                                               "cf_rms_smoother",
                                               "cf_limiter_release",
                                               "cf_targetSampleRate",
                                               "cf_legacyWarping",
                                               "cf_max_gain_db",
                                               "cf_min_gain_db",
                                               "cf_limiter_threshold",
                                               "cf_OutTrim"};
    return identifiers;
}
