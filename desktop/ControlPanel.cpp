#include "desktop/ControlPanel.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "common/TextCase.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/TextFit.h"

namespace
{
enum class FoundBy
{
    Direct,
    SliderList,
    ToggleList,
    ChildButton
};

struct ControlRow
{
    const char* id;
    const char* parameter;
    bool toggleType; // "toggle", else "slider"
    FoundBy foundBy;
    int where; // the column of a list or child lookup, the direct control's index otherwise
};

const char* const columnIds[ControlPanel::columnCount][2] = {{"column.global", "panel.control.globalColumn"},
                                                             {"column.pass1.onyr", "panel.control.pass1Column"},
                                                             {"column.pass1.simple", nullptr},
                                                             {"column.pass1.standard", nullptr},
                                                             {"column.pass1.enhanced", nullptr},
                                                             {"column.multiband", "panel.control.multibandColumn"},
                                                             {"column.pass2.onyr", "panel.control.pass2Column"},
                                                             {"column.pass2.simple", nullptr},
                                                             {"column.pass2.standard", nullptr},
                                                             {"column.pass2.enhanced", nullptr},
                                                             {"column.auto.legacy", "panel.control.autoColumn"},
                                                             {"column.auto.mvp2", "panel.control.autoColumnMvp2"},
                                                             {"column.safety", "panel.control.safetyColumn"}};
const char* const columnTitles[ControlPanel::columnCount] = {
    "desktop_control_global",         "desktop_control_pass1_onyr",     "desktop_control_pass1_simple",
    "desktop_control_pass1_standard", "desktop_control_pass1_enhanced", "desktop_control_multiband",
    "desktop_control_pass2_onyr",     "desktop_control_pass2_simple",   "desktop_control_pass2_standard",
    "desktop_control_pass2_enhanced", "desktop_control_leveling",       "desktop_control_leveling2",
    "desktop_control_safety"};

/** A bar slider with its parameter's label over it, on up to two lines. */
class NamedBarSlider : public juce::Slider
{
public:
    explicit NamedBarSlider(juce::String name)
        : juce::Slider(juce::Slider::LinearBar, juce::Slider::NoTextBox), caption(std::move(name))
    {
    }
    void paint(juce::Graphics& g) override
    {
        juce::Slider::paint(g);
        g.setColour(TemplateConstantsV2::Text::PRIMARY);
        TextFit::draw(g, caption, getLocalBounds().reduced(4, 0).toFloat(), juce::Font(9.5f, juce::Font::bold),
                      juce::Justification::centredLeft, 2, this);
    }
    juce::String caption;
};
/** A pill toggle whose label wraps onto two lines inside the narrow column. */
class NamedToggle : public HorizontalButton
{
public:
    explicit NamedToggle(juce::String name) : HorizontalButton({}), caption(std::move(name)) { setTooltip(caption); }
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override
    {
        HorizontalButton::paintButton(g, highlighted, down);
        g.setColour(TemplateConstantsV2::Button::TEXT_NORMAL);
        TextFit::draw(g, caption, getLocalBounds().reduced(9, 1).toFloat(), juce::Font(getFontSize(), juce::Font::bold),
                      juce::Justification::centred, 2, this);
    }
    juce::String caption;
};

// The label of each control: what the parameter does, in the listener's language. The column title
// already names the pass and the algorithm, so the labels leave them out.
const std::pair<const char*, const char*> labelKeys[] = {
    {"threshold", "ctlpanel_threshold"},
    {"driveReductionScale", "ctlpanel_drive_reduction"},
    {"attackReleaseScaleNew", "ctlpanel_attack_release_scale"},
    {"attackLimiter1Slot1", "ctlpanel_attack"},
    {"releaseLimiter1Slot1", "ctlpanel_release"},
    {"lookaheadLimiter1Slot1", "ctlpanel_lookahead"},
    {"maxFilterCutoffLimiter1Slot1", "ctlpanel_peak_cutoff"},
    {"maxFilterSlopeLimiter1Slot1", "ctlpanel_peak_slope"},
    {"maxFilterEnableLimiter1Slot1", "ctlpanel_peak_filter"},
    {"attackSimpleLimiter1Slot1", "ctlpanel_attack"},
    {"releaseSimpleLimiter1Slot1", "ctlpanel_release"},
    {"lookaheadSimpleLimiter1Slot1", "ctlpanel_lookahead"},
    {"kneeWidthSimpleLimiter1Slot1", "ctlpanel_knee_width"},
    {"standardAttackL1S1", "ctlpanel_attack"},
    {"standardReleaseL1S1", "ctlpanel_release"},
    {"standardLookaheadL1S1", "ctlpanel_lookahead"},
    {"standardSmoothAmountL1S1", "ctlpanel_smoothing"},
    {"standardAutoEnvTransL1S1", "ctlpanel_envelope_transition"},
    {"standardAutoEnvEnabledL1S1", "ctlpanel_auto_attack"},
    {"standardAutoReleaseEnabledL1S1", "ctlpanel_auto_release"},
    {"standardAutoEnvModeL1S1", "ctlpanel_envelope_mode"},
    {"enhancedAttackL1S1", "ctlpanel_attack"},
    {"enhancedReleaseL1S1", "ctlpanel_release"},
    {"enhancedLookaheadL1S1", "ctlpanel_lookahead"},
    {"enhancedRunningAvgSizeL1S1", "ctlpanel_average_length"},
    {"enhancedRunningAvgWeightL1S1", "ctlpanel_average_weight"},
    {"enhancedMaxFilterLengthL1S1", "ctlpanel_peak_length"},
    {"enhancedMaxFilterHoldL1S1", "ctlpanel_peak_hold"},
    {"thresholdLimiter2Slot1", "ctlpanel_threshold"},
    {"attackLimiter2Slot1", "ctlpanel_attack"},
    {"releaseLimiter2Slot1", "ctlpanel_release"},
    {"lookaheadLimiter2Slot1", "ctlpanel_lookahead"},
    {"maxFilterCutoffLimiter2Slot1", "ctlpanel_peak_cutoff"},
    {"maxFilterSlopeLimiter2Slot1", "ctlpanel_peak_slope"},
    {"maxFilterEnableLimiter2Slot1", "ctlpanel_peak_filter"},
    {"enabledSimpleLimiter2Slot1", "ctlpanel_second_pass"},
    {"attackSimpleLimiter2Slot1", "ctlpanel_attack"},
    {"releaseSimpleLimiter2Slot1", "ctlpanel_release"},
    {"lookaheadSimpleLimiter2Slot1", "ctlpanel_lookahead"},
    {"kneeWidthSimpleLimiter2Slot1", "ctlpanel_knee_width"},
    {"thresholdSimpleLimiter2Slot1", "ctlpanel_threshold"},
    {"standardThresholdL2S1", "ctlpanel_threshold"},
    {"standardAttackL2S1", "ctlpanel_attack"},
    {"standardReleaseL2S1", "ctlpanel_release"},
    {"standardLookaheadL2S1", "ctlpanel_lookahead"},
    {"standardSmoothAmountL2S1", "ctlpanel_smoothing"},
    {"standardAutoEnvTransL2S1", "ctlpanel_envelope_transition"},
    {"standardAutoEnvEnabledL2S1", "ctlpanel_auto_attack"},
    {"standardAutoReleaseEnabledL2S1", "ctlpanel_auto_release"},
    {"standardAutoEnvModeL2S1", "ctlpanel_envelope_mode"},
    {"enhancedThresholdL2S1", "ctlpanel_threshold"},
    {"enhancedAttackL2S1", "ctlpanel_attack"},
    {"enhancedReleaseL2S1", "ctlpanel_release"},
    {"enhancedLookaheadL2S1", "ctlpanel_lookahead"},
    {"enhancedRunningAvgSizeL2S1", "ctlpanel_average_length"},
    {"enhancedRunningAvgWeightL2S1", "ctlpanel_average_weight"},
    {"enhancedMaxFilterLengthL2S1", "ctlpanel_peak_length"},
    {"enhancedMaxFilterHoldL2S1", "ctlpanel_peak_hold"},
    {"outMaxGainDb", "ctlpanel_max_gain"},
    {"outMinGainDb", "ctlpanel_min_gain"},
    {"outputPeakSmoother", "ctlpanel_peak_smoothing"},
    {"outputRmsSmoother", "ctlpanel_rms_smoothing"},
    {"outputLimiterRelease", "ctlpanel_limiter_release"},
    {"outCrestComp", "ctlpanel_crest_compensation"},
    {"outputLevelingEnabled", "ctlpanel_output_leveling"},
    {"outputBlockSize", "ctlpanel_block_size"},
    {"outputOverlap", "ctlpanel_overlap"},
    {"softSafetyPeakSmootherMVP2", "ctlpanel_peak_smoothing"},
    {"softSafetyRmsSmootherMVP2", "ctlpanel_rms_smoothing"},
    {"softSafetyLimiterReleaseMVP2", "ctlpanel_limiter_release"},
    {"softSafetyDeadband", "ctlpanel_dead_band"},
    {"softSafetyHoldMs", "ctlpanel_hold"},
    {"softSafetyCrestBias", "ctlpanel_crest_bias"},
    {"softSafetyExploitAmount", "ctlpanel_exploit_amount"},
    {"softSafetyAlgorithm", "ctlpanel_algorithm"},
    {"safety_enabled", "ctlpanel_safety"},
    {"tone", "ctlpanel_tone"},
    {"typeLimiter1Slot1", "ctlpanel_limiter_type"},
};

/** The control's label in capitals; a parameter without one of its own (none this build declares)
    falls back to its published name. */
juce::String labelFor(const juce::RangedAudioParameter& parameter)
{
    for (const auto& [id, key] : labelKeys)
        if (parameter.getParameterID() == id)
            return TextCase::toUpperCase(LocaleManager::getInstance().getString(key));
    return parameter.getName(40).toUpperCase();
}

// The column each direct control sits in, in the order of ControlPanel::direct.
const int directColumns[ControlPanel::directCount] = {0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 11, 11, 12, 12, 12, 1, 6, 5};
constexpr int directToggle = 6; // the attack/release-scale toggle

constexpr auto D = FoundBy::Direct;
constexpr auto S = FoundBy::SliderList;
constexpr auto T = FoundBy::ToggleList;
constexpr auto C = FoundBy::ChildButton;

const ControlRow controlRows[] = {
    {"control.global.threshold", "threshold", false, D, 0},
    {"control.global.channelLink", "channelLink", false, D, 1},
    {"control.global.bufferLength", "bufferLength", false, D, 2},
    {"control.global.holdSamples", "holdSamples", false, D, 3},
    {"control.global.driveReductionScale", "driveReductionScale", false, D, 4},
    {"toggle.control.peakDetection", "peakDetection", false, D, 5},
    {"toggle.global.attackReleaseScaleNew", "attackReleaseScaleNew", true, D, 6},
    {"toggle.multiband.attackReleaseScaleNew", "attackReleaseScaleNew", true, D, 6},
    {"control.pass1.attack", "attackLimiter1Slot1", false, S, 1},
    {"control.pass1.release", "releaseLimiter1Slot1", false, S, 1},
    {"control.pass1.onyr.lookahead", "lookaheadLimiter1Slot1", false, S, 1},
    {"control.pass1.onyr.maxFilterCutoff", "maxFilterCutoffLimiter1Slot1", false, S, 1},
    {"control.pass1.onyr.maxFilterSlope", "maxFilterSlopeLimiter1Slot1", false, S, 1},
    {"toggle.pass1.onyr.maxFilterEnable", "maxFilterEnableLimiter1Slot1", true, T, 1},
    {"control.pass1.simple.attack", "attackSimpleLimiter1Slot1", false, S, 2},
    {"control.pass1.simple.release", "releaseSimpleLimiter1Slot1", false, S, 2},
    {"control.pass1.simple.lookahead", "lookaheadSimpleLimiter1Slot1", false, S, 2},
    {"control.pass1.simple.kneeWidth", "kneeWidthSimpleLimiter1Slot1", false, S, 2},
    {"control.pass1.simple.makeupGain", "makeupGainSimpleLimiter1Slot1", false, S, 2},
    {"control.pass1.standard.attack", "standardAttackL1S1", false, S, 3},
    {"control.pass1.standard.release", "standardReleaseL1S1", false, S, 3},
    {"control.pass1.standard.lookahead", "standardLookaheadL1S1", false, S, 3},
    {"control.pass1.standard.smoothAmount", "standardSmoothAmountL1S1", false, S, 3},
    {"control.pass1.standard.autoEnvTrans", "standardAutoEnvTransL1S1", false, S, 3},
    {"toggle.pass1.standard.autoEnvEnabled", "standardAutoEnvEnabledL1S1", true, T, 3},
    {"toggle.pass1.standard.autoReleaseEnabled", "standardAutoReleaseEnabledL1S1", true, T, 3},
    {"toggle.pass1.standard.autoEnvMode", "standardAutoEnvModeL1S1", true, C, 3},
    {"control.pass1.enhanced.attack", "enhancedAttackL1S1", false, S, 4},
    {"control.pass1.enhanced.release", "enhancedReleaseL1S1", false, S, 4},
    {"control.pass1.enhanced.lookahead", "enhancedLookaheadL1S1", false, S, 4},
    {"control.pass1.enhanced.biquadCutoff", "enhancedBiquadCutoffL1S1", false, S, 4},
    {"control.pass1.enhanced.runningAvgSize", "enhancedRunningAvgSizeL1S1", false, S, 4},
    {"control.pass1.enhanced.runningAvgWeight", "enhancedRunningAvgWeightL1S1", false, S, 4},
    {"control.pass1.enhanced.maxFilterLength", "enhancedMaxFilterLengthL1S1", false, S, 4},
    {"control.pass1.enhanced.maxFilterHold", "enhancedMaxFilterHoldL1S1", false, S, 4},
    {"control.multiband.toneBalance", "toneBalance", false, D, 7},
    {"control.multiband.freqResponse", "frequencyResponse", false, D, 8},
    {"control.multiband.reconKPower", "reconKPower", false, D, 9},
    {"control.multiband.freqAttack", "freqAttack", false, D, 10},
    {"control.multiband.freqRelease", "freqRelease", false, D, 11},
    {"control.pass2.onyr.threshold", "thresholdLimiter2Slot1", false, S, 6},
    {"control.pass2.onyr.attack", "attackLimiter2Slot1", false, S, 6},
    {"control.pass2.onyr.release", "releaseLimiter2Slot1", false, S, 6},
    {"control.pass2.onyr.lookahead", "lookaheadLimiter2Slot1", false, S, 6},
    {"control.pass2.onyr.maxFilterCutoff", "maxFilterCutoffLimiter2Slot1", false, S, 6},
    {"control.pass2.onyr.maxFilterSlope", "maxFilterSlopeLimiter2Slot1", false, S, 6},
    {"toggle.pass2.onyr.maxFilterEnable", "maxFilterEnableLimiter2Slot1", true, T, 6},
    {"toggle.pass2.onyr.pass2Enable", "enabledSimpleLimiter2Slot1", true, T, 6},
    {"control.pass2.attack", "attackSimpleLimiter2Slot1", false, S, 7},
    {"control.pass2.release", "releaseSimpleLimiter2Slot1", false, S, 7},
    {"control.pass2.simple.lookahead", "lookaheadSimpleLimiter2Slot1", false, S, 7},
    {"control.pass2.simple.kneeWidth", "kneeWidthSimpleLimiter2Slot1", false, S, 7},
    {"control.pass2.simple.threshold", "thresholdSimpleLimiter2Slot1", false, S, 7},
    {"control.pass2.simple.makeupGain", "makeupGainSimpleLimiter2Slot1", false, S, 7},
    {"toggle.pass2.simple.pass2Enable", "enabledSimpleLimiter2Slot1", true, T, 7},
    {"control.pass2.standard.threshold", "standardThresholdL2S1", false, S, 8},
    {"control.pass2.standard.attack", "standardAttackL2S1", false, S, 8},
    {"control.pass2.standard.release", "standardReleaseL2S1", false, S, 8},
    {"control.pass2.standard.lookahead", "standardLookaheadL2S1", false, S, 8},
    {"control.pass2.standard.smoothAmount", "standardSmoothAmountL2S1", false, S, 8},
    {"control.pass2.standard.autoEnvTrans", "standardAutoEnvTransL2S1", false, S, 8},
    {"toggle.pass2.standard.autoEnvEnabled", "standardAutoEnvEnabledL2S1", true, T, 8},
    {"toggle.pass2.standard.autoReleaseEnabled", "standardAutoReleaseEnabledL2S1", true, T, 8},
    {"toggle.pass2.standard.pass2Enable", "enabledSimpleLimiter2Slot1", true, T, 8},
    {"toggle.pass2.standard.autoEnvMode", "standardAutoEnvModeL2S1", true, C, 8},
    {"control.pass2.enhanced.threshold", "enhancedThresholdL2S1", false, S, 9},
    {"control.pass2.enhanced.attack", "enhancedAttackL2S1", false, S, 9},
    {"control.pass2.enhanced.release", "enhancedReleaseL2S1", false, S, 9},
    {"control.pass2.enhanced.lookahead", "enhancedLookaheadL2S1", false, S, 9},
    {"control.pass2.enhanced.biquadCutoff", "enhancedBiquadCutoffL2S1", false, S, 9},
    {"control.pass2.enhanced.runningAvgSize", "enhancedRunningAvgSizeL2S1", false, S, 9},
    {"control.pass2.enhanced.runningAvgWeight", "enhancedRunningAvgWeightL2S1", false, S, 9},
    {"control.pass2.enhanced.maxFilterLength", "enhancedMaxFilterLengthL2S1", false, S, 9},
    {"control.pass2.enhanced.maxFilterHold", "enhancedMaxFilterHoldL2S1", false, S, 9},
    {"toggle.pass2.enhanced.pass2Enable", "enabledSimpleLimiter2Slot1", true, T, 9},
    {"control.auto.maxGain", "outMaxGainDb", false, S, 10},
    {"control.auto.minGain", "outMinGainDb", false, S, 10},
    {"control.auto.peakSmoother", "outputPeakSmoother", false, S, 10},
    {"control.auto.rmsSmoother", "outputRmsSmoother", false, S, 10},
    {"control.auto.limiterRelease", "outputLimiterRelease", false, S, 10},
    {"control.auto.crestComp", "outCrestComp", false, S, 10},
    {"toggle.auto.outputLeveling", "outputLevelingEnabled", false, T, 10},
    {"control.auto.blockSize", "outputBlockSize", false, S, 11},
    {"control.auto.overlap", "outputOverlap", false, S, 11},
    {"control.auto.peakSmootherMvp2", "softSafetyPeakSmootherMVP2", false, S, 11},
    {"control.auto.rmsSmootherMvp2", "softSafetyRmsSmootherMVP2", false, S, 11},
    {"control.auto.limiterReleaseMvp2", "softSafetyLimiterReleaseMVP2", false, S, 11},
    {"control.auto.deadband", "softSafetyDeadband", false, S, 11},
    {"control.auto.holdMs", "softSafetyHoldMs", false, S, 11},
    {"control.auto.crestBias", "softSafetyCrestBias", false, S, 11},
    {"control.auto.exploitAmount", "softSafetyExploitAmount", false, S, 11},
    {"toggle.auto.mvp2.outputLeveling", "outputLevelingEnabled", false, T, 11},
    {"control.auto.softSafetyType", "softSafetyAlgorithm", false, D, 12},
    {"control.auto.refMode", "softSafetyRefMode", false, D, 13},
    {"control.safety.attack", "safetyAttack", false, D, 14},
    {"control.safety.release", "safetyRelease", false, D, 15},
    {"control.safety.knee", "safetyKnee", false, D, 16},
    {"toggle.safety.enabled", "safety_enabled", true, T, 12},
    {"toggle.control.multiband", "tone", false, T, 5},
    {"toggle.control.softOutToggle", "outputLevelingEnabled", false, T, 5},
    {"toggle.control.safety", "safety_enabled", false, T, 5},
    {"control.pass1.type", "typeLimiter1Slot1", false, D, 17},
    {"control.pass2.type", "typeSimpleLimiter2Slot1", false, D, 18},
    {"control.multiband.reconMethod", "reconMethod", false, D, 19},
};
static_assert(std::size(controlRows) == 104);

juce::Component* firstListed(const std::vector<juce::Component*>& components, const std::vector<juce::String>& keys,
                             const juce::String& key)
{
    for (size_t i = 0; i < keys.size() && i < components.size(); ++i)
        if (keys[i] == key && components[i] != nullptr)
            return components[i];
    return nullptr;
}
} // namespace

