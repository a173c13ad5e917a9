#include "processor/MacroModifierApplication.h"

#include "processor/ConvolutionParameterSnapshot.h"
#include "processor/CrossfeedParameterSnapshot.h"
#include "processor/CrossfeedParameters.h"
#include "processor/HearingCorrectionParameters.h"
#include "processor/MainParameters.h"
#include "processor/PostDSPEQParameterSnapshot.h"
#include "processor/PostDSPEQParameters.h"
#include "processor/MultibandParameterSnapshot.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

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

/** The last index of a choice with these texts. */
template <std::size_t count>
constexpr float lastIndex(const char* const (&)[count]) noexcept
{
    return static_cast<float>(count - 1);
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
    // Each parameter by its row of the engine table, which holds its identifier and its range;
    // a range given beside the row is the macro's own (it differs from the row's) or one the row
    // does not hold.
    auto f = [&](std::atomic<float>& field, int row) {
        const auto& declared = onyr_param_table[row];
        applyFloat(field, modifiers.offsetOf(declared.identifier), static_cast<float>(declared.min),
                   static_cast<float>(declared.max));
    };
    auto fWithin = [&](std::atomic<float>& field, int row, float min, float max) {
        applyFloat(field, modifiers.offsetOf(onyr_param_table[row].identifier), min, max);
    };
    auto i = [&](std::atomic<int32_t>& field, int row) {
        const auto& declared = onyr_param_table[row];
        applyInt(field, modifiers.offsetOf(declared.identifier), static_cast<float>(declared.min),
                 static_cast<float>(declared.max));
    };
    auto iWithin = [&](std::atomic<int32_t>& field, int row, float max) {
        applyInt(field, modifiers.offsetOf(onyr_param_table[row].identifier), 0.0f, max);
    };
    auto b = [&](std::atomic<bool>& field, int row) {
        applyFlag(field, modifiers.offsetOf(onyr_param_table[row].identifier));
    };
    // Every look-ahead moves from 0.01 ms, above its parameter's 0.001 ms floor; the first Onyr
    // pass's attack from 0.0001 ms, below its parameter's floor.
    constexpr float laMin = 0.01f, laMax = 15.0f;
    constexpr float onyrAttackMin = 0.0001f;
    using MainParameters::releaseMax;
    using MainParameters::releaseMin;

    f(s.input, ONYR_PARAM_input);
    f(s.output, ONYR_PARAM_output);
    f(s.drive, ONYR_PARAM_drive);
    f(s.threshold, ONYR_PARAM_threshold);
    f(s.ch_link, ONYR_PARAM_ch_link);
    f(s.tone_balance, ONYR_PARAM_tone_balance);
    f(s.frequency_response, ONYR_PARAM_frequency_response);
    f(s.reconstruction_freq_power, ONYR_PARAM_reconstruction_freq_power);
    iWithin(s.reconstruction_method, ONYR_PARAM_reconstruction_method,
            lastIndex(MainParameters::reconstructionMethods));
    f(s.driveReductionScale, ONYR_PARAM_driveReductionScale);
    f(s.freq_attack_scale, ONYR_PARAM_freq_attack_scale);
    f(s.freq_release_scale, ONYR_PARAM_freq_release_scale);
    f(s.safety_attack, ONYR_PARAM_safety_attack);
    f(s.safety_release, ONYR_PARAM_safety_release);
    f(s.safety_knee, ONYR_PARAM_safety_knee);

    fWithin(s.attackLimiter1Slot1, ONYR_PARAM_attackLimiter1Slot1, onyrAttackMin, 5.0f);
    f(s.releaseLimiter1Slot1, ONYR_PARAM_releaseLimiter1Slot1);
    fWithin(s.lookaheadLimiter1Slot1, ONYR_PARAM_lookaheadLimiter1Slot1, laMin, laMax);
    f(s.maxFilterCutoffLimiter1Slot1, ONYR_PARAM_maxFilterCutoffLimiter1Slot1);
    f(s.maxFilterSlopeLimiter1Slot1, ONYR_PARAM_maxFilterSlopeLimiter1Slot1);
    f(s.thresholdLimiter2Slot1, ONYR_PARAM_thresholdLimiter2Slot1);
    f(s.attackLimiter2Slot1, ONYR_PARAM_attackLimiter2Slot1);
    f(s.releaseLimiter2Slot1, ONYR_PARAM_releaseLimiter2Slot1);
    fWithin(s.lookaheadLimiter2Slot1, ONYR_PARAM_lookaheadLimiter2Slot1, laMin, laMax);
    f(s.maxFilterCutoffLimiter2Slot1, ONYR_PARAM_maxFilterCutoffLimiter2Slot1);
    f(s.maxFilterSlopeLimiter2Slot1, ONYR_PARAM_maxFilterSlopeLimiter2Slot1);

    f(s.kneeWidthSimpleLimiter1Slot1, ONYR_PARAM_kneeWidthSimpleLimiter1Slot1);
    f(s.attackSimpleLimiter1Slot1, ONYR_PARAM_attackSimpleLimiter1Slot1);
    f(s.releaseSimpleLimiter1Slot1, ONYR_PARAM_releaseSimpleLimiter1Slot1);
    fWithin(s.lookaheadSimpleLimiter1Slot1, ONYR_PARAM_lookaheadSimpleLimiter1Slot1, laMin, laMax);
    f(s.thresholdSimpleLimiter2Slot1, ONYR_PARAM_thresholdSimpleLimiter2Slot1);
    f(s.kneeWidthSimpleLimiter2Slot1, ONYR_PARAM_kneeWidthSimpleLimiter2Slot1);
    f(s.attackSimpleLimiter2Slot1, ONYR_PARAM_attackSimpleLimiter2Slot1);
    f(s.releaseSimpleLimiter2Slot1, ONYR_PARAM_releaseSimpleLimiter2Slot1);
    fWithin(s.lookaheadSimpleLimiter2Slot1, ONYR_PARAM_lookaheadSimpleLimiter2Slot1, laMin, laMax);

    f(s.standardAttackL1S1, ONYR_PARAM_standardAttackL1S1);
    f(s.standardReleaseL1S1, ONYR_PARAM_standardReleaseL1S1);
    fWithin(s.standardLookaheadL1S1, ONYR_PARAM_standardLookaheadL1S1, laMin, laMax);
    f(s.standardSmoothAmountL1S1, ONYR_PARAM_standardSmoothAmountL1S1);
    f(s.standardAutoEnvTransL1S1, ONYR_PARAM_standardAutoEnvTransL1S1);
    f(s.standardThresholdL2S1, ONYR_PARAM_standardThresholdL2S1);
    f(s.standardAttackL2S1, ONYR_PARAM_standardAttackL2S1);
    f(s.standardReleaseL2S1, ONYR_PARAM_standardReleaseL2S1);
    fWithin(s.standardLookaheadL2S1, ONYR_PARAM_standardLookaheadL2S1, laMin, laMax);
    f(s.standardSmoothAmountL2S1, ONYR_PARAM_standardSmoothAmountL2S1);
    f(s.standardAutoEnvTransL2S1, ONYR_PARAM_standardAutoEnvTransL2S1);

    f(s.enhancedAttackL1S1, ONYR_PARAM_enhancedAttackL1S1);
    f(s.enhancedReleaseL1S1, ONYR_PARAM_enhancedReleaseL1S1);
    fWithin(s.enhancedLookaheadL1S1, ONYR_PARAM_enhancedLookaheadL1S1, laMin, laMax);
    f(s.enhancedRunningAvgSizeL1S1, ONYR_PARAM_enhancedRunningAvgSizeL1S1);
    f(s.enhancedRunningAvgWeightL1S1, ONYR_PARAM_enhancedRunningAvgWeightL1S1);
    f(s.enhancedMaxFilterLengthL1S1, ONYR_PARAM_enhancedMaxFilterLengthL1S1);
    f(s.enhancedMaxFilterHoldL1S1, ONYR_PARAM_enhancedMaxFilterHoldL1S1);
    f(s.enhancedThresholdL2S1, ONYR_PARAM_enhancedThresholdL2S1);
    f(s.enhancedAttackL2S1, ONYR_PARAM_enhancedAttackL2S1);
    f(s.enhancedReleaseL2S1, ONYR_PARAM_enhancedReleaseL2S1);
    fWithin(s.enhancedLookaheadL2S1, ONYR_PARAM_enhancedLookaheadL2S1, laMin, laMax);
    f(s.enhancedRunningAvgSizeL2S1, ONYR_PARAM_enhancedRunningAvgSizeL2S1);
    f(s.enhancedRunningAvgWeightL2S1, ONYR_PARAM_enhancedRunningAvgWeightL2S1);
    f(s.enhancedMaxFilterLengthL2S1, ONYR_PARAM_enhancedMaxFilterLengthL2S1);
    f(s.enhancedMaxFilterHoldL2S1, ONYR_PARAM_enhancedMaxFilterHoldL2S1);

    f(s.inputPeakSmoother, ONYR_PARAM_inputPeakSmoother);
    f(s.inputRmsSmoother, ONYR_PARAM_inputRmsSmoother);
    f(s.inputLimiterRelease, ONYR_PARAM_inputLimiterRelease);
    f(s.inMaxGainDb, ONYR_PARAM_inMaxGainDb);
    f(s.inMinGainDb, ONYR_PARAM_inMinGainDb);
    f(s.inCrestComp, ONYR_PARAM_inCrestComp);

    f(s.adaptTargetPercent, ONYR_PARAM_adaptTargetPercent);
    f(s.adaptEvalIntervalMs, ONYR_PARAM_adaptEvalIntervalMs);
    f(s.adaptRampRateDbSec, ONYR_PARAM_adaptRampRateDbSec);
    f(s.adaptVelocityFloor, ONYR_PARAM_adaptVelocityFloor);
    f(s.adaptMaxDriveDb, ONYR_PARAM_adaptMaxDriveDb);
    f(s.peakAdaptThreshold, ONYR_PARAM_peakAdaptThreshold);
    f(s.adaptAccelThreshold, ONYR_PARAM_adaptAccelThreshold);
    i(s.adaptGrEngagementEvals, ONYR_PARAM_adaptGrEngagementEvals);
    f(s.adaptGrEngagementDb, ONYR_PARAM_adaptGrEngagementDb);
    f(s.adaptWeightA1Momentary, ONYR_PARAM_adaptWeightA1Momentary);
    f(s.adaptWeightBRms, ONYR_PARAM_adaptWeightBRms);
    f(s.adaptWeightBMomentary, ONYR_PARAM_adaptWeightBMomentary);
    f(s.adaptWeightCRms, ONYR_PARAM_adaptWeightCRms);
    f(s.adaptWeightCMomentary, ONYR_PARAM_adaptWeightCMomentary);
    iWithin(s.adaptShadowAnalysisMode, ONYR_PARAM_adaptShadowAnalysisMode,
            lastIndex(MainParameters::shadowAnalysisModes));

    b(s.outputLevelingEnabled, ONYR_PARAM_outputLevelingEnabled);
    i(s.outputBlockSize, ONYR_PARAM_outputBlockSize);
    i(s.outputOverlap, ONYR_PARAM_outputOverlap);
    f(s.outputPeakSmoother, ONYR_PARAM_outputPeakSmoother);
    f(s.outputRmsSmoother, ONYR_PARAM_outputRmsSmoother);
    fWithin(s.outputLimiterRelease, ONYR_PARAM_outputLimiterRelease, releaseMin, releaseMax);
    f(s.outMaxGainDb, ONYR_PARAM_outMaxGainDb);
    f(s.outMinGainDb, ONYR_PARAM_outMinGainDb);
    f(s.outCrestComp, ONYR_PARAM_outCrestComp);

    f(s.softSafetyPeakSmootherMVP2, ONYR_PARAM_softSafetyPeakSmootherMVP2);
    f(s.softSafetyRmsSmootherMVP2, ONYR_PARAM_softSafetyRmsSmootherMVP2);
    fWithin(s.softSafetyLimiterReleaseMVP2, ONYR_PARAM_softSafetyLimiterReleaseMVP2, releaseMin, releaseMax);
    i(s.softSafetyReferenceMode, ONYR_PARAM_softSafetyReferenceMode);
    f(s.softSafetyDeadband, ONYR_PARAM_softSafetyDeadband);
    f(s.softSafetyHoldMs, ONYR_PARAM_softSafetyHoldMs);
    f(s.softSafetyLookaheadMs, ONYR_PARAM_softSafetyLookaheadMs);
    f(s.softSafetyCrestBias, ONYR_PARAM_softSafetyCrestBias);
    f(s.softSafetyExploitAmount, ONYR_PARAM_softSafetyExploitAmount);

    // A macro that raises the factor engages the limiter; one that lowers it bypasses it.
    float bypassFactor = 1.0f;
    modifiers.findFactor("limiter_bypass", bypassFactor);
    if (std::abs(bypassFactor - 1.0f) >= 0.001f)
        s.limiter_bypass.store(bypassFactor <= 1.0f);

    b(s.tone, ONYR_PARAM_tone);
    b(s.safety_enabled, ONYR_PARAM_safety_enabled);
    b(s.enabledSimpleLimiter1Slot1, ONYR_PARAM_enabledSimpleLimiter1Slot1);
    b(s.enabledSimpleLimiter2Slot1, ONYR_PARAM_enabledSimpleLimiter2Slot1);
    b(s.maxFilterEnableLimiter1Slot1, ONYR_PARAM_maxFilterEnableLimiter1Slot1);
    b(s.maxFilterEnableLimiter2Slot1, ONYR_PARAM_maxFilterEnableLimiter2Slot1);
    b(s.isOnyrMaxFilter, ONYR_PARAM_isOnyrMaxFilter);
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
    applyInt(s.sosOversample, modifiers.offsetOf(HearingCorrectionParameters::id(ONYR_PARAM_sosOversample)), 0.0f,
             lastIndex(HearingCorrectionParameters::sosOversampleChoices));
}

