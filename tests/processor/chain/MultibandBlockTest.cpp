// The multiband pass 1 a block at a time against the same chain taking it sample by sample: a
// twin chain runs processMultibandSample for every sample of the block the other takes through
// processMultibandBlock. Gains and everything the stage keeps (followers, ratios, thresholds,
// rings, write positions, warm-up and start-up steps) must agree bit for bit, any NaN counting as
// any NaN.

#include "ChainFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

using namespace chaintest;

namespace
{
bool same(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

struct Case
{
    const char* name;
    int kind;
    bool scaled, lowPass, shadow, forceHold, mono;
    float link;
    float method, power;
};

LimiterChainParameters parametersFor(const Case& tc)
{
    LimiterChainParameters p;
    p.tone = 1.0f;
    p.typeLimiter1Slot1 = (float) tc.kind;
    p.attackReleaseScaleNew = tc.scaled ? 1.0f : 0.0f;
    p.frequency_response = 0.7f;
    p.freq_attack_scale = 0.5f;
    p.freq_release_scale = 1.0f;
    p.maxFilterEnableLimiter1Slot1 = tc.lowPass ? 1.0f : 0.0f;
    p.ch_link = tc.link;
    p.isOnyrMaxFilter = tc.forceHold ? 1.0f : 0.0f;
    p.reconstruction_method = tc.method;
    p.reconstruction_freq_power = tc.power;
    p.tone_balance = 0.4f;
    return p;
}

/** Everything of the stage's state the two forms could leave differently, compared. */
void expectSameState(OnyrLimiterChain& a, OnyrLimiterChain& b, int at)
{
    const std::string where = "after sample " + std::to_string(at);
    for (size_t j = 0; j < 8; ++j)
    {
        ASSERT_TRUE(same(a.onyr1.followers[j].level, b.onyr1.followers[j].level)) << where << " follower " << j;
        ASSERT_TRUE(same(a.onyr1.followers[j].attack, b.onyr1.followers[j].attack)) << where;
        ASSERT_TRUE(same(a.onyr1.followers[j].release, b.onyr1.followers[j].release)) << where;
        ASSERT_TRUE(same(a.onyr1.ratios[j], b.onyr1.ratios[j])) << where << " ratio " << j;
        ASSERT_EQ(a.mbOnyr.writeIndex[j], b.mbOnyr.writeIndex[j]) << where;
    }
    for (size_t k = 0; k < 4; ++k)
        ASSERT_TRUE(same(a.bandThresholds[k], b.bandThresholds[k])) << where << " threshold " << k;
    ASSERT_EQ(a.onyr1.warmup, b.onyr1.warmup) << where;
    ASSERT_EQ(a.multibandState, b.multibandState) << where;
    ASSERT_EQ(a.mbOnyr.ring.getNumChannels(), b.mbOnyr.ring.getNumChannels());
    ASSERT_EQ(a.mbOnyr.ring.getNumSamples(), b.mbOnyr.ring.getNumSamples());
    for (int c = 0; c < a.mbOnyr.ring.getNumChannels(); ++c)
        for (int i = 0; i < a.mbOnyr.ring.getNumSamples(); ++i)
            ASSERT_TRUE(same(a.mbOnyr.ring.getSample(c, i), b.mbOnyr.ring.getSample(c, i)))
                << where << " ring " << c << " at " << i;
}
} // namespace

// Every detector path of the Onyr kind (window and hold, scaled and plain timing, low-pass, link,
// the lane form, a forced hold, mono input), every reconstruction method and the other kinds
// (taken sample by sample inside the block form), over block lengths on both sides of the run
// length, look-ahead and drive changes between blocks, a restart of the stage and of the warm-up
// in the middle of the material and a stretch of non-finite input.
TEST(MultibandBlock, BlockFormMatchesTheSampleForm)
{
    const Case cases[] = {
        {"defaults", 0, false, false, false, false, false, 0.0f, 1.0f, 0.0f},
        {"scaled", 0, true, false, false, false, false, 0.0f, 1.0f, 0.0f},
        {"low-pass linked", 0, false, true, false, false, false, 0.6f, 1.0f, 0.0f},
        {"scaled low-pass linked", 0, true, true, false, false, false, 1.0f, 1.0f, 0.0f},
        {"forced hold", 0, false, false, false, true, false, 0.3f, 1.0f, 0.0f},
        {"scaled forced hold", 0, true, true, false, true, false, 0.3f, 1.0f, 0.0f},
        {"lane", 0, false, false, true, false, false, 0.0f, 1.0f, 0.0f},
        {"scaled lane", 0, true, true, true, false, false, 1.0f, 1.0f, 0.0f},
        {"mono", 0, true, false, false, false, true, 0.5f, 1.0f, 0.0f},
        {"minimum", 0, false, false, false, false, false, 0.0f, 0.0f, 1.0f},
        {"minimum toward weighted", 0, true, false, false, false, false, 0.0f, 0.0f, 2.0f},
        {"root of squares", 0, false, true, false, false, false, 0.0f, 2.0f, 0.5f},
        {"blend", 0, false, false, false, false, false, 0.2f, 3.0f, 1.0f},
        {"spread", 0, true, false, false, false, false, 0.0f, 4.0f, 1.0f},
        {"simple", 1, true, false, false, false, false, 0.5f, 1.0f, 0.0f},
        {"standard", 2, true, false, false, false, false, 0.5f, 1.0f, 0.0f},
        {"enhanced", 3, false, false, false, false, false, 0.5f, 1.0f, 0.0f},
    };
    constexpr int frames = 6000;
    const auto material = loudMaterial(frames);
    std::vector<float> left(frames), right(frames);
    for (int i = 0; i < frames; ++i)
    {
        left[(size_t) i] = material[0][(size_t) i];
        right[(size_t) i] = material[1][(size_t) i];
        if (i >= 4800 && i < 4804)
            left[(size_t) i] = std::numeric_limits<float>::quiet_NaN(),
                          right[(size_t) i] = -std::numeric_limits<float>::infinity();
    }
    // Around the run length of 64, a single sample and whole blocks.
    const int lengths[] = {512, 31, 1, 257, 64, 65, 130, 7};

    for (const Case& tc : cases)
    {
        SCOPED_TRACE(tc.name);
        LimiterChainParameters p = parametersFor(tc);
        OnyrLimiterChain block(tc.shadow), sample(tc.shadow);
        block.prepare(kRate, kBlock, 2, p);
        sample.prepare(kRate, kBlock, 2, p);
        std::vector<float> gainLeft(kBlock), gainRight(kBlock);

        int at = 0;
        for (int b = 0; at < frames; ++b)
        {
            p.lookaheadLimiter1Slot1 = b % 3 == 2 ? 1.5f : 3.0f; // the window changes between blocks
            p.drive = b % 2 == 0 ? 6.0f : 9.0f;
            const auto values = block.computeBlockValues(p, 0.0f);
            if (b == 9)
            {
                // The stage starts again (its start-up steps and the detector's warm-up).
                block.multibandState = sample.multibandState = 0;
                block.onyr1.warmup = sample.onyr1.warmup = 0;
            }
            const int n = std::min(lengths[b % 8], frames - at);
            const float* r = tc.mono ? nullptr : right.data() + at;
            block.processMultibandBlock(left.data() + at, r, values.inputGain, n, p, values, gainLeft.data(),
                                        gainRight.data());
            for (int i = 0; i < n; ++i)
            {
                const float x0 = left[(size_t) (at + i)] * values.inputGain;
                const float x1 = tc.mono ? 0.0f : right[(size_t) (at + i)] * values.inputGain;
                const auto g = sample.processMultibandSample(x0, x1, p, values);
                ASSERT_TRUE(same(gainLeft[(size_t) i], g[0]))
                    << "sample " << at + i << ": " << gainLeft[(size_t) i] << " vs " << g[0];
                ASSERT_TRUE(same(gainRight[(size_t) i], g[1]))
                    << "sample " << at + i << ": " << gainRight[(size_t) i] << " vs " << g[1];
            }
            at += n;
            expectSameState(block, sample, at);
        }
    }
}
