#include "processor/ConvolutionValueTreeState.h"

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

constexpr const char* familyCodes[ConvolutionValueTreeState::familyCount] = {"Ref", "Htb", "MsM", "MsS",
                                                                             "LrP", "LrL", "LrR", "Cr"};

struct FamilyDefaults
{
    int bandCount;
    float frequencies[5];
    float bands[6][3];
};

// Declared defaults of the band families; the frequencies are kept as declared, unsorted.
constexpr FamilyDefaults familyDefaults[ConvolutionValueTreeState::familyCount] = {
    {4,
     {125.15293f, 562.5035f, 2185.6528f, 20000.0f, 20000.0f},
     {{0.17429765f, 0.3f, 0.0f},
      {0.7922785f, 0.2454398f, 0.101795375f},
      {0.8089111f, 0.43800497f, 0.15661304f},
      {0.99952525f, 0.15338746f, 0.3f},
      {1.0f, 0.3f, 0.3f},
      {1.0f, 0.3f, 0.3f}}},
    {4,
     {1497.5609f, 5736.0156f, 15695.347f, 20000.0f, 20000.0f},
     {{0.9958342f, 0.3f, 0.22337748f},
      {0.13298956f, 0.2735717f, 0.2090187f},
      {0.9285519f, 0.24753559f, 0.25907642f},
      {0.019090451f, 0.17597659f, 0.3789227f},
      {1.0f, 0.3f, 0.3f},
      {1.0f, 0.3f, 0.3f}}},
    {1,
     {20000.0f, 20000.0f, 20000.0f, 20000.0f, 20000.0f},
     {{0.99f, 0.3f, 0.15f},
      {0.49f, 0.29f, 0.3f},
      {1.0f, 0.3f, 0.3f},
      {1.0f, 0.3f, 0.3f},
      {0.5f, 0.0f, 0.0f},
      {0.5f, 0.0f, 0.0f}}},
    {3,
     {150.83f, 237.34f, 20000.0f, 20000.0f, 20000.0f},
     {{0.06f, 0.14f, 0.78f},
      {1.0f, 1.0f, 0.78f},
      {0.99f, 1.0f, 0.78f},
      {0.79f, 0.14f, 0.3f},
      {1.0f, 0.3f, 0.3f},
      {1.0f, 0.3f, 0.3f}}},
    {3,
     {146.98f, 1625.34f, 1000.0f, 20000.0f, 20000.0f},
     {{0.53f, 0.3f, 0.18f},
      {0.81f, 0.3f, 0.3f},
      {1.0f, 0.3f, 0.3f},
      {1.0f, 0.3f, 0.3f},
      {1.0f, 0.3f, 0.3f},
      {1.0f, 0.3f, 0.3f}}},
    {1,
     {185.34354f, 6117.3535f, 6117.3535f, 20000.0f, 20000.0f},
     {{0.76035756f, 0.3f, 0.17426135f},
      {0.577615f, 0.27266145f, 0.3f},
      {0.577615f, 0.27266145f, 0.3f},
      {0.577615f, 0.27266145f, 0.3f},
      {1.0f, 0.3f, 0.3f},
      {1.0f, 0.3f, 0.3f}}},
    {1,
     {1000.0f, 5000.0f, 1000.0f, 20000.0f, 20000.0f},
     {{0.73857576f, 0.3f, 0.3f},
      {0.60497785f, 0.3f, 0.3f},
      {0.60497785f, 0.3f, 0.3f},
      {1.0f, 0.3f, 0.3f},
      {1.0f, 0.3f, 0.3f},
      {1.0f, 0.3f, 0.3f}}},
    {4,
     {38.615536f, 179.2126f, 865.4751f, 20000.0f, 20000.0f},
     {{0.9946722f, 0.3f, 0.22876906f},
      {0.47178483f, 0.3f, 0.0f},
      {0.75764626f, 0.27480137f, 0.0f},
      {0.62714165f, 0.32513338f, 0.11168384f},
      {1.0f, 0.3f, 0.3f},
      {1.0f, 0.3f, 0.3f}}},
};

juce::ParameterID id(const juce::String& identifier)
{
    return juce::ParameterID{identifier, 1};
}

juce::String capitalised(const juce::String& identifier)
{
    return identifier.substring(0, 1).toUpperCase() + identifier.substring(1);
}

template <typename Kind, typename... Args>
void add(std::vector<std::unique_ptr<juce::RangedAudioParameter>>& list, Args&&... args)
{
    list.push_back(std::make_unique<Kind>(std::forward<Args>(args)...));
}

