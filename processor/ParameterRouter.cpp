#include "processor/ParameterRouter.h"

#include "common/MacroDefaultNames.h"
#include "params/onyr_param_table.h"
#include "processor/MainParameters.h"
#include "processor/PostDSPEQParameters.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

struct RowSpec
{
    const char* id;
    const char* display;
};

struct GroupSpec
{
    const char* group;
    int tree;
    std::vector<RowSpec> rows;
};

// Range rows of the main tree, by group, in the order of appending.
const std::vector<GroupSpec>& mainRangeGroups()
{
    static const std::vector<GroupSpec> groups{
        {"Master",
         0,
         {{"input", "Input Gain"},
          {"output", "Output Gain"},
          {"drive", "Drive Amount"},
          {"threshold", "Threshold"},
          {"ch_link", "Channel Link"}}},
        {"MULTIBAND",
         0,
         {{"tone_balance", "Tone Balance"},
          {"frequency_response", "Frequency Curve"},
          {"reconstruction_freq_power", "Reconstruction Power"},
          {"freq_attack_scale", "Frequency Attack"},
          {"freq_release_scale", "Frequency Release"},
          {"driveReductionScale", "Intensity"},
          {"reconstruction_method", "Reconstruction Method"}}},
        {"Safety Limiter",
         0,
         {{"safety_attack", "Attack Time"}, {"safety_release", "Release Time"}, {"safety_knee", "Knee Width"}}},
        {"Adaptive Gain",
         0,
         {{"adaptTargetPercent", "Target Percent"},
          {"adaptEvalIntervalMs", "Eval Interval"},
          {"adaptRampRateDbSec", "Ramp Rate"},
          {"adaptVelocityFloor", "Velocity Floor"},
          {"adaptMaxDriveDb", "Max Drive"},
          {"peakAdaptThreshold", "Peak Threshold"},
          {"adaptAccelThreshold", "Bend Threshold"},
          {"adaptGrEngagementEvals", "GR Count"},
          {"adaptGrEngagementDb", "GR Threshold"},
          {"adaptWeightA1Momentary", "A1 Momentary Weight"},
          {"adaptWeightBRms", "B RMS Weight"},
          {"adaptWeightBMomentary", "B Momentary Weight"},
          {"adaptWeightCRms", "C RMS Weight"},
          {"adaptWeightCMomentary", "C Momentary Weight"}}},
        {"ONYR Limiter 1",
         0,
         {{"attackLimiter1Slot1", "Attack Time"},
          {"releaseLimiter1Slot1", "Release Time"},
          {"lookaheadLimiter1Slot1", "Lookahead"},
          {"maxFilterCutoffLimiter1Slot1", "Peak Filter Cutoff"},
          {"maxFilterSlopeLimiter1Slot1", "Peak Filter Slope"}}},
        {"ONYR Limiter 2",
         0,
         {{"thresholdLimiter2Slot1", "Threshold"},
          {"attackLimiter2Slot1", "Attack Time"},
          {"releaseLimiter2Slot1", "Release Time"},
          {"lookaheadLimiter2Slot1", "Lookahead"},
          {"maxFilterCutoffLimiter2Slot1", "Peak Filter Cutoff"},
          {"maxFilterSlopeLimiter2Slot1", "Peak Filter Slope"}}},
        {"Simple Limiter 1",
         0,
         {{"kneeWidthSimpleLimiter1Slot1", "Knee Width"},
          {"attackSimpleLimiter1Slot1", "Attack Time"},
          {"releaseSimpleLimiter1Slot1", "Release Time"},
          {"lookaheadSimpleLimiter1Slot1", "Lookahead"}}},
        {"Simple Limiter 2",
         0,
         {{"thresholdSimpleLimiter2Slot1", "Threshold"},
          {"kneeWidthSimpleLimiter2Slot1", "Knee Width"},
          {"attackSimpleLimiter2Slot1", "Attack Time"},
          {"releaseSimpleLimiter2Slot1", "Release Time"},
          {"lookaheadSimpleLimiter2Slot1", "Lookahead"}}},
        {"Standard Limiter 1",
         0,
         {{"standardAttackL1S1", "Attack Time"},
          {"standardReleaseL1S1", "Release Time"},
          {"standardLookaheadL1S1", "Lookahead"},
          {"standardSmoothAmountL1S1", "Smoothing"},
          {"standardAutoEnvTransL1S1", "Envelope Transition"}}},
        {"Standard Limiter 2",
         0,
         {{"standardThresholdL2S1", "Threshold"},
          {"standardAttackL2S1", "Attack Time"},
          {"standardReleaseL2S1", "Release Time"},
          {"standardLookaheadL2S1", "Lookahead"},
          {"standardSmoothAmountL2S1", "Smoothing"},
          {"standardAutoEnvTransL2S1", "Envelope Transition"}}},
        {"Enhanced Limiter 1",
         0,
         {{"enhancedAttackL1S1", "Attack Time"},
          {"enhancedReleaseL1S1", "Release Time"},
          {"enhancedLookaheadL1S1", "Lookahead"},
          {"enhancedRunningAvgSizeL1S1", "Averaging Window"},
          {"enhancedRunningAvgWeightL1S1", "Averaging Weight"},
          {"enhancedMaxFilterLengthL1S1", "Peak Buffer Length"},
          {"enhancedMaxFilterHoldL1S1", "Peak Hold Time"}}},
        {"Enhanced Limiter 2",
         0,
         {{"enhancedThresholdL2S1", "Threshold"},
          {"enhancedAttackL2S1", "Attack Time"},
          {"enhancedReleaseL2S1", "Release Time"},
          {"enhancedLookaheadL2S1", "Lookahead"},
          {"enhancedRunningAvgSizeL2S1", "Averaging Window"},
          {"enhancedRunningAvgWeightL2S1", "Averaging Weight"},
          {"enhancedMaxFilterLengthL2S1", "Peak Buffer Length"},
          {"enhancedMaxFilterHoldL2S1", "Peak Hold Time"}}},
        {"Input Auto Gain",
         0,
         {{"inputPeakSmoother", "Peak Smoothing"},
          {"inputRmsSmoother", "RMS Smoothing"},
          {"inputLimiterRelease", "Limiter Release"},
          {"inMaxGainDb", "Maximum Gain"},
          {"inMinGainDb", "Minimum Gain"},
          {"inCrestComp", "Crest Compensation"},
          {"adaptShadowAnalysisMode", "Shadow Mode"}}},
        {"Output Auto Gain",
         0,
         {{"outputPeakSmoother", "Peak Smoothing"},
          {"outputRmsSmoother", "RMS Smoothing"},
          {"outputLimiterRelease", "Limiter Release"},
          {"outMaxGainDb", "Maximum Gain"},
          {"outMinGainDb", "Minimum Gain"},
          {"outCrestComp", "Crest Compensation"}}},
        {"Soft Safety MVP2",
         0,
         {{"outputBlockSize", "Block Size"},
          {"outputOverlap", "Overlap"},
          {"softSafetyPeakSmootherMVP2", "Peak Smoothing"},
          {"softSafetyRmsSmootherMVP2", "RMS Smoothing"},
          {"softSafetyLimiterReleaseMVP2", "Limiter Release"},
          {"softSafetyReferenceMode", "Reference Mode"},
          {"softSafetyDeadband", "Deadband"},
          {"softSafetyHoldMs", "Hold"},
          {"softSafetyLookaheadMs", "Lookahead"},
          {"softSafetyCrestBias", "Crest Bias"},
          {"softSafetyExploitAmount", "Exploit Amount"}}},
    };
    return groups;
}

