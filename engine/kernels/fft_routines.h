#pragma once

/*
 * Discrete Fourier transforms of the filter-design kernels.
 *
 * Every transform of length N computes
 *   forward: X[k] = sum_n x[n] exp(-2 pi i k n / N), unscaled,
 *   inverse: x[n] = (1/N) sum_k X[k] exp(+2 pi i k n / N),
 * except where a routine says it leaves the 1/N to its caller. Complex sequences are
 * interleaved (real, imaginary) pairs of doubles; lengths are 32-bit integers.
 *
 * Methods: radix-2 for powers of two, the half-length method for real input of even length,
 * and the chirp-z (Bluestein) transform over a power-of-two convolution for every other length.
 * Nothing here allocates; scratch lives in caller-provided work areas. The one state is a
 * thread's table cache, when its caller gives it one (genfir_use_table_cache).
 */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Largest transform length. */
#define GENFIR_FFT_MAX_LENGTH 65536

/* ---- Tables kept across calls ----------------------------------------------------------- */

/* The twiddle tables of the last transform length and the last Kaiser window a thread made,
 * which depend on the length alone: a design runs many transforms and windows of one length, and
 * a design thread makes design after design. Caller-owned, zero-filled before first use. */
typedef struct genfir_table_cache
{
    int twiddleLength; /* P of the tables held; 0: none */
    double cosTable[GENFIR_FFT_MAX_LENGTH + 1];
    double sinForward[GENFIR_FFT_MAX_LENGTH + 1];
    double sinInverse[GENFIR_FFT_MAX_LENGTH + 1];
    int windowLength; /* N of the window held; 0: none */
    double window[GENFIR_FFT_MAX_LENGTH];
} genfir_table_cache;

/* Makes cache the calling thread's (NULL: none, each call makes its own tables as before). The
 * results are the same bit for bit either way. */
void genfir_use_table_cache(genfir_table_cache* cache);
genfir_table_cache* genfir_thread_table_cache(void);

/* ---- Twiddle tables and chirps --------------------------------------------------------- */

/* Cosine, forward sine and (optionally, may be NULL) inverse sine tables of a P-point
 * power-of-two transform, P >= 1: P/2 + 1 values each, all built from one quarter-wave table so
 * that the symmetries of sine and cosine hold exactly. */
void genfir_make_twiddle_tables(int P, double* cosTable, double* sinForward, double* sinInverse);

/* Chirp of an M-point chirp-z transform: 2M - 1 complex values w[-(M-1)] .. w[M-1] stored from
 * index 0, w[j] = exp(sigma i pi (j^2 mod 2M) / M), sigma = +1 forward, -1 inverse. */
void genfir_make_chirp(int M, int inverse, double* chirp);

/* Smallest power of two not below 2N - 1 (the convolution length of a chirp-z transform of a
 * length-N sequence); N itself when N is a power of two. */
int genfir_convolution_length(int N);

/* 1 when N is a power of two (N >= 1). */
int genfir_is_power_of_two(int N);

/* ---- The four shared entry points (each under the name of both design kernels) ---------- */

/* Real input, N a power of two (2 <= N <= 65536). work: N complex values. With the forward sine
 * table the forward transform, with the inverse sine table the inverse transform WITHOUT the 1/N
 * factor. y receives all N complex values; *outCount is set to N. */
void genfirpv1_FFTImplementationCall(double* work, const double* x, int nx, double* y, int* outCount, int N,
                                     const double* cosTable, int tableLength, const double* sinTable);
void genfirhcv2_FFTImplementationCal(double* work, const double* x, int nx, double* y, int* outCount, int N,
                                     const double* cosTable, int tableLength, const double* sinTable);

/* Work area of the two chirp-z real routines below, in doubles, for a convolution length P:
 * three complex arrays of P/2 values plus split twiddles. */
size_t genfir_chirp_real_work_doubles(int P);

/* Forward transform of a real sequence, N even and not a power of two (N < 65536), unscaled.
 * chirp: forward chirp for M = N/2 (N - 1 complex values). Tables are those of a P-point
 * transform with P = genfir_convolution_length(N); tableSize is (1, P/2 + 1). */
void genfirpv1_b_FFTImplementationCa(double* work, const double* x, int nx, double* y, int xRows, int N, int P,
                                     const double* chirp, int chirpLength, const double* cosTable,
                                     const int tableSize[2], const double* sinForward, const double* cosTableInverse,
                                     const double* sinInverse);
void genfirhcv2_b_FFTImplementationC(double* work, const double* x, int nx, double* y, int xRows, int N, int P,
                                     const double* chirp, int chirpLength, const double* cosTable,
                                     const int tableSize[2], const double* sinForward, const double* cosTableInverse,
                                     const double* sinInverse);

/* Inverse transform of a real sequence, N even and not a power of two, scaled by 1/N.
 * chirp: inverse chirp for M = N/2. *outCount is set to N. */
void genfirpv1_c_FFTImplementationCa(double* work, const double* x, int nx, double* y, int* outCount, int xRows, int N,
                                     int P, const double* chirp, int chirpLength, const double* cosTable,
                                     const int tableSize[2], const double* sinForward, const double* cosTableInverse,
                                     const double* sinInverse);
void genfirhcv2_c_FFTImplementationC(double* work, const double* x, int nx, double* y, int* outCount, int xRows, int N,
                                     int P, const double* chirp, int chirpLength, const double* cosTable,
                                     const int tableSize[2], const double* sinForward, const double* cosTableInverse,
                                     const double* sinInverse);

/* out[i] = Re(a[i*sa]) * b[i*sb], broadcasting an operand of length 1 (sa or sb = 0).
 * a: complex, aLength values; b: real, bLengthMinusOne + 1 values. Returns the result length:
 * aLength when b has length 1, the length of b otherwise. */
int genfirpv1_binary_expand_op(double* out, const double* a, int aLength, const double* b, int bLengthMinusOne);
int genfirhcv2_binary_expand_op(double* out, const double* a, int aLength, const double* b, int bLengthMinusOne);

/* Radix-2 transform of a complex sequence, n a power of two (1..65536), with the tables of an
 * n-point transform passed in: the first min(nx, n) values of x are placed in bit-reversed order
 * (missing values are zero), the direction is that of the sine table, no scaling. y receives n
 * complex values; x and y may be the same array. Returns n. */
int genfir_radix2_complex(const double* x, int nx, int n, const double* cosTable, const double* sinTable, double* y);

/* ---- Whole transforms for the design kernels -------------------------------------------- */

/* Scratch for genfir_real_transform and genfir_complex_transform of any length up to 65536:
 * a caller-owned area of GENFIR_FFT_WORKSPACE_DOUBLES doubles (8 MiB). */
#define GENFIR_FFT_WORKSPACE_DOUBLES ((size_t) 1048576)

/* Transform of a real sequence x of length N (1..65536) into N complex values (all bins, the
 * upper half the conjugate mirror of the lower). inverse = 0: forward, unscaled; inverse = 1:
 * inverse with 1/N. */
void genfir_real_transform(double* workspace, const double* x, int N, int inverse, double* y);

/* Transform of a complex sequence x (N values, 1..65536) into N complex values, always at full
 * length: radix-2 for a power of two, chirp-z with M = N otherwise. inverse = 1 scales by 1/N.
 * x and y may be the same array. */
void genfir_complex_transform(double* workspace, const double* x, int N, int inverse, double* y);

#ifdef __cplusplus
}
#endif
