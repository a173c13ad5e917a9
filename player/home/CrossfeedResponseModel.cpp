/*
 * Turns crossfeed settings into four preview curves in dB. calculateResponses takes the evaluation
 * rate from targetRate, limits both corner frequencies to the design rate, then describes the
 * direct and cross-fed paths as small digital filter sections. Each section is evaluated on the
 * unit circle at 256 frequencies and scaled. The combined curve adds the two complex values before
 * taking the magnitude, so phase differences between the paths show up as dips or gains.
 */
#include "player/home/CrossfeedResponseModel.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace CrossfeedResponseModel
{
namespace
{
constexpr int pointCount = 256;
constexpr double pi = 3.14159265358979323846;
constexpr double epsilon = std::numeric_limits<double>::epsilon();

using Complex = std::complex<double>;

/** A second-order section b0 + b1 z^-1 + b2 z^-2 over 1 + a1 z^-1 + a2 z^-2 (first order: 0s). */
struct Section
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    Complex at(Complex zInv) const
    {
        const auto den = 1.0 + a1 * zInv + a2 * zInv * zInv;
        // A denominator this close to zero gives 0 instead of a division, which toDb then shows as
        // its floor of -200 dB.
        if (std::abs(den) <= 1e-20)
            return 0.0;
        return (b0 + b1 * zInv + b2 * zInv * zInv) / den;
    }
};

struct BaseRate
{
    double base;
    double factor;
};

// The comparisons are exact. A rate outside the list falls into the 48000 family with a rounded
// factor of at least 1, so 32000 gives {48000, 1}.
BaseRate baseRateOf(double sampleRate)
{
    if (sampleRate == 44100.0)
        return {44100.0, 1.0};
    if (sampleRate == 48000.0)
        return {48000.0, 1.0};
    if (sampleRate == 88200.0)
        return {44100.0, 2.0};
    if (sampleRate == 96000.0)
        return {48000.0, 2.0};
    if (sampleRate == 176400.0)
        return {44100.0, 4.0};
    if (sampleRate == 192000.0)
        return {48000.0, 4.0};
    return {48000.0, std::max(1.0, std::round(sampleRate / 48000.0))};
}

double toDb(double magnitude)
{
    return 20.0 * std::log10(std::max(magnitude, 1e-10));
}
} // namespace

// Oversampling aims at a fixed multiple of the base rate, not of the input: 96000 with setting 1
// gives 192000, and 192000 stays as it is because its factor 4 is not below the limit.
double targetRate(const Parameters& p)
{
    if (p.targetSampleRate <= 0)
        return p.sampleRate;
    const auto [base, factor] = baseRateOf(p.sampleRate);
    const double limit = p.targetSampleRate == 1 ? 4.0 : 8.0;
    return factor < limit ? base * limit : p.sampleRate;
}

Responses calculateResponses(const Parameters& p)
{
    const double w = targetRate(p);
    const double c = std::max(p.legacyWarping ? p.sampleRate : w, 1.0);
    const double h = c / 2.0;
    // Written as max-then-min so that a half rate below 20 Hz still gives a value.
    const double o = std::min(std::max(p.cutoffHz, 20.0), std::max(h, 20.0));

    // The floor keeps the logarithm below finite when the boost is 0 dB and the difference would
    // be zero.
    const double v = std::max(1.0 - std::pow(10.0, -p.boostDb / 20.0), epsilon);
    double corner = p.highShelfHz;
    if (!p.enableFc)
    {
        // x is a shift in octaves from the cutoff. With the defaults v is about 0.206, or 13.74 dB
        // down; less 6 dB and divided by 12 that is 0.645 octaves, which moves 700 Hz to about
        // 1094 Hz.
        const double x = std::clamp((-20.0 * std::log10(v) - p.feedbackDb) / 12.0, -10.0, 10.0);
        corner = std::min(h, std::max(20.0, o * std::pow(2.0, x)));
    }
    corner = std::min(std::max(corner, 20.0), std::max(h, 20.0));

    Section direct, cross;
    if (p.approach)
    {
        const double a = std::exp(-2.0 * pi * o / c);
        const double b = std::exp(-2.0 * pi * corner / c);
        const double g = std::pow(10.0, p.boostDb / 20.0);
        // At 0 Hz this shelf has gain 1, since g * (1 - v) cancels the boost, and it rises towards
        // g at high frequencies.
        direct = {g * (1.0 - v * (1.0 - b)), -g * b, 0.0, -b, 0.0};
        cross = {1.0 - a, 0.0, 0.0, -a, 0.0};
    }
    else
    {
        // Keeping the ratio below 1 holds the tangent away from its pole when the cutoff reaches
        // half the rate.
        const double k = std::tan((pi / 2.0) * std::clamp(o / h, 0.00001, 0.99999));
        const double feedback = std::pow(10.0, -p.feedbackDb / 20.0);
        const double gain = feedback * k / (k + 1.0);
        cross = {gain, gain, 0.0, (k - 1.0) / (k + 1.0), 0.0};

        const double A = std::pow(10.0, p.boostDb / 40.0);
        const double w0 = pi * std::clamp(corner / h, 0.00001, 0.99999);
        const double cosW = std::cos(w0);
        const double alpha = (std::sin(w0) / 2.0) * std::sqrt(A + 1.0 / A + 2.0);
        const double rootA = std::sqrt(A);
        const double b0 = A * ((A + 1.0) + (A - 1.0) * cosW + 2.0 * rootA * alpha);
        const double b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cosW);
        const double b2 = A * ((A + 1.0) + (A - 1.0) * cosW - 2.0 * rootA * alpha);
        const double a0 = (A + 1.0) - (A - 1.0) * cosW + 2.0 * rootA * alpha;
        const double a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cosW);
        const double a2 = (A + 1.0) - (A - 1.0) * cosW - 2.0 * rootA * alpha;
        // Section assumes a leading denominator coefficient of 1, hence the division by a0.
        direct = {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
    }

    const double directScale = std::pow(10.0, -(0.78 * p.boostDb + epsilon) / 20.0);
    const double crossScale = std::pow(10.0, -(p.feedbackDb + epsilon) / 20.0);
    const double evaluationRate = std::max(w, 1.0);

    Responses out;
    out.frequencies.reserve(pointCount);
    out.combinedDb.reserve(pointCount);
    out.directDb.reserve(pointCount);
    out.crossDb.reserve(pointCount);
    for (int i = 0; i < pointCount; ++i)
    {
        const double f = std::pow(10.0, std::log10(20.0) + 3.0 * i / (pointCount - 1));
        // Under legacyWarping the design rate differs from this one, so features move by the
        // ratio: a corner designed at 700 Hz for 48000 appears at 2800 Hz when evaluated at
        // 192000.
        const auto zInv = std::polar(1.0, -2.0 * pi * f / evaluationRate);
        const auto d = directScale * direct.at(zInv);
        const auto x = crossScale * cross.at(zInv);
        out.frequencies.push_back((float) f);
        out.directDb.push_back((float) toDb(std::abs(d)));
        out.crossDb.push_back((float) toDb(std::abs(x)));
        out.combinedDb.push_back((float) toDb(std::abs(d + x)));
    }
    return out;
}
} // namespace CrossfeedResponseModel