const std::vector<RowSpec> kCorrectionRange{{"globCorrUp", "Correction Boost"},
                                            {"globCorrDown", "Correction Cut"},
                                            {"maxCorrDb", "Max Correction"},
                                            {"maxStereoCorr", "Max Stereo Correction"},
                                            {"globLrMono", "L/R Mono Blend"},
                                            {"msBlend", "Mid-Side Blend"},
                                            {"msAngle", "Stereo Angle"},
                                            {"smooth", "Curve Smoothing"},
                                            {"outlierThresholdDb", "Outlier Threshold"},
                                            {"htBlend", "Profile Blend"}};
const std::vector<RowSpec> kMainSwitches{{"limiter_bypass", "Limiter Enabled"},
                                         {"tone", "Multiband Enabled"},
                                         {"safety_enabled", "Safety Enabled"},
                                         {"outputLevelingEnabled", "Soft Safety Enabled"},
                                         {"enabledSimpleLimiter1Slot1", "Simple Limiter 1 Enabled"},
                                         {"enabledSimpleLimiter2Slot1", "Pass Two Enabled"},
                                         {"maxFilterEnableLimiter1Slot1", "ONYR Pass L1 Filter"},
                                         {"maxFilterEnableLimiter2Slot1", "ONYR Pass L2 Filter"},
                                         {"isOnyrMaxFilter", "OnyrMax Filter Mode"}};
const std::vector<RowSpec> kCorrectionSwitches{{"hearingCorrectionEnabled", "EQ Enabled"},
                                               {"msMode", "MS Advanced / Simple"},
                                               {"useSOSFilters", "FIR / SOS Filters"},
                                               {"sosFreqSpacing", "SOS Freq Spacing"}};
