#include "processor/ParameterRouter.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>

namespace
{
// Routable identifiers by tree.
const char* const kMainTargets[] = {
    "input", "output", "drive", "threshold", "ch_link", "tone_balance", "frequency_response",
    "reconstruction_freq_power", "reconstruction_method", "driveReductionScale", "freq_attack_scale",
    "freq_release_scale", "safety_attack", "safety_release", "safety_knee", "attackLimiter1Slot1",
    "releaseLimiter1Slot1", "lookaheadLimiter1Slot1", "maxFilterCutoffLimiter1Slot1", "maxFilterSlopeLimiter1Slot1",
    "thresholdLimiter2Slot1", "attackLimiter2Slot1", "releaseLimiter2Slot1", "lookaheadLimiter2Slot1",
    "maxFilterCutoffLimiter2Slot1", "maxFilterSlopeLimiter2Slot1", "kneeWidthSimpleLimiter1Slot1",
    "attackSimpleLimiter1Slot1", "releaseSimpleLimiter1Slot1", "lookaheadSimpleLimiter1Slot1",
    "thresholdSimpleLimiter2Slot1", "kneeWidthSimpleLimiter2Slot1", "attackSimpleLimiter2Slot1",
    "releaseSimpleLimiter2Slot1", "lookaheadSimpleLimiter2Slot1", "standardAttackL1S1", "standardReleaseL1S1",
    "standardLookaheadL1S1", "standardSmoothAmountL1S1", "standardAutoEnvTransL1S1", "standardThresholdL2S1",
    "standardAttackL2S1", "standardReleaseL2S1", "standardLookaheadL2S1", "standardSmoothAmountL2S1",
    "standardAutoEnvTransL2S1", "enhancedAttackL1S1", "enhancedReleaseL1S1", "enhancedLookaheadL1S1",
    "enhancedRunningAvgSizeL1S1", "enhancedRunningAvgWeightL1S1", "enhancedMaxFilterLengthL1S1",
    "enhancedMaxFilterHoldL1S1", "enhancedThresholdL2S1", "enhancedAttackL2S1", "enhancedReleaseL2S1",
    "enhancedLookaheadL2S1", "enhancedRunningAvgSizeL2S1", "enhancedRunningAvgWeightL2S1",
    "enhancedMaxFilterLengthL2S1", "enhancedMaxFilterHoldL2S1", "inputPeakSmoother", "inputRmsSmoother",
    "inputLimiterRelease", "inMaxGainDb", "inMinGainDb", "inCrestComp", "adaptTargetPercent", "adaptEvalIntervalMs",
    "adaptRampRateDbSec", "adaptVelocityFloor", "adaptMaxDriveDb", "peakAdaptThreshold", "adaptAccelThreshold",
    "adaptGrEngagementEvals", "adaptGrEngagementDb", "adaptWeightA1Momentary", "adaptWeightBRms",
    "adaptWeightBMomentary", "adaptWeightCRms", "adaptWeightCMomentary", "adaptShadowAnalysisMode",
    "outputLevelingEnabled", "outputBlockSize", "outputOverlap", "outputPeakSmoother", "outputRmsSmoother",
    "outputLimiterRelease", "outMaxGainDb", "outMinGainDb", "outCrestComp", "softSafetyPeakSmootherMVP2",
    "softSafetyRmsSmootherMVP2", "softSafetyLimiterReleaseMVP2", "softSafetyReferenceMode", "softSafetyDeadband",
    "softSafetyHoldMs", "softSafetyLookaheadMs", "softSafetyCrestBias", "softSafetyExploitAmount", "limiter_bypass",
    "tone", "safety_enabled", "enabledSimpleLimiter1Slot1", "enabledSimpleLimiter2Slot1",
    "maxFilterEnableLimiter1Slot1", "maxFilterEnableLimiter2Slot1", "isOnyrMaxFilter"};
const char* const kCorrectionTargets[] = {"globCorrUp", "globCorrDown", "maxCorrDb", "maxStereoCorr", "globLrMono",
                                          "msBlend", "msAngle", "smooth", "outlierThresholdDb", "htBlend",
                                          "hearingCorrectionEnabled", "msMode", "useSOSFilters", "sosFreqSpacing",
                                          "sosOversample"};
const char* const kCrossfeedTargets[] = {"cf_cutoff", "cf_highshelf", "cf_feedback_param_db", "cf_boost_db",
                                         "cf_focus", "cf_width", "cf_input", "cf_output", "cf_wetdry",
                                         "cf_peak_smoother", "cf_rms_smoother", "cf_limiter_release",
                                         "cf_max_gain_db", "cf_min_gain_db", "cf_limiter_threshold", "cf_OutTrim",
                                         "cf_enabled", "cf_bypass", "cf_Regulate", "cf_enable_fc"};
const char* const kPostDspTargets[] = {"postdsp_gain_db", "postdsp_wet_dry", "postdsp_fir_size",
                                       "postdsp_sos_oversample", "postdsp_enabled", "postdsp_use_sos_filters",
                                       "postdsp_fir_linear_phase", "postdsp_sos_freq_spacing"};
} // namespace

const juce::StringArray& ParameterRouter::controlParameterIDs()
{
    static const juce::StringArray ids{"macro_knob_0", "macro_bipolar_0", "macro_knob_1", "macro_bipolar_1",
                                       "macro_knob_2", "macro_bipolar_2", "macro_knob_3", "macro_bipolar_3",
                                       "macro_toggle_1", "macro_toggle_2"};
    return ids;
}