void applyCrossfeedMacroModifiers(CrossfeedParameterSnapshot& s, const MacroModifierSnapshot& modifiers) noexcept
{
    if (!modifiers.hasActiveFactor())
        return;
    using namespace MacroModifierRules;
    // Each setting by its row; its range is the crossfeed table's.
    auto d = [&](std::atomic<double>& field, int row) {
        const auto& declared = CrossfeedParameters::of(row);
        applyDouble(field, modifiers.offsetOf(CrossfeedParameters::id(row)), declared.min, declared.max);
    };
    auto b = [&](std::atomic<int32_t>& field, int row) {
        applyFlag(field, modifiers.offsetOf(CrossfeedParameters::id(row)));
    };

    d(s.cf_cutoff, ONYR_PARAM_cf_cutoff);
    d(s.cf_highshelf, ONYR_PARAM_cf_highshelf);
    d(s.cf_feedback_param_db, ONYR_PARAM_cf_feedback_param_db);
    d(s.cf_boost_db, ONYR_PARAM_cf_boost_db);
    d(s.cf_focus, ONYR_PARAM_cf_focus);
    d(s.cf_width, ONYR_PARAM_cf_width);
    d(s.cf_input, ONYR_PARAM_cf_input);
    d(s.cf_output, ONYR_PARAM_cf_output);
    d(s.cf_wetdry, ONYR_PARAM_cf_wetdry);
    d(s.cf_peak_smoother, ONYR_PARAM_cf_peak_smoother);
    d(s.cf_rms_smoother, ONYR_PARAM_cf_rms_smoother);
    d(s.cf_limiter_release, ONYR_PARAM_cf_limiter_release);
    d(s.cf_max_gain_db, ONYR_PARAM_cf_max_gain_db);
    d(s.cf_min_gain_db, ONYR_PARAM_cf_min_gain_db);
    d(s.cf_limiter_threshold, ONYR_PARAM_cf_limiter_threshold);
    d(s.cf_OutTrim, ONYR_PARAM_cf_OutTrim);
    b(s.cf_enabled, ONYR_PARAM_cf_enabled);
    b(s.cf_bypass, ONYR_PARAM_cf_bypass);
    b(s.cf_Regulate, ONYR_PARAM_cf_Regulate);
    b(s.cf_enable_fc, ONYR_PARAM_cf_enable_fc);
}