const std::vector<RowSpec> kCrossfeedRange{{"cf_cutoff", "Lowpass Fc"},
                                           {"cf_highshelf", "High Fc"},
                                           {"cf_feedback_param_db", "Feedback"},
                                           {"cf_boost_db", "High Boost"},
                                           {"cf_focus", "Focus"},
                                           {"cf_width", "Width"},
                                           {"cf_input", "Input"},
                                           {"cf_output", "Output"},
                                           {"cf_wetdry", "Wet/Dry"},
                                           {"cf_peak_smoother", "Peak Smoothing"},
                                           {"cf_rms_smoother", "RMS Smoothing"},
                                           {"cf_limiter_release", "Limiter Release"},
                                           {"cf_max_gain_db", "Maximum Gain"},
                                           {"cf_min_gain_db", "Minimum Gain"},
                                           {"cf_limiter_threshold", "Limiter Threshold"},
                                           {"cf_OutTrim", "Output Trim"}};
const std::vector<RowSpec> kCrossfeedSwitches{{"cf_enabled", "Crossfeed Enabled"},
                                              {"cf_bypass", "Crossfeed Bypass"},
                                              {"cf_Regulate", "Crossfeed Regulate"},
                                              {"cf_enable_fc", "High Fc Manual"}};
const std::vector<RowSpec> kPostDspSwitches{{"postdsp_enabled", "PostDSPEQ Enabled"},
                                            {"postdsp_use_sos_filters", "PostDSPEQ FIR/SOS"},
                                            {"postdsp_fir_linear_phase", "PostDSPEQ MP/LIN"},
                                            {"postdsp_sos_freq_spacing", "PostDSPEQ SOS Spacing"}};

struct RangeOverride
{
    const char* id;
    float minimum, maximum, defaultValue;
};

// Rows whose range or default differs from their parameter's own.
const RangeOverride kOverrides[] = {
    {"adaptGrEngagementEvals", 1.0f, 16.0f, 3.0f},
    {"adaptGrEngagementDb", 0.0f, 1.0f, 0.8f},
    {"inputPeakSmoother", 0.01f, 1.0f, 0.1f},
    {"inputRmsSmoother", 0.01f, 1.0f, 0.1f},
    {"inMinGainDb", -12.0f, 12.0f, 2.5f},
    {"outputPeakSmoother", 0.01f, 1.0f, 0.1f},
    {"outputRmsSmoother", 0.01f, 1.0f, 0.1f},
    {"outputLimiterRelease", MainParameters::releaseMin, MainParameters::releaseMax, 0.01f},
    {"outputBlockSize", 1.0f, 4096.0f, 16.0f},
    {"outputOverlap", 0.0f, 2048.0f, 4.0f},
    {"softSafetyPeakSmootherMVP2", 0.01f, 1.0f, 0.1f},
    {"softSafetyRmsSmootherMVP2", 0.01f, 1.0f, 0.1f},
    {"globLrMono", -1.0f, 1.0f, 0.0f},
    {"msBlend", -1.0f, 1.0f, 0.12f},
    {"msAngle", 0.0f, 1.0f, 0.84f},
    {"cf_input", -20.0f, 20.0f, 0.0f},
    {"cf_output", -20.0f, 20.0f, 0.0f},
    {"cf_wetdry", 0.0f, 100.0f, 100.0f},
    {"cf_peak_smoother", 0.001f, 1.0f, 0.2f},
    {"cf_rms_smoother", 0.001f, 1.0f, 0.14f},
    {"cf_limiter_release", 0.0f, 1.0f, 0.01f},
};

const std::vector<RowSpec> kPostDspRange{{"postdsp_gain_db", "Gain"},
                                         {"postdsp_wet_dry", "Wet/Dry"},
                                         {"postdsp_fir_size", "FIR Size"},
                                         {"postdsp_sos_oversample", "SOS Oversample"}};

bool lookUpOverride(const char* id, float& minimum, float& maximum, float& defaultValue)
{
    for (const auto& o : kOverrides)
        if (std::strcmp(o.id, id) == 0)
        {
            minimum = o.minimum;
            maximum = o.maximum;
            defaultValue = o.defaultValue;
            return true;
        }
    return false;
}

} // namespace

const std::array<const char*, ParameterRouter::numMacros> ParameterRouter::macroKnobIds{"macro_knob_0", "macro_knob_1",
                                                                                        "macro_knob_2", "macro_knob_3"};
const std::array<const char*, ParameterRouter::numMacros> ParameterRouter::macroBipolarIds{
    "macro_bipolar_0", "macro_bipolar_1", "macro_bipolar_2", "macro_bipolar_3"};
const std::array<const char*, ParameterRouter::numToggles> ParameterRouter::macroToggleIds{"macro_toggle_1",
                                                                                           "macro_toggle_2"};

