/*
 * Designs left and right correction filters from up to two hearing profiles and eight families of
 * bands. Data runs one way through a single work area: profiles become loss curves, families
 * become curves on the same grid, both combine into target responses in the caller's arrays, and
 * those targets feed the impulse-response design. generate_hearing_correction_v2 calls none of the
 * argument checks and returns no status, so a caller runs the two check functions first and can
 * turn their result into a message with the status text.
 */
#include "engine/kernels/hearing_correction_design.h"

#include "engine/kernels/band_families.h"
#include "engine/kernels/hearing_loss_routines.h"
#include "engine/kernels/postdsp_ir_design.h"
#include "engine/kernels/profile_conditioning.h"

#include <cmath>
#include <cstddef>

namespace
{

// Work-area layout, in doubles. The impulse-response half runs the post-DSP design's stages on
// the first GENERATE_POSTDSP_IR_V1_WORKSPACE_BYTES, which this kernel leaves untouched (still
// zero-filled as its contract asks); the target half keeps its curves above it.
constexpr size_t kImpulseAreaDoubles = GENERATE_POSTDSP_IR_V1_WORKSPACE_BYTES / sizeof(double);
constexpr size_t kGrid = HC_RESPONSE_POINTS;
constexpr size_t kLossOffset = kImpulseAreaDoubles;                                // 4 loss curves
constexpr size_t kFamilyOffset = kLossOffset + 4 * kGrid;                          // 8 family curves
constexpr size_t kScratchOffset = kFamilyOffset + GENFIRHCV2_FAMILY_COUNT * kGrid; // shared scratch
// The largest need of the three target stages. They run one after another and share this region,
// so nothing a stage leaves here outlives the next one; results that must last go to the curve
// areas below it.
constexpr size_t kScratchDoubles = GENFIRHCV2_CONDITIONING_SCRATCH_DOUBLES > GENFIRHCV2_TARGET_SCRATCH_DOUBLES
                                       ? (GENFIRHCV2_CONDITIONING_SCRATCH_DOUBLES > GENFIRHCV2_FAMILY_SCRATCH_DOUBLES
                                              ? GENFIRHCV2_CONDITIONING_SCRATCH_DOUBLES
                                              : GENFIRHCV2_FAMILY_SCRATCH_DOUBLES)
                                       : (GENFIRHCV2_TARGET_SCRATCH_DOUBLES > GENFIRHCV2_FAMILY_SCRATCH_DOUBLES
                                              ? GENFIRHCV2_TARGET_SCRATCH_DOUBLES
                                              : GENFIRHCV2_FAMILY_SCRATCH_DOUBLES);
constexpr size_t kLayoutEnd = kScratchOffset + kScratchDoubles;

// Without this the division in kImpulseAreaDoubles would round down and the loss curves would
// start inside the impulse area.
static_assert(GENERATE_POSTDSP_IR_V1_WORKSPACE_BYTES % sizeof(double) == 0, "impulse area not double-aligned");
// Stops the build if a larger grid or scratch size pushes the layout past the size promised to
// callers.
static_assert(kLayoutEnd * sizeof(double) <= GENERATE_HEARING_CORRECTION_V2_WORKSPACE_BYTES,
              "hearing-correction work area too small");

bool isFiniteValue(double v)
{
    return std::isfinite(v);
}

} // namespace

