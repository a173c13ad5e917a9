#pragma once

/*
 * Common scaling of a left/right impulse-response pair to a combined energy of 2.
 */

#ifdef __cplusplus
extern "C" {
#endif

/* Sum of squares of x[0..n-1] in blocks of 1024 terms (0 for n <= 0). */
double genfirpv1_blocked_energy(const double* x, int n);

/* Scales A (nA values) and B (nB values) by one gain so that their energies add to 2; when one
 * side has no (or NaN) energy the other alone sets the gain, to an energy of 1. Both zero:
 * unchanged. */
void genfirpv1_normalise_pair_energy(double* A, int nA, double* B, int nB);

#ifdef __cplusplus
}
#endif
