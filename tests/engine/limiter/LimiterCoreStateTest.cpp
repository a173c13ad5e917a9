/*
 * Checks what a limiter core derives from its parameter array and how parameter changes and resets
 * alter its state, without running audio through it. A test overrides a few defaults, then builds
 * a core from the array at a given sample rate. Refresh, side-effect and release calls receive the
 * array again, and the expectations read the core's state right after them.
 */
#include "LimiterTestSupport.h"

#include <gtest/gtest.h>

using namespace onyr;
using limitertest::defaultParams;
using limitertest::makeCore;

TEST(LimiterCoreState, LookaheadLengthsFromMilliseconds)
{
    auto p = defaultParams();
    // 0.68 ms at 44100 Hz is 29.988 samples, so the expected 30 shows rounding to nearest where
    // truncation would give 29. 0.001 ms is 0.04 samples and shows the floor of one sample.
    p[ONYR_PARAM_lookaheadLimiter1Slot1] = 0.68;
    p[ONYR_PARAM_lookaheadLimiter2Slot1] = 0.001;
    auto core = makeCore(44100.0, p);
    EXPECT_EQ(core->lookaheadSamples[LimiterCore::kOnyr1], 30);
    EXPECT_EQ(core->lookaheadSamples[LimiterCore::kOnyr2], 1);
    EXPECT_EQ(core->staleSettingMarker, 512 + 882);

    core->runtime.forceSimplePass = true;
    core->refreshDerived(p.data());
    EXPECT_EQ(core->lookaheadSamples[LimiterCore::kSimple1], 1);
}

TEST(LimiterCoreState, MaxFilterModeRule)
{
    struct Case
    {
        double rate;
        int type1, type2;
        bool pass2;
        int mode;
    };
    // The pairs differ in one condition. Type 2 as second pass gives mode 2 at 48001 Hz but 0 at
    // exactly 48000 Hz, and 0 again when that pass is disabled. Type 3 gives mode 1 at 96000 Hz
    // but 0 at 88200 Hz.
    const Case cases[] = {
        {96000.0, 3, 1, false, 1}, {48000.0, 0, 2, true, 0},   {48001.0, 0, 2, true, 2},
        {48001.0, 0, 2, false, 0}, {200000.0, 0, 1, false, 3}, {88200.0, 3, 0, false, 0},
    };
    for (const auto& c : cases)
    {
        auto p = defaultParams();
        p[ONYR_PARAM_typeLimiter1Slot1] = c.type1;
        p[ONYR_PARAM_typeLimiter2Slot1] = c.type2;
        p[ONYR_PARAM_enabledSimpleLimiter2Slot1] = c.pass2 ? 1.0 : 0.0;
        auto core = makeCore(c.rate, p);
        EXPECT_EQ(core->runtime.maxFilterMode, c.mode) << c.rate << " " << c.type1 << " " << c.type2;
    }
}

TEST(LimiterCoreState, SideEffectsOfToneAndTypes)
{
    auto p = defaultParams();
    auto core = makeCore(48000.0, p);
    // The counter is compared with this starting value, because building the core may already have
    // advanced it.
    const int gen = core->runtime.resetGeneration;
    core->onParamSideEffects(ONYR_PARAM_tone, 0.0, p.data());
    EXPECT_TRUE(core->multiband.multibandResetRequest);
    EXPECT_TRUE(core->crossover[2].coefficientsDirty);
    EXPECT_TRUE(core->crossover[2].resetPending);
    EXPECT_EQ(core->runtime.resetGeneration, gen);
    core->onParamSideEffects(ONYR_PARAM_tone, 1.0, p.data());
    EXPECT_EQ(core->runtime.maxFilterMode, 4);
    EXPECT_EQ(core->runtime.modeChangePending, 1);
    EXPECT_EQ(core->runtime.resetGeneration, gen + 1);

    // Cleared by hand, since the tone change left it set and the next check would pass without the
    // type change doing anything.
    core->multiband.multibandResetRequest = false;
    core->onParamSideEffects(ONYR_PARAM_typeLimiter1Slot1, 2.0, p.data());
    EXPECT_TRUE(core->multiband.multibandResetRequest);
    EXPECT_EQ(core->runtime.resetGeneration, gen + 2);

    core->simpleState[2].dirty = false;
    core->onParamSideEffects(ONYR_PARAM_safety_knee, 3.0, p.data());
    EXPECT_TRUE(core->simpleState[2].dirty);
}

