#pragma once
// Shared set-up for the limiter chain tests: a prepared chain and loud stereo test material.

#include "processor/chain/OnyrLimiterChain.h"
#include "tests/support/TestSignals.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace chaintest
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

/** Loud programme: noise with +12 dB peaks, a 2 kHz sine burst and isolated full-scale clicks. */
inline std::vector<std::vector<float>> loudMaterial(int frames)
{
    const auto nl = tessaly::test::noise(frames, 11, 2.0);
    const auto nr = tessaly::test::noise(frames, 23, 2.0);
    const auto s = tessaly::test::sine(2000.0, kRate, frames, 3.0);
    const auto bass = tessaly::test::sine(60.0, kRate, frames, 2.5);
    std::vector<std::vector<float>> out(2, std::vector<float>((size_t) frames));
    for (int i = 0; i < frames; ++i)
    {
        const bool burst = (i / 4800) % 2 == 1;
        float l = (float) (nl[(size_t) i] + (burst ? s[(size_t) i] : 0.0) + bass[(size_t) i]);
        float r = (float) (0.5 * nr[(size_t) i] + (burst ? 0.0 : s[(size_t) i]) - bass[(size_t) i]);
        if (i % 7919 == 100)
            l = 8.0f, r = -8.0f;
        out[0][(size_t) i] = l;
        out[1][(size_t) i] = r;
    }
    return out;
}

/** Runs the chain's limiter flow over the material block by block; returns the output. */
inline std::vector<std::vector<float>> runChain(OnyrLimiterChain& chain, const LimiterChainParameters& p,
                                                const std::vector<std::vector<float>>& in, int block = kBlock)
{
    const int frames = (int) in[0].size();
    std::vector<std::vector<float>> out(2, std::vector<float>((size_t) frames));
    juce::AudioBuffer<float> buffer(2, block), pre(2, block);
    for (int start = 0; start < frames; start += block)
    {
        const int n = std::min(block, frames - start);
        buffer.setSize(2, n, false, false, true);
        pre.setSize(2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
        {
            buffer.copyFrom(c, 0, in[(size_t) c].data() + start, n);
            pre.copyFrom(c, 0, in[(size_t) c].data() + start, n);
        }
        chain.beginBlock(n, p);
        const auto values = chain.computeBlockValues(p, 0.0f);
        if (p.limiter_bypass >= 0.5f)
            chain.processLimiterBypass(buffer, values);
        else
            chain.processSamples(buffer, pre, p, values);
        for (int c = 0; c < 2; ++c)
            std::copy(buffer.getReadPointer(c), buffer.getReadPointer(c) + n, out[(size_t) c].data() + start);
    }
    return out;
}

inline float peakOf(const std::vector<std::vector<float>>& x, int from = 0)
{
    float p = 0.0f;
    for (const auto& ch : x)
        for (size_t i = (size_t) from; i < ch.size(); ++i)
            p = std::max(p, std::isfinite(ch[i]) ? std::fabs(ch[i]) : 1.0e9f);
    return p;
}
} // namespace chaintest
