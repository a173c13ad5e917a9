#include "engine/kernels/fft_routines.h"

#include "engine/kernels/design_pauses.h"

#include <algorithm>

#include <cmath>
#include <cstring>

namespace
{
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// Interleaved complex helpers.
inline double& re(double* z, int i)
{
    return z[2 * i];
}
inline double& im(double* z, int i)
{
    return z[2 * i + 1];
}
inline double re(const double* z, int i)
{
    return z[2 * i];
}
inline double im(const double* z, int i)
{
    return z[2 * i + 1];
}

// Value k of the quarter-wave table of a P-point table (P a multiple of 4).
double quarterWave(int P, int k)
{
    const int quarter = P / 4;
    if (k == 0)
        return 1.0;
    if (k == quarter)
        return 0.0;
    const double step = kTwoPi / (double) P;
    if (8 * k <= P)
        return std::cos(step * (double) k);
    return std::sin(step * (double) (quarter - k));
}

// Cosine and forward sine of a P-point table (P a multiple of 4, or any P >= 1 for P < 4),
// entries k = 0 .. P/2.
void twiddlePair(int P, int k, double& c, double& s)
{
    if (P < 4)
    {
        // P = 1: only k = 0; P = 2: k = 0, 1 (angles 0 and pi).
        c = (k == 0) ? 1.0 : -1.0;
        s = -0.0;
        return;
    }
    const int quarter = P / 4;
    if (k <= quarter)
    {
        c = quarterWave(P, k);
        s = -quarterWave(P, quarter - k);
    }
    else
    {
        c = -quarterWave(P, P / 2 - k);
        s = -quarterWave(P, k - quarter);
    }
}

void bitReversePermute(double* y, int L)
{
    if (L <= 2)
        return;
    // r runs through the bit reversals of i: a reversed increment carries from the top bit down.
    for (int i = 0, r = 0; i < L; ++i)
    {
        if (r > i)
        {
            std::swap(re(y, i), re(y, r));
            std::swap(im(y, i), im(y, r));
        }
        if ((i & 8191) == 8191)
            genfir_pause_point();
        int bit = L >> 1;
        while ((r & bit) != 0)
        {
            r ^= bit;
            bit >>= 1;
        }
        r |= bit;
    }
}

// In-place radix-2 transform of L complex values (L a power of two), unscaled. The twiddles of
// the L-point transform are read from tables of an (L * stride)-point transform; the direction
// is the sign of the sine table.
void radix2InPlace(double* y, int L, const double* cosTable, const double* sinTable, int stride)
{
    if (L <= 1)
        return;
    bitReversePermute(y, L);

    for (int i = 0; i + 1 < L; i += 2)
    {
        const double ar = re(y, i), ai = im(y, i);
        const double br = re(y, i + 1), bi = im(y, i + 1);
        re(y, i) = ar + br;
        im(y, i) = ai + bi;
        re(y, i + 1) = ar - br;
        im(y, i + 1) = ai - bi;
    }

    for (int d = 2; d < L; d *= 2)
    {
        genfir_pause_point(); // a stage of L / 2 butterflies between points,
        const int tableStep = L / (2 * d) * stride;
        // and within a long stage of narrow groups every few thousand butterflies.
        const int groupsBetweenPoints = std::max(1, 4096 / d);
        int groupsSincePoint = 0;
        for (int g = 0; g < L; g += 2 * d)
        {
            if (++groupsSincePoint > groupsBetweenPoints)
            {
                groupsSincePoint = 1;
                genfir_pause_point();
            }
            {
                // First butterfly of a group: W = 1.
                const int a = g, b = g + d;
                const double tr = re(y, b), ti = im(y, b);
                re(y, b) = re(y, a) - tr;
                im(y, b) = im(y, a) - ti;
                re(y, a) += tr;
                im(y, a) += ti;
            }
            for (int from = 1; from < d; from += 8192)
            {
                if (from > 1)
                    genfir_pause_point(); // the wide groups of the last stages
                const int to = d - from > 8192 ? from + 8192 : d;
                for (int m = from; m < to; ++m)
                {
                    const int j = m * tableStep;
                    const double wr = cosTable[j], wi = sinTable[j];
                    const int a = g + m, b = g + m + d;
                    const double br = re(y, b), bi = im(y, b);
                    const double tr = wr * br - wi * bi;
                    const double ti = wr * bi + wi * br;
                    re(y, b) = re(y, a) - tr;
                    im(y, b) = im(y, a) - ti;
                    re(y, a) += tr;
                    im(y, a) += ti;
                }
            }
        }
    }
}

// Chirp-z transform of M complex values a into result (M values), with the chirp of the wanted
// direction and a power-of-two convolution length L >= 2M - 1. bufU and bufV hold L complex
// values each. The radix-2 transforms read tables of an (L * stride)-point transform. The
// result is unscaled (the 1/L of the inner inverse transform is applied here).
void chirpZ(const double* a, int M, const double* chirp, int L, double* bufU, double* bufV, const double* cosTable,
            const double* sinForward, const double* cosTableInverse, const double* sinInverse, int stride,
            double* result)
{
    const int centre = M - 1;

    for (int m = 0; m < M; ++m)
    {
        const double wr = re(chirp, centre + m), wi = -im(chirp, centre + m);
        const double ar = re(a, m), ai = im(a, m);
        re(bufU, m) = wr * ar - wi * ai;
        im(bufU, m) = wr * ai + wi * ar;
    }
    std::memset(bufU + 2 * M, 0, sizeof(double) * 2 * (size_t) (L - M));

    const int chirpCount = 2 * M - 1;
    std::memcpy(bufV, chirp, sizeof(double) * 2 * (size_t) chirpCount);
    std::memset(bufV + 2 * chirpCount, 0, sizeof(double) * 2 * (size_t) (L - chirpCount));

    radix2InPlace(bufU, L, cosTable, sinForward, stride);
    radix2InPlace(bufV, L, cosTable, sinForward, stride);

    for (int k = 0; k < L; ++k)
    {
        const double ur = re(bufU, k), ui = im(bufU, k);
        const double vr = re(bufV, k), vi = im(bufV, k);
        re(bufU, k) = ur * vr - ui * vi;
        im(bufU, k) = ur * vi + ui * vr;
    }

    radix2InPlace(bufU, L, cosTableInverse, sinInverse, stride);
    const double scale = 1.0 / (double) L;

    for (int k = 0; k < M; ++k)
    {
        const double cr = re(bufU, k + centre) * scale, ci = im(bufU, k + centre) * scale;
        const double wr = re(chirp, centre + k), wi = -im(chirp, centre + k);
        re(result, k) = wr * cr - wi * ci;
        im(result, k) = wr * ci + wi * cr;
    }
}

// Packs a real sequence into M = N/2 complex values z[m] = x[2m] + i x[2m+1], zero-extended.
void packHalf(const double* x, int nx, int M, double* z)
{
    const int used = nx < 2 * M ? (nx < 0 ? 0 : nx) : 2 * M;
    for (int m = 0; m < M; ++m)
    {
        const int e = 2 * m, o = 2 * m + 1;
        re(z, m) = e < used ? x[e] : 0.0;
        im(z, m) = o < used ? x[o] : 0.0;
    }
}

// Half-length split: from the M-point transform Z of the packed sequence, bins 0 .. M of the
// N-point transform (N = 2M), with W_k from the twiddle callback; the upper half is written as
// the exact conjugate mirror of the lower half.
template <typename Twiddle>
void splitHalf(const double* Z, int M, double* y, Twiddle twiddle, double outScale)
{
    const int N = 2 * M;
    for (int k = 0; k < M; ++k)
    {
        double wr, wi;
        twiddle(k, wr, wi);
        // A = 1 - iW, B = 1 + iW
        const double Ar = 1.0 + wi, Ai = -wr;
        const double Br = 1.0 - wi, Bi = wr;
        const int mk = (M - k) % M;
        const double zr = re(Z, k), zi = im(Z, k);
        const double cr = re(Z, mk), ci = -im(Z, mk);

        if (k == 0)
        {
            // Bins 0 and M of a real sequence are real.
            re(y, 0) = 0.5 * ((zr * Ar - zi * Ai) + (cr * Br - ci * Bi)) * outScale;
            im(y, 0) = 0.0;
            re(y, M) = 0.5 * ((zr * Br - zi * Bi) + (cr * Ar - ci * Ai)) * outScale;
            im(y, M) = 0.0;
            continue;
        }
        re(y, k) = 0.5 * ((zr * Ar - zi * Ai) + (cr * Br - ci * Bi)) * outScale;
        im(y, k) = 0.5 * ((zr * Ai + zi * Ar) + (cr * Bi + ci * Br)) * outScale;
    }
    for (int k = 1; k < M; ++k)
    {
        re(y, N - k) = re(y, k);
        im(y, N - k) = -im(y, k);
    }
}

// Real-input chirp-z routine shared by the forward and inverse entry points.
void chirpReal(double* work, const double* x, int nx, double* y, int N, int P, const double* chirp,
               const double* cosTable, const double* sinForward, const double* cosTableInverse,
               const double* sinInverse, bool inverse)
{
    const int M = N / 2;
    const int L = P / 2;
    double* bufU = work;
    double* bufV = bufU + 2 * (size_t) L;
    double* Z = bufV + 2 * (size_t) L;
    double* split = Z + 2 * (size_t) L;

    // Split twiddles W_k = exp(-/+ 2 pi i k / N), from the quarter-wave table of a 2N-point
    // transform taking every second entry.
    for (int k = 0; k < M; ++k)
    {
        double c, s;
        twiddlePair(2 * N, 2 * k, c, s);
        re(split, k) = c;
        im(split, k) = inverse ? -s : s;
    }

    packHalf(x, nx, M, Z);
    chirpZ(Z, M, chirp, L, bufU, bufV, cosTable, sinForward, cosTableInverse, sinInverse, 2, Z);

    if (inverse)
        for (int k = 0; k < 2 * M; ++k)
            Z[k] /= (double) M;

    splitHalf(
        Z, M, y,
        [split](int k, double& wr, double& wi) {
            wr = re(split, k);
            wi = im(split, k);
        },
        inverse ? 0.5 : 1.0);
}

// Workspace layout of the whole transforms, in doubles.
constexpr size_t kMaxTableEntries = GENFIR_FFT_MAX_LENGTH + 1;                    // P/2 + 1 for P <= 131072
constexpr size_t kMaxChirpDoubles = 2 * (2 * (size_t) GENFIR_FFT_MAX_LENGTH);     // 2N - 1 complex
constexpr size_t kMaxConvolutionDoubles = 2 * 2 * (size_t) GENFIR_FFT_MAX_LENGTH; // P complex

constexpr size_t kCosOffset = 0;
constexpr size_t kSinForwardOffset = kCosOffset + kMaxTableEntries;
constexpr size_t kSinInverseOffset = kSinForwardOffset + kMaxTableEntries;
constexpr size_t kChirpOffset = kSinInverseOffset + kMaxTableEntries;
constexpr size_t kBufferOffset = kChirpOffset + kMaxChirpDoubles;
constexpr size_t kWorkspaceEnd = kBufferOffset + 2 * kMaxConvolutionDoubles;

static_assert(kWorkspaceEnd <= GENFIR_FFT_WORKSPACE_DOUBLES, "transform workspace too small");

thread_local genfir_table_cache* threadCache = nullptr;

struct Tables
{
    const double* cosTable;
    const double* sinForward;
    const double* sinInverse;
};

// The tables of a P-point transform: the thread's cache when it has one (made there on a miss),
// otherwise made in the workspace.
Tables twiddlesFor(int P, double* workspace)
{
    if (genfir_table_cache* cache = threadCache; cache != nullptr && P / 2 + 1 <= GENFIR_FFT_MAX_LENGTH + 1)
    {
        if (cache->twiddleLength != P)
        {
            cache->twiddleLength = 0;
            genfir_make_twiddle_tables(P, cache->cosTable, cache->sinForward, cache->sinInverse);
            cache->twiddleLength = P;
        }
        return {cache->cosTable, cache->sinForward, cache->sinInverse};
    }
    double* cosTable = workspace + kCosOffset;
    double* sinForward = workspace + kSinForwardOffset;
    double* sinInverse = workspace + kSinInverseOffset;
    genfir_make_twiddle_tables(P, cosTable, sinForward, sinInverse);
    return {cosTable, sinForward, sinInverse};
}
} // namespace

