#include "processor/CorrectionCurveGrid.h"

#include <algorithm>
#include <cmath>

namespace
{
float logFrequency(float f)
{
    return std::log10(std::max(f, 1.0f));
}
} // namespace

void CorrectionCurveGrid::resample(const std::vector<float>& frequencies, const std::vector<float>& gains, double* out)
{
    const size_t n = std::min(frequencies.size(), gains.size());
    for (int i = 0; i < points; ++i)
    {
        if (n == 0)
        {
            out[i] = 0.0;
            continue;
        }
        const float f = static_cast<float>(frequencyAt(i));
        if (f <= frequencies.front())
        {
            out[i] = gains.front();
            continue;
        }
        if (f >= frequencies[n - 1])
        {
            out[i] = gains[n - 1];
            continue;
        }
        const size_t k = static_cast<size_t>(std::lower_bound(frequencies.begin(), frequencies.begin() + (long) n, f)
                                             - frequencies.begin());
        const float lf = logFrequency(f);
        const float l0 = logFrequency(frequencies[k - 1]);
        const float l1 = logFrequency(frequencies[k]);
        const float t = (lf - l0) / (l1 - l0 + 1e-12f);
        out[i] = gains[k - 1] + t * (gains[k] - gains[k - 1]);
    }
}

void CorrectionCurveGrid::applyResponseSmoothing(double* response)
{
    thread_local std::vector<float> logs;
    thread_local std::vector<double> input;
    if (logs.size() != (size_t) points)
    {
        logs.resize(points);
        for (int i = 0; i < points; ++i)
            logs[(size_t) i] = logFrequency(static_cast<float>(frequencyAt(i)));
    }
    input.assign(response, response + points);

    for (int i = 0; i < points; ++i)
    {
        double sum = input[(size_t) i];
        double weights = 1.0;
        for (int dir = -1; dir <= 1; dir += 2)
            for (int j = i + dir; j >= 0 && j < points; j += dir)
            {
                const double d = std::fabs((double) logs[(size_t) j] - (double) logs[(size_t) i]);
                if (d > 0.015)
                    break;
                const double w = std::exp(-200.0 * d);
                sum += w * input[(size_t) j];
                weights += w;
            }
        response[i] = sum / weights;
    }
}
