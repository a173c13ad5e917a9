/*
 * Builds a row of titled columns full of sliders and toggles from one table, and later registers
 * demo targets from the same table. The constructor creates the columns, then walks the rows and
 * makes a control for each direct slot, list entry or child button that does not exist yet.
 * registerDemoTargets repeats the walk and finds each control again by the same rule, so the two
 * methods must agree on how a row is resolved. Controls belong to the owned list, while columns,
 * direct slots and column lists hold plain pointers into it. Attachments tie controls to
 * parameters and are released before the controls.
 */
#include "desktop/ControlPanel.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "common/TextCase.h"
#include "params/ParamIds.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/TextFit.h"

#include <cmath>

namespace
{
// How a row's control is stored when it is built and found again when targets are registered. It
// also settles the kind of widget: slider or toggle follows from this value, or from directToggle
// for direct controls, and not from the row's id or type.
enum class FoundBy
{
    // Found by its index in ControlPanel::direct. Its column comes from directColumns, and several
    // rows may name the same index to give one control several ids.
    Direct,
    // Found in the column's slider list by parameter name.
    SliderList,
    // Found in the column's toggle list by parameter name.
    ToggleList,
    // A toggle kept out of the column's lists. It is found by going through the column's children
    // and comparing component names.
    ChildButton
};

/** A control's parameter: a row of the table, or a parameter this build lacks, by its constant (its
    control stays hidden and its target reads nothing). */
struct Bound
{
    // Both constructors are implicit on purpose, so a table row can simply write a Param or an
    // AbsentParam constant. Each sets exactly one of the two optionals, and registration relies on
    // that.
    Bound(ParamId id) : row(id), name(id.identifier()) {}
    Bound(AbsentParamId lacking) : absent(lacking), name(lacking.identifier()) {}
    std::optional<ParamId> row;
    std::optional<AbsentParamId> absent;
    // Set for both kinds. It becomes the component name and the list key, which is how a control
    // is found again, so it must stay the untranslated identifier.
    const char* name;
};

// One demo target and the control it points at. Rows do not map one to one to controls: two rows
// can share a control, and one parameter can have a control in several columns.
struct ControlRow
{
    const char* id;
    Bound parameter;
    // Chooses just the type string given to the registry. The row "toggle.control.multiband" has
    // false here and is registered as a slider, yet its control is built as a toggle because it is
    // found through the toggle list.
    bool toggleType; // "toggle", else "slider"
    FoundBy foundBy;
    int where; // the column of a list or child lookup, the direct control's index otherwise
};

// Indexed by column, in the same order as columnTitles and the column numbers in controlRows. The
// second id is an extra name for the same column, and null means there is none.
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
// Locale keys in column order; moving an entry here without moving it in columnIds would put a
// title over the wrong column.
const char* const columnTitles[ControlPanel::columnCount] = {
    "desktop_control_global",         "desktop_control_pass1_onyr",     "desktop_control_pass1_simple",
    "desktop_control_pass1_standard", "desktop_control_pass1_enhanced", "desktop_control_multiband",
    "desktop_control_pass2_onyr",     "desktop_control_pass2_simple",   "desktop_control_pass2_standard",
    "desktop_control_pass2_enhanced", "desktop_control_leveling",       "desktop_control_leveling2",
    "desktop_control_safety"};

/** A bar slider with its parameter's label over it, on up to three lines. */
class NamedBarSlider : public juce::Slider
{
public:
    explicit NamedBarSlider(juce::String name)
        : juce::Slider(juce::Slider::LinearBar, juce::Slider::NoTextBox), caption(std::move(name))
    {
    }
    // The base class paints first, so the caption lies on top of the filled bar and stays readable
    // at every value.
    void paint(juce::Graphics& g) override
    {
        juce::Slider::paint(g);
        g.setColour(TemplateConstantsV2::Text::PRIMARY);
        TextFit::draw(g, caption, getLocalBounds().reduced(4, 0).toFloat(), juce::Font(9.5f, juce::Font::bold),
                      juce::Justification::centredLeft, 3, this);
    }
    juce::String caption;
};
/** A pill toggle whose label wraps onto two lines inside the narrow column. */
class NamedToggle : public HorizontalButton
{
public:
    // The base gets an empty text because the caption is drawn here instead. The tooltip reads the
    // caption member, since name has already been moved from at that point.
    explicit NamedToggle(juce::String name) : HorizontalButton({}), caption(std::move(name)) { setTooltip(caption); }
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override
    {
        // The pill is drawn first with its empty text, then the caption over it, inset by 9 at the
        // sides to keep clear of the rounded ends.
        HorizontalButton::paintButton(g, highlighted, down);
        g.setColour(TemplateConstantsV2::Button::TEXT_NORMAL);
        TextFit::draw(g, caption, getLocalBounds().reduced(9, 1).toFloat(), juce::Font(getFontSize(), juce::Font::bold),
                      juce::Justification::centred, 2, this);
    }
    juce::String caption;
};

// The label of each control: what the parameter does, in the listener's language. The column title
// already names the pass and the algorithm, so the labels leave them out.
const std::pair<ParamId, const char*> labelKeys[] = {
    {Param::threshold, "ctlpanel_threshold"},
    {Param::driveReductionScale, "ctlpanel_drive_reduction"},
    {Param::attackReleaseScaleNew, "ctlpanel_attack_release_scale"},
    {Param::attackLimiter1Slot1, "ctlpanel_attack"},
    {Param::releaseLimiter1Slot1, "ctlpanel_release"},
    {Param::lookaheadLimiter1Slot1, "ctlpanel_lookahead"},
    {Param::maxFilterCutoffLimiter1Slot1, "ctlpanel_peak_cutoff"},
    {Param::maxFilterSlopeLimiter1Slot1, "ctlpanel_peak_slope"},
    {Param::maxFilterEnableLimiter1Slot1, "ctlpanel_peak_filter"},
    {Param::attackSimpleLimiter1Slot1, "ctlpanel_attack"},
    {Param::releaseSimpleLimiter1Slot1, "ctlpanel_release"},
    {Param::lookaheadSimpleLimiter1Slot1, "ctlpanel_lookahead"},
    {Param::kneeWidthSimpleLimiter1Slot1, "ctlpanel_knee_width"},
    {Param::standardAttackL1S1, "ctlpanel_attack"},
    {Param::standardReleaseL1S1, "ctlpanel_release"},
    {Param::standardLookaheadL1S1, "ctlpanel_lookahead"},
    {Param::standardSmoothAmountL1S1, "ctlpanel_smoothing"},
    {Param::standardAutoEnvTransL1S1, "ctlpanel_envelope_transition"},
    {Param::standardAutoEnvEnabledL1S1, "ctlpanel_auto_attack"},
    {Param::standardAutoReleaseEnabledL1S1, "ctlpanel_auto_release"},
    {Param::standardAutoEnvModeL1S1, "ctlpanel_envelope_mode"},
    {Param::enhancedAttackL1S1, "ctlpanel_attack"},
    {Param::enhancedReleaseL1S1, "ctlpanel_release"},
    {Param::enhancedLookaheadL1S1, "ctlpanel_lookahead"},
    {Param::enhancedRunningAvgSizeL1S1, "ctlpanel_average_length"},
    {Param::enhancedRunningAvgWeightL1S1, "ctlpanel_average_weight"},
    {Param::enhancedMaxFilterLengthL1S1, "ctlpanel_peak_length"},
    {Param::enhancedMaxFilterHoldL1S1, "ctlpanel_peak_hold"},
    {Param::thresholdLimiter2Slot1, "ctlpanel_threshold"},
    {Param::attackLimiter2Slot1, "ctlpanel_attack"},
    {Param::releaseLimiter2Slot1, "ctlpanel_release"},
    {Param::lookaheadLimiter2Slot1, "ctlpanel_lookahead"},
    {Param::maxFilterCutoffLimiter2Slot1, "ctlpanel_peak_cutoff"},
    {Param::maxFilterSlopeLimiter2Slot1, "ctlpanel_peak_slope"},
    {Param::maxFilterEnableLimiter2Slot1, "ctlpanel_peak_filter"},
    {Param::enabledSimpleLimiter2Slot1, "ctlpanel_second_pass"},
    {Param::attackSimpleLimiter2Slot1, "ctlpanel_attack"},
    {Param::releaseSimpleLimiter2Slot1, "ctlpanel_release"},
    {Param::lookaheadSimpleLimiter2Slot1, "ctlpanel_lookahead"},
    {Param::kneeWidthSimpleLimiter2Slot1, "ctlpanel_knee_width"},
    {Param::thresholdSimpleLimiter2Slot1, "ctlpanel_threshold"},
    {Param::standardThresholdL2S1, "ctlpanel_threshold"},
    {Param::standardAttackL2S1, "ctlpanel_attack"},
    {Param::standardReleaseL2S1, "ctlpanel_release"},
    {Param::standardLookaheadL2S1, "ctlpanel_lookahead"},
    {Param::standardSmoothAmountL2S1, "ctlpanel_smoothing"},
    {Param::standardAutoEnvTransL2S1, "ctlpanel_envelope_transition"},
    {Param::standardAutoEnvEnabledL2S1, "ctlpanel_auto_attack"},
    {Param::standardAutoReleaseEnabledL2S1, "ctlpanel_auto_release"},
    {Param::standardAutoEnvModeL2S1, "ctlpanel_envelope_mode"},
    {Param::enhancedThresholdL2S1, "ctlpanel_threshold"},
    {Param::enhancedAttackL2S1, "ctlpanel_attack"},
    {Param::enhancedReleaseL2S1, "ctlpanel_release"},
    {Param::enhancedLookaheadL2S1, "ctlpanel_lookahead"},
    {Param::enhancedRunningAvgSizeL2S1, "ctlpanel_average_length"},
    {Param::enhancedRunningAvgWeightL2S1, "ctlpanel_average_weight"},
    {Param::enhancedMaxFilterLengthL2S1, "ctlpanel_peak_length"},
    {Param::enhancedMaxFilterHoldL2S1, "ctlpanel_peak_hold"},
    {Param::outMaxGainDb, "ctlpanel_max_gain"},
    {Param::outMinGainDb, "ctlpanel_min_gain"},
    {Param::outputPeakSmoother, "ctlpanel_peak_smoothing"},
    {Param::outputRmsSmoother, "ctlpanel_rms_smoothing"},
    {Param::outputLimiterRelease, "ctlpanel_limiter_release"},
    {Param::outCrestComp, "ctlpanel_crest_compensation"},
    {Param::outputLevelingEnabled, "ctlpanel_output_leveling"},
    {Param::outputBlockSize, "ctlpanel_block_size"},
    {Param::outputOverlap, "ctlpanel_overlap"},
    {Param::softSafetyPeakSmootherMVP2, "ctlpanel_peak_smoothing"},
    {Param::softSafetyRmsSmootherMVP2, "ctlpanel_rms_smoothing"},
    {Param::softSafetyLimiterReleaseMVP2, "ctlpanel_limiter_release"},
    {Param::softSafetyDeadband, "ctlpanel_dead_band"},
    {Param::softSafetyHoldMs, "ctlpanel_hold"},
    {Param::softSafetyCrestBias, "ctlpanel_crest_bias"},
    {Param::softSafetyExploitAmount, "ctlpanel_exploit_amount"},
    {Param::softSafetyAlgorithm, "ctlpanel_algorithm"},
    {Param::safety_enabled, "ctlpanel_safety"},
    {Param::tone, "ctlpanel_tone"},
    {Param::typeLimiter1Slot1, "ctlpanel_limiter_type"},
};

/** The control's label in capitals; a parameter without one of its own (none this build declares)
    falls back to its published name. */
juce::String labelFor(ParamId id, const juce::RangedAudioParameter& parameter)
{
    // A linear search in which the first entry for the id wins. Many ids share one key, for
    // example the attack controls of the different limiters, since the column title tells them
    // apart.
    for (const auto& [labelled, key] : labelKeys)
        if (labelled == id)
            return TextCase::toUpperCase(LocaleManager::getInstance().getString(key));
    // The name is cut to at most 40 characters.
    return parameter.getName(40).toUpperCase();
}

// The column each direct control sits in, in the order of ControlPanel::direct.
const int directColumns[ControlPanel::directCount] = {0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 11, 11, 12, 12, 12, 1, 6, 5};
// The one direct index built as a toggle; makeControl gets false for the others and builds
// sliders. Reordering the direct controls means changing this value as well as directColumns.
constexpr int directToggle = 6; // the attack/release-scale toggle

// Short names that keep each table row on one line.
constexpr auto D = FoundBy::Direct;
constexpr auto S = FoundBy::SliderList;
constexpr auto T = FoundBy::ToggleList;
constexpr auto C = FoundBy::ChildButton;

// Row order is layout order: controls join their column as the rows are read and are stacked from
// top to bottom. Both attackReleaseScaleNew rows name direct index 6, so they share one toggle,
// which sits in column 0 although one id says multiband. enabledSimpleLimiter2Slot1 is listed in
// columns 6, 7, 8 and 9 and so gets four toggles on one parameter. The limiter type row names
// direct index 17, whose column is 1; coming near the end of the table, it lands below that
// column's other controls.
const ControlRow controlRows[] = {
    {"control.global.threshold", Param::threshold, false, D, 0},
    {"control.global.channelLink", AbsentParam::channelLink, false, D, 1},
    {"control.global.bufferLength", AbsentParam::bufferLength, false, D, 2},
    {"control.global.holdSamples", AbsentParam::holdSamples, false, D, 3},
    {"control.global.driveReductionScale", Param::driveReductionScale, false, D, 4},
    {"toggle.control.peakDetection", AbsentParam::peakDetection, false, D, 5},
    {"toggle.global.attackReleaseScaleNew", Param::attackReleaseScaleNew, true, D, 6},
    {"toggle.multiband.attackReleaseScaleNew", Param::attackReleaseScaleNew, true, D, 6},
    {"control.pass1.attack", Param::attackLimiter1Slot1, false, S, 1},
    {"control.pass1.release", Param::releaseLimiter1Slot1, false, S, 1},
    {"control.pass1.onyr.lookahead", Param::lookaheadLimiter1Slot1, false, S, 1},
    {"control.pass1.onyr.maxFilterCutoff", Param::maxFilterCutoffLimiter1Slot1, false, S, 1},
    {"control.pass1.onyr.maxFilterSlope", Param::maxFilterSlopeLimiter1Slot1, false, S, 1},
    {"toggle.pass1.onyr.maxFilterEnable", Param::maxFilterEnableLimiter1Slot1, true, T, 1},
    {"control.pass1.simple.attack", Param::attackSimpleLimiter1Slot1, false, S, 2},
    {"control.pass1.simple.release", Param::releaseSimpleLimiter1Slot1, false, S, 2},
    {"control.pass1.simple.lookahead", Param::lookaheadSimpleLimiter1Slot1, false, S, 2},
    {"control.pass1.simple.kneeWidth", Param::kneeWidthSimpleLimiter1Slot1, false, S, 2},
    {"control.pass1.simple.makeupGain", AbsentParam::makeupGainSimpleLimiter1Slot1, false, S, 2},
    {"control.pass1.standard.attack", Param::standardAttackL1S1, false, S, 3},
    {"control.pass1.standard.release", Param::standardReleaseL1S1, false, S, 3},
    {"control.pass1.standard.lookahead", Param::standardLookaheadL1S1, false, S, 3},
    {"control.pass1.standard.smoothAmount", Param::standardSmoothAmountL1S1, false, S, 3},
    {"control.pass1.standard.autoEnvTrans", Param::standardAutoEnvTransL1S1, false, S, 3},
    {"toggle.pass1.standard.autoEnvEnabled", Param::standardAutoEnvEnabledL1S1, true, T, 3},
    {"toggle.pass1.standard.autoReleaseEnabled", Param::standardAutoReleaseEnabledL1S1, true, T, 3},
    {"toggle.pass1.standard.autoEnvMode", Param::standardAutoEnvModeL1S1, true, C, 3},
    {"control.pass1.enhanced.attack", Param::enhancedAttackL1S1, false, S, 4},
    {"control.pass1.enhanced.release", Param::enhancedReleaseL1S1, false, S, 4},
    {"control.pass1.enhanced.lookahead", Param::enhancedLookaheadL1S1, false, S, 4},
    {"control.pass1.enhanced.biquadCutoff", AbsentParam::enhancedBiquadCutoffL1S1, false, S, 4},
    {"control.pass1.enhanced.runningAvgSize", Param::enhancedRunningAvgSizeL1S1, false, S, 4},
    {"control.pass1.enhanced.runningAvgWeight", Param::enhancedRunningAvgWeightL1S1, false, S, 4},
    {"control.pass1.enhanced.maxFilterLength", Param::enhancedMaxFilterLengthL1S1, false, S, 4},
    {"control.pass1.enhanced.maxFilterHold", Param::enhancedMaxFilterHoldL1S1, false, S, 4},
    {"control.multiband.toneBalance", AbsentParam::toneBalance, false, D, 7},
    {"control.multiband.freqResponse", AbsentParam::frequencyResponse, false, D, 8},
    {"control.multiband.reconKPower", AbsentParam::reconKPower, false, D, 9},
    {"control.multiband.freqAttack", AbsentParam::freqAttack, false, D, 10},
    {"control.multiband.freqRelease", AbsentParam::freqRelease, false, D, 11},
    {"control.pass2.onyr.threshold", Param::thresholdLimiter2Slot1, false, S, 6},
    {"control.pass2.onyr.attack", Param::attackLimiter2Slot1, false, S, 6},
    {"control.pass2.onyr.release", Param::releaseLimiter2Slot1, false, S, 6},
    {"control.pass2.onyr.lookahead", Param::lookaheadLimiter2Slot1, false, S, 6},
    {"control.pass2.onyr.maxFilterCutoff", Param::maxFilterCutoffLimiter2Slot1, false, S, 6},
    {"control.pass2.onyr.maxFilterSlope", Param::maxFilterSlopeLimiter2Slot1, false, S, 6},
    {"toggle.pass2.onyr.maxFilterEnable", Param::maxFilterEnableLimiter2Slot1, true, T, 6},
    {"toggle.pass2.onyr.pass2Enable", Param::enabledSimpleLimiter2Slot1, true, T, 6},
    {"control.pass2.attack", Param::attackSimpleLimiter2Slot1, false, S, 7},
    {"control.pass2.release", Param::releaseSimpleLimiter2Slot1, false, S, 7},
    {"control.pass2.simple.lookahead", Param::lookaheadSimpleLimiter2Slot1, false, S, 7},
    {"control.pass2.simple.kneeWidth", Param::kneeWidthSimpleLimiter2Slot1, false, S, 7},
    {"control.pass2.simple.threshold", Param::thresholdSimpleLimiter2Slot1, false, S, 7},
    {"control.pass2.simple.makeupGain", AbsentParam::makeupGainSimpleLimiter2Slot1, false, S, 7},
    {"toggle.pass2.simple.pass2Enable", Param::enabledSimpleLimiter2Slot1, true, T, 7},
    {"control.pass2.standard.threshold", Param::standardThresholdL2S1, false, S, 8},
    {"control.pass2.standard.attack", Param::standardAttackL2S1, false, S, 8},
    {"control.pass2.standard.release", Param::standardReleaseL2S1, false, S, 8},
    {"control.pass2.standard.lookahead", Param::standardLookaheadL2S1, false, S, 8},
    {"control.pass2.standard.smoothAmount", Param::standardSmoothAmountL2S1, false, S, 8},
    {"control.pass2.standard.autoEnvTrans", Param::standardAutoEnvTransL2S1, false, S, 8},
    {"toggle.pass2.standard.autoEnvEnabled", Param::standardAutoEnvEnabledL2S1, true, T, 8},
    {"toggle.pass2.standard.autoReleaseEnabled", Param::standardAutoReleaseEnabledL2S1, true, T, 8},
    {"toggle.pass2.standard.pass2Enable", Param::enabledSimpleLimiter2Slot1, true, T, 8},
    {"toggle.pass2.standard.autoEnvMode", Param::standardAutoEnvModeL2S1, true, C, 8},
    {"control.pass2.enhanced.threshold", Param::enhancedThresholdL2S1, false, S, 9},
    {"control.pass2.enhanced.attack", Param::enhancedAttackL2S1, false, S, 9},
    {"control.pass2.enhanced.release", Param::enhancedReleaseL2S1, false, S, 9},
    {"control.pass2.enhanced.lookahead", Param::enhancedLookaheadL2S1, false, S, 9},
    {"control.pass2.enhanced.biquadCutoff", AbsentParam::enhancedBiquadCutoffL2S1, false, S, 9},
    {"control.pass2.enhanced.runningAvgSize", Param::enhancedRunningAvgSizeL2S1, false, S, 9},
    {"control.pass2.enhanced.runningAvgWeight", Param::enhancedRunningAvgWeightL2S1, false, S, 9},
    {"control.pass2.enhanced.maxFilterLength", Param::enhancedMaxFilterLengthL2S1, false, S, 9},
    {"control.pass2.enhanced.maxFilterHold", Param::enhancedMaxFilterHoldL2S1, false, S, 9},
    {"toggle.pass2.enhanced.pass2Enable", Param::enabledSimpleLimiter2Slot1, true, T, 9},
    {"control.auto.maxGain", Param::outMaxGainDb, false, S, 10},
    {"control.auto.minGain", Param::outMinGainDb, false, S, 10},
    {"control.auto.peakSmoother", Param::outputPeakSmoother, false, S, 10},
    {"control.auto.rmsSmoother", Param::outputRmsSmoother, false, S, 10},
    {"control.auto.limiterRelease", Param::outputLimiterRelease, false, S, 10},
    {"control.auto.crestComp", Param::outCrestComp, false, S, 10},
    {"toggle.auto.outputLeveling", Param::outputLevelingEnabled, false, T, 10},
    {"control.auto.blockSize", Param::outputBlockSize, false, S, 11},
    {"control.auto.overlap", Param::outputOverlap, false, S, 11},
    {"control.auto.peakSmootherMvp2", Param::softSafetyPeakSmootherMVP2, false, S, 11},
    {"control.auto.rmsSmootherMvp2", Param::softSafetyRmsSmootherMVP2, false, S, 11},
    {"control.auto.limiterReleaseMvp2", Param::softSafetyLimiterReleaseMVP2, false, S, 11},
    {"control.auto.deadband", Param::softSafetyDeadband, false, S, 11},
    {"control.auto.holdMs", Param::softSafetyHoldMs, false, S, 11},
    {"control.auto.crestBias", Param::softSafetyCrestBias, false, S, 11},
    {"control.auto.exploitAmount", Param::softSafetyExploitAmount, false, S, 11},
    {"toggle.auto.mvp2.outputLeveling", Param::outputLevelingEnabled, false, T, 11},
    {"control.auto.softSafetyType", Param::softSafetyAlgorithm, false, D, 12},
    {"control.auto.refMode", AbsentParam::softSafetyRefMode, false, D, 13},
    {"control.safety.attack", AbsentParam::safetyAttack, false, D, 14},
    {"control.safety.release", AbsentParam::safetyRelease, false, D, 15},
    {"control.safety.knee", AbsentParam::safetyKnee, false, D, 16},
    {"toggle.safety.enabled", Param::safety_enabled, true, T, 12},
    {"toggle.control.multiband", Param::tone, false, T, 5},
    {"toggle.control.softOutToggle", Param::outputLevelingEnabled, false, T, 5},
    {"toggle.control.safety", Param::safety_enabled, false, T, 5},
    {"control.pass1.type", Param::typeLimiter1Slot1, false, D, 17},
    {"control.pass2.type", AbsentParam::typeSimpleLimiter2Slot1, false, D, 18},
    {"control.multiband.reconMethod", AbsentParam::reconMethod, false, D, 19},
};
// Stops the build when a row is lost or added by accident; change the number together with the
// table.
static_assert(std::size(controlRows) == 104);

// Looks a control up by parameter name in two parallel lists. The first match that is not null
// wins, and null is returned when there is none.
juce::Component* firstListed(const std::vector<juce::Component*>& components, const std::vector<juce::String>& keys,
                             const juce::String& key)
{
    // Bounded by both sizes, so lists of different length cannot be read past the shorter one.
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
    // The cast selects the 8-bit overload, so 0x0b is 11 of 255, about 4 percent. The title colour
    // below uses the float overload, where 0.75 means 75 percent.
    g.setColour(Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x0b)));
    g.fillRoundedRectangle(getLocalBounds().toFloat().reduced(2.0f), 8.0f);
    g.setColour(Text::PRIMARY.withAlpha(0.75f));
    // The title gets a strip 16 high from y 4 to 20 and a single line. The inset of 6 at each side
    // is counted into the column width in ControlPanel::resized, so the two have to change
    // together.
    TextFit::draw(g, title, getLocalBounds().reduced(6, 4).removeFromTop(16).toFloat(), titleFont(),
                  juce::Justification::centred, 1, this);
}

