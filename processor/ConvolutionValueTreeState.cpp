#include "processor/ConvolutionValueTreeState.h"

#include "processor/HearingCorrectionParameters.h"

#include <span>

namespace
{

class MetaAudioParameterChoice : public juce::AudioParameterChoice
{
public:
    using juce::AudioParameterChoice::AudioParameterChoice;
    ~MetaAudioParameterChoice() override = default;
    bool isMetaParameter() const override { return true; }
};

class MetaAudioParameterBool : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;
    ~MetaAudioParameterBool() override = default;
    bool isMetaParameter() const override { return true; }
};

class NonAutomatableParameterChoice : public juce::AudioParameterChoice
{
public:
    using juce::AudioParameterChoice::AudioParameterChoice;
    ~NonAutomatableParameterChoice() override = default;
    bool isAutomatable() const override { return false; }
};

using HearingCorrectionParameters::firstRow;
static_assert(HearingCorrectionParameters::endRow - firstRow == ConvolutionValueTreeState::parameterCount
                  && HearingCorrectionParameters::firstFamilyRow - firstRow
                         == ConvolutionValueTreeState::globalParameterCount,
              "the tree has one parameter per row of its part of the engine table");

constexpr const char* familyCodes[ConvolutionValueTreeState::familyCount] = {"Ref", "Htb", "MsM", "MsS",
                                                                             "LrP", "LrL", "LrR", "Cr"};

/** How a global setting of the tree is offered to the host; its identifier, range and default are
 *  its row's in the engine's parameter table. */
enum class Form
{
    value,       // a float
    choice,      // a choice the host automates
    metaChoice,  // a choice that moves other parameters
    fixedChoice, // a choice the host does not automate
    metaSwitch   // a switch that moves other parameters
};

struct Presentation
{
    onyr_param_id row;
    const char* name;
    Form form;
    std::span<const char* const> choices;
};

constexpr const char* offOn[] = {"Off", "On"};
constexpr const char* graphData[] = {"TARGET", "FILTER", "TEST"};
constexpr const char* profileModes[] = {"SINGLE", "DUAL"};
constexpr const char* qualities[] = {"STD", "HQ"};
constexpr const char* stereoModes[] = {"MS", "LR-XF", "LR-SEP"};
constexpr const char* msModes[] = {"SIMPLE", "ONYR"};
constexpr const char* lowFrequencyModes[] = {"CLAMP", "RAW", "SHAPED"};
constexpr const char* subProfiles[] = {"FULL", "PART1", "BARK", "ERB", "PART2"};
constexpr const char* blendSelections[] = {"REF", "HTB", "MSM", "MSS", "LRP", "LRL", "LRR", "CR"};
constexpr const char* firSizes[] = {"4096", "8192", "16384", "32768", "65536"};

const Presentation globals[ConvolutionValueTreeState::globalParameterCount] = {
    {ONYR_PARAM_hearingCorrectionEnabled, "Hearing Correction Enabled", Form::choice, offOn},
    {ONYR_PARAM_filterGraphData, "Filter Graph Data Selection", Form::fixedChoice, graphData},
    {ONYR_PARAM_htMode, "Profile Mode", Form::choice, profileModes},
    {ONYR_PARAM_htBlend, "HC Blend", Form::value, {}},
    {ONYR_PARAM_htSubProfile0, "Sub Profile 0", Form::metaChoice, subProfiles},
    {ONYR_PARAM_htSubProfile1, "Sub Profile 1", Form::metaChoice, subProfiles},
    {ONYR_PARAM_mbeSelector, "MBE Selector", Form::choice, blendSelections},
    {ONYR_PARAM_firSize, "FIR Size", Form::choice, firSizes},
    {ONYR_PARAM_globCorrUp, "Global Correction Up", Form::value, {}},
    {ONYR_PARAM_globCorrDown, "Global Correction Down", Form::value, {}},
    {ONYR_PARAM_maxCorrDb, "Max Correction dB", Form::value, {}},
    {ONYR_PARAM_maxStereoCorr, "Max Stereo Correction", Form::value, {}},
    {ONYR_PARAM_globLrMono, "Global LR Mono", Form::value, {}},
    {ONYR_PARAM_msBlend, "MS Blend", Form::value, {}},
    {ONYR_PARAM_msAngle, "MS Angle", Form::value, {}},
    {ONYR_PARAM_gridWarp, "Grid Warp", Form::value, {}},
    {ONYR_PARAM_smooth, "Smooth", Form::value, {}},
    {ONYR_PARAM_outlierThresholdDb, "Outlier Threshold dB", Form::value, {}},
    {ONYR_PARAM_stdHq, "STD/HQ", Form::choice, qualities},
    {ONYR_PARAM_stereoMode, "Stereo Mode", Form::metaChoice, stereoModes},
    {ONYR_PARAM_msMode, "MS Processing Mode", Form::choice, msModes},
    {ONYR_PARAM_lowFreqMode, "Low Frequency Mode", Form::metaChoice, lowFrequencyModes},
    {ONYR_PARAM_useSOSFilters, "Use SOS Filters", Form::metaSwitch, {}},
    {ONYR_PARAM_sosOversample, "SOS Oversample", Form::metaChoice, HearingCorrectionParameters::sosOversampleChoices},
    {ONYR_PARAM_sosFreqSpacing, "SOS Freq Spacing", Form::metaSwitch, {}},
};

