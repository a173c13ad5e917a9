#include "processor/metering/TruePeakMeasurement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace LoudnessMeasurement
{
namespace
{
constexpr double kKaiserBeta = 7.856158;

/** Modified Bessel function of the first kind, order 0 (power series). */
double besselI0(double x)
{
    double sum = 1.0, term = 1.0;
    const double q = x * x / 4.0;
    for (int k = 1; k < 500; ++k)
    {
        term *= q / ((double) k * (double) k);
        sum += term;
        if (term < sum * 1e-17)
            break;
    }
    return sum;
}

std::vector<double> makeFilter(int factor)
{
    const int taps = 24 * factor;
    const double centre = 12.0 * factor;
    const double i0Beta = besselI0(kKaiserBeta);
    std::vector<double> filter((std::size_t) taps);
    for (int n = 0; n < taps; ++n)
    {
        const int offset = n - 12 * factor;
        double sinc = 1.0;
        if (offset != 0)
        {
            if (offset % factor == 0)
                sinc = 0.0;
            else
            {
                const double x = std::numbers::pi * (double) offset / (double) factor;
                sinc = std::sin(x) / x;
            }
        }
        const double r = (double) offset / centre;
        const double window = besselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / i0Beta;
        filter[(std::size_t) n] = sinc * window;
    }
    return filter;
}

int factorIndex(int factor)
{
    for (int i = 0; i < kTruePeakFactorCount; ++i)
        if (kTruePeakFactors[i] == factor)
            return i;
    return -1;
}

} // namespace

int truePeakFactor(double sampleRate)
{
    if (sampleRate < 1500.0)
        return 256;
    if (sampleRate < 3000.0)
        return 128;
    if (sampleRate < 6000.0)
        return 64;
    if (sampleRate < 12000.0)
        return 32;
    if (sampleRate < 24000.0)
        return 16;
    if (sampleRate < 48000.0)
        return 8;
    if (sampleRate < 96000.0)
        return 4;
    if (sampleRate < 192000.0)
        return 2;
    return 1;
}

const std::vector<double>& truePeakFilter(int factor)
{
    static const std::array<std::vector<double>, kTruePeakFactorCount> filters = [] {
        std::array<std::vector<double>, kTruePeakFactorCount> all;
        for (int i = 0; i < kTruePeakFactorCount; ++i)
            all[(std::size_t) i] = makeFilter(kTruePeakFactors[i]);
        return all;
    }();
    static const std::vector<double> none;
    const int index = factorIndex(factor);
    return index < 0 ? none : filters[(std::size_t) index];
}

void interpolateTruePeak(LoudnessMeterPluginStackData& stack, const ColumnArray& input, ColumnArray& output)
{
    MeasurementObject& m = stack.persistent->derivedAudioPlugin;
    const int factor = truePeakFactor(m.properties.sampleRate);
    const int n = input.rows;
    if (factor == 1)
    {
        output = input;
        return;
    }

    const std::vector<double>& taps = truePeakFilter(factor);
    const int tapCount = (int) taps.size();
    const int historyLength = tapCount - 1;
    const int offset = truePeakHistoryOffset(factorIndex(factor));
    const int rows = n * factor;
    output.resize(rows, 2);

    for (int ch = 0; ch < 2 && ch < input.columns; ++ch)
    {
        double* history = m.truePeakHistory[ch] + offset;
        double* tail = stack.truePeakWork[ch];
        double* out = output.column(ch);
        const double* x = input.column(ch);

        // Earlier blocks' contributions: the first rows of this block, and (for short blocks)
        // rows beyond it that now carry over to the next block.
        const int intoBlock = std::min(rows, historyLength);
        std::copy(history, history + intoBlock, out);
        for (int r = 0; r < historyLength; ++r)
            tail[r] = rows + r < historyLength ? history[rows + r] : 0.0;

        for (int k = 0; k < n; ++k)
        {
            const double sample = x[k];
            if (sample == 0.0)
                continue;
            const int base = k * factor;
            const int inside = std::clamp(rows - base, 0, tapCount);
            for (int j = 0; j < inside; ++j)
                out[base + j] += taps[(std::size_t) j] * sample;
            for (int j = inside; j < tapCount; ++j)
                tail[base + j - rows] += taps[(std::size_t) j] * sample;
        }
        std::copy(tail, tail + historyLength, history);
    }
}

void computeTruePeak(LoudnessMeterPluginStackData& stack, const ColumnArray& input, ColumnArray& output)
{
    if (input.rows <= 0)
    {
        output.resize(0, 0);
        return;
    }
    ColumnArray oversampled;
    interpolateTruePeak(stack, input, oversampled);
    double largest = 0.0;
    bool any = false;
    for (const double y : oversampled.values)
    {
        if (std::isnan(y))
            continue;
        largest = std::max(largest, std::fabs(y));
        any = true;
    }
    output.resize(1, 1);
    output.values[0] = any ? 20.0 * std::log10(largest) : -std::numeric_limits<double>::infinity();
}

} // namespace LoudnessMeasurement
