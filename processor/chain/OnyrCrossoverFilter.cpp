#include "processor/chain/OnyrCrossoverFilter.h"

#include "processor/chain/CrossoverCoefficients.h"

#include <cmath>

namespace
{
using Coeffs = juce::dsp::IIR::Coefficients<float>;

const float* tableFor(double rate)
{
    struct TableRow
    {
        double rate;
        const float* values;
    };
    static const TableRow rows[] = {{44100.0, CrossoverCoefficients::SR_44100::coefficients},
                                    {48000.0, CrossoverCoefficients::SR_48000::coefficients},
                                    {88200.0, CrossoverCoefficients::SR_88200::coefficients},
                                    {96000.0, CrossoverCoefficients::SR_96000::coefficients},
                                    {176400.0, CrossoverCoefficients::SR_176400::coefficients},
                                    {192000.0, CrossoverCoefficients::SR_192000::coefficients}};
    for (const auto& row : rows)
        if (std::abs(rate - row.rate) < 1.0)
            return row.values;
    return nullptr;
}

// Writes a normalised section into the pair's shared coefficient object in place, so that an
// update on the audio thread allocates nothing once the objects exist.
void install(OnyrCrossoverFilter::CrossoverPoint::Pair& pair, float b0, float b1, float b2, float a1, float a2,
             bool firstOrder)
{
    auto& shared = pair[0].coefficients;
    const size_t wanted = firstOrder ? 3u : 5u;
    if (shared == nullptr || (size_t) shared->coefficients.size() != wanted || pair[1].coefficients != shared)
    {
        shared = firstOrder ? new Coeffs(b0, b1, 1.0f, a1) : new Coeffs(b0, b1, b2, 1.0f, a1, a2);
        pair[1].coefficients = shared;
        for (auto& filter : pair)
            filter.reset();
        return;
    }
    float* raw = shared->getRawCoefficients();
    if (firstOrder)
    {
        raw[0] = b0, raw[1] = b1, raw[2] = a1;
    }
    else
    {
        raw[0] = b0, raw[1] = b1, raw[2] = b2, raw[3] = a1, raw[4] = a2;
    }
}

void installTable(OnyrCrossoverFilter::CrossoverPoint::Pair& pair, const float* v, bool firstOrder)
{
    install(pair, v[0], v[1], v[2], v[3], v[4], firstOrder);
}

void runSeries(float* data, int n, juce::dsp::IIR::Filter<float>& a, juce::dsp::IIR::Filter<float>& b)
{
    for (int i = 0; i < n; ++i)
        data[i] = b.processSample(a.processSample(data[i]));
}
} // namespace

OnyrCrossoverFilter::OnyrCrossoverFilter() = default;

void OnyrCrossoverFilter::prepare(double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    resetFilters();
    applyCoefficientUpdateNow();
}

void OnyrCrossoverFilter::setCrossoverFrequencies(float low, float mid, float high)
{
    edgeFrequencies = {low, mid, high};
    coefficientUpdatePending.store(true);
}

void OnyrCrossoverFilter::resetFilters() noexcept
{
    for (auto& point : edges)
        for (auto* pair : {&point.lowPass2, &point.lowPass1, &point.highPass2, &point.highPass1})
            for (auto& filter : *pair)
                filter.reset();
}