ControlPanel::Column::Column(juce::String name) : title(std::move(name)) {}

void ControlPanel::Column::paint(juce::Graphics& g)
{
    using namespace TemplateConstantsV2;
    g.setColour(Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x0b)));
    g.fillRoundedRectangle(getLocalBounds().toFloat().reduced(2.0f), 8.0f);
    g.setColour(Text::PRIMARY.withAlpha(0.75f));
    TextFit::draw(g, title, getLocalBounds().reduced(6, 4).removeFromTop(16).toFloat(),
                  juce::Font(11.0f, juce::Font::bold), juce::Justification::centred, 1, this);
}

void ControlPanel::Column::resized()
{
    auto area = getLocalBounds().reduced(6, 4).withTrimmedTop(20);
    int n = 0;
    for (auto* child : getChildren())
        n += child->isVisible() ? 1 : 0;
    if (n == 0)
        return;
    const int h = juce::jmax(1, juce::jmin(40, area.getHeight() / n));
    for (auto* child : getChildren())
        if (child->isVisible())
            child->setBounds(area.removeFromTop(h).reduced(0, 2));
}

juce::Component* ControlPanel::makeControl(Column& column, const juce::String& parameter, bool toggle, bool listed)
{
    auto* const published = tree.getParameter(parameter);
    const bool declared = published != nullptr;
    const juce::String label = declared ? labelFor(*published) : parameter;
    juce::Component* made = nullptr;
    if (toggle)
    {
        auto button = std::make_unique<NamedToggle>(label);
        button->setClickingTogglesState(true);
        button->setFontSize(9.0f);
        button->setName(parameter);
        if (declared)
            buttonAttachments.push_back(
                std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(tree, parameter, *button));
        made = button.get();
        owned.push_back(std::move(button));
    }
    else
    {
        auto slider = std::make_unique<NamedBarSlider>(label);
        slider->setName(parameter);
        slider->setColour(juce::Slider::trackColourId, TemplateConstantsV2::CorePalette::ACCENT_PINK.withAlpha(0.3f));
        slider->setColour(juce::Slider::backgroundColourId,
                          TemplateConstantsV2::Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x14)));
        slider->setColour(juce::Slider::textBoxTextColourId, TemplateConstantsV2::Text::PRIMARY);
        if (declared)
        {
            sliderAttachments.push_back(
                std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(tree, parameter, *slider));
            slider->setTextValueSuffix({});
        }
        slider->setTooltip(label);
        made = slider.get();
        owned.push_back(std::move(slider));
    }
    // A control whose parameter this build does not declare stays hidden: it has nothing to show.
    column.addChildComponent(made);
    made->setVisible(declared);
    if (listed)
    {
        (toggle ? column.toggles : column.sliders).push_back(made);
        (toggle ? column.toggleParameters : column.sliderParameters).push_back(parameter);
    }
    return made;
}

