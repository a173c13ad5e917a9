#include "ChainFixture.h"

#include <gtest/gtest.h>

using namespace chaintest;

namespace
{
class Passes : public testing::Test
{
protected:
    void SetUp() override { chain.prepare(kRate, kBlock, 2, p); }

    OnyrLimiterChain::StereoGain onyr(std::array<float, 2> x, float threshold, float link = 0.0f, bool force = false)
    {
        auto& s = chain.onyr1;
        return chain.fullSidechainPass(x, threshold, link, 0.0001f, 20.0f, 10, s.ring, s.writeIndex, s.followers.data(),
                                       s.ratios.data(), s.warmup, false, force, s.holdMax.data(), s.lowPass.data(),
                                       s.cache);
    }

    LimiterChainParameters p;
    OnyrLimiterChain chain;
};
} // namespace

TEST_F(Passes, OnyrZeroThresholdAndWarmUp)
{
    auto g = onyr({0.8f, 0.8f}, 0.0f);
    EXPECT_FLOAT_EQ(g[0], 1.0f);

    chain.onyr1.warmup = 0;
    for (int i = 0; i < 16; ++i)
        onyr({0.1f, 0.1f}, 1.0f);
    EXPECT_EQ(chain.onyr1.warmup, 16);
    chain.onyr1.warmup = 3;
    onyr({0.1f, 0.1f}, 1.0f, 0.0f, true);
    EXPECT_EQ(chain.onyr1.warmup, 3); // the forcing flag holds the counter
}

TEST_F(Passes, OnyrLinkFollowsTheLargerRatio)
{
    for (int i = 0; i < 200; ++i)
        onyr({2.0f, 0.1f}, 1.0f, 1.0f);
    const auto g = onyr({2.0f, 0.1f}, 1.0f, 1.0f);
    EXPECT_NEAR(g[0], 0.5f, 1e-3f);
    EXPECT_NEAR(g[1], 0.5f, 1e-3f);
}

TEST_F(Passes, SimpleCurveKneeAndTimingFlag)
{
    OnyrLimiterChain::SimpleLimiterState s;
    // Silence reads as -313 dB and gives unity; hard knee brings 2.0 to the 1.0 threshold at once.
    auto g = chain.simpleFullSidechainPass(0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.1f, 0.0f, s);
    EXPECT_FLOAT_EQ(g[0], 1.0f);
    g = chain.simpleFullSidechainPass(2.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.1f, 0.0f, s);
    EXPECT_NEAR(g[0], 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(g[1], 1.0f);

    // A knee of 6 dB: at o = W/2 the curve meets the threshold continuously.
    OnyrLimiterChain::SimpleLimiterState k;
    const float level = std::pow(10.0f, 3.0f / 20.0f);
    g = chain.simpleFullSidechainPass(level, level, 1.0f, 6.0f, 0.0f, 0.1f, 0.0f, k);
    EXPECT_NEAR(20.0f * std::log10(g[0] * level), 0.0f, 1e-4f);

    // New times change nothing until the timing-changed flag is set.
    const double before = s.attackCoefficient;
    chain.simpleFullSidechainPass(2.0f, 2.0f, 1.0f, 0.0f, 0.01f, 0.1f, 0.0f, s);
    EXPECT_EQ(s.attackCoefficient, before);
    s.timingChanged = true;
    chain.simpleFullSidechainPass(2.0f, 2.0f, 1.0f, 0.0f, 0.01f, 0.1f, 0.0f, s);
    EXPECT_NE(s.attackCoefficient, before);
}

TEST_F(Passes, StandardAutomaticTimingFloorsAndEnhancedHold)
{
    OnyrLimiterChain::EnvelopeFollower f;
    // Via the pass with automatic attack and release on a spiky input: coefficients stay valid.
    auto& s = chain.standard1;
    for (int i = 0; i < 500; ++i)
    {
        const float v = (i % 50 == 0) ? 1.5f : 0.01f;
        const auto g = chain.standardFullSidechainPass({v, v}, 1.0f, 0.0f, 0.99f, 0.01f, s.ring, s.writeIndex,
                                                       s.followers.data(), s.ratios.data(), s.warmup, 20, 0, 0.01f,
                                                       s.fastMeanSquare.data(), s.slowMeanSquare.data(),
                                                       s.sections.data(), false, s.holdMax.data(), true, true, s.cache);
        ASSERT_TRUE(std::isfinite(g[0]));
        ASSERT_GE(s.followers[0].attack, 0.0f);
        ASSERT_LT(s.followers[0].attack, 1.0f);
    }
    (void) f;

    // Enhanced: a peak above the held value is held for H samples in the hold path.
    auto& e = chain.enhanced1;
    std::array<float, 8> peaks{};
    for (int i = 0; i < 8; ++i)
    {
        const float v = i == 0 ? 1.0f : 0.0f;
        chain.enhancedLocalFullSidechainPass({v, v}, 1.0f, 0.0f, 0.0f, e.ring, e.writeIndex, e.warmup, 10, true, 1, 4,
                                             0, 0.0f, e.maxRing, e.averageRing, e.maxIndex, e.heldPeak, e.holdCounter,
                                             e.averageIndex, e.runningSum, 10.0f, e.smoothedLevel, e.cache);
        peaks[(size_t) i] = e.heldPeak[0];
    }
    EXPECT_FLOAT_EQ(peaks[0], 1.0f);
    EXPECT_FLOAT_EQ(peaks[3], 1.0f);
    EXPECT_FLOAT_EQ(peaks[4], 0.0f);
}