void OnyrCrossoverFilter::applyCoefficientUpdateNow()
{
    if (const float* table = tableFor(sampleRate))
    {
        for (int e = 0; e < 3; ++e)
        {
            installTable(edges[(size_t) e].lowPass2, table + 0 + 5 * e, false);
            installTable(edges[(size_t) e].lowPass1, table + 15 + 5 * e, true);
            installTable(edges[(size_t) e].highPass2, table + 30 + 5 * e, false);
            installTable(edges[(size_t) e].highPass1, table + 45 + 5 * e, true);
        }
        return;
    }

    const float fs = (float) sampleRate;
    const float cap = (float) (0.45 * sampleRate);
    const float invQ = 1.0f / 0.7071f;
    for (int e = 0; e < 3; ++e)
    {
        float f = edgeFrequencies[(size_t) e];
        f = f < 20.0f ? 20.0f : std::min(f, cap);
        const float K = std::tan(3.1415927f * f / fs);
        const float n = 1.0f / K;
        const float cl = 1.0f / (1.0f + invQ * n + n * n);
        const float ch = 1.0f / (1.0f + invQ * K + K * K);
        const float a0 = K + 1.0f;
        install(edges[(size_t) e].lowPass2, cl, 2.0f * cl, cl, 2.0f * cl * (1.0f - n * n),
                cl * (1.0f - invQ * n + n * n), false);
        install(edges[(size_t) e].highPass2, ch, -2.0f * ch, ch, 2.0f * ch * (K * K - 1.0f),
                ch * (1.0f - invQ * K + K * K), false);
        install(edges[(size_t) e].lowPass1, K / a0, K / a0, 0.0f, (K - 1.0f) / a0, 0.0f, true);
        install(edges[(size_t) e].highPass1, 1.0f / a0, -1.0f / a0, 0.0f, (K - 1.0f) / a0, 0.0f, true);
    }
}

void OnyrCrossoverFilter::process(const juce::AudioBuffer<float>& input,
                                  std::array<juce::AudioBuffer<float>, 4>& bands)
{
    if (coefficientUpdatePending.exchange(false))
        applyCoefficientUpdateNow();
    if (resetPending.exchange(false))
        resetFilters();

    const int channels = input.getNumChannels();
    const int n = input.getNumSamples();
    for (int b = 0; b < 4; ++b)
    {
        auto& band = bands[(size_t) b];
        if (band.getNumChannels() != channels || band.getNumSamples() != n)
            band.setSize(channels, n, false, false, true);
        for (int c = 0; c < channels; ++c)
            band.copyFrom(c, 0, input, c, 0, n);

        for (int c = 0; c < std::min(channels, 2); ++c)
        {
            float* d = band.getWritePointer(c);
            switch (b)
            {
                case 0:
                    runSeries(d, n, edges[0].lowPass2[(size_t) c], edges[0].lowPass1[(size_t) c]);
                    break;
                case 1:
                    runSeries(d, n, edges[0].highPass2[(size_t) c], edges[0].highPass1[(size_t) c]);
                    runSeries(d, n, edges[1].lowPass2[(size_t) c], edges[1].lowPass1[(size_t) c]);
                    break;
                case 2:
                    runSeries(d, n, edges[1].highPass2[(size_t) c], edges[1].highPass1[(size_t) c]);
                    runSeries(d, n, edges[2].lowPass2[(size_t) c], edges[2].lowPass1[(size_t) c]);
                    break;
                default:
                    runSeries(d, n, edges[2].highPass2[(size_t) c], edges[2].highPass1[(size_t) c]);
                    break;
            }
        }
    }
}

void OnyrCrossoverFilter::processSample(float left, float right, std::array<float, 8>& bands) noexcept
{
    if (coefficientUpdatePending.exchange(false))
        applyCoefficientUpdateNow();
    if (resetPending.exchange(false))
        resetFilters();
    const float in[2] = {left, right};
    for (size_t c = 0; c < 2; ++c)
    {
        auto& e0 = edges[0];
        auto& e1 = edges[1];
        auto& e2 = edges[2];
        const float x = in[c];
        bands[c] = e0.lowPass1[c].processSample(e0.lowPass2[c].processSample(x));
        const float b1 = e0.highPass1[c].processSample(e0.highPass2[c].processSample(x));
        bands[2 + c] = e1.lowPass1[c].processSample(e1.lowPass2[c].processSample(b1));
        const float b2 = e1.highPass1[c].processSample(e1.highPass2[c].processSample(x));
        bands[4 + c] = e2.lowPass1[c].processSample(e2.lowPass2[c].processSample(b2));
        bands[6 + c] = e2.highPass1[c].processSample(e2.highPass2[c].processSample(x));
    }
}
