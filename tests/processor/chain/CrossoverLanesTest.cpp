// The crossover's lane form against the serial form it replaced: every edge as a second-order
// section and its first-order partner per channel, one channel after the other, with the
// coefficients the filter installed. Outputs must agree bit for bit (any NaN counts as any NaN).

#include "processor/chain/OnyrCrossoverFilter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
/** The serial crossover: its own section memory, the filter's coefficients. */
struct SerialCrossover
{
    std::array<OnyrCrossoverFilter::CrossoverPoint, 3> edges{};

    /** Takes the filter's coefficients; the memory here stays. */
    void takeCoefficients(const OnyrCrossoverFilter& from)
    {
        const auto& src = from.getEdges();
        for (size_t e = 0; e < 3; ++e)
        {
            auto copy = [](OnyrCrossoverFilter::CrossoverPoint::Pair& to,
                           const OnyrCrossoverFilter::CrossoverPoint::Pair& f) {
                for (size_t c = 0; c < 2; ++c)
                    to[c].setCoefficients(f[c].b0, f[c].b1, f[c].b2, f[c].a1, f[c].a2);
            };
            copy(edges[e].lowPass2, src[e].lowPass2);
            copy(edges[e].lowPass1, src[e].lowPass1);
            copy(edges[e].highPass2, src[e].highPass2);
            copy(edges[e].highPass1, src[e].highPass1);
        }
    }

    void reset()
    {
        for (auto& point : edges)
            for (auto* pair : {&point.lowPass2, &point.lowPass1, &point.highPass2, &point.highPass1})
                for (auto& s : *pair)
                    s.reset();
    }

    static float edge(onyr::XoSection& second, onyr::XoSection& first, float x)
    {
        return first.runFirstOrder(second.run(x));
    }

    /** Channel c of one sample into bands[2b + c]. */
    void channel(size_t c, float x, std::array<float, 8>& bands)
    {
        auto& e0 = edges[0];
        auto& e1 = edges[1];
        auto& e2 = edges[2];
        bands[c] = edge(e0.lowPass2[c], e0.lowPass1[c], x);
        const float b1 = edge(e0.highPass2[c], e0.highPass1[c], x);
        bands[2 + c] = edge(e1.lowPass2[c], e1.lowPass1[c], b1);
        const float b2 = edge(e1.highPass2[c], e1.highPass1[c], x);
        bands[4 + c] = edge(e2.lowPass2[c], e2.lowPass1[c], b2);
        bands[6 + c] = edge(e2.highPass2[c], e2.highPass1[c], x);
    }
};

bool same(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

/** Noise with stretches of silence, a step, huge values and, where asked, NaN and infinities. */
std::vector<float> material(int frames, uint32_t seed, bool nonFinite)
{
    const auto n = tessaly::test::noise(frames, seed, 1.5);
    std::vector<float> x((size_t) frames);
    for (int i = 0; i < frames; ++i)
    {
        float v = (float) n[(size_t) i];
        if (i % 1000 > 900)
            v = 0.0f;
        if (i % 1500 == 77)
            v = 3.0e38f;
        if (i % 1111 == 500)
            v = -1.0e-40f; // subnormal
        if (nonFinite && i % 997 == 3)
            v = std::numeric_limits<float>::quiet_NaN();
        if (nonFinite && i % 1301 == 11)
            v = (i % 2 == 0) ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        x[(size_t) i] = v;
    }
    return x;
}
} // namespace

