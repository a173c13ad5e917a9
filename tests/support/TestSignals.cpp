/*
 * Computes test signals and reference results by direct formulas, with no state kept between
 * calls. Sizes and seeds come in as arguments, so a result depends on nothing else. The signal
 * makers return fresh vectors, the transform serves as the slow yardstick, and the measuring
 * functions reduce signals to one number that a test can hold against a bound.
 */
#include "tests/support/TestSignals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace tessaly::test
{
std::vector<double> sine(double frequencyHz, double sampleRate, int frames, double amplitude, double phase)
{
    // A negative count gives an empty signal; cast to size_t unchecked, it would ask for a huge
    // vector.
    std::vector<double> out((size_t) std::max(frames, 0));
    for (size_t n = 0; n < out.size(); ++n)
        out[n] = amplitude * std::sin(2.0 * std::numbers::pi * frequencyHz * (double) n / sampleRate + phase);
    return out;
}

std::vector<double> noise(int frames, std::uint32_t seed, double amplitude)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> distribution(-amplitude, amplitude);
    std::vector<double> out((size_t) std::max(frames, 0));
    for (auto& v : out)
        v = distribution(generator);
    return out;
}

std::vector<std::complex<double>> naiveDft(const std::vector<std::complex<double>>& x, bool inverse)
{
    const auto n = x.size();
    std::vector<std::complex<double>> out(n);
    const long double sign = inverse ? 1.0L : -1.0L;
    const long double twoPi = 2.0L * std::numbers::pi_v<long double>;
    for (size_t k = 0; k < n; ++k)
    {
        long double re = 0, im = 0;
        for (size_t j = 0; j < n; ++j)
        {
            // Reduce k*j modulo n exactly before forming the angle.
            const auto r = (unsigned long long) k * j % n;
            // With n = 8, k = 3 and j = 5, r is 15 % 8 = 7, so the angle is 7/8 of a turn and not
            // 15/8. Keeping it below one turn stops rounding error from growing with k * j.
            const long double angle = sign * twoPi * (long double) r / (long double) n;
            const long double c = std::cos(angle), s = std::sin(angle);
            re += (long double) x[j].real() * c - (long double) x[j].imag() * s;
            im += (long double) x[j].real() * s + (long double) x[j].imag() * c;
        }
        if (inverse)
        {
            re /= (long double) n;
            im /= (long double) n;
        }
        out[k] = {(double) re, (double) im};
    }
    return out;
}

double energy(const double* x, int n)
{
    double e = 0;
    for (int i = 0; i < n; ++i)
        e += x[i] * x[i];
    return e;
}

// Entries past the end of the shorter vector do not count, so a caller who cares about length must
// compare the sizes itself. Two empty vectors give 0.
double relativeError(const std::vector<std::complex<double>>& a, const std::vector<std::complex<double>>& b)
{
    double maxDiff = 0, maxRef = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    {
        maxDiff = std::max(maxDiff, std::abs(a[i] - b[i]));
        maxRef = std::max(maxRef, std::abs(b[i]));
    }
    return maxDiff / (maxRef > 0 ? maxRef : 1.0);
}

int estimatedDelay(const std::vector<std::vector<float>>& input, const std::vector<std::vector<float>>& output,
                   int from, int maxLag)
{
    int best = -1;
    double bestScore = -1.0;
    const size_t channels = std::min(input.size(), output.size());
    // A lag beyond from would read before the input's start: such lags are not tried.
    const int lastLag = std::min(maxLag, std::max(from, 0));
    for (int lag = 0; lag <= lastLag; ++lag)
    {
        double score = 0.0;
        for (size_t c = 0; c < channels; ++c)
        {
            const size_t n = std::min(input[c].size(), output[c].size());
            double xy = 0.0, xx = 0.0;
            for (size_t i = (size_t) from; i < n; ++i)
            {
                const double x = input[c][i - (size_t) lag];
                xy += x * output[c][i];
                xx += x * x;
            }
            // The best gain for this channel is xy / xx, and it explains xy * xy / xx of the
            // output's energy: xy = 6 and xx = 4 give a gain of 1.5 and a score of 9. Squaring
            // lets an inverted copy score as well as an upright one, and a silent input adds 0
            // instead of dividing by zero.
            score += xx > 0.0 ? xy * xy / xx : 0.0;
        }
        // The strict comparison keeps the smallest of equal lags. As bestScore starts below zero,
        // silence gives lag 0; -1 comes back only when maxLag is negative and no lag was tried.
        if (score > bestScore)
        {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}
} // namespace tessaly::test
