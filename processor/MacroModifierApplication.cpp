#include "processor/MacroModifierApplication.h"

#include "processor/ConvolutionParameterSnapshot.h"
#include "processor/CrossfeedParameterSnapshot.h"
#include "processor/CrossfeedParameters.h"
#include "processor/HearingCorrectionParameters.h"
#include "processor/MainParameters.h"
#include "processor/ParameterRows.h"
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

namespace
{
using namespace MacroModifierRules;

/** A row's range as a table declares it. */
struct Range
{
    double min = 0.0, max = 1.0;
};

Range engineRange(int row)
{
    return {onyr_param_table[row].min, onyr_param_table[row].max};
}

Range crossfeedRange(int row)
{
    const auto& declared = CrossfeedParameters::of(row);
    return {declared.min, declared.max};
}

Range postDspRange(int row)
{
    const auto& declared = PostDSPEQParameters::of(row);
    return {declared.min, declared.max};
}

/** The rules laid over a snapshot's fields by their rows: a row's offset is the router's factor of
    its identifier less one, and its range the one its table declares (rangeOf) unless the call
    gives the macro's own. */
class ByRow
{
public:
    ByRow(const MacroModifierSnapshot& modifiersToUse, Range (*rangeOfRow)(int)) noexcept
        : modifiers(modifiersToUse), rangeOf(rangeOfRow)
    {
    }

    void f(std::atomic<float>& field, int row) const noexcept
    {
        const auto range = rangeOf(row);
        applyFloat(field, offset(row), static_cast<float>(range.min), static_cast<float>(range.max));
    }
    void f(std::atomic<float>& field, int row, float min, float max) const noexcept
    {
        applyFloat(field, offset(row), min, max);
    }
    void d(std::atomic<double>& field, int row) const noexcept
    {
        const auto range = rangeOf(row);
        applyDouble(field, offset(row), range.min, range.max);
    }
    void i(std::atomic<int32_t>& field, int row) const noexcept
    {
        const auto range = rangeOf(row);
        applyInt(field, offset(row), static_cast<float>(range.min), static_cast<float>(range.max));
    }
    /** A choice's index, from 0 to its last. */
    void i(std::atomic<int32_t>& field, int row, float lastIndex) const noexcept
    {
        applyInt(field, offset(row), 0.0f, lastIndex);
    }
    void b(std::atomic<bool>& field, int row) const noexcept { applyFlag(field, offset(row)); }
    void b(std::atomic<int32_t>& field, int row) const noexcept { applyFlag(field, offset(row)); }

private:
    float offset(int row) const noexcept { return modifiers.offsetOf(ParameterRows::id(row)); }

    const MacroModifierSnapshot& modifiers;
    Range (*const rangeOf)(int);
};
} // namespace

