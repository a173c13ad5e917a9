// The four-band path's block forms against their sample-by-sample forms over runs of every
// awkward length (single samples, both sides of the groups of four and eight, of 64 and a long
// run), on silence, steps, denormals and samples that are not finite, with the crossover's
// frequencies, the rate and the band settings moving between calls. Outputs and end states must
// agree bit for bit.

#include "engine/MultibandCrossover.h"

#include "LimiterTestSupport.h"
#include "tests/support/KernelForms.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace onyr;

namespace
{

uint32_t bits(float v)
{
    return std::bit_cast<uint32_t>(v);
}

const int kRunLengths[] = {1, 2, 3, 7, 8, 63, 64, 65, 512};

int totalLength()
{
    int n = 0;
    for (int m : kRunLengths)
        n += m;
    return n;
}

enum class Signal
{
    Silence,
    Steps,     // full-scale steps that change sign, hold and change channel
    Denormals, // a quiet tone falling into the denormal range, then denormals alone
    Hostile    // noise with a NaN, infinities and a denormal, at a given frame
};

const char* nameOf(Signal s)
{
    switch (s)
    {
        case Signal::Silence: return "silence";
        case Signal::Steps: return "steps";
        case Signal::Denormals: return "denormals";
        default: return "hostile";
    }
}

std::vector<float> programme(Signal kind, int frames, int hostileAt)
{
    std::vector<float> lr(2 * static_cast<size_t>(frames), 0.0f);
    uint32_t s = 17u;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
        {
            float v = 0.0f;
            switch (kind)
            {
                case Signal::Silence: break;
                case Signal::Steps: v = ((i + 37 * c) / 50) % 3 == 0 ? 1.0f : ((i / 50) % 2 == 0 ? -1.0f : 0.0f); break;
                case Signal::Denormals:
                    v = i < frames / 2 ? 1e-36f * std::sin(0.05f * static_cast<float>(i + c))
                                       : std::numeric_limits<float>::denorm_min() * static_cast<float>((i + c) % 5);
                    break;
                case Signal::Hostile:
                    s = s * 1664525u + 1013904223u;
                    v = 1.6f * (static_cast<float>(s >> 8) / 16777216.0f - 0.5f);
                    break;
            }
            lr[2 * static_cast<size_t>(i) + static_cast<size_t>(c)] = v;
        }
    if (kind == Signal::Hostile && hostileAt >= 0)
    {
        const auto at = 2 * static_cast<size_t>(hostileAt);
        lr[at] = std::numeric_limits<float>::quiet_NaN();
        lr[at + 3] = std::numeric_limits<float>::infinity();
        lr[at + 4] = -std::numeric_limits<float>::infinity();
        lr[at + 7] = std::numeric_limits<float>::denorm_min();
    }
    return lr;
}

const float (*framesOf(const std::vector<float>& lr))[2]
{
    return reinterpret_cast<const float(*)[2]>(lr.data());
}

void expectSameSections(const Crossover& a, const Crossover& b)
{
    for (int s = 0; s < 12; ++s)
        for (int c = 0; c < 2; ++c)
        {
            const XoSection x = a.section(s, c);
            const XoSection y = b.section(s, c);
            EXPECT_EQ(bits(x.b0), bits(y.b0)) << "section " << s << " channel " << c;
            EXPECT_EQ(bits(x.a1), bits(y.a1)) << "section " << s << " channel " << c;
            EXPECT_EQ(bits(x.z1), bits(y.z1)) << "section " << s << " channel " << c;
            EXPECT_EQ(bits(x.z2), bits(y.z2)) << "section " << s << " channel " << c;
        }
}

/** The run lengths in order, then in reverse, so every length meets both a fresh and a warm state. */
std::vector<int> callSequence()
{
    std::vector<int> calls(std::begin(kRunLengths), std::end(kRunLengths));
    calls.insert(calls.end(), std::rbegin(kRunLengths), std::rend(kRunLengths));
    return calls;
}

} // namespace

