#pragma once

/*
 * Minimum-phase reconstruction by the real cepstrum and its refinement pass.
 */

#ifdef __cplusplus
extern "C" {
#endif

/* Minimum-phase sequence y (N complex values, interleaved) whose log magnitude is L (N values,
 * natural log, even). Sets *yCount to N. workspace: GENFIR_FFT_WORKSPACE_DOUBLES doubles;
 * scratch: 3 * N doubles. */
void genfirpv1_cepstral_min_phase(double* workspace, double* scratch, const double* L, int N, double* y, int* yCount);

/* First pass of one ear: the even spectrum H (N values, from genfirpv1_sample_target) to the
 * pass-1 response h1 (N complex values). scratch: 4 * N doubles. */
void genfirpv1_min_phase_first_pass(double* workspace, double* scratch, const double* H, int N, double* h1);

/* Second pass of one ear: Kaiser-weighted Re(h1), log magnitude of its spectrum, cepstral
 * reconstruction again; Re of the result written to out (N values), *outCount = N
 * (0 and nothing written when N < 1). scratch: 6 * N doubles. */
void genfirpv1_min_phase_refine(double* workspace, double* scratch, const double* h1, int N, double* out,
                                int* outCount);

#ifdef __cplusplus
}
#endif