void ControlPanel::Column::resized()
{
    // The controls start at y 24, 4 pixels below the title strip.
    auto area = getLocalBounds().reduced(6, 4).withTrimmedTop(20);
    int n = 0;
    // Only visible children count, so a control hidden for want of its parameter leaves no gap.
    for (auto* child : getChildren())
        n += child->isVisible() ? 1 : 0;
    // Also keeps the division below from dividing by zero.
    if (n == 0)
        return;
    // The rows share the height but are never taller than 40 or lower than 1. A column 228 high
    // has 200 left for controls: eight of them get 25 each, of which 21 remain after the inset,
    // while two get 40 each and leave the rest empty.
    const int h = juce::jmax(1, juce::jmin(40, area.getHeight() / n));
    for (auto* child : getChildren())
        if (child->isVisible())
            child->setBounds(area.removeFromTop(h).reduced(0, 2));
}

// Creates one slider or toggle, hands it to the owned list and adds it to the column. With listed
// set it is also entered in the column's lookup lists. The returned pointer does not own the
// control and stays valid as long as the owned list keeps it.
juce::Component* ControlPanel::makeControl(Column& column, std::optional<ParamId> row, const char* parameterName,
                                           bool toggle, bool listed)
{
    // A row can name a parameter that the model does not hold, so both conditions are checked.
    // Everything that touches the parameter below depends on this flag.
    const bool declared = row.has_value() && parameters.holds(*row);
    const juce::String name(parameterName);
    // The caption is translated, while the component name stays the identifier. Without a
    // parameter there is nothing to translate from, so the identifier serves as caption too.
    const juce::String label = declared ? labelFor(*row, *parameters.parameter(*row)) : name;
    juce::Component* made = nullptr;
    if (toggle)
    {
        auto button = std::make_unique<NamedToggle>(label);
        // Without this a click would not change the toggle's state, and there would be no new
        // state to pass on to the parameter.
        button->setClickingTogglesState(true);
        button->setFontSize(9.0f);
        button->setName(name);
        if (declared)
            buttonAttachments.push_back(parameters.handle(*row).attach(*button));
        // The plain pointer is taken before the move. Moving the unique_ptr hands over ownership
        // and leaves the object at its address.
        made = button.get();
        owned.push_back(std::move(button));
    }
    else
    {
        auto slider = std::make_unique<NamedBarSlider>(label);
        slider->setName(name);
        slider->setColour(juce::Slider::trackColourId, TemplateConstantsV2::CorePalette::ACCENT_PINK.withAlpha(0.3f));
        slider->setColour(juce::Slider::backgroundColourId,
                          TemplateConstantsV2::Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x14)));
        slider->setColour(juce::Slider::textBoxTextColourId, TemplateConstantsV2::Text::PRIMARY);
        if (declared)
        {
            sliderAttachments.push_back(parameters.handle(*row).attach(*slider));
            // Comes after attaching, so an empty suffix is what remains whatever was set before.
            slider->setTextValueSuffix({});
        }
        slider->setTooltip(label);
        made = slider.get();
        owned.push_back(std::move(slider));
    }
    // A control whose parameter this build does not declare stays hidden: it has nothing to show.
    column.addChildComponent(made);
    // Controls without a parameter are still created and registered, so their targets resolve to a
    // component; they are just never shown or given room.
    made->setVisible(declared);
    // Direct controls and child buttons pass false and are found by other means. Control and name
    // are always added together, which keeps the lists parallel for firstListed.
    if (listed)
    {
        (toggle ? column.toggles : column.sliders).push_back(made);
        (toggle ? column.toggleParameters : column.sliderParameters).push_back(name);
    }
    return made;
}