void applyMacroModifiers(MultibandParameterSnapshot& s, const MacroModifierSnapshot& modifiers) noexcept
{
    if (!modifiers.hasActiveFactor())
        return;
    const ByRow by(modifiers, engineRange);
    // Every look-ahead moves from 0.01 ms, above its parameter's 0.001 ms floor; the first Onyr
    // pass's attack from 0.0001 ms, below its parameter's floor.
    constexpr float laMin = 0.01f, laMax = 15.0f;
    constexpr float onyrAttackMin = 0.0001f;
    using MainParameters::releaseMax;
    using MainParameters::releaseMin;

    by.f(s.input, ONYR_PARAM_input);
    by.f(s.output, ONYR_PARAM_output);
    by.f(s.drive, ONYR_PARAM_drive);
    by.f(s.threshold, ONYR_PARAM_threshold);
    by.f(s.ch_link, ONYR_PARAM_ch_link);
    by.f(s.tone_balance, ONYR_PARAM_tone_balance);
    by.f(s.frequency_response, ONYR_PARAM_frequency_response);
    by.f(s.reconstruction_freq_power, ONYR_PARAM_reconstruction_freq_power);
    by.i(s.reconstruction_method, ONYR_PARAM_reconstruction_method, lastIndex(MainParameters::reconstructionMethods));
    by.f(s.driveReductionScale, ONYR_PARAM_driveReductionScale);
    by.f(s.freq_attack_scale, ONYR_PARAM_freq_attack_scale);
    by.f(s.freq_release_scale, ONYR_PARAM_freq_release_scale);
    by.f(s.safety_attack, ONYR_PARAM_safety_attack);
    by.f(s.safety_release, ONYR_PARAM_safety_release);
    by.f(s.safety_knee, ONYR_PARAM_safety_knee);

    by.f(s.attackLimiter1Slot1, ONYR_PARAM_attackLimiter1Slot1, onyrAttackMin, 5.0f);
    by.f(s.releaseLimiter1Slot1, ONYR_PARAM_releaseLimiter1Slot1);
    by.f(s.lookaheadLimiter1Slot1, ONYR_PARAM_lookaheadLimiter1Slot1, laMin, laMax);
    by.f(s.maxFilterCutoffLimiter1Slot1, ONYR_PARAM_maxFilterCutoffLimiter1Slot1);
    by.f(s.maxFilterSlopeLimiter1Slot1, ONYR_PARAM_maxFilterSlopeLimiter1Slot1);
    by.f(s.thresholdLimiter2Slot1, ONYR_PARAM_thresholdLimiter2Slot1);
    by.f(s.attackLimiter2Slot1, ONYR_PARAM_attackLimiter2Slot1);
    by.f(s.releaseLimiter2Slot1, ONYR_PARAM_releaseLimiter2Slot1);
    by.f(s.lookaheadLimiter2Slot1, ONYR_PARAM_lookaheadLimiter2Slot1, laMin, laMax);
    by.f(s.maxFilterCutoffLimiter2Slot1, ONYR_PARAM_maxFilterCutoffLimiter2Slot1);
    by.f(s.maxFilterSlopeLimiter2Slot1, ONYR_PARAM_maxFilterSlopeLimiter2Slot1);

    by.f(s.kneeWidthSimpleLimiter1Slot1, ONYR_PARAM_kneeWidthSimpleLimiter1Slot1);
    by.f(s.attackSimpleLimiter1Slot1, ONYR_PARAM_attackSimpleLimiter1Slot1);
    by.f(s.releaseSimpleLimiter1Slot1, ONYR_PARAM_releaseSimpleLimiter1Slot1);
    by.f(s.lookaheadSimpleLimiter1Slot1, ONYR_PARAM_lookaheadSimpleLimiter1Slot1, laMin, laMax);
    by.f(s.thresholdSimpleLimiter2Slot1, ONYR_PARAM_thresholdSimpleLimiter2Slot1);
    by.f(s.kneeWidthSimpleLimiter2Slot1, ONYR_PARAM_kneeWidthSimpleLimiter2Slot1);
    by.f(s.attackSimpleLimiter2Slot1, ONYR_PARAM_attackSimpleLimiter2Slot1);
    by.f(s.releaseSimpleLimiter2Slot1, ONYR_PARAM_releaseSimpleLimiter2Slot1);
    by.f(s.lookaheadSimpleLimiter2Slot1, ONYR_PARAM_lookaheadSimpleLimiter2Slot1, laMin, laMax);

    by.f(s.standardAttackL1S1, ONYR_PARAM_standardAttackL1S1);
    by.f(s.standardReleaseL1S1, ONYR_PARAM_standardReleaseL1S1);
    by.f(s.standardLookaheadL1S1, ONYR_PARAM_standardLookaheadL1S1, laMin, laMax);
    by.f(s.standardSmoothAmountL1S1, ONYR_PARAM_standardSmoothAmountL1S1);
    by.f(s.standardAutoEnvTransL1S1, ONYR_PARAM_standardAutoEnvTransL1S1);
    by.f(s.standardThresholdL2S1, ONYR_PARAM_standardThresholdL2S1);
    by.f(s.standardAttackL2S1, ONYR_PARAM_standardAttackL2S1);
    by.f(s.standardReleaseL2S1, ONYR_PARAM_standardReleaseL2S1);
    by.f(s.standardLookaheadL2S1, ONYR_PARAM_standardLookaheadL2S1, laMin, laMax);
    by.f(s.standardSmoothAmountL2S1, ONYR_PARAM_standardSmoothAmountL2S1);
    by.f(s.standardAutoEnvTransL2S1, ONYR_PARAM_standardAutoEnvTransL2S1);

    by.f(s.enhancedAttackL1S1, ONYR_PARAM_enhancedAttackL1S1);
    by.f(s.enhancedReleaseL1S1, ONYR_PARAM_enhancedReleaseL1S1);
    by.f(s.enhancedLookaheadL1S1, ONYR_PARAM_enhancedLookaheadL1S1, laMin, laMax);
    by.f(s.enhancedRunningAvgSizeL1S1, ONYR_PARAM_enhancedRunningAvgSizeL1S1);
    by.f(s.enhancedRunningAvgWeightL1S1, ONYR_PARAM_enhancedRunningAvgWeightL1S1);
    by.f(s.enhancedMaxFilterLengthL1S1, ONYR_PARAM_enhancedMaxFilterLengthL1S1);
    by.f(s.enhancedMaxFilterHoldL1S1, ONYR_PARAM_enhancedMaxFilterHoldL1S1);
    by.f(s.enhancedThresholdL2S1, ONYR_PARAM_enhancedThresholdL2S1);
    by.f(s.enhancedAttackL2S1, ONYR_PARAM_enhancedAttackL2S1);
    by.f(s.enhancedReleaseL2S1, ONYR_PARAM_enhancedReleaseL2S1);
    by.f(s.enhancedLookaheadL2S1, ONYR_PARAM_enhancedLookaheadL2S1, laMin, laMax);
    by.f(s.enhancedRunningAvgSizeL2S1, ONYR_PARAM_enhancedRunningAvgSizeL2S1);
    by.f(s.enhancedRunningAvgWeightL2S1, ONYR_PARAM_enhancedRunningAvgWeightL2S1);
    by.f(s.enhancedMaxFilterLengthL2S1, ONYR_PARAM_enhancedMaxFilterLengthL2S1);
    by.f(s.enhancedMaxFilterHoldL2S1, ONYR_PARAM_enhancedMaxFilterHoldL2S1);

    by.f(s.inputPeakSmoother, ONYR_PARAM_inputPeakSmoother);
    by.f(s.inputRmsSmoother, ONYR_PARAM_inputRmsSmoother);
    by.f(s.inputLimiterRelease, ONYR_PARAM_inputLimiterRelease);
    by.f(s.inMaxGainDb, ONYR_PARAM_inMaxGainDb);
    by.f(s.inMinGainDb, ONYR_PARAM_inMinGainDb);
    by.f(s.inCrestComp, ONYR_PARAM_inCrestComp);

    by.f(s.adaptTargetPercent, ONYR_PARAM_adaptTargetPercent);
    by.f(s.adaptEvalIntervalMs, ONYR_PARAM_adaptEvalIntervalMs);
    by.f(s.adaptRampRateDbSec, ONYR_PARAM_adaptRampRateDbSec);
    by.f(s.adaptVelocityFloor, ONYR_PARAM_adaptVelocityFloor);
    by.f(s.adaptMaxDriveDb, ONYR_PARAM_adaptMaxDriveDb);
    by.f(s.peakAdaptThreshold, ONYR_PARAM_peakAdaptThreshold);
    by.f(s.adaptAccelThreshold, ONYR_PARAM_adaptAccelThreshold);
    by.i(s.adaptGrEngagementEvals, ONYR_PARAM_adaptGrEngagementEvals);
    by.f(s.adaptGrEngagementDb, ONYR_PARAM_adaptGrEngagementDb);
    by.f(s.adaptWeightA1Momentary, ONYR_PARAM_adaptWeightA1Momentary);
    by.f(s.adaptWeightBRms, ONYR_PARAM_adaptWeightBRms);
    by.f(s.adaptWeightBMomentary, ONYR_PARAM_adaptWeightBMomentary);
    by.f(s.adaptWeightCRms, ONYR_PARAM_adaptWeightCRms);
    by.f(s.adaptWeightCMomentary, ONYR_PARAM_adaptWeightCMomentary);
    by.i(s.adaptShadowAnalysisMode, ONYR_PARAM_adaptShadowAnalysisMode, lastIndex(MainParameters::shadowAnalysisModes));

    by.b(s.outputLevelingEnabled, ONYR_PARAM_outputLevelingEnabled);
    by.i(s.outputBlockSize, ONYR_PARAM_outputBlockSize);
    by.i(s.outputOverlap, ONYR_PARAM_outputOverlap);
    by.f(s.outputPeakSmoother, ONYR_PARAM_outputPeakSmoother);
    by.f(s.outputRmsSmoother, ONYR_PARAM_outputRmsSmoother);
    by.f(s.outputLimiterRelease, ONYR_PARAM_outputLimiterRelease, releaseMin, releaseMax);
    by.f(s.outMaxGainDb, ONYR_PARAM_outMaxGainDb);
    by.f(s.outMinGainDb, ONYR_PARAM_outMinGainDb);
    by.f(s.outCrestComp, ONYR_PARAM_outCrestComp);

    by.f(s.softSafetyPeakSmootherMVP2, ONYR_PARAM_softSafetyPeakSmootherMVP2);
    by.f(s.softSafetyRmsSmootherMVP2, ONYR_PARAM_softSafetyRmsSmootherMVP2);
    by.f(s.softSafetyLimiterReleaseMVP2, ONYR_PARAM_softSafetyLimiterReleaseMVP2, releaseMin, releaseMax);
    by.i(s.softSafetyReferenceMode, ONYR_PARAM_softSafetyReferenceMode);
    by.f(s.softSafetyDeadband, ONYR_PARAM_softSafetyDeadband);
    by.f(s.softSafetyHoldMs, ONYR_PARAM_softSafetyHoldMs);
    by.f(s.softSafetyLookaheadMs, ONYR_PARAM_softSafetyLookaheadMs);
    by.f(s.softSafetyCrestBias, ONYR_PARAM_softSafetyCrestBias);
    by.f(s.softSafetyExploitAmount, ONYR_PARAM_softSafetyExploitAmount);

    // A macro that raises the factor engages the limiter; one that lowers it bypasses it.
    float bypassFactor = 1.0f;
    modifiers.findFactor("limiter_bypass", bypassFactor);
    if (std::abs(bypassFactor - 1.0f) >= 0.001f)
        s.limiter_bypass.store(bypassFactor <= 1.0f);

    by.b(s.tone, ONYR_PARAM_tone);
    by.b(s.safety_enabled, ONYR_PARAM_safety_enabled);
    by.b(s.enabledSimpleLimiter1Slot1, ONYR_PARAM_enabledSimpleLimiter1Slot1);
    by.b(s.enabledSimpleLimiter2Slot1, ONYR_PARAM_enabledSimpleLimiter2Slot1);
    by.b(s.maxFilterEnableLimiter1Slot1, ONYR_PARAM_maxFilterEnableLimiter1Slot1);
    by.b(s.maxFilterEnableLimiter2Slot1, ONYR_PARAM_maxFilterEnableLimiter2Slot1);
    by.b(s.isOnyrMaxFilter, ONYR_PARAM_isOnyrMaxFilter);
}