// processSample at table and designed rates, across a reset request, a coefficient request with
// new edges and non-finite input, sample by sample against the serial form.
TEST(CrossoverLanes, PerSampleFormMatchesTheSerialSections)
{
    struct Case
    {
        double rate;
        bool nonFinite;
    };
    for (const Case tc : {Case{48000.0, false}, Case{44100.0, true}, Case{32000.0, false}, Case{96000.0, true}})
    {
        SCOPED_TRACE(tc.rate);
        OnyrCrossoverFilter lanes;
        lanes.prepare(tc.rate, 512);
        SerialCrossover serial;
        serial.takeCoefficients(lanes);

        const int frames = 6000;
        const auto left = material(frames, 5, tc.nonFinite);
        const auto right = material(frames, 17, false);
        std::array<float, 8> fast{}, slow{};
        for (int i = 0; i < frames; ++i)
        {
            if (i == 2500)
                lanes.requestResetAndUpdate();
            if (i == 4000)
                lanes.setCrossoverFrequencies(250.0f, 1200.0f, 6000.0f); // takes effect off the tables
            // A non-finite stretch leaves non-finite memory behind; a reset request clears it.
            if (tc.nonFinite && i % 1000 == 950)
                lanes.resetPending = true;
            const bool reset = lanes.resetPending.load();
            lanes.processSample(left[(size_t) i], -0.5f * right[(size_t) i], fast);
            serial.takeCoefficients(lanes);
            if (reset)
                serial.reset();
            serial.channel(0, left[(size_t) i], slow);
            serial.channel(1, -0.5f * right[(size_t) i], slow);
            for (size_t k = 0; k < 8; ++k)
                ASSERT_TRUE(same(fast[k], slow[k]))
                    << "sample " << i << " band-channel " << k << ": " << fast[k] << " vs " << slow[k];
        }
    }
}

// The buffer form in odd block sizes, stereo, mono (channel 1's memory must stay) and with a
// third channel, interleaved with single samples on the same memory.
TEST(CrossoverLanes, BufferFormSharesTheMemoryOfThePerSampleForm)
{
    OnyrCrossoverFilter lanes;
    lanes.prepare(48000.0, 512);
    SerialCrossover serial;
    serial.takeCoefficients(lanes);

    const auto left = material(9000, 3, true);
    const auto right = material(9000, 8, false);
    std::array<juce::AudioBuffer<float>, 4> bands;
    std::array<float, 8> slow{}, fast{};
    const int sizes[] = {1, 7, 64, 3, 511, 2, 130};
    int at = 0;
    for (int round = 0; at < 8000; ++round)
    {
        const int n = sizes[round % 7];
        const int channels = round % 5 == 2 ? 1 : (round % 5 == 4 ? 3 : 2);
        if (round % 6 == 5)
        {
            // One sample through the per-sample form.
            lanes.processSample(left[(size_t) at], right[(size_t) at], fast);
            serial.channel(0, left[(size_t) at], slow);
            serial.channel(1, right[(size_t) at], slow);
            for (size_t k = 0; k < 8; ++k)
                ASSERT_TRUE(same(fast[k], slow[k])) << at << " " << k;
            ++at;
            continue;
        }
        juce::AudioBuffer<float> in(channels, n);
        for (int i = 0; i < n; ++i)
        {
            in.setSample(0, i, left[(size_t) (at + i)]);
            if (channels > 1)
                in.setSample(1, i, right[(size_t) (at + i)]);
            if (channels > 2)
                in.setSample(2, i, 0.25f * (float) i);
        }
        lanes.process(in, bands);
        for (int i = 0; i < n; ++i)
        {
            serial.channel(0, left[(size_t) (at + i)], slow);
            if (channels > 1)
                serial.channel(1, right[(size_t) (at + i)], slow);
            for (size_t b = 0; b < 4; ++b)
            {
                ASSERT_EQ(bands[b].getNumChannels(), channels);
                ASSERT_TRUE(same(bands[b].getSample(0, i), slow[2 * b])) << at + i << " band " << b;
                if (channels > 1)
                {
                    ASSERT_TRUE(same(bands[b].getSample(1, i), slow[2 * b + 1])) << at + i << " band " << b;
                }
                if (channels > 2)
                {
                    ASSERT_EQ(bands[b].getSample(2, i), 0.25f * (float) i);
                }
            }
        }
        at += n;
        if (round % 9 == 8)
        {
            lanes.resetPending = true; // served at the start of the next call
            serial.reset();
        }
    }
}

// A filter used before prepare passes the input through every section (the sections' defaults).
TEST(CrossoverLanes, UnpreparedFilterPassesTheInputThrough)
{
    OnyrCrossoverFilter lanes;
    std::array<float, 8> bands{};
    lanes.processSample(0.5f, -0.25f, bands);
    for (size_t b = 0; b < 4; ++b)
    {
        EXPECT_EQ(bands[2 * b], 0.5f);
        EXPECT_EQ(bands[2 * b + 1], -0.25f);
    }
}