const juce::StringArray& ParameterRouter::controlParameterIDs()
{
    static const juce::StringArray ids{"macro_knob_0",   "macro_bipolar_0", "macro_knob_1", "macro_bipolar_1",
                                       "macro_knob_2",   "macro_bipolar_2", "macro_knob_3", "macro_bipolar_3",
                                       "macro_toggle_1", "macro_toggle_2"};
    return ids;
}

ParameterRouter::ParameterRouter(juce::AudioProcessorValueTreeState& mainTree,
                                 juce::AudioProcessorValueTreeState* correctionTree,
                                 juce::AudioProcessorValueTreeState* crossfeedTree,
                                 juce::AudioProcessorValueTreeState* postDspTree)
    : trees{&mainTree, correctionTree, crossfeedTree, postDspTree}
{
    buildRegistry();
    for (int n = 0; n < numMacros + numToggles; ++n)
    {
        const auto name = getDefaultDisplayName(n);
        if (n < numMacros)
            macroNames[static_cast<size_t>(n)] = name;
        else
            toggleNames[static_cast<size_t>(n - numMacros)] = name;
        mainTree.state.setProperty("macro_display_name_" + juce::String(n), name, nullptr);
    }
    for (const auto& row : registry)
    {
        modifierSnapshot.addKey(row.paramID);
        modifierSums.try_emplace(row.paramID, 0.0f);
    }
    numPendingFollowBacks = registry.size();
    pendingFollowBacks = std::make_unique<std::atomic<bool>[]>(numPendingFollowBacks);
    for (const auto& id : controlParameterIDs())
        mainTree.addParameterListener(id, this);
    for (const auto& row : registry)
        if (row.isSwitch)
            if (auto* tree = treeOfSwitch(row))
                tree->addParameterListener(row.paramID, this);
    syncMacroControlStateFromVTS();
}

ParameterRouter::~ParameterRouter()
{
    cancelPendingUpdate();
    // Every registry row, not only the switches: an owner may have added the router on any of them.
    for (const auto& row : registry)
        if (row.treeIndex >= 0 && row.treeIndex <= 3)
            if (auto* tree = trees[static_cast<size_t>(row.treeIndex)])
                tree->removeParameterListener(row.paramID, this);
    for (const auto& id : controlParameterIDs())
        trees[0]->removeParameterListener(id, this);
    masterReference.clear();
}

juce::AudioProcessorValueTreeState* ParameterRouter::treeOfSwitch(const RoutableParam& row) const
{
    for (const auto& first : registry)
        if (first.paramID == row.paramID)
            return (first.treeIndex >= 0 && first.treeIndex <= 3) ? trees[static_cast<size_t>(first.treeIndex)]
                                                                  : nullptr;
    return nullptr;
}

juce::String ParameterRouter::getDefaultDisplayName(int index)
{
    return MacroDefaultNames::getDefaultDisplayName(index);
}

void ParameterRouter::buildRegistry()
{
    registry.clear();
    auto addRange = [this](const RowSpec& spec, const char* group, int tree) {
        RoutableParam row;
        row.paramID = spec.id;
        row.displayName = spec.display;
        row.group = group;
        row.treeIndex = tree;
        row.isSwitch = false;
        if (!lookUpOverride(spec.id, row.minValue, row.maxValue, row.defaultValue))
        {
            auto* tree0 = trees[static_cast<size_t>(tree)];
            if (auto* p = tree0 != nullptr ? tree0->getParameter(spec.id) : nullptr)
            {
                const auto& range = p->getNormalisableRange();
                row.minValue = range.start;
                row.maxValue = range.end;
                row.defaultValue = p->convertFrom0to1(p->getDefaultValue());
            }
            else
            {
                const int r = onyr_param_find(spec.id);
                if (r >= PostDSPEQParameters::firstRow && r < PostDSPEQParameters::endRow)
                {
                    // The post-DSP rows hold no range: the post-DSP table declares it.
                    row.minValue = static_cast<float>(PostDSPEQParameters::of(r).min);
                    row.maxValue = static_cast<float>(PostDSPEQParameters::of(r).max);
                    row.defaultValue = static_cast<float>(PostDSPEQParameters::defaultOf(r));
                }
                else if (r >= 0)
                {
                    row.minValue = static_cast<float>(onyr_param_table[r].min);
                    row.maxValue = static_cast<float>(onyr_param_table[r].max);
                    row.defaultValue = static_cast<float>(onyr_param_table[r].defaultValue);
                }
            }
        }
        registry.push_back(row);
    };
    auto addSwitch = [this](const RowSpec& spec, int tree, float defaultValue) {
        RoutableParam row;
        row.paramID = spec.id;
        row.displayName = spec.display;
        row.group = "Toggles";
        row.treeIndex = tree;
        row.minValue = 0.0f;
        row.maxValue = 1.0f;
        row.defaultValue = defaultValue;
        row.isSwitch = true;
        registry.push_back(row);
    };

    for (const auto& group : mainRangeGroups())
        for (const auto& spec : group.rows)
            addRange(spec, group.group, 0);
    const bool correction = trees[1] != nullptr;
    if (correction)
        for (const auto& spec : kCorrectionRange)
            addRange(spec, "Hearing Correction", 1);
    for (const auto& spec : kMainSwitches)
        addSwitch(spec, 0, 0.0f);
    if (correction)
    {
        for (const auto& spec : kCorrectionSwitches)
            addSwitch(spec, 1, std::strcmp(spec.id, "hearingCorrectionEnabled") == 0 ? 1.0f : 0.0f);
        addRange({"sosOversample", "SOS Oversample"}, "Hearing Correction", 1);
    }
    if (trees[2] != nullptr)
    {
        for (const auto& spec : kCrossfeedRange)
            addRange(spec, "Crossfeed", 2);
        for (const auto& spec : kCrossfeedSwitches)
            addSwitch(spec, 2, 0.0f);
    }
    if (trees[3] != nullptr)
    {
        for (const auto& spec : kPostDspRange)
            addRange(spec, "PostDSPEQ", 3);
        for (const auto& spec : kPostDspSwitches)
            addSwitch(spec, 3, 0.0f);
    }
}

