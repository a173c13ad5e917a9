#pragma once

/*
 * Target responses of the hearing correction: the loss curves of both profile slots and the eight
 * band-family curves combined into one correction per ear, in dB on the response grid (8193
 * points, k * 2.44140625 Hz): slot blend, stereo treatment, up/down scaling, cap and optional
 * smoothing with high-frequency flattening.
 */

#include "engine/kernels/profile_conditioning.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The global settings read by the target computation (all doubles, choices by index). */
typedef struct genfirhcv2_target_settings
{
    double htMode;        /* 0 "SINGLE" (slot 1 only), otherwise "DUAL" */
    double htBlend;       /* blend towards slot 2 in dual mode */
    double stereoMode;    /* 0 "MS", 1 "LR-XF", 2 "LR-SEP", other: ears unchanged */
    double lrMonoWeight;  /* 1 - weight of the difference between the ears */
    double maxStereoCorr; /* limit of the difference between the ears, dB */
    double globCorrUp;    /* factor on positive corrections */
    double globCorrDown;  /* factor on negative corrections */
    double maxCorrDb;     /* cap of the target magnitude, dB */
    double smooth;        /* smoothing amount, <= 0 off */
} genfirhcv2_target_settings;

/* Scratch of genfirhcv2_target_responses, in doubles. */
#define GENFIRHCV2_TARGET_SCRATCH_DOUBLES (2 * 8193)

/* Writes targetFreqHz, targetLeftDb and targetRightDb (8193 values each). familyCurves: the eight
 * family curves on the response grid in family order (Ref, Htb, MsM, MsS, LrP, LrL, LrR, Cr). A
 * NaN along the way ends as 0 dB. */
void genfirhcv2_target_responses(const genfirhcv2_loss_curves* loss, const double* const* familyCurves,
                                 const genfirhcv2_target_settings* settings, double* scratch, double* targetFreqHz,
                                 double* targetLeftDb, double* targetRightDb);

#ifdef __cplusplus
}
#endif
