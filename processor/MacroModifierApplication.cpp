#include "processor/MacroModifierApplication.h"

#include "processor/ConvolutionParameterSnapshot.h"
#include "processor/CrossfeedParameterSnapshot.h"
#include "processor/HearingCorrectionParameters.h"
#include "processor/PostDSPEQParameterSnapshot.h"
#include "processor/MultibandParameterSnapshot.h"

#include <algorithm>
#include <cmath>

namespace MacroModifierRules
{

namespace
{
bool inactive(float offset) noexcept
{
    return std::abs(offset) < 0.001f;
}

bool flagResult(bool set, float offset) noexcept
{
    const float x = offset + (set ? 1.0f : 0.0f);
    return std::min(x, 1.0f) > 0.5f && x >= 0.0f;
}
} // namespace

void applyFloat(std::atomic<float>& field, float offset, float min, float max) noexcept
{
    if (inactive(offset))
        return;
    field.store(std::clamp(field.load() + (max - min) * offset * 0.5f, min, max));
}

void applyDouble(std::atomic<double>& field, float offset, double min, double max) noexcept
{
    if (inactive(offset))
        return;
    field.store(std::clamp(field.load() + (max - min) * static_cast<double>(offset) * 0.5, min, max));
}

void applyInt(std::atomic<int32_t>& field, float offset, float min, float max) noexcept
{
    if (inactive(offset))
        return;
    const float moved = std::clamp(static_cast<float>(field.load()) + (max - min) * offset * 0.5f, min, max);
    field.store(static_cast<int32_t>(std::round(moved)));
}

void applyFlag(std::atomic<bool>& field, float offset) noexcept
{
    if (inactive(offset))
        return;
    field.store(flagResult(field.load(), offset));
}

void applyFlag(std::atomic<int32_t>& field, float offset) noexcept
{
    if (inactive(offset))
        return;
    field.store(flagResult(field.load() != 0, offset) ? 1 : 0);
}

} // namespace MacroModifierRules