void applyConvolutionMacroModifiers(ConvolutionParameterSnapshot& s, const MacroModifierSnapshot& modifiers) noexcept
{
    if (!modifiers.hasActiveFactor())
        return;
    const ByRow by(modifiers, engineRange);

    by.f(s.globCorrUp, ONYR_PARAM_globCorrUp);
    by.f(s.globCorrDown, ONYR_PARAM_globCorrDown);
    by.f(s.maxCorrDb, ONYR_PARAM_maxCorrDb);
    by.f(s.maxStereoCorr, ONYR_PARAM_maxStereoCorr);
    by.f(s.globLrMono, ONYR_PARAM_globLrMono);
    by.f(s.msBlend, ONYR_PARAM_msBlend);
    by.f(s.msAngle, ONYR_PARAM_msAngle);
    by.f(s.smooth, ONYR_PARAM_smooth);
    by.f(s.outlierThresholdDb, ONYR_PARAM_outlierThresholdDb);
    by.f(s.htBlend, ONYR_PARAM_htBlend);
    by.b(s.hearingCorrectionEnabled, ONYR_PARAM_hearingCorrectionEnabled);
    by.b(s.msMode, ONYR_PARAM_msMode);
    by.b(s.useSOSFilters, ONYR_PARAM_useSOSFilters);
    by.b(s.sosFreqSpacing, ONYR_PARAM_sosFreqSpacing);
    by.i(s.sosOversample, ONYR_PARAM_sosOversample, lastIndex(HearingCorrectionParameters::sosOversampleChoices));
}

