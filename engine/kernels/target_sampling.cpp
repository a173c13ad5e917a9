#include "engine/kernels/target_sampling.h"
#include "engine/kernels/design_pauses.h"

#include "engine/kernels/fft_routines.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr double kI0OfSix = 67.23440697647798;

// Modified Bessel function of the first kind, order zero, by its power series; the series
// converges to double precision well within 60 terms for the arguments used here (0 to 6).
double besselI0(double x)
{
    const double q = 0.25 * x * x;
    double term = 1.0, sum = 1.0;
    for (int k = 1; k < 60; ++k)
    {
        term *= q / ((double) k * (double) k);
        sum += term;
        if (term < sum * 1e-17)
            break;
    }
    return sum;
}
} // namespace

extern "C" {

void genfirpv1_sample_target(const double* responseDb, int N, double sampleRate, double* H)
{
    const int half = N / 2;
    if (half < 1)
        return;
    for (int k = 0; k <= half; ++k)
    {
        if ((k & 1023) == 1023)
            genfir_pause_point();
        const double f = sampleRate * 0.5 * (double) k / (double) half;
        const double u = f / GENFIR_RESPONSE_SPACING_HZ + 1.0;
        double value;
        if (u <= 1.0)
            value = responseDb[0];
        else if (u >= (double) GENFIR_RESPONSE_POINTS)
            value = responseDb[GENFIR_RESPONSE_POINTS - 1];
        else
        {
            const int i = (int) std::floor(u);
            const double t = u - (double) i;
            value = std::fma(t, responseDb[i] - responseDb[i - 1], responseDb[i - 1]);
        }
        // The floor also catches a value that is not a number.
        const double floored = value > -100.0 ? value : -100.0;
        const double g = std::pow(10.0, floored / 20.0);
        H[k] = g;
        if (k >= 1 && k < half)
            H[N - k] = g;
    }
}

void genfirpv1_kaiser_window(int N, double* w)
{
    if (N < 1)
        return;
    if (N == 1)
    {
        w[0] = 1.0;
        return;
    }
    genfir_table_cache* cache = genfir_thread_table_cache();
    if (cache != nullptr && N <= GENFIR_FFT_MAX_LENGTH && cache->windowLength == N)
    {
        std::memcpy(w, cache->window, sizeof(double) * (size_t) N);
        return;
    }
    const double c = (double) (N - 1) / 2.0;
    for (int m = 0; m < N; ++m)
    {
        if ((m & 511) == 511)
            genfir_pause_point();
        const double x = ((double) m - c) / c;
        const double r = 1.0 - x * x;
        w[m] = besselI0(6.0 * std::sqrt(r > 0.0 ? r : 0.0)) / kI0OfSix;
    }
    if (cache != nullptr && N <= GENFIR_FFT_MAX_LENGTH)
    {
        std::memcpy(cache->window, w, sizeof(double) * (size_t) N);
        cache->windowLength = N;
    }
}

void genfirpv1_linear_phase_ir(double* workspace, double* scratch, const double* H, int N, double* out, int* outCount)
{
    if (N < 2)
    {
        if (outCount)
            *outCount = 0;
        return;
    }
    double* spectrum = scratch;       // 2N: inverse transform of H
    double* window = scratch + 2 * N; // N
    genfir_real_transform(workspace, H, N, 1, spectrum);
    genfirpv1_kaiser_window(N, window);
    const int shift = N / 2;
    for (int n = 0; n < N; ++n)
    {
        const int source = (n + shift) % N; // (n - N/2) mod N
        out[n] = spectrum[2 * source] * window[n];
    }
    *outCount = N;
}

} // extern "C"