// The columns must all exist before the first row is read, because the rows reach them by index.
ControlPanel::ControlPanel(const ParameterModel& model) : parameters(model)
{
    for (int i = 0; i < columnCount; ++i)
    {
        auto column = std::make_unique<Column>(LocaleManager::getInstance().getString(columnTitles[i]));
        // A plain pointer for access by index; the column itself is moved into the owned list just
        // below.
        columns[static_cast<size_t>(i)] = column.get();
        addAndMakeVisible(*column);
        owned.push_back(std::move(column));
    }
    for (const auto& row : controlRows)
    {
        if (row.foundBy == FoundBy::Direct)
        {
            // Only the first row for an index builds the control. A later row with the same index
            // just adds another id for it at registration, so such rows should name the same
            // parameter.
            if (direct[static_cast<size_t>(row.where)] == nullptr)
                direct[static_cast<size_t>(row.where)] =
                    makeControl(*columns[static_cast<size_t>(directColumns[row.where])], row.parameter.row,
                                row.parameter.name, row.where == directToggle, false);
            continue;
        }
        auto& column = *columns[static_cast<size_t>(row.where)];
        // Both the toggle list and child buttons call for a toggle; sliders come from the slider
        // list alone.
        const bool toggleList = row.foundBy != FoundBy::SliderList;
        const auto& keys = toggleList ? column.toggleParameters : column.sliderParameters;
        // A parameter already in this column's list is not built twice, and the further row
        // becomes a second id for the same control. The check covers one column, so another column
        // still gets its own. Child buttons are never listed and skip the test, which means that
        // each such row builds a button.
        if (row.foundBy != FoundBy::ChildButton
            && std::find(keys.begin(), keys.end(), juce::String(row.parameter.name)) != keys.end())
            continue;
        makeControl(column, row.parameter.row, row.parameter.name, toggleList, row.foundBy != FoundBy::ChildButton);
    }
}