void applyMacroModifiers(MultibandParameterSnapshot& s, const MacroModifierSnapshot& modifiers) noexcept
{
    if (!modifiers.hasActiveFactor())
        return;
    using namespace MacroModifierRules;
    auto f = [&](std::atomic<float>& field, const char* id, float min, float max) {
        applyFloat(field, modifiers.offsetOf(id), min, max);
    };
    auto i = [&](std::atomic<int32_t>& field, const char* id, float min, float max) {
        applyInt(field, modifiers.offsetOf(id), min, max);
    };
    auto b = [&](std::atomic<bool>& field, const char* id) { applyFlag(field, modifiers.offsetOf(id)); };
    constexpr float laMin = 0.01f, laMax = 15.0f; // every look-ahead

    f(s.input, "input", -20.0f, 20.0f);
    f(s.output, "output", -20.0f, 20.0f);
    f(s.drive, "drive", 0.0f, 20.0f);
    f(s.threshold, "threshold", -30.0f, 0.0f);
    f(s.ch_link, "ch_link", 0.0f, 1.0f);
    f(s.tone_balance, "tone_balance", -1.0f, 1.0f);
    f(s.frequency_response, "frequency_response", 0.0f, 1.0f);
    f(s.reconstruction_freq_power, "reconstruction_freq_power", 0.0f, 2.0f);
    i(s.reconstruction_method, "reconstruction_method", 0.0f, 4.0f);
    f(s.driveReductionScale, "driveReductionScale", -5.0f, 2.0f);
    f(s.freq_attack_scale, "freq_attack_scale", 0.0f, 1.0f);
    f(s.freq_release_scale, "freq_release_scale", 0.0f, 1.0f);
    f(s.safety_attack, "safety_attack", 0.0f, 5.0f);
    f(s.safety_release, "safety_release", 1.0f, 500.0f);
    f(s.safety_knee, "safety_knee", 0.0f, 12.0f);

    f(s.attackLimiter1Slot1, "attackLimiter1Slot1", 0.0001f, 5.0f);
    f(s.releaseLimiter1Slot1, "releaseLimiter1Slot1", 1.0f, 500.0f);
    f(s.lookaheadLimiter1Slot1, "lookaheadLimiter1Slot1", laMin, laMax);
    f(s.maxFilterCutoffLimiter1Slot1, "maxFilterCutoffLimiter1Slot1", 50.0f, 20000.0f);
    f(s.maxFilterSlopeLimiter1Slot1, "maxFilterSlopeLimiter1Slot1", 6.0f, 48.0f);
    f(s.thresholdLimiter2Slot1, "thresholdLimiter2Slot1", -30.0f, 0.0f);
    f(s.attackLimiter2Slot1, "attackLimiter2Slot1", 0.001f, 5.0f);
    f(s.releaseLimiter2Slot1, "releaseLimiter2Slot1", 1.0f, 500.0f);
    f(s.lookaheadLimiter2Slot1, "lookaheadLimiter2Slot1", laMin, laMax);
    f(s.maxFilterCutoffLimiter2Slot1, "maxFilterCutoffLimiter2Slot1", 50.0f, 20000.0f);
    f(s.maxFilterSlopeLimiter2Slot1, "maxFilterSlopeLimiter2Slot1", 6.0f, 48.0f);

    f(s.kneeWidthSimpleLimiter1Slot1, "kneeWidthSimpleLimiter1Slot1", 0.0f, 20.0f);
    f(s.attackSimpleLimiter1Slot1, "attackSimpleLimiter1Slot1", 0.001f, 5.0f);
    f(s.releaseSimpleLimiter1Slot1, "releaseSimpleLimiter1Slot1", 1.0f, 500.0f);
    f(s.lookaheadSimpleLimiter1Slot1, "lookaheadSimpleLimiter1Slot1", laMin, laMax);
    f(s.thresholdSimpleLimiter2Slot1, "thresholdSimpleLimiter2Slot1", -30.0f, 0.0f);
    f(s.kneeWidthSimpleLimiter2Slot1, "kneeWidthSimpleLimiter2Slot1", 0.0f, 20.0f);
    f(s.attackSimpleLimiter2Slot1, "attackSimpleLimiter2Slot1", 0.001f, 5.0f);
    f(s.releaseSimpleLimiter2Slot1, "releaseSimpleLimiter2Slot1", 1.0f, 500.0f);
    f(s.lookaheadSimpleLimiter2Slot1, "lookaheadSimpleLimiter2Slot1", laMin, laMax);

    f(s.standardAttackL1S1, "standardAttackL1S1", 0.001f, 5.0f);
    f(s.standardReleaseL1S1, "standardReleaseL1S1", 1.0f, 100.0f);
    f(s.standardLookaheadL1S1, "standardLookaheadL1S1", laMin, laMax);
    f(s.standardSmoothAmountL1S1, "standardSmoothAmountL1S1", 0.0f, 1.0f);
    f(s.standardAutoEnvTransL1S1, "standardAutoEnvTransL1S1", 1.0f, 50.0f);
    f(s.standardThresholdL2S1, "standardThresholdL2S1", -30.0f, 0.0f);
    f(s.standardAttackL2S1, "standardAttackL2S1", 0.001f, 5.0f);
    f(s.standardReleaseL2S1, "standardReleaseL2S1", 1.0f, 100.0f);
    f(s.standardLookaheadL2S1, "standardLookaheadL2S1", laMin, laMax);
    f(s.standardSmoothAmountL2S1, "standardSmoothAmountL2S1", 0.0f, 1.0f);
    f(s.standardAutoEnvTransL2S1, "standardAutoEnvTransL2S1", 1.0f, 50.0f);

    f(s.enhancedAttackL1S1, "enhancedAttackL1S1", 0.001f, 5.0f);
    f(s.enhancedReleaseL1S1, "enhancedReleaseL1S1", 1.0f, 100.0f);
    f(s.enhancedLookaheadL1S1, "enhancedLookaheadL1S1", laMin, laMax);
    f(s.enhancedRunningAvgSizeL1S1, "enhancedRunningAvgSizeL1S1", 1.0f, 256.0f);
    f(s.enhancedRunningAvgWeightL1S1, "enhancedRunningAvgWeightL1S1", 0.0f, 1.0f);
    f(s.enhancedMaxFilterLengthL1S1, "enhancedMaxFilterLengthL1S1", 1.0f, 512.0f);
    f(s.enhancedMaxFilterHoldL1S1, "enhancedMaxFilterHoldL1S1", 0.0f, 10.0f);
    f(s.enhancedThresholdL2S1, "enhancedThresholdL2S1", -30.0f, 0.0f);
    f(s.enhancedAttackL2S1, "enhancedAttackL2S1", 0.001f, 5.0f);
    f(s.enhancedReleaseL2S1, "enhancedReleaseL2S1", 1.0f, 100.0f);
    f(s.enhancedLookaheadL2S1, "enhancedLookaheadL2S1", laMin, laMax);
    f(s.enhancedRunningAvgSizeL2S1, "enhancedRunningAvgSizeL2S1", 1.0f, 256.0f);
    f(s.enhancedRunningAvgWeightL2S1, "enhancedRunningAvgWeightL2S1", 0.0f, 1.0f);
    f(s.enhancedMaxFilterLengthL2S1, "enhancedMaxFilterLengthL2S1", 1.0f, 512.0f);
    f(s.enhancedMaxFilterHoldL2S1, "enhancedMaxFilterHoldL2S1", 0.0f, 10.0f);

    f(s.inputPeakSmoother, "inputPeakSmoother", 0.0f, 1.0f);
    f(s.inputRmsSmoother, "inputRmsSmoother", 0.0f, 1.0f);
    f(s.inputLimiterRelease, "inputLimiterRelease", 0.001f, 0.5f);
    f(s.inMaxGainDb, "inMaxGainDb", -12.0f, 12.0f);
    f(s.inMinGainDb, "inMinGainDb", -12.0f, 12.0f);
    f(s.inCrestComp, "inCrestComp", 0.0f, 1.0f);

    f(s.adaptTargetPercent, "adaptTargetPercent", 0.0f, 2.0f);
    f(s.adaptEvalIntervalMs, "adaptEvalIntervalMs", 5.0f, 100.0f);
    f(s.adaptRampRateDbSec, "adaptRampRateDbSec", 0.1f, 5.0f);
    f(s.adaptVelocityFloor, "adaptVelocityFloor", 0.0f, 0.5f);
    f(s.adaptMaxDriveDb, "adaptMaxDriveDb", 0.0f, 24.0f);
    f(s.peakAdaptThreshold, "peakAdaptThreshold", 0.8f, 1.0f);
    f(s.adaptAccelThreshold, "adaptAccelThreshold", 0.0f, 5.0f);
    i(s.adaptGrEngagementEvals, "adaptGrEngagementEvals", 1.0f, 16.0f);
    f(s.adaptGrEngagementDb, "adaptGrEngagementDb", 0.0f, 1.0f);
    f(s.adaptWeightA1Momentary, "adaptWeightA1Momentary", 0.0f, 2.0f);
    f(s.adaptWeightBRms, "adaptWeightBRms", 0.0f, 2.0f);
    f(s.adaptWeightBMomentary, "adaptWeightBMomentary", 0.0f, 2.0f);
    f(s.adaptWeightCRms, "adaptWeightCRms", 0.0f, 2.0f);
    f(s.adaptWeightCMomentary, "adaptWeightCMomentary", 0.0f, 2.0f);
    i(s.adaptShadowAnalysisMode, "adaptShadowAnalysisMode", 0.0f, 1.0f);

    b(s.outputLevelingEnabled, "outputLevelingEnabled");
    i(s.outputBlockSize, "outputBlockSize", 1.0f, 4096.0f);
    i(s.outputOverlap, "outputOverlap", 0.0f, 2048.0f);
    f(s.outputPeakSmoother, "outputPeakSmoother", 0.0f, 1.0f);
    f(s.outputRmsSmoother, "outputRmsSmoother", 0.0f, 1.0f);
    f(s.outputLimiterRelease, "outputLimiterRelease", 0.001f, 0.95f);
    f(s.outMaxGainDb, "outMaxGainDb", -12.0f, 12.0f);
    f(s.outMinGainDb, "outMinGainDb", -12.0f, 12.0f);
    f(s.outCrestComp, "outCrestComp", 0.0f, 1.0f);

    f(s.softSafetyPeakSmootherMVP2, "softSafetyPeakSmootherMVP2", 0.0f, 1.0f);
    f(s.softSafetyRmsSmootherMVP2, "softSafetyRmsSmootherMVP2", 0.0f, 1.0f);
    f(s.softSafetyLimiterReleaseMVP2, "softSafetyLimiterReleaseMVP2", 0.001f, 0.95f);
    i(s.softSafetyReferenceMode, "softSafetyReferenceMode", 0.0f, 2.0f);
    f(s.softSafetyDeadband, "softSafetyDeadband", 0.0f, 6.0f);
    f(s.softSafetyHoldMs, "softSafetyHoldMs", 0.0f, 200.0f);
    f(s.softSafetyLookaheadMs, "softSafetyLookaheadMs", 0.0f, 5.0f);
    f(s.softSafetyCrestBias, "softSafetyCrestBias", 0.5f, 2.0f);
    f(s.softSafetyExploitAmount, "softSafetyExploitAmount", 0.0f, 1.0f);

    // A macro that raises the factor engages the limiter; one that lowers it bypasses it.
    float bypassFactor = 1.0f;
    modifiers.findFactor("limiter_bypass", bypassFactor);
    if (std::abs(bypassFactor - 1.0f) >= 0.001f)
        s.limiter_bypass.store(bypassFactor <= 1.0f);

    b(s.tone, "tone");
    b(s.safety_enabled, "safety_enabled");
    b(s.enabledSimpleLimiter1Slot1, "enabledSimpleLimiter1Slot1");
    b(s.enabledSimpleLimiter2Slot1, "enabledSimpleLimiter2Slot1");
    b(s.maxFilterEnableLimiter1Slot1, "maxFilterEnableLimiter1Slot1");
    b(s.maxFilterEnableLimiter2Slot1, "maxFilterEnableLimiter2Slot1");
    b(s.isOnyrMaxFilter, "isOnyrMaxFilter");
}

