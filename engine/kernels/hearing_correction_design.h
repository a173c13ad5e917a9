#pragma once

/*
 * Hearing-correction design: from up to two hearing profiles, eight band-family controls and the
 * global correction settings, the target correction of each ear in dB on the response grid
 * (8193 points, k * 2.44140625 Hz) and left/right FIR impulse responses realising them (linear
 * phase, minimum phase or both), each designed pair scaled to a combined energy of 2. Of the two
 * passes of the minimum-phase design, the pair that lies nearer the targets is kept (the refined
 * one unless the first pass follows the targets more closely, as it often does for short filters).
 *
 * The kernel validates nothing; generate_hearing_correction_v2_check_profile and
 * generate_hearing_correction_v2_check_settings are the caller-side checks.
 */

#include <stdint.h>

#include "engine/kernels/correction_targets.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Bytes of the work area the caller allocates, zero-fills before each call and frees after. */
#define GENERATE_HEARING_CORRECTION_V2_WORKSPACE_BYTES 34078816

/* phaseMode: 1 linear phase, 2 minimum phase, 3 both, anything else no impulse response.
 * firSize: N, the FIR length (integer part); below 1 no impulse response and all counts 0. An N
 * above 65536, an N that cannot carry a design (odd or 1) or a sample rate that is not finite and
 * positive also give counts of 0 and leave the impulse-response arrays untouched; the targets
 * are computed in every case. The four impulse-response arrays have room for 65536 values. */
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
    double* minimumPhaseIrRight, int32_t* minimumPhaseIrRightSize);

/* Caller-side checks of a hearing-correction design. */
enum hearing_correction_argument_status
{
    HEARING_CORRECTION_ARGUMENTS_OK = 0,
    HEARING_CORRECTION_BAD_PROFILE_COUNT = 1,     /* a count negative or above 37, or a slot's counts differ */
    HEARING_CORRECTION_BAD_PROFILE_FREQUENCY = 2, /* a frequency not finite and positive, or not ascending */
    HEARING_CORRECTION_NON_FINITE_THRESHOLD = 3,  /* a threshold not finite */
    HEARING_CORRECTION_BAD_FIR_SIZE = 4,          /* firSize of 1 or more that is not an even integer 2..65536 */
    HEARING_CORRECTION_BAD_SAMPLE_RATE = 5,       /* a designed pair with a sample rate not finite and positive */
    HEARING_CORRECTION_BAD_SETTING = 6            /* a global setting not finite, or a negative cap or limit */
};

/* Checks one profile slot: counts 0..37 and equal, frequencies finite, positive and strictly
 * ascending, thresholds finite. An empty slot is valid (it designs no correction). */
enum hearing_correction_argument_status
generate_hearing_correction_v2_check_profile(const double* freqs, int32_t freqsSize, const double* leftDb,
                                             int32_t leftDbSize, const double* rightDb, int32_t rightDbSize);

/* Checks the size, rate and global settings of a design. A firSize below 1 (targets only) is
 * valid; otherwise it must be an even integer from 2 to 65536, and when phaseMode asks for an
 * impulse response the sample rate must be finite and positive. The target settings, the
 * sub-profile selectors, outlierThresholdDb and lowFreqMode must be finite; maxCorrDb and
 * maxStereoCorr must not be negative. */
enum hearing_correction_argument_status
generate_hearing_correction_v2_check_settings(double phaseMode, double firSize, double sampleRate,
                                              const genfirhcv2_target_settings* settings, double htSubProfile0,
                                              double htSubProfile1, double outlierThresholdDb, double lowFreqMode);

/* A short English text for a status, for logs and error values. */
const char* generate_hearing_correction_v2_status_text(enum hearing_correction_argument_status status);

#ifdef __cplusplus
}
#endif