void addFloat(std::vector<std::unique_ptr<juce::RangedAudioParameter>>& list, const juce::String& identifier,
              const juce::String& name, float minimum, float maximum, float defaultValue)
{
    add<juce::AudioParameterFloat>(list, id(identifier), name, minimum, maximum, defaultValue);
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
    const juce::StringArray offOn{"Off", "On"};
    const juce::StringArray subProfiles{"FULL", "PART1", "BARK", "ERB", "PART2"};

    add<juce::AudioParameterChoice>(list, id("hearingCorrectionEnabled"), "Hearing Correction Enabled", offOn, 1);
    add<NonAutomatableParameterChoice>(list, id("filterGraphData"), "Filter Graph Data Selection",
                                       juce::StringArray{"TARGET", "FILTER", "TEST"}, 0);
    add<juce::AudioParameterChoice>(list, id("htMode"), "Profile Mode", juce::StringArray{"SINGLE", "DUAL"}, 1);
    addFloat(list, "htBlend", "HC Blend", 0.0f, 1.0f, 0.3780113f);
    add<MetaAudioParameterChoice>(list, id("htSubProfile0"), "Sub Profile 0", subProfiles, 1);
    add<MetaAudioParameterChoice>(list, id("htSubProfile1"), "Sub Profile 1", subProfiles, 1);
    add<juce::AudioParameterChoice>(list, id("mbeSelector"), "MBE Selector",
                                    juce::StringArray{"REF", "HTB", "MSM", "MSS", "LRP", "LRL", "LRR", "CR"}, 0);
    add<juce::AudioParameterChoice>(list, id("firSize"), "FIR Size",
                                    juce::StringArray{"4096", "8192", "16384", "32768", "65536"}, 2);
    addFloat(list, "globCorrUp", "Global Correction Up", 0.0f, 1.0f, 0.43284407f);
    addFloat(list, "globCorrDown", "Global Correction Down", 0.0f, 1.0f, 0.19498134f);
    addFloat(list, "maxCorrDb", "Max Correction dB", 0.0f, 100.0f, 60.936726f);
    addFloat(list, "maxStereoCorr", "Max Stereo Correction", 0.0f, 100.0f, 67.57776f);
    addFloat(list, "globLrMono", "Global LR Mono", -1.0f, 1.0f, 0.8f);
    addFloat(list, "msBlend", "MS Blend", -1.0f, 1.0f, 0.11f);
    addFloat(list, "msAngle", "MS Angle", 0.0f, 1.0f, 1.0f);
    addFloat(list, "gridWarp", "Grid Warp", -1.0f, 1.0f, 0.0f);
    addFloat(list, "smooth", "Smooth", 0.0f, 1.0f, 0.20018327f);
    addFloat(list, "outlierThresholdDb", "Outlier Threshold dB", 0.0f, 100.0f, 45.05958f);
    add<juce::AudioParameterChoice>(list, id("stdHq"), "STD/HQ", juce::StringArray{"STD", "HQ"}, 1);
    add<MetaAudioParameterChoice>(list, id("stereoMode"), "Stereo Mode", juce::StringArray{"MS", "LR-XF", "LR-SEP"}, 2);
    add<juce::AudioParameterChoice>(list, id("msMode"), "MS Processing Mode", juce::StringArray{"SIMPLE", "ONYR"}, 1);
    add<MetaAudioParameterChoice>(list, id("lowFreqMode"), "Low Frequency Mode",
                                  juce::StringArray{"CLAMP", "RAW", "SHAPED"}, 0);
    add<MetaAudioParameterBool>(list, id("useSOSFilters"), "Use SOS Filters", false);
    add<MetaAudioParameterChoice>(list, id("sosOversample"), "SOS Oversample",
                                  juce::StringArray{"OFF", "176/192", "352/384"}, 1);
    add<MetaAudioParameterBool>(list, id("sosFreqSpacing"), "SOS Freq Spacing", false);

    for (int family = 0; family < familyCount; ++family)
    {
        const juce::String code = familyCodes[family];
        const auto& defaults = familyDefaults[family];
        const juce::String count = "numBand" + code;
        add<juce::AudioParameterInt>(list, id(count), capitalised(count), 1, 6, defaults.bandCount);
        for (int k = 0; k < 5; ++k)
        {
            const juce::String frequency = "cvBandFreq" + code + juce::String(k);
            addFloat(list, frequency, capitalised(frequency), 20.0f, 20000.0f, defaults.frequencies[k]);
        }
        for (int b = 0; b < 6; ++b)
            for (int p = 0; p < 3; ++p)
            {
                const juce::String band = "bandParam" + code + "B" + juce::String(b) + "P" + juce::String(p);
                addFloat(list, band, capitalised(band), 0.0f, 1.0f, defaults.bands[b][p]);
            }
    }

    juce::AudioProcessorValueTreeState::ParameterLayout layout(std::make_move_iterator(list.begin()),
                                                               std::make_move_iterator(list.end()));
    return std::make_unique<juce::AudioProcessorValueTreeState>(processor, nullptr, "ConvolutionState",
                                                                std::move(layout));
}
