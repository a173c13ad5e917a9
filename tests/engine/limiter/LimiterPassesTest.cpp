/*
 * Drives the per-sample limiter passes directly, with hand-built state instead of a whole core. A
 * pass takes one stereo sample, returns a gain for each side and keeps its envelopes, filters and
 * counters in the slot or state object it is given. Successive calls on one object therefore
 * depend on each other, and the tests set coefficients or counters beforehand to isolate a single
 * effect.
 */
#include "engine/LimiterPasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace onyr;

TEST(OnyrPass, FirstSixteenCallsUseTheMaxFilterAndLookaheadIsClamped)
{
    auto slot = std::make_unique<OnyrSlot>();
    for (auto& e : slot->envelope)
    {
        e.attack = 0.0f;
        e.release = 0.0f;
    }
    // The filter counter rises together with the warm-up count up to 16. It then stays at 16 on
    // the next call, which shows that this call no longer went through the filter.
    for (int i = 0; i < 16; ++i)
    {
        onyrPass({0.1f, 0.1f}, 1.0f, 0.0f, 0, *slot, false, false);
        EXPECT_EQ(slot->maxFilter[0].counter, static_cast<uint32_t>(i + 1));
    }
    EXPECT_EQ(slot->warmUp, 16);
    // A look-ahead of 50000 exceeds the window storage, so the window must come out as
    // kSlidingWindow.
    onyrPass({0.1f, 0.1f}, 1.0f, 0.0f, 50000, *slot, false, false);
    EXPECT_EQ(slot->maxFilter[0].counter, 16u);
    EXPECT_EQ(slot->frontMax.window, kSlidingWindow);
}

TEST(OnyrPass, LimitsToThresholdAndLinksChannels)
{
    auto slot = std::make_unique<OnyrSlot>();
    for (auto& e : slot->envelope)
    {
        e.attack = 0.0f;
        e.release = 0.0f;
    }
    // With zero coefficients the envelope follows the peak at once, so the left gain is 0.5 / 2.0
    // = 0.25. Full linking gives the right side the same gain, although its 0.5 only just reaches
    // the threshold.
    const PassResult r = onyrPass({2.0f, 0.5f}, 0.5f, 1.0f, 8, *slot, false, true);
    EXPECT_FLOAT_EQ(r.left, 0.25f);
    EXPECT_FLOAT_EQ(r.right, 0.25f); // linked to the louder channel
    const PassResult q = onyrPass({std::nanf(""), 0.1f}, 0.5f, 0.0f, 8, *slot, false, true);
    EXPECT_TRUE(std::isfinite(q.left));
}

TEST(SimplePass, HardAndSoftKnee)
{
    SimpleLimiterState s;
    // Attack and release of 0: the gain reaches its target in one sample.
    PassResult r = simplePass<false>({2.0f, 0.5f}, 0.0, 0.0f, 0.0f, 0.0f, 0.0f, s, 48000.0);
    EXPECT_NEAR(r.left, 0.5f, 1e-6);
    EXPECT_NEAR(r.right, 1.0f, 1e-6);
    // Soft knee of 6 dB at the threshold: 0.75 dB of reduction.
    SimpleLimiterState k;
    // The input sits exactly at the threshold, so the quadratic knee gives (0 + 6/2)² / (2 × 6) =
    // 0.75 dB.
    r = simplePass<false>({1.0f, 1.0f}, 0.0, 6.0f, 0.0f, 0.0f, 0.0f, k, 48000.0);
    EXPECT_NEAR(20.0f * std::log10(r.left), -0.75f, 1e-4);
    SimpleLimiterState f;
    const PassResult fr = simplePass<true>({2.0f, 0.5f}, 0.0, 0.0f, 0.0f, 0.0f, 0.0f, f, 48000.0);
    EXPECT_NEAR(fr.left, 0.5f, 1e-4);
}

TEST(SimplePass, GainsNearZeroDecibelsGiveThePowersFloat)
{
    // Held gains (coefficients of 1) on a quiet input: the pass returns the float of
    // 10^(gain / 20) bit for bit, on both sides of the shortcut around 0 dB.
    for (double gainDb : {-1e-3, -1.01e-7, -0.99e-7, -1e-12, 0.0, 1e-12, 0.99e-7, 1.01e-7, 1e-3})
    {
        SimpleLimiterState s;
        // The state must count as ready, or the times of 0 in the call would replace the
        // coefficients set here and the held gain would be lost.
        s.initialised = true;
        s.dirty = false;
        s.attackCoef = s.releaseCoef = 1.0;
        s.gainDbLeft = s.gainDbRight = gainDb;
        const PassResult r = simplePass<false>({0.0f, 0.0f}, 0.0, 0.0f, 0.0f, 0.0f, 0.0f, s, 48000.0);
        // Exact equality is possible near the shortcut: 1e-7 dB moves the gain by about 1.2e-8,
        // less than a float can resolve at 1, so both routes round to 1.0f.
        EXPECT_EQ(r.left, static_cast<float>(std::pow(10.0, gainDb / 20.0))) << gainDb;
        EXPECT_EQ(r.right, r.left) << gainDb;
    }
}