ControlPanel::~ControlPanel()
{
    // Attachments refer to their sliders and buttons, so they have to go while the controls are
    // still alive. The controls are destroyed afterwards with the owned list.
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
            // Both ids lead to the same column component.
            if (columnIds[i][1] != nullptr)
                registerPanel(registry, columnIds[i][1], columns[i], {});
        }
    for (const auto& row : controlRows)
    {
        const juce::String type = row.toggleType ? "toggle" : "slider";
        // Registers with whichever kind of parameter the row carries. It captures the current row
        // by reference and is used within this pass of the loop alone.
        auto bind = [&](juce::Component* component) {
            if (row.parameter.row.has_value())
                registerVtsControl(registry, row.id, component, *row.parameter.row, {}, type);
            else if (row.parameter.absent.has_value())
                registerVtsControl(registry, row.id, component, *row.parameter.absent, {}, type);
        };
        if (row.foundBy == FoundBy::Direct)
        {
            // An empty slot registers nothing for the row.
            if (auto* component = direct[static_cast<size_t>(row.where)])
                bind(component);
            continue;
        }
        auto* column = columns[static_cast<size_t>(row.where)];
        if (column == nullptr)
            continue;
        if (row.foundBy == FoundBy::ChildButton)
        {
            // There is no list to consult, so the children are searched. The cast leaves out
            // sliders, and the name must equal the parameter's identifier. The loop does not stop
            // at the first match, so each matching button is bound under the row's id.
            for (auto* child : column->getChildren())
                if (dynamic_cast<HorizontalButton*>(child) != nullptr && child->getName() == row.parameter.name)
                    bind(child);
            continue;
        }
        // The same choice of list as in the constructor. If the two differed, the control would
        // exist but its target would not be registered.
        const bool toggles = row.foundBy == FoundBy::ToggleList;
        if (auto* component =
                firstListed(toggles ? column->toggles : column->sliders,
                            toggles ? column->toggleParameters : column->sliderParameters, row.parameter.name))
            bind(component);
    }
}

