#pragma once

/*
 * First stages of the impulse-response designs: a correction response in dB on the response
 * grid (8193 points, point i at i * 2.44140625 Hz) sampled at the bins of an N-point transform,
 * the Kaiser window (beta = 6), and the linear-phase impulse response.
 */

#ifdef __cplusplus
extern "C" {
#endif

/* Points of the response grid and its spacing in Hz. */
#define GENFIR_RESPONSE_POINTS 8193
#define GENFIR_RESPONSE_SPACING_HZ 2.44140625

/* Even, real magnitude spectrum H (N values) of the response R (dB) at sample rate fs:
 * gains floored at -100 dB (1e-5), NaN read as the floor. N even, 2..65536. */
void genfirpv1_sample_target(const double* responseDb, int N, double sampleRate, double* H);

/* Kaiser window with beta = 6, N values (N >= 1). */
void genfirpv1_kaiser_window(int N, double* w);

/* Linear-phase impulse response of the even spectrum H (N values): inverse transform, circular
 * shift by N/2 and Kaiser taper. Writes N values into out and sets *outCount to N.
 * workspace: GENFIR_FFT_WORKSPACE_DOUBLES doubles; scratch: 3 * N doubles. */
void genfirpv1_linear_phase_ir(double* workspace, double* scratch, const double* H, int N, double* out, int* outCount);

#ifdef __cplusplus
}
#endif
