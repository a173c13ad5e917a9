#pragma once

/*
 * Hearing-loss and band-family routines of the hearing-correction designs.
 *
 * They restrict a hearing profile to an audiometric sub-profile, drop outlying points, evaluate a
 * band-family curve on the design grid, interpolate a profile onto the response grid, compute the
 * hearing loss of both ears against a reference threshold curve, and smooth a curve.
 *
 * Grids:
 *   response grid: 8193 points, f_i = i * 2.44140625 Hz (0 .. 20000 Hz);
 *   design grid:   8192 points, g_k = k * 20000 / 8191 Hz (0 .. 20000 Hz);
 *   profile grid:  the 37 audiometric frequencies from 125 to 20000 Hz.
 *
 * The routines keep no state, allocate nothing and check nothing beyond what keeps them inside
 * their arrays; callers validate their inputs.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HC_PROFILE_MAX_POINTS 37
#define HC_RESPONSE_POINTS 8193
#define HC_RESPONSE_SPACING_HZ 2.44140625
#define HC_DESIGN_POINTS 8192
#define HC_FAMILY_BANDS 6
#define HC_FAMILY_EDGES 5
#define HC_FAMILY_PARAMS 18

/* One hearing profile: frequencies (Hz), left-ear and right-ear thresholds (dB), each array with
 * its count. The routines that shorten a profile read only the frequency count (taken as at most
 * 37), take left and right values at the same indices and set all three counts to the new value. */
typedef struct hc_profile
{
    double freqs[HC_PROFILE_MAX_POINTS];
    int32_t freqsSize;
    double left[HC_PROFILE_MAX_POINTS];
    int32_t leftSize;
    double right[HC_PROFILE_MAX_POINTS];
    int32_t rightSize;
} hc_profile;

/* The 37 frequencies of the profile grid, in Hz. */
extern const double hc_profile_grid_hz[HC_PROFILE_MAX_POINTS];

/* Restricts the profile to sub-profile frequency set 1 ("PART1"), 2 ("BARK"), 3 ("ERB") or
 * 4 ("PART2"), in the set's order. Any other subProfile, or fewer than 3 matching frequencies,
 * leaves the profile unchanged. */
void gensoshcv2_hc_build_profile_for(hc_profile* profile, double subProfile);

/* Drops every point whose left or right value deviates from the mean of its two neighbours (the
 * end points use themselves as their missing neighbour) by threshold dB or more; a NaN deviation
 * drops the point. Profiles of fewer than 3 points, and results of fewer than 3 points, leave
 * the profile unchanged. */
void gensoshcv2_hc_post_process_prof(hc_profile* profile, double threshold);

/* One band-family curve on the design grid (8192 values, nominally 0..1, 0.5 neutral).
 * bandEdgesHz: 5 crossover frequencies; bandParams: 18 values, parameter p of band b at b + 6p
 * (P0 level, P1 lower-half shape, P2 upper-half shape); numBand: band count (rounded, 0..6). */
void gensoshcv2_hc_recompute_curve_l(const double* bandEdgesHz, const double* bandParams, double* curve,
                                     double numBand);

/* Interpolates values (m) given at frequencies (n) onto the response grid in log frequency, out:
 * 8193 values. m = 0 gives zeros, n < 2 a constant; above the last frequency the last segment's
 * slope per decade continues. Profiles hold at most 37 points; when n and m differ only their
 * common first min(n, m, 37) points are used. */
void gensoshcv2_hc_interpolate_to_gr(const double* freqs, int n, const double* values, int m, double* out);

/* Writes the response-grid frequencies into grid and the hearing loss of each ear (threshold
 * minus reference, never negative, NaN read as 0) into leftLoss and rightLoss (8193 values each).
 * lowFreqMode 0 holds the reference at its value at the lowest measured frequency below it;
 * 2 replaces the loss below 422 Hz by the mean loss up to 500 Hz with a smooth transition to
 * 542 Hz; other values (1 included) use neither. */
void gensoshcv2_hc_calculate_hearing(const double* freqs, int freqsCount, const double* leftDb, int leftCount,
                                     const double* rightDb, int rightCount, const double* referenceDb, double* grid,
                                     double lowFreqMode, double* leftLoss, double* rightLoss);

/* Gaussian-weighted moving average (sigma = window / 5) of 8193 values over a window of the given
 * number of points, cut at both ends with the weights renormalised. input and output must differ. */
void gensoshcv2_smoothdata(const double* input, double* output, double window);

#ifdef __cplusplus
}
#endif