extern "C" {

void generate_hearing_correction_v2(
    void* hc_design_workspace, const double* htFreqs0, int32_t htFreqs0Size, const double* htLeftDb0,
    int32_t htLeftDb0Size, const double* htRightDb0, int32_t htRightDb0Size, const double* htFreqs1, double phaseMode,
    double htSubProfile0, double htSubProfile1, double globCorrUp, double globCorrDown, double lrMonoWeight,
    double smooth, double firSize, int32_t htFreqs1Size, const double* htLeftDb1, int32_t htLeftDb1Size,
    const double* htRightDb1, int32_t htRightDb1Size, double outlierThresholdDb, double maxCorrDb, double maxStereoCorr,
    double stereoMode, double htMode, double htBlend, double lowFreqMode, double sampleRate, double numBandRef,
    double numBandHtb, double numBandMsM, double numBandMsS, double numBandLrP, double numBandLrL, double numBandLrR,
    double numBandCr, const double* cvBandFreqRef, const double* cvBandFreqHtb, const double* cvBandFreqMsM,
    const double* cvBandFreqMsS, const double* cvBandFreqLrP, const double* cvBandFreqLrL, const double* cvBandFreqLrR,
    const double* cvBandFreqCr, const double* bandParamRef, const double* bandParamHtb, const double* bandParamMsM,
    const double* bandParamMsS, const double* bandParamLrP, const double* bandParamLrL, const double* bandParamLrR,
    const double* bandParamCr, double* targetFreqHz, double* targetLeftDb, double* targetRightDb,
    double* linearPhaseIrLeft, int32_t* linearPhaseIrLeftSize, double* linearPhaseIrRight,
    int32_t* linearPhaseIrRightSize, double* minimumPhaseIrLeft, int32_t* minimumPhaseIrLeftSize,
    double* minimumPhaseIrRight, int32_t* minimumPhaseIrRightSize)
{
    // The area is used as doubles throughout, so the caller's block must be aligned for them.
    auto* work = static_cast<double*>(hc_design_workspace);

    // 1. Profile conditioning: four loss curves.
    const genfirhcv2_profile_slot slot1 = {htFreqs0,      htFreqs0Size, htLeftDb0,
                                           htLeftDb0Size, htRightDb0,   htRightDb0Size};
    // Slot numbers run one ahead of the argument suffixes: slot1 takes the arrays ending in 0,
    // slot2 those ending in 1.
    const genfirhcv2_profile_slot slot2 = {htFreqs1,      htFreqs1Size, htLeftDb1,
                                           htLeftDb1Size, htRightDb1,   htRightDb1Size};
    // Four consecutive curves of kGrid values. They sit below the scratch region, so they survive
    // until step 3 reads them.
    const genfirhcv2_loss_curves loss = {work + kLossOffset, work + kLossOffset + kGrid, work + kLossOffset + 2 * kGrid,
                                         work + kLossOffset + 3 * kGrid};
    genfirhcv2_condition_profiles(&slot1, &slot2, htSubProfile0, htSubProfile1, outlierThresholdDb, lowFreqMode,
                                  work + kScratchOffset, &loss);

    // 2. The eight band-family curves on the response grid.
    const genfirhcv2_band_family families[GENFIRHCV2_FAMILY_COUNT] = {
        {numBandRef, cvBandFreqRef, bandParamRef}, {numBandHtb, cvBandFreqHtb, bandParamHtb},
        {numBandMsM, cvBandFreqMsM, bandParamMsM}, {numBandMsS, cvBandFreqMsS, bandParamMsS},
        {numBandLrP, cvBandFreqLrP, bandParamLrP}, {numBandLrL, cvBandFreqLrL, bandParamLrL},
        {numBandLrR, cvBandFreqLrR, bandParamLrR}, {numBandCr, cvBandFreqCr, bandParamCr}};
    // curves[f] belongs to families[f], so the order of the table above decides which family
    // arrives at which index in step 3; reordering one without its reader would swap families
    // silently.
    double* curves[GENFIRHCV2_FAMILY_COUNT];
    for (int f = 0; f < GENFIRHCV2_FAMILY_COUNT; ++f)
        curves[f] = work + kFamilyOffset + (size_t) f * kGrid;
    // Reuses the scratch of step 1, whose lasting results are already in the loss curves.
    genfirhcv2_band_family_curves(families, work + kScratchOffset, curves);

    // 3. Target responses of both ears.
    const genfirhcv2_target_settings settings = {htMode,     htBlend,      stereoMode, lrMonoWeight, maxStereoCorr,
                                                 globCorrUp, globCorrDown, maxCorrDb,  smooth};
    // The target arrays are outputs and also the input of the impulse-response design below, so
    // they must be complete before that call.
    genfirhcv2_target_responses(&loss, curves, &settings, work + kScratchOffset, targetFreqHz, targetLeftDb,
                                targetRightDb);

    // 4.-7. Counts and clearing, linear-phase pair, minimum-phase pair and pair scaling: the
    // impulse-response design shared with the post-DSP correction, run on the two targets. Of the
    // two minimum-phase passes the pair nearer the targets is kept.
    genfirpv1_design_impulse_responses(work, targetLeftDb, targetRightDb, phaseMode, firSize, sampleRate,
                                       linearPhaseIrLeft, linearPhaseIrLeftSize, linearPhaseIrRight,
                                       linearPhaseIrRightSize, minimumPhaseIrLeft, minimumPhaseIrLeftSize,
                                       minimumPhaseIrRight, minimumPhaseIrRightSize, 1);
}

// Reports the first fault found: counts, then pointers, then frequencies, then thresholds. An
// empty profile passes, even with null pointers.
enum hearing_correction_argument_status
generate_hearing_correction_v2_check_profile(const double* freqs, int32_t freqsSize, const double* leftDb,
                                             int32_t leftDbSize, const double* rightDb, int32_t rightDbSize)
{
    // Must come before the loops, which index all three arrays with freqsSize alone.
    if (freqsSize < 0 || freqsSize > HC_PROFILE_MAX_POINTS || leftDbSize != freqsSize || rightDbSize != freqsSize)
        return HEARING_CORRECTION_BAD_PROFILE_COUNT;
    // A missing array is reported with the same status as a wrong count.
    if (freqsSize > 0 && (!freqs || !leftDb || !rightDb))
        return HEARING_CORRECTION_BAD_PROFILE_COUNT;
    for (int i = 0; i < freqsSize; ++i)
    {
        if (!isFiniteValue(freqs[i]) || !(freqs[i] > 0.0))
            return HEARING_CORRECTION_BAD_PROFILE_FREQUENCY;
        // Strictly ascending: 500, 1000, 1000 is refused at the third point.
        if (i > 0 && !(freqs[i] > freqs[i - 1]))
            return HEARING_CORRECTION_BAD_PROFILE_FREQUENCY;
    }
    // A separate pass, so a bad frequency anywhere is reported ahead of a bad threshold at an
    // earlier point.
    for (int i = 0; i < freqsSize; ++i)
        if (!isFiniteValue(leftDb[i]) || !isFiniteValue(rightDb[i]))
            return HEARING_CORRECTION_NON_FINITE_THRESHOLD;
    return HEARING_CORRECTION_ARGUMENTS_OK;
}

// Checks the filter length first, then the sample rate, then the settings, and returns at the
// first failure. A firSize below 1 is accepted as it is, and the sample rate is then not looked
// at.
enum hearing_correction_argument_status
generate_hearing_correction_v2_check_settings(double phaseMode, double firSize, double sampleRate,
                                              const genfirhcv2_target_settings* settings, double htSubProfile0,
                                              double htSubProfile1, double outlierThresholdDb, double lowFreqMode)
{
    // NaN needs its own test: NaN >= 1.0 is false, so it would skip the block below and pass.
    if (std::isnan(firSize))
        return HEARING_CORRECTION_BAD_FIR_SIZE;
    if (firSize >= 1.0)
    {
        // 1 and 1.5 fail the range, 2.5 the whole-number test, 3 the even test; 2 and 65536 pass.
        // Infinity already fails the range.
        if (!(firSize >= 2.0 && firSize <= 65536.0) || std::floor(firSize) != firSize || std::fmod(firSize, 2.0) != 0.0)
            return HEARING_CORRECTION_BAD_FIR_SIZE;
        // The sample rate is checked only for phase modes 1, 2 and 3. phaseMode itself has not
        // been checked yet, but a NaN matches none of them and is caught in the settings loop.
        const bool designs = phaseMode == 1.0 || phaseMode == 2.0 || phaseMode == 3.0;
        if (designs && !(isFiniteValue(sampleRate) && sampleRate > 0.0))
            return HEARING_CORRECTION_BAD_SAMPLE_RATE;
    }
    // Has to precede the array below, which reads through the pointer.
    if (!settings)
        return HEARING_CORRECTION_BAD_SETTING;
    // Gathers the settings and the five loose arguments so that one loop tests them all. A new
    // setting must be added here by hand to be checked.
    const double values[] = {settings->htMode,
                             settings->htBlend,
                             settings->stereoMode,
                             settings->lrMonoWeight,
                             settings->maxStereoCorr,
                             settings->globCorrUp,
                             settings->globCorrDown,
                             settings->maxCorrDb,
                             settings->smooth,
                             htSubProfile0,
                             htSubProfile1,
                             outlierThresholdDb,
                             lowFreqMode,
                             phaseMode};
    for (double v : values)
        if (!isFiniteValue(v))
            return HEARING_CORRECTION_BAD_SETTING;
    // Only the two limits are tested for sign; the other values may be negative. Zero is accepted.
    if (settings->maxCorrDb < 0.0 || settings->maxStereoCorr < 0.0)
        return HEARING_CORRECTION_BAD_SETTING;
    return HEARING_CORRECTION_ARGUMENTS_OK;
}

// Returns string literals, so the caller must not free or change them. The point limit and filter
// range are written out in the texts and do not follow HC_PROFILE_MAX_POINTS or the tests above if
// those change.
const char* generate_hearing_correction_v2_status_text(enum hearing_correction_argument_status status)
{
    switch (status)
    {
        case HEARING_CORRECTION_ARGUMENTS_OK: return "Hearing-correction design arguments are valid.";
        case HEARING_CORRECTION_BAD_PROFILE_COUNT:
            return "Hearing profile must have at most 37 points with one left and one right threshold each.";
        case HEARING_CORRECTION_BAD_PROFILE_FREQUENCY:
            return "Hearing profile frequencies must be finite, positive and ascending.";
        case HEARING_CORRECTION_NON_FINITE_THRESHOLD: return "Hearing profile thresholds must be finite.";
        case HEARING_CORRECTION_BAD_FIR_SIZE: return "firSize must be an even integer between 2 and 65536.";
        case HEARING_CORRECTION_BAD_SAMPLE_RATE: return "sampleRate must be a finite positive value.";
        case HEARING_CORRECTION_BAD_SETTING:
            return "Hearing-correction settings must be finite, with non-negative limits.";
    }
    // Reached for a value outside the listed statuses, for example an integer cast to the enum, so
    // the result is a non-null string in that case too.
    return "Unknown hearing-correction design status.";
}

} // extern "C"
