#pragma once

/*
 * Graphic-equaliser band design: 31 band gains in dB become a cascade of 31 second-order
 * peaking sections, one per band, whose combined response meets the gains at the band centres
 * and halfway (geometrically) between them. Neighbouring sections leak into each other, so the
 * section gains are the least-squares solution of a linear model of that leakage (the
 * interaction matrix), solved at a probe gain and again at the gains of the first solve.
 *
 * Coefficient sets: 93 doubles each; element 31*j + k holds coefficient j (z^0, z^-1, z^-2) of
 * the section of band k. Denominator elements 0..30 are 1.
 *
 * The routines keep no state and allocate nothing.
 */

#ifdef __cplusplus
extern "C" {
#endif

#define GENSOS_BANDS 31
#define GENSOS_GRID_POINTS 61

/* Band centres of band set 0 in Hz. */
extern const double gensoshcv2_dv[31];

/* Centres and bandwidths (Hz) of the band set that freqSpacingType selects: 0 gives set 0,
 * any other value (NaN included) set 1. */
void gensoshcv2_band_set(double freqSpacingType, double centresHz[31], double bandwidthsHz[31]);

/* Post-DSP form: flat shortcut, first-solve gains near 0 dB raised to 1e-6 dB, tolerance tests
 * (|G - 1| < 1e-12 counts as unity, divisors floored at 1e-12 dB). Returns 0. */
double gensosmagv2_acge3(const double bandGainDb[31], double num[93], double den[93], double fs,
                         double freqSpacingType);

/* Hearing-correction form: exact unity tests, no floors. A band whose first-solve gain gives a
 * section gain of exactly 0 dB is modelled in the second pass at 1e-6 dB (its leakage per dB is
 * otherwise 0/0). Returns 0. */
double gensoshcv2_acge3(const double bandGainDb[31], double num[93], double den[93], double fs, double freqSpacingType);

/* Interaction matrix of band sections at linear gains G: leak[i + 31*j] is the response of band
 * i's section at grid frequency w[j] in dB per dB of its own gain. All frequencies angular per
 * sample: wc and wB (31 values), w (61 values). */
void gensosmagv2_interactionMatrix(const double G[31], const double wc[31], const double w[61], const double wB[31],
                                   double leak[31 * 61]);

/* Least-squares solution x (31 values) of A x = b for A 61 x 31 stored by columns (element
 * j + 61*i is row j, column i), by Householder QR with column pivoting; unknowns beyond the
 * numerical rank are 0. A and b are not changed. */
void gensoshcv2_mldivide(const double A[61 * 31], const double b[61], double x[31]);

#ifdef __cplusplus
}
#endif