TEST(MultibandRunLengths, CrossoverBlocksMatchSampleBySample)
{
    struct Case
    {
        Signal signal;
        int hostileAt; // within the first pass; the sections are cleared two calls later
    };
    const Case cases[] = {
        {Signal::Silence, -1}, {Signal::Steps, -1},  {Signal::Denormals, -1},
        {Signal::Hostile, 70}, {Signal::Hostile, 0},
    };
    const auto calls = callSequence();
    const int n = 2 * totalLength();
    for (const bool narrow : {false, true})
        for (const Case& c : cases)
        {
            const tessaly::test::FormsInForce forms(narrow);
            SCOPED_TRACE(testing::Message() << nameOf(c.signal) << " hostile at " << c.hostileAt);
            const auto lr = programme(c.signal, n, c.hostileAt);
            Crossover single;
            single.sampleRate = 48000.0;
            single.applyCoefficientUpdateNow();
            Crossover block = single;
            int at = 0;
            int clearAt = -1;
            for (int call = 0; call < static_cast<int>(calls.size()); ++call)
            {
                const int m = calls[static_cast<size_t>(call)];
                SCOPED_TRACE(testing::Message() << "call " << call << " of " << m << " samples");
                // Between calls the design moves: a rate without a table and new points, then a table
                // rate again; the sections keep their memory across each change.
                if (call % 3 == 1)
                    for (Crossover* xo : {&single, &block})
                    {
                        xo->sampleRate = call % 2 == 0 ? 44100.0 : 32000.0;
                        xo->frequency[0] = 100.0f + 10.0f * static_cast<float>(call);
                        xo->frequency[2] = 3000.0f + 500.0f * static_cast<float>(call % 4);
                        xo->applyCoefficientUpdateNow();
                    }
                if (call == clearAt)
                {
                    single.clearState();
                    block.clearState();
                }
                std::vector<float> bands(8 * static_cast<size_t>(m), -7.0f);
                block.splitBlock(framesOf(lr) + at, m, reinterpret_cast<float(*)[8]>(bands.data()));
                for (int i = 0; i < m; ++i)
                {
                    float left[4];
                    float right[4];
                    single.split(framesOf(lr)[at + i][0], framesOf(lr)[at + i][1], left, right);
                    const auto row = 8 * static_cast<size_t>(i);
                    for (int b = 0; b < 4; ++b)
                    {
                        const auto lane = row + 2 * static_cast<size_t>(b);
                        ASSERT_EQ(bits(left[b]), bits(bands[lane])) << "sample " << at + i << " band " << b;
                        ASSERT_EQ(bits(right[b]), bits(bands[lane + 1])) << "sample " << at + i << " band " << b;
                    }
                }
                expectSameSections(single, block);
                if (c.hostileAt >= at && c.hostileAt < at + m)
                    clearAt = call + 2;
                at += m;
            }
        }
}