TEST(SimplePass, NaNInputDoesNotPoisonTheState)
{
    SimpleLimiterState s;
    // The gain in decibels feeds back into the next call, so a single stored NaN would spoil all
    // later output.
    simplePass<false>({std::nanf(""), std::nanf("")}, -6.0, 0.0f, 0.001f, 0.05f, 0.0f, s, 48000.0);
    EXPECT_TRUE(std::isfinite(s.gainDbLeft));
    const PassResult r = simplePass<false>({2.0f, 2.0f}, -6.0, 0.0f, 0.0f, 0.0f, 0.0f, s, 48000.0);
    EXPECT_TRUE(std::isfinite(r.left));
}

TEST(StandardPass, NegativeSmoothingOutputRestartsTheFilterButKeepsLimiting)
{
    auto slot = std::make_unique<StandardSlot>();
    slot->warmUp = 16;
    // With b0 = 1, a1 = 1 and y1 = 5, an input of 0.1 gives a clearly negative output. The pass
    // must clear the history yet leave the coefficients alone.
    slot->smoothing[0] = SmoothingFilterDF1{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 5.0f, 0.0f};
    // y = e - y1: negative for a small e.
    slot->envelope[0].level = 0.0f;
    standardPass({0.1f, 0.1f}, 1.0f, 0.0f, 4, 0, 0.0f, *slot, false, 0.001f, 1.0f, false, false, 48000.0);
    EXPECT_EQ(slot->smoothing[0].b0, 1.0f);
    EXPECT_EQ(slot->smoothing[0].y1, 0.0f);
    // Without feedback the filter hands the envelope straight through. Eight calls are twice the
    // look-ahead of 4, which gives the peak of 4.0 time to act.
    slot->smoothing[0].a1 = 0.0f;
    PassResult r{};
    for (int i = 0; i < 8; ++i)
        r = standardPass({4.0f, 0.1f}, 1.0f, 0.0f, 4, 0, 0.0f, *slot, false, 0.001f, 1.0f, false, false, 48000.0);
    EXPECT_LT(r.left, 1.0f);
}

TEST(StandardPass, AutoAttackWithUnitCrestDoublesTheAttack)
{
    auto slot = std::make_unique<StandardSlot>();
    standardPass({0.5f, 0.5f}, 1.0f, 0.0f, 4, 0, 0.0f, *slot, false, 1.0f, 10.0f, true, false, 48000.0);
    // An attack of 1 ms doubles to 2 ms, or 96 samples at 48 kHz, so the coefficient is about
    // 0.9896.
    EXPECT_NEAR(slot->envelope[0].attack, std::exp(-1.0 / (2.0 * 0.001 * 48000.0)), 1e-6);
}

TEST(EnhancedPass, ZeroLengthTakesTheInputAndZeroAverageSkips)
{
    auto slot = std::make_unique<EnhancedSlot>();
    const EnhCoeffs c{0.0f, 0.0f};
    const PassResult r = enhancedPass({2.0f, 0.5f}, 1.0f, 0.0f, 10, true, 0, 0, 0, 0.5f, c, *slot);
    EXPECT_FLOAT_EQ(r.left, 0.5f);
    EXPECT_FLOAT_EQ(r.right, 1.0f);
    EXPECT_EQ(slot->averageSum[0], 0.0f);
}

TEST(EnhancedCoefficients, PerBandTimingFillsOnlyOneHalf)
{
    MultibandTiming t{};
    for (int b = 0; b < 4; ++b)
    {
        t.attackMs[b] = 1.0f + static_cast<float>(b);
        t.releaseMs[b] = 20.0f;
    }
    const auto off = enhancedMultibandCoeffs(t, false, 48000.0);
    EXPECT_GT(off.attack, 0.0f);
    EXPECT_EQ(off.bandAttack[2], 0.0f);
    const auto on = enhancedMultibandCoeffs(t, true, 48000.0);
    EXPECT_EQ(on.attack, 0.0f);
    // Band 2 has an attack of 3 ms, which is 144 samples at 48 per millisecond. 2.1972246 is ln 9,
    // so the envelope covers 10 to 90 percent of a step in that time, with a coefficient of about
    // 0.985.
    EXPECT_NEAR(on.bandAttack[2], std::exp(-2.1972246 / (3.0 * 48.0)), 1e-6);
}
