#pragma once

/*
 * The eight band families of the hearing-correction design (Ref, Htb, MsM, MsS, LrP, LrL, LrR,
 * Cr): each family's curve evaluated on the design grid (8192 points, j * 20000 / 8191 Hz) and
 * resampled onto the response grid (8193 points, k * 2.44140625 Hz).
 */

#ifdef __cplusplus
extern "C" {
#endif

#define GENFIRHCV2_FAMILY_COUNT 8

/* Family indices, in evaluation order. */
enum
{
    GENFIRHCV2_FAMILY_REF = 0,
    GENFIRHCV2_FAMILY_HTB = 1,
    GENFIRHCV2_FAMILY_MSM = 2,
    GENFIRHCV2_FAMILY_MSS = 3,
    GENFIRHCV2_FAMILY_LRP = 4,
    GENFIRHCV2_FAMILY_LRL = 5,
    GENFIRHCV2_FAMILY_LRR = 6,
    GENFIRHCV2_FAMILY_CR = 7
};

/* Settings of one family: band count, 5 crossover frequencies (Hz), 18 band parameters
 * (parameter p of band b at b + 6p). */
typedef struct genfirhcv2_band_family
{
    double numBand;
    const double* bandFreqs;
    const double* bandParams;
} genfirhcv2_band_family;

/* Resamples a design-grid curve (8192 values) onto the response grid (8193 values) by linear
 * interpolation between the enclosing design-grid points. */
void genfirhcv2_resample_design_to_response(const double* designCurve, double* responseCurve);

/* Scratch of genfirhcv2_band_family_curves, in doubles (one design-grid curve). */
#define GENFIRHCV2_FAMILY_SCRATCH_DOUBLES 8192

/* Evaluates the eight families (in index order) into curves[f], 8193 values each. */
void genfirhcv2_band_family_curves(const genfirhcv2_band_family* families, double* scratch, double* const* curves);

#ifdef __cplusplus
}
#endif