juce::ParameterID id(const juce::String& identifier)
{
    return juce::ParameterID{identifier, 1};
}

juce::String capitalised(const juce::String& identifier)
{
    return identifier.substring(0, 1).toUpperCase() + identifier.substring(1);
}

/** The parameter of a global setting: its row gives the identifier, the range and the default. */
std::unique_ptr<juce::RangedAudioParameter> makeGlobal(const Presentation& global)
{
    const auto& row = onyr_param_table[global.row];
    juce::StringArray choices;
    for (const auto* choice : global.choices)
        choices.add(choice);
    const auto defaultIndex = static_cast<int>(row.defaultValue);
    switch (global.form)
    {
        case Form::value:
            return std::make_unique<juce::AudioParameterFloat>(id(row.identifier), global.name,
                                                               static_cast<float>(row.min), static_cast<float>(row.max),
                                                               static_cast<float>(row.defaultValue));
        case Form::choice:
            return std::make_unique<juce::AudioParameterChoice>(id(row.identifier), global.name, choices, defaultIndex);
        case Form::metaChoice:
            return std::make_unique<MetaAudioParameterChoice>(id(row.identifier), global.name, choices, defaultIndex);
        case Form::fixedChoice:
            return std::make_unique<NonAutomatableParameterChoice>(id(row.identifier), global.name, choices,
                                                                   defaultIndex);
        case Form::metaSwitch:
            return std::make_unique<MetaAudioParameterBool>(id(row.identifier), global.name, row.defaultValue != 0.0);
    }
    return nullptr;
}

/** A parameter of a band family, named after its identifier: the band count or a float. */
std::unique_ptr<juce::RangedAudioParameter> makeFamilyParameter(const onyr_param_row& row)
{
    const juce::String identifier(row.identifier);
    if (row.type == ONYR_PARAM_INT)
        return std::make_unique<juce::AudioParameterInt>(id(identifier), capitalised(identifier),
                                                         static_cast<int>(row.min), static_cast<int>(row.max),
                                                         static_cast<int>(row.defaultValue));
    return std::make_unique<juce::AudioParameterFloat>(id(identifier), capitalised(identifier),
                                                       static_cast<float>(row.min), static_cast<float>(row.max),
                                                       static_cast<float>(row.defaultValue));
}

} // namespace

const char* ConvolutionValueTreeState::familyCode(int family)
{
    return family >= 0 && family < familyCount ? familyCodes[family] : "";
}

std::unique_ptr<juce::AudioProcessorValueTreeState> ConvolutionValueTreeState::create(juce::AudioProcessor& processor)
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> list;
    list.reserve(static_cast<size_t>(parameterCount));
    for (const auto& global : globals)
    {
        jassert(global.row == firstRow + static_cast<int>(list.size())); // the table's order is the tree's
        list.push_back(makeGlobal(global));
    }
    for (int row = HearingCorrectionParameters::firstFamilyRow; row < HearingCorrectionParameters::endRow; ++row)
        list.push_back(makeFamilyParameter(onyr_param_table[row]));

    juce::AudioProcessorValueTreeState::ParameterLayout layout(std::make_move_iterator(list.begin()),
                                                               std::make_move_iterator(list.end()));
    return std::make_unique<juce::AudioProcessorValueTreeState>(processor, nullptr, "ConvolutionState",
                                                                std::move(layout));
}