float ParameterRouter::curveValue(const std::vector<Breakpoint>& c, float p)
{
    const size_t n = c.size();
    if (n == 0)
        return 0.0f;
    if (n == 1 || p <= c[0].x)
        return c[0].y;
    if (p >= c[n - 1].x)
        return c[n - 1].y;
    for (size_t k = 1; k < n; ++k)
    {
        if (!(p <= c[k].x))
            continue;
        const float u = (p - c[k - 1].x) / (c[k].x - c[k - 1].x + 1e-12f);
        if (c[k - 1].shape == 1)
            return c[k - 1].y + u * (c[k].y - c[k - 1].y);
        const float p0 = k >= 2 ? c[k - 2].y : c[k - 1].y;
        const float p1 = c[k - 1].y;
        const float p2 = c[k].y;
        const float p3 = k + 1 < n ? c[k + 1].y : c[k].y;
        return p1 + (0.5f * p2 - 0.5f * p0) * u + (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3) * u * u
               + (-0.5f * p0 + 1.5f * p1 - 1.5f * p2 + 0.5f * p3) * u * u * u;
    }
    return c[n - 1].y;
}

void ParameterRouter::recomputeAllModifiers(const float* knobValues)
{
    for (auto& entry : modifierSums)
        entry.second = 0.0f;
    for (int i = 0; i < numMacros; ++i)
    {
        const float v = knobValues != nullptr ? knobValues[i] : macroValues[static_cast<size_t>(i)];
        for (const auto& slot : macroSlots[static_cast<size_t>(i)])
        {
            if (slot.paramID.isEmpty() || !slot.enabled)
                continue;
            float y;
            if (bipolar[static_cast<size_t>(i)])
            {
                const float c = (v - 0.5f) * 2.0f;
                y = curveValue(slot.curve, std::abs(c));
                if (c < 0.0f)
                    y = -y;
            }
            else
            {
                y = curveValue(slot.curve, v);
            }
            modifierSums[slot.paramID] += std::clamp(y, -1.0f, 1.0f);
        }
    }
    for (const auto& row : registry)
    {
        const auto it = modifierSums.find(row.paramID);
        modifierSnapshot.setFactor(row.paramID,
                                   it == modifierSums.end() ? 1.0f : 1.0f + std::clamp(it->second, -1.0f, 1.0f));
    }
}

juce::RangedAudioParameter* ParameterRouter::resolveTarget(const juce::String& id) const
{
    for (const auto& row : registry)
        if (row.paramID == id)
        {
            if (row.treeIndex < 0 || row.treeIndex > 3)
                return nullptr;
            auto* tree = trees[static_cast<size_t>(row.treeIndex)];
            return tree != nullptr ? tree->getParameter(id) : nullptr;
        }
    return nullptr;
}

void ParameterRouter::setThroughHost(juce::RangedAudioParameter& parameter, float value)
{
    parameter.setValueNotifyingHost(parameter.convertTo0to1(value));
}

namespace
{
// The message thread, or any thread when there is no message loop to hand work to.
bool mayChangeStateHere()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm == nullptr || mm->isThisTheMessageThread();
}
} // namespace

