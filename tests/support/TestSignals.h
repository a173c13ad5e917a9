#pragma once

#include <complex>
#include <cstdint>
#include <vector>

// Reference signals and plain reference computations for numeric tests.
namespace tessaly::test
{
std::vector<double> sine(double frequencyHz, double sampleRate, int frames, double amplitude = 1.0, double phase = 0.0);

// Uniform white noise in [-amplitude, amplitude] from a fixed seed, reproducible across runs.
std::vector<double> noise(int frames, std::uint32_t seed, double amplitude = 1.0);

// Direct O(N^2) discrete Fourier transform in long double: forward without scaling,
// inverse with 1/N.
std::vector<std::complex<double>> naiveDft(const std::vector<std::complex<double>>& x, bool inverse);

double energy(const double* x, int n);

// Largest |a - b| over the pair, divided by the largest |b| (or 1 when b is all zero).
double relativeError(const std::vector<std::complex<double>>& a, const std::vector<std::complex<double>>& b);

// The lag in [0, maxLag] at which a scaled copy of the input best explains the output, by least
// squares over samples [from, end) of every channel: the largest normalised cross-correlation.
// Lags beyond from are not tried (they would read before the input's start). On a broadband
// input it is the delay of any stage that is linear, or nearly so, on that input.
int estimatedDelay(const std::vector<std::vector<float>>& input, const std::vector<std::vector<float>>& output,
                   int from, int maxLag);
} // namespace tessaly::test