TEST(MultibandRunLengths, SettledBandInputsAndReconstructionMatchSampleBySample)
{
    // Settled band inputs feed the reconstruction the way the engine does: the block forms take
    // whole calls, the sample forms one sample at a time, both from the same start.
    struct Case
    {
        Signal signal;
        int hostileAt;
        int method;
        float freqPower;
    };
    const Case cases[] = {
        {Signal::Silence, -1, 1, 1.0f}, {Signal::Steps, -1, 0, 1.4f},    {Signal::Denormals, -1, 4, 1.0f},
        {Signal::Hostile, 70, 2, 0.8f}, {Signal::Hostile, 300, 3, 1.0f}, {Signal::Steps, -1, 4, 1.0f},
    };
    const auto params = limitertest::defaultParams();
    const auto calls = callSequence();
    const int n = 2 * totalLength();
    for (const bool narrow : {false, true})
        for (const Case& c : cases)
        {
            const tessaly::test::FormsInForce forms(narrow);
            SCOPED_TRACE(testing::Message()
                         << nameOf(c.signal) << " hostile at " << c.hostileAt << " method " << c.method);
            const auto lr = programme(c.signal, n, c.hostileAt);
            MultibandCache singleCache;
            DriveReductionReadout readout;
            updateMultibandCache(singleCache, readout, 0.6f, 2.0f, 0.2f, 0, false, 0.4f, params.data());
            singleCache.state = 3;
            MultibandCache blockCache = singleCache;
            Crossover single[4];
            for (Crossover& xo : single)
            {
                xo.sampleRate = 32000.0;
                xo.coefficientsDirty = true;
            }
            Crossover block[4] = {single[0], single[1], single[2], single[3]};
            int at = 0;
            for (int call = 0; call < static_cast<int>(calls.size()); ++call)
            {
                const int m = calls[static_cast<size_t>(call)];
                SCOPED_TRACE(testing::Message() << "call " << call << " of " << m << " samples");
                // The band settings move between calls: the tone balance (thresholds' factors), the
                // drive, the crossover kind and its points, and the reconstruction weights.
                const float balance = 0.35f * static_cast<float>(call % 5) - 0.7f;
                const int kind = (call / 4) % 4;
                for (MultibandCache* cache : {&singleCache, &blockCache})
                    updateMultibandCache(*cache, readout, 0.6f, 1.0f + 0.5f * static_cast<float>(call % 3), balance,
                                         kind, false, 0.4f, params.data());
                if (call % 5 == 2)
                    for (Crossover* xo : {&single[kind], &block[kind]})
                    {
                        xo->frequency[1] = 600.0f + 100.0f * static_cast<float>(call);
                        xo->coefficientsDirty = true;
                    }
                std::vector<float> bands(8 * static_cast<size_t>(m));
                std::vector<float> thresholds(4 * static_cast<size_t>(m));
                prepareMultibandInputsBlock(blockCache, block, framesOf(lr) + at, m, kind,
                                            reinterpret_cast<float(*)[8]>(bands.data()),
                                            reinterpret_cast<float(*)[4]>(thresholds.data()));

                // Gains from the band inputs (their level against the threshold), so that the
                // reconstruction meets the same kinds of value: NaN where a band is NaN, ties, 1.
                std::vector<MBPassResult> gains(static_cast<size_t>(m));
                for (int i = 0; i < m; ++i)
                    for (int j = 0; j < 8; ++j)
                    {
                        const float v = bands[8 * static_cast<size_t>(i) + static_cast<size_t>(j)];
                        gains[static_cast<size_t>(i)].gain[j / 2][j % 2] =
                            thresholds[4 * static_cast<size_t>(i) + static_cast<size_t>(j / 2)] / (std::fabs(v) + 0.5f);
                    }
                std::vector<float> out(4 * static_cast<size_t>(m));
                float* gl = out.data();
                float* gr = gl + m;
                float* ol = gr + m;
                float* orr = ol + m;
                const float response = call % 2 == 0 ? 0.3f : 0.9f;
                reconstructMultibandOutputBlock(blockCache, framesOf(lr) + at, gains.data(), m, balance, response,
                                                c.freqPower, c.method, gl, gr, ol, orr);

                for (int i = 0; i < m; ++i)
                {
                    SCOPED_TRACE(testing::Message() << "sample " << at + i);
                    MBInputs in;
                    prepareMultibandInputs(singleCache, single, in, framesOf(lr)[at + i], 0.3f, true, kind);
                    const auto k = static_cast<size_t>(i);
                    for (int b = 0; b < 4; ++b)
                    {
                        const auto bb = static_cast<size_t>(b);
                        ASSERT_EQ(bits(in.band[b][0]), bits(bands[8 * k + 2 * bb])) << "band " << b;
                        ASSERT_EQ(bits(in.band[b][1]), bits(bands[8 * k + 2 * bb + 1])) << "band " << b;
                        ASSERT_EQ(bits(in.threshold[b]), bits(thresholds[4 * k + bb])) << "band " << b;
                    }
                    float g[2];
                    float o[2];
                    reconstructMultibandOutput(singleCache, framesOf(lr)[at + i], gains[k], balance, response,
                                               c.freqPower, c.method, g, o);
                    ASSERT_EQ(bits(g[0]), bits(gl[i]));
                    ASSERT_EQ(bits(g[1]), bits(gr[i]));
                    ASSERT_EQ(bits(o[0]), bits(ol[i]));
                    ASSERT_EQ(bits(o[1]), bits(orr[i]));
                }
                for (int b = 0; b < 4; ++b)
                {
                    ASSERT_EQ(bits(singleCache.bandThreshold[b]), bits(blockCache.bandThreshold[b])) << "band " << b;
                    ASSERT_EQ(bits(singleCache.bandSample[b][0]), bits(blockCache.bandSample[b][0])) << "band " << b;
                    ASSERT_EQ(bits(singleCache.bandSample[b][1]), bits(blockCache.bandSample[b][1])) << "band " << b;
                    ASSERT_EQ(bits(singleCache.weight[b]), bits(blockCache.weight[b])) << "band " << b;
                }
                expectSameSections(single[kind], block[kind]);
                // A NaN stays in the sections for good: after the hostile samples every crossover is
                // reset at the start of the next calls, in both.
                if (c.hostileAt >= 0 && at > c.hostileAt && at <= c.hostileAt + 600)
                    for (int x = 0; x < 4; ++x)
                    {
                        single[x].resetPending = true;
                        block[x].resetPending = true;
                    }
                at += m;
            }
        }
}