ControlPanel::ControlPanel(juce::AudioProcessorValueTreeState& mainTree) : tree(mainTree)
{
    for (int i = 0; i < columnCount; ++i)
    {
        auto column = std::make_unique<Column>(LocaleManager::getInstance().getString(columnTitles[i]));
        columns[static_cast<size_t>(i)] = column.get();
        addAndMakeVisible(*column);
        owned.push_back(std::move(column));
    }
    for (const auto& row : controlRows)
    {
        if (row.foundBy == FoundBy::Direct)
        {
            if (direct[static_cast<size_t>(row.where)] == nullptr)
                direct[static_cast<size_t>(row.where)] =
                    makeControl(*columns[static_cast<size_t>(directColumns[row.where])], row.parameter,
                                row.where == directToggle, false);
            continue;
        }
        auto& column = *columns[static_cast<size_t>(row.where)];
        const bool toggleList = row.foundBy != FoundBy::SliderList;
        const auto& keys = toggleList ? column.toggleParameters : column.sliderParameters;
        if (row.foundBy != FoundBy::ChildButton
            && std::find(keys.begin(), keys.end(), juce::String(row.parameter)) != keys.end())
            continue;
        makeControl(column, row.parameter, toggleList, row.foundBy != FoundBy::ChildButton);
    }
}