// Nothing to draw here: each column paints its own surface and title.
void ControlPanel::paint(juce::Graphics&) {}

void ControlPanel::resized()
{
    // The columns share the width evenly, but a column whose title the language's word makes
    // wider than its share ("МНОГОПОЛОСНЫЙ") takes the width its title needs at its full size, and
    // the others share what is left.
    auto area = getLocalBounds().reduced(4);
    // The title's width rounded up, plus the inset of 6 on both sides that Column::paint uses and
    // 1 spare pixel. A title 80.3 wide needs 81 + 12 + 1 = 94.
    std::array<int, columnCount> needed{};
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i] != nullptr)
            needed[i] = (int) std::ceil(Column::titleFont().getStringWidthFloat(columns[i]->title)) + 2 * 6 + 1;
    // Once set, a flag stays set, and this is what makes the loop below end: a further pass
    // happens only after at least one more column was widened.
    std::array<bool, columnCount> widened{};
    int share = juce::jmax(1, area.getWidth() / columnCount);
    // Repeated because widening one column shrinks the share of the others and may push another
    // title over it. Take 13 columns in a width of 1300, with titles needing 160, 97 and otherwise
    // 60. The share starts at 100 and the first column is widened, leaving 1140 for twelve, or 95
    // each. Now 97 is too wide as well, which leaves 1043 for eleven, or 94 each. The third pass
    // changes nothing.
    for (bool changed = true; changed;)
    {
        changed = false;
        // Counted afresh from the full width in each pass, so columns widened earlier are
        // subtracted once and not again on top of the last result.
        int left = area.getWidth(), shared = 0;
        for (size_t i = 0; i < needed.size(); ++i)
        {
            if (!widened[i] && needed[i] > share)
                widened[i] = changed = true;
            if (widened[i])
                left -= needed[i];
            else
                ++shared;
        }
        // With every column widened there is nobody left to share, and the old value is kept to
        // avoid dividing by zero. The lower limit of 1 covers wide titles that use up more than
        // the whole width.
        share = shared > 0 ? juce::jmax(1, left / shared) : share;
    }
    // Cutting from the left never takes more than is left, so when the widths add up to too much,
    // the last columns shrink, down to zero if need be. Pixels lost to the whole-number division
    // stay free at the right edge, 9 of them in the example above.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i] != nullptr)
            columns[i]->setBounds(area.removeFromLeft(widened[i] ? needed[i] : share));
}
