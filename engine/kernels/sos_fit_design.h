#pragma once

/*
 * Fit of second-order-section cascades to a pair of correction responses (post-DSP EQ in its
 * section mode), and the support routines that the hearing-correction section design shares.
 *
 * Responses are dB values on the response grid (8193 points, k * 2.44140625 Hz). Each channel
 * gets a cascade of 31 peaking sections (coefficient sets of 93 doubles, see geq_band_design.h)
 * designed at the rate at which the run-time filter (sos_runtime_filter.h) runs them.
 *
 * Nothing here keeps state or allocates; large arrays live in the caller's work block.
 */

#ifdef __cplusplus
extern "C" {
#endif

/* Size of the caller's zero-filled work block for one design. */
#define GENSOS_DESIGN_WORKSPACE_BYTES ((unsigned long) 27787272)

/* The rate at which the run-time filter runs sections for a stream at sampleRate with the
 * given oversampling choice (rounded half away from zero): 176400 Hz for 44100 and 88200 Hz,
 * 192000 Hz for 48000 and 96000 Hz when the rounded value is at least 1; sampleRate itself in
 * every other case. Designs use it as their design rate. */
double gensosmagv2_design_sample_rate(double sampleRate, double oversample);

/* Gain offset in dB shared by both channels: the level shift that gives the Kaiser-windowed
 * linear-phase FIRs of N taps of the two responses (bins at sampleRate) a combined energy of 2.
 * N is used as the largest even value in [0, 65536] not above it; below 2 the offset is 0. */
double gensosmagv2_gain_offset_db(void* workBlock, const double* leftResponseDb, const double* rightResponseDb, int N,
                                  double sampleRate);

/* Designs both cascades. Writes responseFreqHz (8193), unchanged copies of both responses,
 * the band targets (31 each, offset included), the four coefficient sets and designSampleRate.
 * firSize: FIR length in taps for the gain offset (its integer part; 0 below 1). Returns 0. */
double generate_sos_from_mag_response_v2(void* sos_design_workspace, const double* leftResponseDb,
                                         const double* rightResponseDb, double* responseFreqHz,
                                         double* leftResponseDbOut, double* rightResponseDbOut, double* leftBandGainDb,
                                         double* rightBandGainDb, double firSize, double sampleRate,
                                         double freqSpacingType, double oversample, double* leftSosNum,
                                         double* leftSosDen, double* rightSosNum, double* rightSosDen,
                                         double* designSampleRate);

/* Samples a dB response (8193 values on grid, Hz) at the 31 centres, interpolating linearly in
 * log frequency; centres at or above the top grid point extrapolate the slope of the last two
 * points (dB per decade), centres at or below the lowest take its value. */
void gensoshcv2_sample_target_at_ban(const double* grid, const double* target, const double* centres, double* out);

/* Inverse transform (1/N) of N real values into N complex values (interleaved), N = 1..65536,
 * using the work block as transform scratch. Returns N, or 0 (nothing written) when N is 0 or
 * out of range. */
int gensoshcv2_ifft(void* workBlock, const double* x, int N, double* y);

/* Radix-2 transforms of a complex sequence (n a power of two) with the tables of an n-point
 * transform passed in; the first min(nx, n) values are used, missing ones are zero, and the
 * direction is that of the sine table. The h form is unscaled, the i form divides by n.
 * Both return n (0 when n is not a power of two up to 65536). */
int gensoshcv2_h_FFTImplementationC(const double* x, int nx, int n, const double* cosTable, const double* sinTable,
                                    double* y);
int gensoshcv2_i_FFTImplementationC(const double* x, int nx, int n, const double* cosTable, const double* sinTable,
                                    double* y);

/* Sum of n values, added in blocks of 1024; 0 when n <= 0. */
double gensoshcv2_sum(const double* x, int n);

/* Replaces x by ln Gamma(x) for x >= 0 (+inf at 0); a negative or NaN x is left unchanged. */
void gensoshcv2_gammaln(double* x);

#ifdef __cplusplus
}
#endif