void applyConvolutionMacroModifiers(ConvolutionParameterSnapshot& s, const MacroModifierSnapshot& modifiers) noexcept
{
    if (!modifiers.hasActiveFactor())
        return;
    using namespace MacroModifierRules;
    // Each parameter by its row of the engine table, which holds its identifier and its range.
    auto f = [&](std::atomic<float>& field, int row) {
        const auto& declared = onyr_param_table[row];
        applyFloat(field, modifiers.offsetOf(declared.identifier), static_cast<float>(declared.min),
                   static_cast<float>(declared.max));
    };
    auto b = [&](std::atomic<int32_t>& field, int row) {
        applyFlag(field, modifiers.offsetOf(HearingCorrectionParameters::id(row)));
    };

    f(s.globCorrUp, ONYR_PARAM_globCorrUp);
    f(s.globCorrDown, ONYR_PARAM_globCorrDown);
    f(s.maxCorrDb, ONYR_PARAM_maxCorrDb);
    f(s.maxStereoCorr, ONYR_PARAM_maxStereoCorr);
    f(s.globLrMono, ONYR_PARAM_globLrMono);
    f(s.msBlend, ONYR_PARAM_msBlend);
    f(s.msAngle, ONYR_PARAM_msAngle);
    f(s.smooth, ONYR_PARAM_smooth);
    f(s.outlierThresholdDb, ONYR_PARAM_outlierThresholdDb);
    f(s.htBlend, ONYR_PARAM_htBlend);
    b(s.hearingCorrectionEnabled, ONYR_PARAM_hearingCorrectionEnabled);
    b(s.msMode, ONYR_PARAM_msMode);
    b(s.useSOSFilters, ONYR_PARAM_useSOSFilters);
    b(s.sosFreqSpacing, ONYR_PARAM_sosFreqSpacing);
    // A choice of three: its index runs from 0 to 2.
    applyInt(s.sosOversample, modifiers.offsetOf(HearingCorrectionParameters::id(ONYR_PARAM_sosOversample)), 0.0f,
             2.0f);
}