void applyCrossfeedMacroModifiers(CrossfeedParameterSnapshot& s, const MacroModifierSnapshot& modifiers) noexcept
{
    if (!modifiers.hasActiveFactor())
        return;
    const ByRow by(modifiers, crossfeedRange);

    by.d(s.cf_cutoff, ONYR_PARAM_cf_cutoff);
    by.d(s.cf_highshelf, ONYR_PARAM_cf_highshelf);
    by.d(s.cf_feedback_param_db, ONYR_PARAM_cf_feedback_param_db);
    by.d(s.cf_boost_db, ONYR_PARAM_cf_boost_db);
    by.d(s.cf_focus, ONYR_PARAM_cf_focus);
    by.d(s.cf_width, ONYR_PARAM_cf_width);
    by.d(s.cf_input, ONYR_PARAM_cf_input);
    by.d(s.cf_output, ONYR_PARAM_cf_output);
    by.d(s.cf_wetdry, ONYR_PARAM_cf_wetdry);
    by.d(s.cf_peak_smoother, ONYR_PARAM_cf_peak_smoother);
    by.d(s.cf_rms_smoother, ONYR_PARAM_cf_rms_smoother);
    by.d(s.cf_limiter_release, ONYR_PARAM_cf_limiter_release);
    by.d(s.cf_max_gain_db, ONYR_PARAM_cf_max_gain_db);
    by.d(s.cf_min_gain_db, ONYR_PARAM_cf_min_gain_db);
    by.d(s.cf_limiter_threshold, ONYR_PARAM_cf_limiter_threshold);
    by.d(s.cf_OutTrim, ONYR_PARAM_cf_OutTrim);
    by.b(s.cf_enabled, ONYR_PARAM_cf_enabled);
    by.b(s.cf_bypass, ONYR_PARAM_cf_bypass);
    by.b(s.cf_Regulate, ONYR_PARAM_cf_Regulate);
    by.b(s.cf_enable_fc, ONYR_PARAM_cf_enable_fc);
}

void applyPostDSPEQMacroModifiers(PostDSPEQParameterSnapshot& s, const MacroModifierSnapshot& modifiers) noexcept
{
    if (!modifiers.hasActiveFactor())
        return;
    const ByRow by(modifiers, postDspRange);
    by.f(s.gainDb, ONYR_PARAM_postdsp_gain_db);
    by.f(s.wetDry, ONYR_PARAM_postdsp_wet_dry);
    by.i(s.firSizeIndex, ONYR_PARAM_postdsp_fir_size);
    by.i(s.sosOversample, ONYR_PARAM_postdsp_sos_oversample);
    by.b(s.enabled, ONYR_PARAM_postdsp_enabled);
    by.b(s.useSosFilters, ONYR_PARAM_postdsp_use_sos_filters);
    by.b(s.firLinearPhase, ONYR_PARAM_postdsp_fir_linear_phase);
    by.b(s.sosFreqSpacing, ONYR_PARAM_postdsp_sos_freq_spacing);
}