ControlPanel::~ControlPanel()
{
    sliderAttachments.clear();
    buttonAttachments.clear();
}

void ControlPanel::registerDemoTargets(TargetRegistry& registry)
{
    using namespace LegacyDemoRegistration;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i] != nullptr)
        {
            registerPanel(registry, columnIds[i][0], columns[i], {});
            if (columnIds[i][1] != nullptr)
                registerPanel(registry, columnIds[i][1], columns[i], {});
        }
    for (const auto& row : controlRows)
    {
        const juce::String type = row.toggleType ? "toggle" : "slider";
        auto bind = [&](juce::Component* component) {
            registerVtsControl(registry, row.id, component, row.parameter, RegisteredTarget::VtsSource::Main, {}, type);
        };
        if (row.foundBy == FoundBy::Direct)
        {
            if (auto* component = direct[static_cast<size_t>(row.where)])
                bind(component);
            continue;
        }
        auto* column = columns[static_cast<size_t>(row.where)];
        if (column == nullptr)
            continue;
        if (row.foundBy == FoundBy::ChildButton)
        {
            for (auto* child : column->getChildren())
                if (dynamic_cast<HorizontalButton*>(child) != nullptr && child->getName() == row.parameter)
                    bind(child);
            continue;
        }
        const bool toggles = row.foundBy == FoundBy::ToggleList;
        if (auto* component = firstListed(toggles ? column->toggles : column->sliders,
                                          toggles ? column->toggleParameters : column->sliderParameters, row.parameter))
            bind(component);
    }
}

void ControlPanel::paint(juce::Graphics&) {}

void ControlPanel::resized()
{
    auto area = getLocalBounds().reduced(4);
    const int w = juce::jmax(1, area.getWidth() / columnCount);
    for (auto* column : columns)
        if (column != nullptr)
            column->setBounds(area.removeFromLeft(w));
}