void applyCrossfeedMacroModifiers(CrossfeedParameterSnapshot& s, const MacroModifierSnapshot& modifiers) noexcept
{
    if (!modifiers.hasActiveFactor())
        return;
    using namespace MacroModifierRules;
    auto d = [&](std::atomic<double>& field, const char* id, double min, double max) {
        applyDouble(field, modifiers.offsetOf(id), min, max);
    };
    auto b = [&](std::atomic<int32_t>& field, const char* id) { applyFlag(field, modifiers.offsetOf(id)); };

    d(s.cf_cutoff, "cf_cutoff", 20.0, 8000.0);
    d(s.cf_highshelf, "cf_highshelf", 20.0, 8000.0);
    d(s.cf_feedback_param_db, "cf_feedback_param_db", 6.0, 20.0);
    d(s.cf_boost_db, "cf_boost_db", 1.0, 10.0);
    d(s.cf_focus, "cf_focus", 0.0, 6.0);
    d(s.cf_width, "cf_width", 0.0, 6.0);
    d(s.cf_input, "cf_input", -20.0, 20.0);
    d(s.cf_output, "cf_output", -20.0, 20.0);
    d(s.cf_wetdry, "cf_wetdry", 0.0, 100.0);
    d(s.cf_peak_smoother, "cf_peak_smoother", 0.001, 1.0);
    d(s.cf_rms_smoother, "cf_rms_smoother", 0.001, 1.0);
    d(s.cf_limiter_release, "cf_limiter_release", 0.0, 1.0);
    d(s.cf_max_gain_db, "cf_max_gain_db", 0.0, 24.0);
    d(s.cf_min_gain_db, "cf_min_gain_db", -24.0, 0.0);
    d(s.cf_limiter_threshold, "cf_limiter_threshold", 0.1, 1.0);
    d(s.cf_OutTrim, "cf_OutTrim", 0.0, 2.0);
    b(s.cf_enabled, "cf_enabled");
    b(s.cf_bypass, "cf_bypass");
    b(s.cf_Regulate, "cf_Regulate");
    b(s.cf_enable_fc, "cf_enable_fc");
}

void applyPostDSPEQMacroModifiers(PostDSPEQParameterSnapshot& s, const MacroModifierSnapshot& modifiers) noexcept
{
    if (!modifiers.hasActiveFactor())
        return;
    using namespace MacroModifierRules;
    applyFloat(s.gainDb, modifiers.offsetOf("postdsp_gain_db"), -12.0f, 12.0f);
    applyFloat(s.wetDry, modifiers.offsetOf("postdsp_wet_dry"), 0.0f, 100.0f);
    applyInt(s.firSizeIndex, modifiers.offsetOf("postdsp_fir_size"), 0.0f, 4.0f);
    applyInt(s.sosOversample, modifiers.offsetOf("postdsp_sos_oversample"), 0.0f, 2.0f);
    applyFlag(s.enabled, modifiers.offsetOf("postdsp_enabled"));
    applyFlag(s.useSosFilters, modifiers.offsetOf("postdsp_use_sos_filters"));
    applyFlag(s.firLinearPhase, modifiers.offsetOf("postdsp_fir_linear_phase"));
    applyFlag(s.sosFreqSpacing, modifiers.offsetOf("postdsp_sos_freq_spacing"));
}