void ParameterRouter::deferChange(const juce::String& id, float value)
{
    const auto& controls = controlParameterIDs();
    for (int i = 0; i < controls.size(); ++i)
        if (controls[i] == id)
        {
            pendingControlValues[static_cast<size_t>(i)].store(value);
            pendingControls[static_cast<size_t>(i)].store(true);
            triggerAsyncUpdate();
            return;
        }
    deferFollowBack(id);
}

void ParameterRouter::deferFollowBack(const juce::String& id)
{
    // The registry's rows are fixed once the router is built, so other threads may look them up.
    for (size_t i = 0; i < registry.size() && i < numPendingFollowBacks; ++i)
        if (registry[i].paramID == id)
        {
            pendingFollowBacks[i].store(true);
            triggerAsyncUpdate();
            return;
        }
}

void ParameterRouter::handleAsyncUpdate()
{
    const auto& controls = controlParameterIDs();
    for (int i = 0; i < controls.size(); ++i)
        if (pendingControls[static_cast<size_t>(i)].exchange(false))
            parameterChanged(controls[i], pendingControlValues[static_cast<size_t>(i)].load());
    for (size_t i = 0; i < registry.size() && i < numPendingFollowBacks; ++i)
        if (pendingFollowBacks[i].exchange(false) && isParamAssignedToEnabledToggle(registry[i].paramID))
            syncToggleStateFromTarget(registry[i].paramID);
}

void ParameterRouter::flushPendingChanges()
{
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        handleUpdateNowIfNeeded();
}

void ParameterRouter::parameterChanged(const juce::String& id, float value)
{
    if (!mayChangeStateHere())
    {
        deferChange(id, value);
        return;
    }

    for (int i = 0; i < numMacros; ++i)
    {
        const auto k = static_cast<size_t>(i);
        if (id == macroKnobIds[k])
        {
            macroValues[k] = value;
            recomputeAllModifiers(macroValues.data());
            return;
        }
        if (id == macroBipolarIds[k])
        {
            const bool flag = value > 0.5f;
            if (flag != bipolar[k])
            {
                bipolar[k] = flag;
                const float neutral = flag ? 0.5f : 0.0f;
                if (auto* knob = trees[0]->getParameter(macroKnobIds[k]))
                    setThroughHost(*knob, neutral);
                macroValues[k] = neutral;
            }
            recomputeAllModifiers(macroValues.data());
            notifyStateChanged();
            return;
        }
    }
    for (int t = 0; t < numToggles; ++t)
        if (id == macroToggleIds[static_cast<size_t>(t)])
        {
            toggleValues[static_cast<size_t>(t)] = value;
            applyToggleTargetState(t, value);
            recomputeAllModifiers(macroValues.data());
            return;
        }
    if (applyingToggles)
        return;
    if (isParamAssignedToEnabledToggle(id))
    {
        // Written from inside this target's listener call, the toggle would take its listener
        // lock under the target's: the opposite of a toggle writing its target.
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            deferFollowBack(id);
        else
            syncToggleStateFromTarget(id);
    }
}

void ParameterRouter::applyToggleTargetState(int toggle, float value)
{
    if (toggle < 0 || toggle >= numToggles)
        return;
    const bool saved = applyingToggles;
    applyingToggles = true;
    const bool on = value > 0.5f;
    for (const auto& slot : toggleSlots[static_cast<size_t>(toggle)])
    {
        if (slot.paramID.isEmpty() || !slot.enabled)
            continue;
        auto* target = resolveTarget(slot.paramID);
        if (target == nullptr)
            continue;
        const bool inverted = slot.paramID == "limiter_bypass";
        setThroughHost(*target, (on != inverted) ? 1.0f : 0.0f);
    }
    applyingToggles = saved;
}

bool ParameterRouter::isParamAssignedToEnabledToggle(const juce::String& id) const
{
    for (const auto& bank : toggleSlots)
        for (const auto& slot : bank)
            if (slot.enabled && slot.paramID.isNotEmpty() && slot.paramID == id)
                return true;
    return false;
}

void ParameterRouter::syncToggleStateFromTarget(const juce::String& id)
{
    for (int t = 0; t < numToggles; ++t)
    {
        const auto& bank = toggleSlots[static_cast<size_t>(t)];
        const bool routed =
            std::any_of(bank.begin(), bank.end(), [&id](const MacroSlot& s) { return s.enabled && s.paramID == id; });
        if (!routed)
            continue;
        int implied = -1;
        bool conflict = false;
        for (const auto& slot : bank)
        {
            if (!slot.enabled || slot.paramID.isEmpty())
                continue;
            auto* target = resolveTarget(slot.paramID);
            if (target == nullptr)
                continue;
            const bool high = target->convertFrom0to1(target->getValue()) > 0.5f;
            const int state = (high != (slot.paramID == "limiter_bypass")) ? 1 : 0;
            if (implied < 0)
                implied = state;
            else if (implied != state)
                conflict = true;
        }
        if (implied < 0 || conflict)
            continue;
        toggleValues[static_cast<size_t>(t)] = static_cast<float>(implied);
        if (auto* toggle = trees[0]->getParameter(macroToggleIds[static_cast<size_t>(t)]))
            if (toggle->getValue() != static_cast<float>(implied)) // already there: nothing to tell anyone
                toggle->setValueNotifyingHost(static_cast<float>(implied));
    }
}

