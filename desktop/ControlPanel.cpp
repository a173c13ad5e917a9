#include "desktop/ControlPanel.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "common/TextCase.h"
#include "params/ParamIds.h"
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
    {ParamIds::threshold, "ctlpanel_threshold"},
    {ParamIds::driveReductionScale, "ctlpanel_drive_reduction"},
    {ParamIds::attackReleaseScaleNew, "ctlpanel_attack_release_scale"},
    {ParamIds::attackLimiter1Slot1, "ctlpanel_attack"},
    {ParamIds::releaseLimiter1Slot1, "ctlpanel_release"},
    {ParamIds::lookaheadLimiter1Slot1, "ctlpanel_lookahead"},
    {ParamIds::maxFilterCutoffLimiter1Slot1, "ctlpanel_peak_cutoff"},
    {ParamIds::maxFilterSlopeLimiter1Slot1, "ctlpanel_peak_slope"},
    {ParamIds::maxFilterEnableLimiter1Slot1, "ctlpanel_peak_filter"},
    {ParamIds::attackSimpleLimiter1Slot1, "ctlpanel_attack"},
    {ParamIds::releaseSimpleLimiter1Slot1, "ctlpanel_release"},
    {ParamIds::lookaheadSimpleLimiter1Slot1, "ctlpanel_lookahead"},
    {ParamIds::kneeWidthSimpleLimiter1Slot1, "ctlpanel_knee_width"},
    {ParamIds::standardAttackL1S1, "ctlpanel_attack"},
    {ParamIds::standardReleaseL1S1, "ctlpanel_release"},
    {ParamIds::standardLookaheadL1S1, "ctlpanel_lookahead"},
    {ParamIds::standardSmoothAmountL1S1, "ctlpanel_smoothing"},
    {ParamIds::standardAutoEnvTransL1S1, "ctlpanel_envelope_transition"},
    {ParamIds::standardAutoEnvEnabledL1S1, "ctlpanel_auto_attack"},
    {ParamIds::standardAutoReleaseEnabledL1S1, "ctlpanel_auto_release"},
    {ParamIds::standardAutoEnvModeL1S1, "ctlpanel_envelope_mode"},
    {ParamIds::enhancedAttackL1S1, "ctlpanel_attack"},
    {ParamIds::enhancedReleaseL1S1, "ctlpanel_release"},
    {ParamIds::enhancedLookaheadL1S1, "ctlpanel_lookahead"},
    {ParamIds::enhancedRunningAvgSizeL1S1, "ctlpanel_average_length"},
    {ParamIds::enhancedRunningAvgWeightL1S1, "ctlpanel_average_weight"},
    {ParamIds::enhancedMaxFilterLengthL1S1, "ctlpanel_peak_length"},
    {ParamIds::enhancedMaxFilterHoldL1S1, "ctlpanel_peak_hold"},
    {ParamIds::thresholdLimiter2Slot1, "ctlpanel_threshold"},
    {ParamIds::attackLimiter2Slot1, "ctlpanel_attack"},
    {ParamIds::releaseLimiter2Slot1, "ctlpanel_release"},
    {ParamIds::lookaheadLimiter2Slot1, "ctlpanel_lookahead"},
    {ParamIds::maxFilterCutoffLimiter2Slot1, "ctlpanel_peak_cutoff"},
    {ParamIds::maxFilterSlopeLimiter2Slot1, "ctlpanel_peak_slope"},
    {ParamIds::maxFilterEnableLimiter2Slot1, "ctlpanel_peak_filter"},
    {ParamIds::enabledSimpleLimiter2Slot1, "ctlpanel_second_pass"},
    {ParamIds::attackSimpleLimiter2Slot1, "ctlpanel_attack"},
    {ParamIds::releaseSimpleLimiter2Slot1, "ctlpanel_release"},
    {ParamIds::lookaheadSimpleLimiter2Slot1, "ctlpanel_lookahead"},
    {ParamIds::kneeWidthSimpleLimiter2Slot1, "ctlpanel_knee_width"},
    {ParamIds::thresholdSimpleLimiter2Slot1, "ctlpanel_threshold"},
    {ParamIds::standardThresholdL2S1, "ctlpanel_threshold"},
    {ParamIds::standardAttackL2S1, "ctlpanel_attack"},
    {ParamIds::standardReleaseL2S1, "ctlpanel_release"},
    {ParamIds::standardLookaheadL2S1, "ctlpanel_lookahead"},
    {ParamIds::standardSmoothAmountL2S1, "ctlpanel_smoothing"},
    {ParamIds::standardAutoEnvTransL2S1, "ctlpanel_envelope_transition"},
    {ParamIds::standardAutoEnvEnabledL2S1, "ctlpanel_auto_attack"},
    {ParamIds::standardAutoReleaseEnabledL2S1, "ctlpanel_auto_release"},
    {ParamIds::standardAutoEnvModeL2S1, "ctlpanel_envelope_mode"},
    {ParamIds::enhancedThresholdL2S1, "ctlpanel_threshold"},
    {ParamIds::enhancedAttackL2S1, "ctlpanel_attack"},
    {ParamIds::enhancedReleaseL2S1, "ctlpanel_release"},
    {ParamIds::enhancedLookaheadL2S1, "ctlpanel_lookahead"},
    {ParamIds::enhancedRunningAvgSizeL2S1, "ctlpanel_average_length"},
    {ParamIds::enhancedRunningAvgWeightL2S1, "ctlpanel_average_weight"},
    {ParamIds::enhancedMaxFilterLengthL2S1, "ctlpanel_peak_length"},
    {ParamIds::enhancedMaxFilterHoldL2S1, "ctlpanel_peak_hold"},
    {ParamIds::outMaxGainDb, "ctlpanel_max_gain"},
    {ParamIds::outMinGainDb, "ctlpanel_min_gain"},
    {ParamIds::outputPeakSmoother, "ctlpanel_peak_smoothing"},
    {ParamIds::outputRmsSmoother, "ctlpanel_rms_smoothing"},
    {ParamIds::outputLimiterRelease, "ctlpanel_limiter_release"},
    {ParamIds::outCrestComp, "ctlpanel_crest_compensation"},
    {ParamIds::outputLevelingEnabled, "ctlpanel_output_leveling"},
    {ParamIds::outputBlockSize, "ctlpanel_block_size"},
    {ParamIds::outputOverlap, "ctlpanel_overlap"},
    {ParamIds::softSafetyPeakSmootherMVP2, "ctlpanel_peak_smoothing"},
    {ParamIds::softSafetyRmsSmootherMVP2, "ctlpanel_rms_smoothing"},
    {ParamIds::softSafetyLimiterReleaseMVP2, "ctlpanel_limiter_release"},
    {ParamIds::softSafetyDeadband, "ctlpanel_dead_band"},
    {ParamIds::softSafetyHoldMs, "ctlpanel_hold"},
    {ParamIds::softSafetyCrestBias, "ctlpanel_crest_bias"},
    {ParamIds::softSafetyExploitAmount, "ctlpanel_exploit_amount"},
    {ParamIds::softSafetyAlgorithm, "ctlpanel_algorithm"},
    {ParamIds::safety_enabled, "ctlpanel_safety"},
    {ParamIds::tone, "ctlpanel_tone"},
    {ParamIds::typeLimiter1Slot1, "ctlpanel_limiter_type"},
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
    {"control.global.threshold", ParamIds::threshold, false, D, 0},
    {"control.global.channelLink", "channelLink", false, D, 1},
    {"control.global.bufferLength", "bufferLength", false, D, 2},
    {"control.global.holdSamples", "holdSamples", false, D, 3},
    {"control.global.driveReductionScale", ParamIds::driveReductionScale, false, D, 4},
    {"toggle.control.peakDetection", "peakDetection", false, D, 5},
    {"toggle.global.attackReleaseScaleNew", ParamIds::attackReleaseScaleNew, true, D, 6},
    {"toggle.multiband.attackReleaseScaleNew", ParamIds::attackReleaseScaleNew, true, D, 6},
    {"control.pass1.attack", ParamIds::attackLimiter1Slot1, false, S, 1},
    {"control.pass1.release", ParamIds::releaseLimiter1Slot1, false, S, 1},
    {"control.pass1.onyr.lookahead", ParamIds::lookaheadLimiter1Slot1, false, S, 1},
    {"control.pass1.onyr.maxFilterCutoff", ParamIds::maxFilterCutoffLimiter1Slot1, false, S, 1},
    {"control.pass1.onyr.maxFilterSlope", ParamIds::maxFilterSlopeLimiter1Slot1, false, S, 1},
    {"toggle.pass1.onyr.maxFilterEnable", ParamIds::maxFilterEnableLimiter1Slot1, true, T, 1},
    {"control.pass1.simple.attack", ParamIds::attackSimpleLimiter1Slot1, false, S, 2},
    {"control.pass1.simple.release", ParamIds::releaseSimpleLimiter1Slot1, false, S, 2},
    {"control.pass1.simple.lookahead", ParamIds::lookaheadSimpleLimiter1Slot1, false, S, 2},
    {"control.pass1.simple.kneeWidth", ParamIds::kneeWidthSimpleLimiter1Slot1, false, S, 2},
    {"control.pass1.simple.makeupGain", "makeupGainSimpleLimiter1Slot1", false, S, 2},
    {"control.pass1.standard.attack", ParamIds::standardAttackL1S1, false, S, 3},
    {"control.pass1.standard.release", ParamIds::standardReleaseL1S1, false, S, 3},
    {"control.pass1.standard.lookahead", ParamIds::standardLookaheadL1S1, false, S, 3},
    {"control.pass1.standard.smoothAmount", ParamIds::standardSmoothAmountL1S1, false, S, 3},
    {"control.pass1.standard.autoEnvTrans", ParamIds::standardAutoEnvTransL1S1, false, S, 3},
    {"toggle.pass1.standard.autoEnvEnabled", ParamIds::standardAutoEnvEnabledL1S1, true, T, 3},
    {"toggle.pass1.standard.autoReleaseEnabled", ParamIds::standardAutoReleaseEnabledL1S1, true, T, 3},
    {"toggle.pass1.standard.autoEnvMode", ParamIds::standardAutoEnvModeL1S1, true, C, 3},
    {"control.pass1.enhanced.attack", ParamIds::enhancedAttackL1S1, false, S, 4},
    {"control.pass1.enhanced.release", ParamIds::enhancedReleaseL1S1, false, S, 4},
    {"control.pass1.enhanced.lookahead", ParamIds::enhancedLookaheadL1S1, false, S, 4},
    {"control.pass1.enhanced.biquadCutoff", "enhancedBiquadCutoffL1S1", false, S, 4},
    {"control.pass1.enhanced.runningAvgSize", ParamIds::enhancedRunningAvgSizeL1S1, false, S, 4},
    {"control.pass1.enhanced.runningAvgWeight", ParamIds::enhancedRunningAvgWeightL1S1, false, S, 4},
    {"control.pass1.enhanced.maxFilterLength", ParamIds::enhancedMaxFilterLengthL1S1, false, S, 4},
    {"control.pass1.enhanced.maxFilterHold", ParamIds::enhancedMaxFilterHoldL1S1, false, S, 4},
    {"control.multiband.toneBalance", "toneBalance", false, D, 7},
    {"control.multiband.freqResponse", "frequencyResponse", false, D, 8},
    {"control.multiband.reconKPower", "reconKPower", false, D, 9},
    {"control.multiband.freqAttack", "freqAttack", false, D, 10},
    {"control.multiband.freqRelease", "freqRelease", false, D, 11},
    {"control.pass2.onyr.threshold", ParamIds::thresholdLimiter2Slot1, false, S, 6},
    {"control.pass2.onyr.attack", ParamIds::attackLimiter2Slot1, false, S, 6},
    {"control.pass2.onyr.release", ParamIds::releaseLimiter2Slot1, false, S, 6},
    {"control.pass2.onyr.lookahead", ParamIds::lookaheadLimiter2Slot1, false, S, 6},
    {"control.pass2.onyr.maxFilterCutoff", ParamIds::maxFilterCutoffLimiter2Slot1, false, S, 6},
    {"control.pass2.onyr.maxFilterSlope", ParamIds::maxFilterSlopeLimiter2Slot1, false, S, 6},
    {"toggle.pass2.onyr.maxFilterEnable", ParamIds::maxFilterEnableLimiter2Slot1, true, T, 6},
    {"toggle.pass2.onyr.pass2Enable", ParamIds::enabledSimpleLimiter2Slot1, true, T, 6},
    {"control.pass2.attack", ParamIds::attackSimpleLimiter2Slot1, false, S, 7},
    {"control.pass2.release", ParamIds::releaseSimpleLimiter2Slot1, false, S, 7},
    {"control.pass2.simple.lookahead", ParamIds::lookaheadSimpleLimiter2Slot1, false, S, 7},
    {"control.pass2.simple.kneeWidth", ParamIds::kneeWidthSimpleLimiter2Slot1, false, S, 7},
    {"control.pass2.simple.threshold", ParamIds::thresholdSimpleLimiter2Slot1, false, S, 7},
    {"control.pass2.simple.makeupGain", "makeupGainSimpleLimiter2Slot1", false, S, 7},
    {"toggle.pass2.simple.pass2Enable", ParamIds::enabledSimpleLimiter2Slot1, true, T, 7},
    {"control.pass2.standard.threshold", ParamIds::standardThresholdL2S1, false, S, 8},
    {"control.pass2.standard.attack", ParamIds::standardAttackL2S1, false, S, 8},
    {"control.pass2.standard.release", ParamIds::standardReleaseL2S1, false, S, 8},
    {"control.pass2.standard.lookahead", ParamIds::standardLookaheadL2S1, false, S, 8},
    {"control.pass2.standard.smoothAmount", ParamIds::standardSmoothAmountL2S1, false, S, 8},
    {"control.pass2.standard.autoEnvTrans", ParamIds::standardAutoEnvTransL2S1, false, S, 8},
    {"toggle.pass2.standard.autoEnvEnabled", ParamIds::standardAutoEnvEnabledL2S1, true, T, 8},
    {"toggle.pass2.standard.autoReleaseEnabled", ParamIds::standardAutoReleaseEnabledL2S1, true, T, 8},
    {"toggle.pass2.standard.pass2Enable", ParamIds::enabledSimpleLimiter2Slot1, true, T, 8},
    {"toggle.pass2.standard.autoEnvMode", ParamIds::standardAutoEnvModeL2S1, true, C, 8},
    {"control.pass2.enhanced.threshold", ParamIds::enhancedThresholdL2S1, false, S, 9},
    {"control.pass2.enhanced.attack", ParamIds::enhancedAttackL2S1, false, S, 9},
    {"control.pass2.enhanced.release", ParamIds::enhancedReleaseL2S1, false, S, 9},
    {"control.pass2.enhanced.lookahead", ParamIds::enhancedLookaheadL2S1, false, S, 9},
    {"control.pass2.enhanced.biquadCutoff", "enhancedBiquadCutoffL2S1", false, S, 9},
    {"control.pass2.enhanced.runningAvgSize", ParamIds::enhancedRunningAvgSizeL2S1, false, S, 9},
    {"control.pass2.enhanced.runningAvgWeight", ParamIds::enhancedRunningAvgWeightL2S1, false, S, 9},
    {"control.pass2.enhanced.maxFilterLength", ParamIds::enhancedMaxFilterLengthL2S1, false, S, 9},
    {"control.pass2.enhanced.maxFilterHold", ParamIds::enhancedMaxFilterHoldL2S1, false, S, 9},
    {"toggle.pass2.enhanced.pass2Enable", ParamIds::enabledSimpleLimiter2Slot1, true, T, 9},
    {"control.auto.maxGain", ParamIds::outMaxGainDb, false, S, 10},
    {"control.auto.minGain", ParamIds::outMinGainDb, false, S, 10},
    {"control.auto.peakSmoother", ParamIds::outputPeakSmoother, false, S, 10},
    {"control.auto.rmsSmoother", ParamIds::outputRmsSmoother, false, S, 10},
    {"control.auto.limiterRelease", ParamIds::outputLimiterRelease, false, S, 10},
    {"control.auto.crestComp", ParamIds::outCrestComp, false, S, 10},
    {"toggle.auto.outputLeveling", ParamIds::outputLevelingEnabled, false, T, 10},
    {"control.auto.blockSize", ParamIds::outputBlockSize, false, S, 11},
    {"control.auto.overlap", ParamIds::outputOverlap, false, S, 11},
    {"control.auto.peakSmootherMvp2", ParamIds::softSafetyPeakSmootherMVP2, false, S, 11},
    {"control.auto.rmsSmootherMvp2", ParamIds::softSafetyRmsSmootherMVP2, false, S, 11},
    {"control.auto.limiterReleaseMvp2", ParamIds::softSafetyLimiterReleaseMVP2, false, S, 11},
    {"control.auto.deadband", ParamIds::softSafetyDeadband, false, S, 11},
    {"control.auto.holdMs", ParamIds::softSafetyHoldMs, false, S, 11},
    {"control.auto.crestBias", ParamIds::softSafetyCrestBias, false, S, 11},
    {"control.auto.exploitAmount", ParamIds::softSafetyExploitAmount, false, S, 11},
    {"toggle.auto.mvp2.outputLeveling", ParamIds::outputLevelingEnabled, false, T, 11},
    {"control.auto.softSafetyType", ParamIds::softSafetyAlgorithm, false, D, 12},
    {"control.auto.refMode", "softSafetyRefMode", false, D, 13},
    {"control.safety.attack", "safetyAttack", false, D, 14},
    {"control.safety.release", "safetyRelease", false, D, 15},
    {"control.safety.knee", "safetyKnee", false, D, 16},
    {"toggle.safety.enabled", ParamIds::safety_enabled, true, T, 12},
    {"toggle.control.multiband", ParamIds::tone, false, T, 5},
    {"toggle.control.softOutToggle", ParamIds::outputLevelingEnabled, false, T, 5},
    {"toggle.control.safety", ParamIds::safety_enabled, false, T, 5},
    {"control.pass1.type", ParamIds::typeLimiter1Slot1, false, D, 17},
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
