#include "engine/kernels/minimum_phase.h"
#include "engine/kernels/design_pauses.h"

#include "engine/kernels/fft_routines.h"
#include "engine/kernels/target_sampling.h"

#include <cmath>

namespace
{
constexpr double kMagnitudeFloor = 1e-12;

// Logarithm of a magnitude floored at 1e-12; a magnitude that is not a number reads as the floor.
inline double flooredLog(double magnitude)
{
    return std::log(magnitude > kMagnitudeFloor ? magnitude : kMagnitudeFloor);
}

// |re + i im| as the scaled hypotenuse of the two parts.
inline double scaledHypot(double re, double im)
{
    const double a = std::fabs(re), b = std::fabs(im);
    if (a > b)
    {
        const double r = b / a;
        return a * std::sqrt(1.0 + r * r);
    }
    if (a < b)
    {
        const double r = a / b;
        return b * std::sqrt(1.0 + r * r);
    }
    return a * 1.4142135623730951;
}
} // namespace

extern "C" {

void genfirpv1_cepstral_min_phase(double* workspace, double* scratch, const double* L, int N, double* y, int* yCount)
{
    if (N < 1)
    {
        if (yCount)
            *yCount = 0;
        return;
    }
    double* spectrum = scratch;       // 2N complex scratch
    double* folded = scratch + 2 * N; // N

    // Real cepstrum, folded onto non-negative quefrencies.
    genfir_real_transform(workspace, L, N, 1, spectrum);
    const int half = N / 2;
    for (int n = 0; n < N; ++n)
    {
        const double c = spectrum[2 * n];
        if (n == 0 || n == half)
            folded[n] = c;
        else if (n < half)
            folded[n] = 2.0 * c;
        else
            folded[n] = 0.0;
    }

    genfir_real_transform(workspace, folded, N, 0, spectrum);

    for (int k = 0; k < N; ++k)
    {
        if ((k & 1023) == 1023)
            genfir_pause_point();
        const double a = spectrum[2 * k], b = spectrum[2 * k + 1];
        if (b == 0.0 && a != 0.0)
        {
            y[2 * k] = std::exp(a);
            y[2 * k + 1] = 0.0;
            continue;
        }
        // One call for both: the C library's sincos gives what its sin and cos give.
        double sine, cosine;
        sincos(b, &sine, &cosine);
        if (a == 0.0)
        {
            y[2 * k] = cosine;
            y[2 * k + 1] = sine;
        }
        else
        {
            const double r = std::exp(a / 2.0);
            y[2 * k] = r * (r * cosine);
            y[2 * k + 1] = r * (r * sine);
        }
    }

    genfir_complex_transform(workspace, y, N, 1, y);
    *yCount = N;
}

void genfirpv1_min_phase_first_pass(double* workspace, double* scratch, const double* H, int N, double* h1)
{
    if (N < 1)
        return;
    double* logMagnitude = scratch; // N
    for (int k = 0; k < N; ++k)
    {
        if ((k & 2047) == 2047)
            genfir_pause_point();
        logMagnitude[k] = flooredLog(H[k]);
    }
    int count = 0;
    genfirpv1_cepstral_min_phase(workspace, scratch + N, logMagnitude, N, h1, &count);
}

void genfirpv1_min_phase_refine(double* workspace, double* scratch, const double* h1, int N, double* out, int* outCount)
{
    if (N < 1)
    {
        *outCount = 0;
        return;
    }
    double* window = scratch;               // N, later the log magnitude
    double* weighted = scratch + N;         // N
    double* spectrum = scratch + 2 * N;     // 2N
    double* second = scratch + N;           // 2N, after the spectrum has been read
    double* innerScratch = scratch + 3 * N; // 3N

    genfirpv1_kaiser_window(N, window);
    for (int n = 0; n < N; ++n)
        weighted[n] = h1[2 * n] * window[n];

    genfir_real_transform(workspace, weighted, N, 0, spectrum);

    double* logMagnitude = window;
    for (int k = 0; k < N; ++k)
    {
        if ((k & 2047) == 2047)
            genfir_pause_point();
        logMagnitude[k] = flooredLog(scaledHypot(spectrum[2 * k], spectrum[2 * k + 1]));
    }

    int count = 0;
    genfirpv1_cepstral_min_phase(workspace, innerScratch, logMagnitude, N, second, &count);

    for (int n = 0; n < N; ++n)
        out[n] = second[2 * n];
    *outCount = N;
}

} // extern "C"
