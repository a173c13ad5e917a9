#include "engine/MacroRouter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace onyr
{

namespace
{
// The router's curve: linear segments where the starting point's shape is set, uniform
// Catmull-Rom segments elsewhere; not clamped here.
float evaluateCurve(const onyr_dsp_macro_slot& slot, float x)
{
    const int n = std::min(slot.breakpointCount, static_cast<int32_t>(ONYR_ROUTER_BREAKPOINTS));
    if (n < 1)
        return 0.0f;
    const auto* bp = slot.breakpoints;
    if (n == 1 || x <= bp[0].x)
        return bp[0].y;
    if (x >= bp[n - 1].x)
        return bp[n - 1].y;
    for (int k = 1; k < n; ++k)
    {
        if (!(x <= bp[k].x))
            continue;
        const float t = (x - bp[k - 1].x) / (bp[k].x - bp[k - 1].x + 1e-12f);
        if (bp[k - 1].shape != 0)
            return bp[k - 1].y + t * (bp[k].y - bp[k - 1].y);
        const float p0 = k >= 2 ? bp[k - 2].y : bp[k - 1].y;
        const float p1 = bp[k - 1].y;
        const float p2 = bp[k].y;
        const float p3 = k + 1 < n ? bp[k + 1].y : bp[k].y;
        return p1 + t * (p2 - p0) * 0.5f + t * t * (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3)
               + t * t * t * (1.5f * p1 - 0.5f * p0 - 1.5f * p2 + 0.5f * p3);
    }
    return bp[n - 1].y;
}
} // namespace

void MacroRouter::clear()
{
    std::memset(&record, 0, sizeof(record));
    for (auto& slot : record.knobSlots)
        slot.parameterIndex = -1;
    for (auto& slot : record.toggleSlots)
        slot.parameterIndex = -1;
    std::fill(std::begin(multipliers), std::end(multipliers), 1.0f);
    active = false;
}

void MacroRouter::installSanitised(const onyr_dsp_macro_router& incoming)
{
    bool claimed[ONYR_PARAM_COUNT] = {};
    auto copySlot = [&](const onyr_dsp_macro_slot& in, onyr_dsp_macro_slot& out) {
        std::memset(&out, 0, sizeof(out));
        out.parameterIndex = -1;
        if (in.parameterIndex < 0 || in.parameterIndex >= ONYR_PARAM_COUNT || claimed[in.parameterIndex])
            return;
        claimed[in.parameterIndex] = true;
        out = in;
        if (out.breakpointCount > ONYR_ROUTER_BREAKPOINTS)
            out.breakpointCount = ONYR_ROUTER_BREAKPOINTS;
        if (out.breakpointCount < 1)
        {
            out.breakpointCount = 2;
            out.breakpoints[0] = {0.0f, 0.0f, 0};
            out.breakpoints[1] = {1.0f, 0.0f, 0};
        }
    };
    for (int i = 0; i < ONYR_ROUTER_KNOBS * ONYR_ROUTER_SLOTS; ++i)
        copySlot(incoming.knobSlots[i], record.knobSlots[i]);
    for (int i = 0; i < ONYR_ROUTER_TOGGLES * ONYR_ROUTER_SLOTS; ++i)
        copySlot(incoming.toggleSlots[i], record.toggleSlots[i]);
    for (int k = 0; k < ONYR_ROUTER_KNOBS; ++k)
        record.bipolar[k] = incoming.bipolar[k] != 0 ? 1 : 0;
}

void MacroRouter::recompute()
{
    float sums[ONYR_PARAM_COUNT] = {};
    bool touched[ONYR_PARAM_COUNT] = {};
    for (int k = 0; k < ONYR_ROUTER_KNOBS; ++k)
    {
        const float a = knobValues[k];
        for (int s = 0; s < ONYR_ROUTER_SLOTS; ++s)
        {
            const auto& slot = record.knobSlots[k * ONYR_ROUTER_SLOTS + s];
            if (slot.parameterIndex < 0 || slot.parameterIndex >= ONYR_PARAM_COUNT || slot.enabled == 0)
                continue;
            float c;
            if (record.bipolar[k] != 0)
            {
                const float d = (a - 0.5f) * 2.0f;
                const float e = evaluateCurve(slot, std::fabs(d));
                c = d < 0.0f ? -e : e;
            }
            else
            {
                c = evaluateCurve(slot, a);
            }
            sums[slot.parameterIndex] += std::clamp(c, -1.0f, 1.0f);
            touched[slot.parameterIndex] = true;
        }
    }
    active = false;
    for (int row = 0; row < ONYR_PARAM_COUNT; ++row)
    {
        multipliers[row] = touched[row] ? 1.0f + std::clamp(sums[row], -1.0f, 1.0f) : 1.0f;
        if (multipliers[row] < 0.999f || multipliers[row] > 1.001f)
            active = true;
    }
}

namespace
{
enum class ModifierKind
{
    Continuous,       // single precision
    ContinuousDouble, // the crossfeed rows
    Integer,
    Switch,
    LimiterBypass
};

/** Marks a range taken from the row's declaration in the parameter table. */
constexpr double kDeclared = ONYR_PARAM_NONE;

struct ModifiableRow
{
    int row;
    ModifierKind kind;
    double min;
    double max;
};

// Every row a knob may move, with its kind and, where the declaration carries none or the knob
// uses another, the range the offset is measured against and clamped to.
constexpr ModifiableRow kModifiableRows[] = {
    {ONYR_PARAM_input, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_output, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_drive, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_threshold, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_ch_link, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_driveReductionScale, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_safety_attack, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_safety_release, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_safety_knee, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_inputPeakSmoother, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_inputRmsSmoother, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_inputLimiterRelease, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_inMaxGainDb, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_inMinGainDb, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_inCrestComp, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_adaptTargetPercent, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_adaptEvalIntervalMs, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_adaptRampRateDbSec, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_adaptVelocityFloor, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_adaptMaxDriveDb, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_peakAdaptThreshold, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_adaptAccelThreshold, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_adaptGrEngagementDb, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_adaptWeightA1Momentary, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_adaptWeightBRms, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_adaptWeightBMomentary, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_adaptWeightCRms, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_adaptWeightCMomentary, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_outputPeakSmoother, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_outputRmsSmoother, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_outputLimiterRelease, ModifierKind::Continuous, 0.001, 0.95},
    {ONYR_PARAM_outMaxGainDb, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_outMinGainDb, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_outCrestComp, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_softSafetyPeakSmootherMVP2, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_softSafetyRmsSmootherMVP2, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_softSafetyLimiterReleaseMVP2, ModifierKind::Continuous, 0.001, 0.95},
    {ONYR_PARAM_softSafetyDeadband, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_softSafetyHoldMs, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_softSafetyLookaheadMs, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_softSafetyCrestBias, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_softSafetyExploitAmount, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_frequency_response, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_reconstruction_freq_power, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_tone_balance, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_freq_attack_scale, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_freq_release_scale, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_kneeWidthSimpleLimiter1Slot1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_attackSimpleLimiter1Slot1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_releaseSimpleLimiter1Slot1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_lookaheadSimpleLimiter1Slot1, ModifierKind::Continuous, 0.01, 15.0},
    {ONYR_PARAM_thresholdSimpleLimiter2Slot1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_kneeWidthSimpleLimiter2Slot1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_attackSimpleLimiter2Slot1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_releaseSimpleLimiter2Slot1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_lookaheadSimpleLimiter2Slot1, ModifierKind::Continuous, 0.01, 15.0},
    {ONYR_PARAM_attackLimiter1Slot1, ModifierKind::Continuous, 0.0001, 5.0},
    {ONYR_PARAM_releaseLimiter1Slot1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_lookaheadLimiter1Slot1, ModifierKind::Continuous, 0.01, 15.0},
    {ONYR_PARAM_maxFilterCutoffLimiter1Slot1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_maxFilterSlopeLimiter1Slot1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_attackLimiter2Slot1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_releaseLimiter2Slot1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_lookaheadLimiter2Slot1, ModifierKind::Continuous, 0.01, 15.0},
    {ONYR_PARAM_maxFilterCutoffLimiter2Slot1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_maxFilterSlopeLimiter2Slot1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_standardLookaheadL1S1, ModifierKind::Continuous, 0.01, 15.0},
    {ONYR_PARAM_standardAttackL1S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_standardReleaseL1S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_standardSmoothAmountL1S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_standardAutoEnvTransL1S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_standardLookaheadL2S1, ModifierKind::Continuous, 0.01, 15.0},
    {ONYR_PARAM_standardAttackL2S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_standardReleaseL2S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_standardSmoothAmountL2S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_standardAutoEnvTransL2S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_enhancedLookaheadL1S1, ModifierKind::Continuous, 0.01, 15.0},
    {ONYR_PARAM_enhancedAttackL1S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_enhancedReleaseL1S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_enhancedRunningAvgSizeL1S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_enhancedRunningAvgWeightL1S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_enhancedMaxFilterLengthL1S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_enhancedMaxFilterHoldL1S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_enhancedLookaheadL2S1, ModifierKind::Continuous, 0.01, 15.0},
    {ONYR_PARAM_enhancedAttackL2S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_enhancedReleaseL2S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_enhancedRunningAvgSizeL2S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_enhancedRunningAvgWeightL2S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_enhancedMaxFilterLengthL2S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_enhancedMaxFilterHoldL2S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_thresholdLimiter2Slot1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_standardThresholdL2S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_enhancedThresholdL2S1, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_htBlend, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_globCorrUp, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_globCorrDown, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_maxCorrDb, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_maxStereoCorr, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_globLrMono, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_msBlend, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_msAngle, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_smooth, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_outlierThresholdDb, ModifierKind::Continuous, kDeclared, kDeclared},
    {ONYR_PARAM_postdsp_gain_db, ModifierKind::Continuous, -12.0, 12.0},
    {ONYR_PARAM_postdsp_wet_dry, ModifierKind::Continuous, 0.0, 100.0},
    {ONYR_PARAM_cf_cutoff, ModifierKind::ContinuousDouble, 20.0, 8000.0},
    {ONYR_PARAM_cf_highshelf, ModifierKind::ContinuousDouble, 20.0, 8000.0},
    {ONYR_PARAM_cf_feedback_param_db, ModifierKind::ContinuousDouble, 6.0, 20.0},
    {ONYR_PARAM_cf_boost_db, ModifierKind::ContinuousDouble, 1.0, 10.0},
    {ONYR_PARAM_cf_focus, ModifierKind::ContinuousDouble, 0.0, 6.0},
    {ONYR_PARAM_cf_width, ModifierKind::ContinuousDouble, 0.0, 6.0},
    {ONYR_PARAM_cf_input, ModifierKind::ContinuousDouble, -20.0, 20.0},
    {ONYR_PARAM_cf_output, ModifierKind::ContinuousDouble, -20.0, 20.0},
    {ONYR_PARAM_cf_wetdry, ModifierKind::ContinuousDouble, 0.0, 100.0},
    {ONYR_PARAM_cf_peak_smoother, ModifierKind::ContinuousDouble, 0.001, 1.0},
    {ONYR_PARAM_cf_rms_smoother, ModifierKind::ContinuousDouble, 0.001, 1.0},
    {ONYR_PARAM_cf_limiter_release, ModifierKind::ContinuousDouble, 0.0, 1.0},
    {ONYR_PARAM_cf_max_gain_db, ModifierKind::ContinuousDouble, 0.0, 24.0},
    {ONYR_PARAM_cf_min_gain_db, ModifierKind::ContinuousDouble, -24.0, 0.0},
    {ONYR_PARAM_cf_limiter_threshold, ModifierKind::ContinuousDouble, 0.1, 1.0},
    {ONYR_PARAM_cf_OutTrim, ModifierKind::ContinuousDouble, 0.0, 2.0},
    {ONYR_PARAM_adaptGrEngagementEvals, ModifierKind::Integer, kDeclared, kDeclared},
    {ONYR_PARAM_adaptShadowAnalysisMode, ModifierKind::Integer, 0.0, 1.0},
    {ONYR_PARAM_outputBlockSize, ModifierKind::Integer, kDeclared, kDeclared},
    {ONYR_PARAM_outputOverlap, ModifierKind::Integer, kDeclared, kDeclared},
    {ONYR_PARAM_softSafetyReferenceMode, ModifierKind::Integer, kDeclared, kDeclared},
    {ONYR_PARAM_reconstruction_method, ModifierKind::Integer, 0.0, 4.0},
    {ONYR_PARAM_sosOversample, ModifierKind::Integer, 0.0, 2.0},
    {ONYR_PARAM_postdsp_fir_size, ModifierKind::Integer, 0.0, 4.0},
    {ONYR_PARAM_postdsp_sos_oversample, ModifierKind::Integer, 0.0, 2.0},
    {ONYR_PARAM_tone, ModifierKind::Switch, 0.0, 1.0},
    {ONYR_PARAM_safety_enabled, ModifierKind::Switch, 0.0, 1.0},
    {ONYR_PARAM_outputLevelingEnabled, ModifierKind::Switch, 0.0, 1.0},
    {ONYR_PARAM_enabledSimpleLimiter1Slot1, ModifierKind::Switch, 0.0, 1.0},
    {ONYR_PARAM_enabledSimpleLimiter2Slot1, ModifierKind::Switch, 0.0, 1.0},
    {ONYR_PARAM_maxFilterEnableLimiter1Slot1, ModifierKind::Switch, 0.0, 1.0},
    {ONYR_PARAM_maxFilterEnableLimiter2Slot1, ModifierKind::Switch, 0.0, 1.0},
    {ONYR_PARAM_isOnyrMaxFilter, ModifierKind::Switch, 0.0, 1.0},
    {ONYR_PARAM_hearingCorrectionEnabled, ModifierKind::Switch, 0.0, 1.0},
    {ONYR_PARAM_msMode, ModifierKind::Switch, 0.0, 1.0},
    {ONYR_PARAM_useSOSFilters, ModifierKind::Switch, 0.0, 1.0},
    {ONYR_PARAM_sosFreqSpacing, ModifierKind::Switch, 0.0, 1.0},
    {ONYR_PARAM_cf_enabled, ModifierKind::Switch, 0.0, 1.0},
    {ONYR_PARAM_cf_enable_fc, ModifierKind::Switch, 0.0, 1.0},
    {ONYR_PARAM_cf_bypass, ModifierKind::Switch, 0.0, 1.0},
    {ONYR_PARAM_cf_Regulate, ModifierKind::Switch, 0.0, 1.0},
    {ONYR_PARAM_postdsp_enabled, ModifierKind::Switch, 0.0, 1.0},
    {ONYR_PARAM_postdsp_use_sos_filters, ModifierKind::Switch, 0.0, 1.0},
    {ONYR_PARAM_postdsp_fir_linear_phase, ModifierKind::Switch, 0.0, 1.0},
    {ONYR_PARAM_postdsp_sos_freq_spacing, ModifierKind::Switch, 0.0, 1.0},
    {ONYR_PARAM_limiter_bypass, ModifierKind::LimiterBypass, 0.0, 1.0},
};
static_assert(std::size(kModifiableRows) == 151, "every routable row has one entry");

double rangeMin(const ModifiableRow& r)
{
    return r.min == kDeclared ? onyr_param_table[r.row].min : r.min;
}

double rangeMax(const ModifiableRow& r)
{
    return r.max == kDeclared ? onyr_param_table[r.row].max : r.max;
}
} // namespace

void applyMacroModifiers(double* values, const MacroRouter& router)
{
    if (!router.active)
        return;
    for (const ModifiableRow& entry : kModifiableRows)
    {
        const int row = entry.row;
        const float multiplier = router.multipliers[row];
        const float d = multiplier - 1.0f;
        if (std::fabs(d) < 0.001f)
            continue;
        switch (entry.kind)
        {
            case ModifierKind::Continuous:
            {
                const float lo = static_cast<float>(rangeMin(entry));
                const float hi = static_cast<float>(rangeMax(entry));
                const float v = static_cast<float>(values[row]);
                values[row] = static_cast<double>(std::clamp(v + d * (hi - lo) * 0.5f, lo, hi));
                break;
            }
            case ModifierKind::ContinuousDouble:
            {
                const double lo = rangeMin(entry);
                const double hi = rangeMax(entry);
                const double dd = static_cast<double>(multiplier) - 1.0;
                values[row] = std::clamp(values[row] + dd * (hi - lo) * 0.5, lo, hi);
                break;
            }
            case ModifierKind::Integer:
            {
                const double lo = rangeMin(entry);
                const double hi = rangeMax(entry);
                const double v = std::clamp(std::trunc(values[row]) + static_cast<double>(d) * (hi - lo) * 0.5, lo, hi);
                values[row] = std::round(v); // halves away from zero
                break;
            }
            case ModifierKind::Switch:
            {
                const double sum = static_cast<double>(d) + (values[row] != 0.0 ? 1.0 : 0.0);
                values[row] = sum > 0.5 ? 1.0 : 0.0;
                break;
            }
            case ModifierKind::LimiterBypass:
                // A positive contribution switches the limiter on.
                values[row] = multiplier > 1.0f ? 0.0 : 1.0;
                break;
        }
    }
}

} // namespace onyr
