#include "processor/chain/OnyrCrossoverFilter.h"

#include "engine/MultibandCrossover.h"

#include <cmath>

namespace
{
/** The engine's fixed sections for the rate (the same tables its four-band path uses), or null
    at a rate without a table. */
const float* tableFor(double rate)
{
    for (const auto& table : onyr::kXoTables)
        if (std::abs(rate - table.sampleRate) < 1.0)
            return table.coeffs;
    return nullptr;
}

// Writes a normalised section into both channels; their memory stays.
void install(OnyrCrossoverFilter::CrossoverPoint::Pair& pair, float b0, float b1, float b2, float a1, float a2)
{
    for (auto& section : pair)
        section.setCoefficients(b0, b1, b2, a1, a2);
}

void installTable(OnyrCrossoverFilter::CrossoverPoint::Pair& pair, const float* v)
{
    install(pair, v[0], v[1], v[2], v[3], v[4]);
}

/** A second-order section followed by a first-order one, as every band edge runs them. */
inline float runEdge(onyr::XoSection& second, onyr::XoSection& first, float x) noexcept
{
    return first.runFirstOrder(second.run(x));
}

void runSeries(float* data, int n, onyr::XoSection& second, onyr::XoSection& first)
{
    for (int i = 0; i < n; ++i)
        data[i] = runEdge(second, first, data[i]);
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
            for (auto& section : *pair)
                section.reset();
}

void OnyrCrossoverFilter::applyCoefficientUpdateNow()
{
    if (const float* table = tableFor(sampleRate))
    {
        for (int e = 0; e < 3; ++e)
        {
            installTable(edges[(size_t) e].lowPass2, table + 0 + 5 * e);
            installTable(edges[(size_t) e].lowPass1, table + 15 + 5 * e);
            installTable(edges[(size_t) e].highPass2, table + 30 + 5 * e);
            installTable(edges[(size_t) e].highPass1, table + 45 + 5 * e);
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
                cl * (1.0f - invQ * n + n * n));
        install(edges[(size_t) e].highPass2, ch, -2.0f * ch, ch, 2.0f * ch * (K * K - 1.0f),
                ch * (1.0f - invQ * K + K * K));
        install(edges[(size_t) e].lowPass1, K / a0, K / a0, 0.0f, (K - 1.0f) / a0, 0.0f);
        install(edges[(size_t) e].highPass1, 1.0f / a0, -1.0f / a0, 0.0f, (K - 1.0f) / a0, 0.0f);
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
        bands[c] = runEdge(e0.lowPass2[c], e0.lowPass1[c], x);
        const float b1 = runEdge(e0.highPass2[c], e0.highPass1[c], x);
        bands[2 + c] = runEdge(e1.lowPass2[c], e1.lowPass1[c], b1);
        const float b2 = runEdge(e1.highPass2[c], e1.highPass1[c], x);
        bands[4 + c] = runEdge(e2.lowPass2[c], e2.lowPass1[c], b2);
        bands[6 + c] = runEdge(e2.highPass2[c], e2.highPass1[c], x);
    }
}
