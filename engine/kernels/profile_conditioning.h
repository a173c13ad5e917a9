#pragma once

/*
 * Conditioning of the two hearing-profile slots of the hearing-correction design into four
 * hearing-loss curves on the response grid (8193 points, f_k = k * 2.44140625 Hz).
 *
 * Per slot: sub-profile selection, optional outlier rejection, log-frequency interpolation of
 * both ears, and the loss against the reference threshold curve with the low-frequency mode.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One profile slot as the design receives it: frequencies (Hz, ascending) and the left-ear and
 * right-ear thresholds (dB), each with its count (at most 37). */
typedef struct genfirhcv2_profile_slot
{
    const double* freqs;
    int32_t freqsSize;
    const double* leftDb;
    int32_t leftDbSize;
    const double* rightDb;
    int32_t rightDbSize;
} genfirhcv2_profile_slot;

/* The four loss curves (8193 values each, dB, never negative). */
typedef struct genfirhcv2_loss_curves
{
    double* left1;
    double* right1;
    double* left2;
    double* right2;
} genfirhcv2_loss_curves;

/* The reference threshold levels (dB) at the 37 profile-grid frequencies. */
extern const double genfirhcv2_reference_threshold_db[37];

/* Reference threshold curve on the response grid: linear in log frequency between the profile
 * grid points, 28.28667856 dB at and below 125 Hz, 49.02567021 dB at 20000 Hz. */
void genfirhcv2_reference_threshold_curve(double* referenceDb);

/* Scratch of genfirhcv2_condition_profiles, in doubles. */
#define GENFIRHCV2_CONDITIONING_SCRATCH_DOUBLES (2 * 8193)

/* Turns both slots into their loss curves. A slot is read over the smallest of its three counts
 * (at most 37). subProfile0/1: 0 all points, 1..4 the sub-profile sets; outlierThresholdDb > 0
 * enables outlier rejection; lowFreqMode 0 "CLAMP", 1 "RAW", 2 "SHAPED". */
void genfirhcv2_condition_profiles(const genfirhcv2_profile_slot* slot1, const genfirhcv2_profile_slot* slot2,
                                   double subProfile0, double subProfile1, double outlierThresholdDb,
                                   double lowFreqMode, double* scratch, const genfirhcv2_loss_curves* loss);

#ifdef __cplusplus
}
#endif
