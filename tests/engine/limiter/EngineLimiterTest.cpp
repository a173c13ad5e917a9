// The limiter core inside the engine's block function: parameters set through the ring reach
// the core with their side effects, loud blocks stay under the threshold and the meters read
// the applied gain.

#include "tests/engine/TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<float> loudNoise(int n, uint32_t seed)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (auto& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = 1.5f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    return v;
}
} // namespace

TEST(EngineLimiter, LoudBlocksStayUnderTheThresholdForEveryPassOneType)
{
    for (int type = 0; type < 4; ++type)
    {
        TestEngine engine;
        engine.param(ONYR_PARAM_threshold, -6.0);
        engine.param(ONYR_PARAM_typeLimiter1Slot1, type);
        engine.param(ONYR_PARAM_onyrMaxFilterBufferLength, 64.0);
        engine.param(ONYR_PARAM_cf_enabled, 0.0);
        engine.drain();
        float worst = 0.0f;
        float lowestGain = 1.0f;
        std::vector<float> outL, outR;
        for (int block = 0; block < 40; ++block)
        {
            const auto l = loudNoise(512, 11u + static_cast<uint32_t>(block));
            const auto r = loudNoise(512, 99u + static_cast<uint32_t>(block));
            engine.process(l, r, outL, outR, 512);
            for (int i = 0; i < 512; ++i)
            {
                ASSERT_TRUE(std::isfinite(outL[static_cast<size_t>(i)]));
                worst =
                    std::max({worst, std::fabs(outL[static_cast<size_t>(i)]), std::fabs(outR[static_cast<size_t>(i)])});
                lowestGain = std::min(lowestGain, engine.state->meters.gainCurveLeft[i]);
            }
        }
        EXPECT_LE(worst, std::pow(10.0f, -6.0f / 20.0f)) << type;
        EXPECT_LT(lowestGain, 0.5f) << type;
    }
}

TEST(EngineLimiter, ToneSwitchRaisesAReevaluationAndFillsTheDriveReadout)
{
    TestEngine engine;
    const int generation = engine.state->limiter.runtime.resetGeneration;
    engine.param(ONYR_PARAM_tone, 1.0);
    engine.param(ONYR_PARAM_drive, 6.0);
    engine.drain(512);
    EXPECT_GT(engine.state->limiter.runtime.resetGeneration, generation);
    const auto& readout = engine.state->limiter.driveReadout;
    EXPECT_TRUE(readout.valid);
    EXPECT_EQ(readout.kind, 0);
    EXPECT_NEAR(readout.driveDb, 6.0f, 1e-3f);
}