void ParameterRouter::notifyStateChanged()
{
    if (notifyHoldDepth >= 1)
        return;
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && mm->isThisTheMessageThread())
    {
        callListeners();
        return;
    }
    // From another thread: the listeners hear it on the message thread, if the router still exists.
    juce::WeakReference<ParameterRouter> weak(this);
    juce::MessageManager::callAsync([weak] {
        if (auto* router = weak.get())
            router->callListeners();
    });
}

void ParameterRouter::callListeners()
{
    const auto current = listeners;
    for (auto* listener : current)
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->routerStateChanged();
}

void ParameterRouter::addListener(Listener* listener)
{
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void ParameterRouter::removeListener(Listener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void ParameterRouter::syncMacroControlStateFromVTS()
{
    auto& main = *trees[0];
    auto read = [&main](const char* id, float& out) {
        if (const auto* raw = main.getRawParameterValue(id))
        {
            out = raw->load();
            return true;
        }
        return false;
    };
    for (int i = 0; i < numMacros; ++i)
    {
        const auto k = static_cast<size_t>(i);
        float v = 0.0f;
        if (read(macroBipolarIds[k], v))
            bipolar[k] = v > 0.5f;
        read(macroKnobIds[k], macroValues[k]);
    }
    for (int t = 0; t < numToggles; ++t)
        read(macroToggleIds[static_cast<size_t>(t)], toggleValues[static_cast<size_t>(t)]);
    applyToggleTargetState(0, toggleValues[0]);
    applyToggleTargetState(1, toggleValues[1]);
    recomputeAllModifiers(macroValues.data());
}

bool ParameterRouter::hasAnyAssignments() const
{
    auto assigned = [](const auto& banks) {
        for (const auto& bank : banks)
            for (const auto& slot : bank)
                if (slot.paramID.isNotEmpty())
                    return true;
        return false;
    };
    return assigned(macroSlots) || assigned(toggleSlots);
}

void ParameterRouter::loadBuiltInDefaults()
{
    ++notifyHoldDepth;
    for (auto& bank : macroSlots)
        bank.fill(MacroSlot{});
    for (auto& bank : toggleSlots)
        bank.fill(MacroSlot{});
    const std::vector<Breakpoint> driveCurve{
        {0.0f, 0.0f, 0}, {0.31f, 0.08f, 0}, {0.54f, 0.24f, 0}, {0.75f, 0.25f, 0}, {1.0f, 0.71f, 0}};
    const std::vector<Breakpoint> rising{{0.0f, 0.0f, 1}, {1.0f, 1.0f, 1}};
    const std::vector<Breakpoint> toggleCurve{{0.0f, -1.0f, 0}, {1.0f, 1.0f, 0}};
    auto route = [](std::array<MacroSlot, numSlots>& bank, std::initializer_list<const char*> ids,
                    const std::vector<Breakpoint>& curve) {
        size_t n = 0;
        for (const char* id : ids)
            bank[n++] = MacroSlot{id, true, curve};
    };
    route(macroSlots[0], {"drive"}, driveCurve);
    route(macroSlots[1], {"globCorrUp"}, rising);
    route(macroSlots[2], {"driveReductionScale", "tone_balance", "reconstruction_method"}, rising);
    route(macroSlots[3],
          {"freq_attack_scale", "freq_release_scale", "releaseLimiter1Slot1", "releaseSimpleLimiter1Slot1",
           "standardReleaseL1S1", "enhancedReleaseL1S1", "lookaheadLimiter1Slot1", "lookaheadSimpleLimiter1Slot1",
           "standardLookaheadL1S1", "enhancedLookaheadL1S1", "safety_release", "outputLimiterRelease",
           "softSafetyLimiterReleaseMVP2", "softSafetyLookaheadMs"},
          rising);
    route(toggleSlots[0], {"msMode"}, toggleCurve);
    route(toggleSlots[1], {"limiter_bypass"}, toggleCurve);
    bipolar.fill(true);
    applyToggleTargetState(0, toggleValues[0]);
    applyToggleTargetState(1, toggleValues[1]);
    recomputeAllModifiers(macroValues.data());
    --notifyHoldDepth;
    notifyStateChanged();
}

namespace
{

juce::String curveToText(const std::vector<ParameterRouter::Breakpoint>& curve)
{
    juce::StringArray points;
    for (const auto& p : curve)
        points.add(juce::String(p.x) + "," + juce::String(p.y) + "," + juce::String(static_cast<int>(p.shape)));
    return points.joinIntoString(";");
}

std::vector<ParameterRouter::Breakpoint> curveFromText(const juce::String& text)
{
    std::vector<ParameterRouter::Breakpoint> curve;
    for (const auto& point : juce::StringArray::fromTokens(text, ";", ""))
    {
        const auto parts = juce::StringArray::fromTokens(point, ",", "");
        if (parts.size() < 2)
            continue;
        const float x = parts[0].getFloatValue();
        const float y = parts[1].getFloatValue();
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        const int shape = parts.size() >= 3 ? parts[2].getIntValue() : 0;
        curve.push_back({x, y, static_cast<uint8_t>(shape == 1 ? 1 : 0)});
    }
    return curve;
}

} // namespace

juce::ValueTree ParameterRouter::saveToValueTree() const
{
    juce::ValueTree root("MacroRouterState");
    auto writeBank = [&root](const char* type, int index, const juce::String& name,
                             const std::array<MacroSlot, numSlots>& slots) {
        juce::ValueTree bank(type);
        bank.setProperty("index", index, nullptr);
        bank.setProperty("name", name, nullptr);
        for (int s = 0; s < numSlots; ++s)
        {
            const auto& slot = slots[static_cast<size_t>(s)];
            if (slot.paramID.isEmpty())
                continue;
            juce::ValueTree e("Slot");
            e.setProperty("index", s, nullptr);
            e.setProperty("paramID", slot.paramID, nullptr);
            e.setProperty("enabled", slot.enabled, nullptr);
            e.setProperty("curve", curveToText(slot.curve), nullptr);
            bank.appendChild(e, nullptr);
        }
        root.appendChild(bank, nullptr);
        return bank;
    };
    for (int i = 0; i < numMacros; ++i)
    {
        auto bank = writeBank("Macro", i, macroNames[static_cast<size_t>(i)], macroSlots[static_cast<size_t>(i)]);
        bank.setProperty("bipolar", bipolar[static_cast<size_t>(i)], nullptr);
    }
    for (int t = 0; t < numToggles; ++t)
        writeBank("Toggle", t, toggleNames[static_cast<size_t>(t)], toggleSlots[static_cast<size_t>(t)]);
    return root;
}

void ParameterRouter::loadFromValueTree(const juce::ValueTree& tree)
{
    if (!tree.hasType("MacroRouterState"))
        return;
    struct Hold
    {
        explicit Hold(int32_t& d) : depth(d) { ++depth; }
        ~Hold() { --depth; }
        int32_t& depth;
    };
    {
        Hold hold(notifyHoldDepth);
        for (auto& bank : macroSlots)
            bank.fill(MacroSlot{});
        for (auto& bank : toggleSlots)
            bank.fill(MacroSlot{});
        for (const auto& bank : tree)
        {
            const bool macro = bank.hasType("Macro");
            if (!macro && !bank.hasType("Toggle"))
                continue;
            const int index = bank.getProperty("index", -1);
            if (index < 0 || index >= (macro ? numMacros : numToggles))
                continue;
            auto& slots = macro ? macroSlots[static_cast<size_t>(index)] : toggleSlots[static_cast<size_t>(index)];
            if (bank.hasProperty("name"))
                (macro ? macroNames[static_cast<size_t>(index)] : toggleNames[static_cast<size_t>(index)]) =
                    bank.getProperty("name").toString();
            if (macro && bank.hasProperty("bipolar"))
                bipolar[static_cast<size_t>(index)] = static_cast<bool>(bank.getProperty("bipolar"));
            for (const auto& e : bank)
            {
                const int s = e.getProperty("index", -1);
                if (!e.hasType("Slot") || s < 0 || s >= numSlots)
                    continue;
                auto& slot = slots[static_cast<size_t>(s)];
                slot.paramID = e.getProperty("paramID").toString();
                slot.enabled = static_cast<bool>(e.getProperty("enabled", false));
                if (e.hasProperty("curve"))
                    slot.curve = curveFromText(e.getProperty("curve").toString());
            }
        }
        applyToggleTargetState(0, toggleValues[0]);
        applyToggleTargetState(1, toggleValues[1]);
        recomputeAllModifiers(macroValues.data());
    }
    notifyStateChanged();
}

void ParameterRouter::storeInto(juce::ValueTree state) const
{
    static const juce::Identifier key{"macro_router_state"};
    state.setProperty(key, serializeToBlob(), nullptr);
}

juce::String ParameterRouter::serializeToBlob() const
{
    if (auto xml = saveToValueTree().createXml())
        return xml->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
    return {};
}