extern "C" {

void genfir_use_table_cache(genfir_table_cache* cache)
{
    threadCache = cache;
}

genfir_table_cache* genfir_thread_table_cache(void)
{
    return threadCache;
}

void genfir_make_twiddle_tables(int P, double* cosTable, double* sinForward, double* sinInverse)
{
    if (P < 1)
        return;
    for (int k = 0; k <= P / 2; ++k)
    {
        if ((k & 2047) == 2047)
            genfir_pause_point();
        double c, s;
        twiddlePair(P, k, c, s);
        if (cosTable)
            cosTable[k] = c;
        if (sinForward)
            sinForward[k] = s;
        if (sinInverse)
            sinInverse[k] = -s;
    }
}

void genfir_make_chirp(int M, int inverse, double* chirp)
{
    if (M < 1)
        return;
    const double sigma = inverse ? -1.0 : 1.0;
    const int centre = M - 1;
    re(chirp, centre) = 1.0;
    im(chirp, centre) = 0.0;
    long long r = 0;
    const long long twoM = 2LL * M;
    for (int j = 1; j < M; ++j)
    {
        r += 2LL * j - 1;
        if (r >= twoM)
            r -= twoM;
        const double angle = sigma * kPi * (double) r / (double) M;
        const double c = std::cos(angle), s = std::sin(angle);
        re(chirp, centre + j) = c;
        im(chirp, centre + j) = s;
        re(chirp, centre - j) = c;
        im(chirp, centre - j) = s;
    }
}

int genfir_is_power_of_two(int N)
{
    return N >= 1 && (N & (N - 1)) == 0;
}

int genfir_convolution_length(int N)
{
    if (genfir_is_power_of_two(N))
        return N;
    const long long need = 2LL * N - 1;
    long long P = 1;
    while (P < need)
        P <<= 1;
    return (int) P;
}

void genfirpv1_FFTImplementationCall(double* work, const double* x, int nx, double* y, int* outCount, int N,
                                     const double* cosTable, int tableLength, const double* sinTable)
{
    (void) tableLength;
    if (outCount)
        *outCount = N;
    if (N < 2)
        return;
    const int M = N / 2;
    packHalf(x, nx, M, work);
    // Every second entry of the N-point tables gives the M-point twiddles.
    radix2InPlace(work, M, cosTable, sinTable, 2);
    splitHalf(
        work, M, y,
        [cosTable, sinTable](int k, double& wr, double& wi) {
            wr = cosTable[k];
            wi = sinTable[k];
        },
        1.0);
}

void genfirhcv2_FFTImplementationCal(double* work, const double* x, int nx, double* y, int* outCount, int N,
                                     const double* cosTable, int tableLength, const double* sinTable)
{
    genfirpv1_FFTImplementationCall(work, x, nx, y, outCount, N, cosTable, tableLength, sinTable);
}

size_t genfir_chirp_real_work_doubles(int P)
{
    const size_t L = (size_t) (P / 2);
    return 2 * L * 3 + 2 * L; // U, V, Z and the split twiddles (M <= L)
}

void genfirpv1_b_FFTImplementationCa(double* work, const double* x, int nx, double* y, int xRows, int N, int P,
                                     const double* chirp, int chirpLength, const double* cosTable,
                                     const int tableSize[2], const double* sinForward, const double* cosTableInverse,
                                     const double* sinInverse)
{
    (void) xRows;
    (void) chirpLength;
    (void) tableSize;
    if (N < 2)
        return;
    chirpReal(work, x, nx, y, N, P, chirp, cosTable, sinForward, cosTableInverse, sinInverse, false);
}

void genfirhcv2_b_FFTImplementationC(double* work, const double* x, int nx, double* y, int xRows, int N, int P,
                                     const double* chirp, int chirpLength, const double* cosTable,
                                     const int tableSize[2], const double* sinForward, const double* cosTableInverse,
                                     const double* sinInverse)
{
    genfirpv1_b_FFTImplementationCa(work, x, nx, y, xRows, N, P, chirp, chirpLength, cosTable, tableSize, sinForward,
                                    cosTableInverse, sinInverse);
}

void genfirpv1_c_FFTImplementationCa(double* work, const double* x, int nx, double* y, int* outCount, int xRows, int N,
                                     int P, const double* chirp, int chirpLength, const double* cosTable,
                                     const int tableSize[2], const double* sinForward, const double* cosTableInverse,
                                     const double* sinInverse)
{
    (void) xRows;
    (void) chirpLength;
    (void) tableSize;
    if (outCount)
        *outCount = N;
    if (N < 2)
        return;
    chirpReal(work, x, nx, y, N, P, chirp, cosTable, sinForward, cosTableInverse, sinInverse, true);
}

void genfirhcv2_c_FFTImplementationC(double* work, const double* x, int nx, double* y, int* outCount, int xRows, int N,
                                     int P, const double* chirp, int chirpLength, const double* cosTable,
                                     const int tableSize[2], const double* sinForward, const double* cosTableInverse,
                                     const double* sinInverse)
{
    genfirpv1_c_FFTImplementationCa(work, x, nx, y, outCount, xRows, N, P, chirp, chirpLength, cosTable, tableSize,
                                    sinForward, cosTableInverse, sinInverse);
}

int genfir_radix2_complex(const double* x, int nx, int n, const double* cosTable, const double* sinTable, double* y)
{
    if (!genfir_is_power_of_two(n) || n > GENFIR_FFT_MAX_LENGTH)
        return 0;
    const int used = nx < 0 ? 0 : (nx < n ? nx : n);
    if (y != x)
        std::memcpy(y, x, sizeof(double) * 2 * (size_t) used);
    std::memset(y + 2 * used, 0, sizeof(double) * 2 * (size_t) (n - used));
    radix2InPlace(y, n, cosTable, sinTable, 1);
    return n;
}

int genfirpv1_binary_expand_op(double* out, const double* a, int aLength, const double* b, int bLengthMinusOne)
{
    const int bLength = bLengthMinusOne + 1;
    const int sa = aLength == 1 ? 0 : 1;
    const int sb = bLength == 1 ? 0 : 1;
    const int n = bLength == 1 ? aLength : bLength;
    for (int i = 0; i < n; ++i)
        out[i] = re(a, i * sa) * b[i * sb];
    return n;
}

int genfirhcv2_binary_expand_op(double* out, const double* a, int aLength, const double* b, int bLengthMinusOne)
{
    return genfirpv1_binary_expand_op(out, a, aLength, b, bLengthMinusOne);
}

void genfir_complex_transform(double* workspace, const double* x, int N, int inverse, double* y)
{
    if (N < 1 || N > GENFIR_FFT_MAX_LENGTH)
        return;
    if (N == 1)
    {
        y[0] = x[0];
        y[1] = x[1];
        return;
    }

    if (genfir_is_power_of_two(N))
    {
        if (y != x)
            std::memcpy(y, x, sizeof(double) * 2 * (size_t) N);
        const Tables t = twiddlesFor(N, workspace);
        radix2InPlace(y, N, t.cosTable, inverse ? t.sinInverse : t.sinForward, 1);
        if (inverse)
        {
            const double scale = 1.0 / (double) N;
            for (int i = 0; i < 2 * N; ++i)
                y[i] *= scale;
        }
        return;
    }

    const int P = genfir_convolution_length(N);
    double* chirp = workspace + kChirpOffset;
    double* bufU = workspace + kBufferOffset;
    double* bufV = bufU + 2 * (size_t) P;
    const Tables t = twiddlesFor(P, workspace);
    genfir_make_chirp(N, inverse, chirp);
    // chirpZ reads all of its input before it writes the result, so x and y may alias.
    chirpZ(x, N, chirp, P, bufU, bufV, t.cosTable, t.sinForward, t.cosTable, t.sinInverse, 1, y);
    if (inverse)
        for (int i = 0; i < 2 * N; ++i)
            y[i] /= (double) N;
}

void genfir_real_transform(double* workspace, const double* x, int N, int inverse, double* y)
{
    if (N < 1 || N > GENFIR_FFT_MAX_LENGTH)
        return;
    if (N == 1)
    {
        y[0] = x[0];
        y[1] = 0.0;
        return;
    }

    double* chirp = workspace + kChirpOffset;
    double* buffers = workspace + kBufferOffset;
    int count = 0;

    if (genfir_is_power_of_two(N))
    {
        const Tables t = twiddlesFor(N, workspace);
        genfirpv1_FFTImplementationCall(buffers, x, N, y, &count, N, t.cosTable, N / 2 + 1,
                                        inverse ? t.sinInverse : t.sinForward);
        if (inverse)
        {
            const double scale = 1.0 / (double) N;
            for (int i = 0; i < 2 * N; ++i)
                y[i] *= scale;
        }
        return;
    }

    if (N % 2 == 0)
    {
        const int P = genfir_convolution_length(N);
        const int tableSize[2] = {1, P / 2 + 1};
        const Tables t = twiddlesFor(P, workspace);
        const double* cosTable = t.cosTable;
        const double* sinForward = t.sinForward;
        const double* sinInverse = t.sinInverse;
        genfir_make_chirp(N / 2, inverse, chirp);
        if (inverse)
            genfirpv1_c_FFTImplementationCa(buffers, x, N, y, &count, N, N, P, chirp, N - 1, cosTable, tableSize,
                                            sinForward, cosTable, sinInverse);
        else
            genfirpv1_b_FFTImplementationCa(buffers, x, N, y, N, N, P, chirp, N - 1, cosTable, tableSize, sinForward,
                                            cosTable, sinInverse);
        return;
    }

    // Odd length: a complex transform of the real sequence, then the exact conjugate mirror.
    for (int n = N - 1; n >= 0; --n)
    {
        const double v = x[n];
        y[2 * n] = v;
        y[2 * n + 1] = 0.0;
    }
    genfir_complex_transform(workspace, y, N, inverse, y);
    y[1] = 0.0;
    for (int k = 1; k <= N / 2; ++k)
    {
        y[2 * (N - k)] = y[2 * k];
        y[2 * (N - k) + 1] = -y[2 * k + 1];
    }
}

} // extern "C"