void applyPostDSPEQMacroModifiers(PostDSPEQParameterSnapshot& s, const MacroModifierSnapshot& modifiers) noexcept
{
    if (!modifiers.hasActiveFactor())
        return;
    using namespace MacroModifierRules;
    // Each setting by its row; a float's range and a choice's index range are the post-DSP table's.
    auto f = [&](std::atomic<float>& field, int row) {
        const auto& declared = PostDSPEQParameters::of(row);
        applyFloat(field, modifiers.offsetOf(PostDSPEQParameters::id(row)), static_cast<float>(declared.min),
                   static_cast<float>(declared.max));
    };
    auto i = [&](std::atomic<int32_t>& field, int row) {
        const auto& declared = PostDSPEQParameters::of(row);
        applyInt(field, modifiers.offsetOf(PostDSPEQParameters::id(row)), static_cast<float>(declared.min),
                 static_cast<float>(declared.max));
    };
    auto b = [&](std::atomic<int32_t>& field, int row) {
        applyFlag(field, modifiers.offsetOf(PostDSPEQParameters::id(row)));
    };
    f(s.gainDb, ONYR_PARAM_postdsp_gain_db);
    f(s.wetDry, ONYR_PARAM_postdsp_wet_dry);
    i(s.firSizeIndex, ONYR_PARAM_postdsp_fir_size);
    i(s.sosOversample, ONYR_PARAM_postdsp_sos_oversample);
    b(s.enabled, ONYR_PARAM_postdsp_enabled);
    b(s.useSosFilters, ONYR_PARAM_postdsp_use_sos_filters);
    b(s.firLinearPhase, ONYR_PARAM_postdsp_fir_linear_phase);
    b(s.sosFreqSpacing, ONYR_PARAM_postdsp_sos_freq_spacing);
}