TEST(LimiterCoreState, MaxFilterSettingsAreClamped)
{
    auto p = defaultParams();
    p[ONYR_PARAM_isOnyrMaxFilter] = 1.0;
    // Both values lie outside the accepted range: 0 is raised to 1 and 5000 is cut to 4096. The
    // checks read different slots and lanes because the setting has to reach them all alike.
    p[ONYR_PARAM_onyrMaxFilterHoldSamples] = 0.0;
    p[ONYR_PARAM_onyrMaxFilterBufferLength] = 5000.0;
    auto core = makeCore(48000.0, p);
    EXPECT_EQ(core->onyrSlot[0].maxFilter[1].holdSamples, 1);
    EXPECT_EQ(core->onyrSlot[1].maxFilter[0].window, 4096);
    EXPECT_EQ(core->standardSlot[0].lanes[5].maxFilter.ringLength, 4096);
}

TEST(LimiterCoreState, StandardSmoothingAndCrestAdaptation)
{
    auto p = defaultParams();
    p[ONYR_PARAM_typeLimiter1Slot1] = 2.0;
    p[ONYR_PARAM_standardAutoEnvEnabledL1S1] = 1.0;
    p[ONYR_PARAM_standardSmoothAmountL1S1] = 0.5;
    auto core = makeCore(48000.0, p);
    // Mean-square 0: crest 1, attack c(max(2A, 0.05)).
    const double a = p[ONYR_PARAM_standardAttackL1S1];
    EXPECT_NEAR(core->standardSlot[0].envelope[0].attack, std::exp(-1.0 / (48000.0 * 2.0 * a * 0.001)), 1e-6);
    // ω = 2π × 667.25 rad/s at a smooth amount of 0.5.
    const double w = 4192.44 / 48000.0;
    // alpha is sin(w) / 2Q with Q = 0.707, about 0.0617. Dividing by 1 + alpha normalises the
    // coefficient, which gives an a2 of about 0.884.
    const double alpha = std::sin(w) / 1.414;
    EXPECT_NEAR(core->standardSlot[0].smoothing[1].a2, (1.0 - alpha) / (1.0 + alpha), 1e-5);
}

TEST(LimiterCoreState, LocalResetKeepsContentsAndRequestsReevaluation)
{
    auto p = defaultParams();
    auto core = makeCore(48000.0, p);
    core->line.samples[0][5] = 0.5f;
    core->line.writePosition = 77;
    core->onyrSlot[0].envelope[0].level = 2.0f;
    // This reset rewinds the write position and marks cursors stale but keeps samples and envelope
    // levels. The release call further down does clear the level.
    core->resetLocalDspRuntimeState();
    EXPECT_EQ(core->line.writePosition, 0);
    EXPECT_EQ(core->line.samples[0][5], 0.5f);
    EXPECT_EQ(core->onyrSlot[0].envelope[0].level, 2.0f);
    EXPECT_EQ(core->windowCursor[4], kStaleCursor);
    EXPECT_EQ(core->runtime.maxFilterMode, 4);

    core->releaseResources(true, p.data());
    EXPECT_EQ(core->onyrSlot[0].envelope[0].level, 0.0f);
    EXPECT_EQ(core->enhancedSlot[1].cachedLength, core->staleSettingMarker);
    EXPECT_EQ(core->lookaheadSamples[0], 0);
}