ParameterRouter::ParameterRouter(juce::AudioProcessorValueTreeState& mainTree,
                                 juce::AudioProcessorValueTreeState* correctionTree,
                                 juce::AudioProcessorValueTreeState* crossfeedTree,
                                 juce::AudioProcessorValueTreeState* postDspTree)
    : trees{&mainTree, correctionTree, crossfeedTree, postDspTree}
{
    for (int i = 0; i < numMacros; ++i)
        macroNames[static_cast<size_t>(i)] = getDefaultDisplayName(i);
    for (int i = 0; i < numToggles; ++i)
        toggleNames[static_cast<size_t>(i)] = getDefaultDisplayName(numMacros + i);
}

ParameterRouter::~ParameterRouter()
{
    auto& main = *trees[0];
    for (const auto& id : controlParameterIDs())
        main.removeParameterListener(id, this);
    for (const auto& entry : registry)
        if (auto* tree = trees[static_cast<size_t>(entry.tree)])
            tree->removeParameterListener(entry.paramID, this);
}

juce::String ParameterRouter::getDefaultDisplayName(int index)
{
    static const char* const names[] = {"DRIVE", "CORRECTION", "INTENSITY", "SMOOTH", "MS WIDTH", "LOUD"};
    return index >= 0 && index < 6 ? juce::String(names[index]) : juce::String();
}

void ParameterRouter::buildRegistry()
{
    if (!registry.empty())
        return;
    auto add = [this](const auto& identifiers, int tree) {
        auto* state = trees[static_cast<size_t>(tree)];
        if (state == nullptr)
            return;
        for (const char* id : identifiers)
            if (state->getParameter(id) != nullptr)
            {
                registry.push_back({id, tree});
                modifierSnapshot.addKey(id);
            }
    };
    add(kMainTargets, 0);
    add(kCorrectionTargets, 1);
    add(kCrossfeedTargets, 2);
    add(kPostDspTargets, 3);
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
        if (p > c[k].x)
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
    for (auto& [id, sum] : modifierSums)
        sum = 0.0f;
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
    for (const auto& entry : registry)
    {
        const auto it = modifierSums.find(entry.paramID);
        modifierSnapshot.setFactor(entry.paramID,
                                   it == modifierSums.end() ? 1.0f : 1.0f + std::clamp(it->second, -1.0f, 1.0f));
    }
}

void ParameterRouter::parameterChanged(const juce::String& id, float value)
{
    for (int i = 0; i < numMacros; ++i)
    {
        if (id == "macro_knob_" + juce::String(i))
        {
            macroValues[static_cast<size_t>(i)] = value;
            recomputeAllModifiers(macroValues.data());
            return;
        }
        if (id == "macro_bipolar_" + juce::String(i))
        {
            bipolar[static_cast<size_t>(i)] = value > 0.5f;
            recomputeAllModifiers(macroValues.data());
            notifyStateChanged();
            return;
        }
    }
    for (int t = 0; t < numToggles; ++t)
        if (id == "macro_toggle_" + juce::String(t + 1))
        {
            toggleValues[static_cast<size_t>(t)] = value;
            recomputeAllModifiers(macroValues.data());
            return;
        }
}

void ParameterRouter::notifyStateChanged()
{
    if (notifyHoldDepth >= 1)
        return;
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || !mm->isThisTheMessageThread())
        return;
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
    auto value = [&main](const juce::String& id, float fallback) {
        const auto* raw = main.getRawParameterValue(id);
        return raw != nullptr ? raw->load() : fallback;
    };
    for (int i = 0; i < numMacros; ++i)
    {
        macroValues[static_cast<size_t>(i)] = value("macro_knob_" + juce::String(i), 0.5f);
        bipolar[static_cast<size_t>(i)] = value("macro_bipolar_" + juce::String(i), 1.0f) > 0.5f;
    }
    for (int t = 0; t < numToggles; ++t)
        toggleValues[static_cast<size_t>(t)] =
            value("macro_toggle_" + juce::String(t + 1), toggleValues[static_cast<size_t>(t)]);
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
    // The built-in routing table belongs to the router's persisted form; until it is filled in,
    // the built-in defaults are the neutral router: every slot fresh.
    for (auto& bank : macroSlots)
        bank.fill(MacroSlot{});
    for (auto& bank : toggleSlots)
        bank.fill(MacroSlot{});
    recomputeAllModifiers(macroValues.data());
}

juce::String ParameterRouter::serializeToBlob() const
{
    juce::XmlElement root("MacroRouterState");
    auto writeBank = [&root](const char* tag, int index, const std::array<MacroSlot, numSlots>& slots) {
        auto* bank = root.createNewChildElement(tag);
        bank->setAttribute("index", index);
        for (int s = 0; s < numSlots; ++s)
        {
            const auto& slot = slots[static_cast<size_t>(s)];
            if (slot.paramID.isEmpty())
                continue;
            auto* e = bank->createNewChildElement("Slot");
            e->setAttribute("index", s);
            e->setAttribute("paramID", slot.paramID);
            e->setAttribute("enabled", slot.enabled);
        }
    };
    for (int i = 0; i < numMacros; ++i)
        writeBank("Macro", i, macroSlots[static_cast<size_t>(i)]);
    for (int t = 0; t < numToggles; ++t)
        writeBank("Toggle", t, toggleSlots[static_cast<size_t>(t)]);
    return root.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
}
