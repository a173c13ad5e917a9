#include "engine/SoftSafetyMVP2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace onyr;

namespace
{
void fill(SoftSafetyMVP2& s, float ref, float proc, int n)
{
    for (int i = 0; i < n; ++i)
    {
        s.ring[0][s.writePos] = ref;
        s.ring[1][s.writePos] = ref;
        s.ring[2][s.writePos] = proc;
        s.ring[3][s.writePos] = proc;
        s.writePos = (s.writePos + 1) % s.ringLength;
    }
}
} // namespace

TEST(SoftSafetyAnalysis, TargetRestoresTheReferenceLevelWithinLimits)
{
    auto s = std::make_unique<SoftSafetyMVP2>();
    s->window = 16;
    fill(*s, 0.5f, 0.25f, 16);
    s->performAnalysis();
    EXPECT_NEAR(s->targetGainDb, 20.0f * std::log10(2.0f), 1e-3);
    EXPECT_TRUE(s->smoothingPrimed);

    s->clearRuntime();
    s->minGainDb = 3.0f; // the clamp uses the smaller and larger limit whatever their order
    s->maxGainDb = -3.0f;
    fill(*s, 0.5f, 0.05f, 16);
    s->performAnalysis();
    EXPECT_NEAR(s->targetGainDb, 3.0f, 1e-5);
}

TEST(SoftSafetyAnalysis, DeadbandHoldsTheTargetUntilTheHoldRunsOut)
{
    auto s = std::make_unique<SoftSafetyMVP2>();
    s->window = 16;
    s->hop = 12;
    s->deadbandDb = 3.0f;
    s->holdSamples = 24;
    s->rmsSmoother = 0.0f;
    s->peakSmoother = 0.0f;
    fill(*s, 0.5f, 0.5f, 16);
    s->performAnalysis(); // equal crest: inside the band, hold not yet reached
    EXPECT_EQ(s->targetGainDb, 0.0f);
    EXPECT_EQ(s->holdCounter, 12);
    fill(*s, 0.5f, 0.25f, 16);
    s->performAnalysis();
    EXPECT_EQ(s->holdCounter, 24);
    EXPECT_EQ(s->targetGainDb, 0.0f);
    s->performAnalysis();
    EXPECT_NEAR(s->targetGainDb, 6.0206f, 1e-3);
}

TEST(SoftSafetyAnalysis, TooShortRingOrNaNLeavesTheTarget)
{
    auto s = std::make_unique<SoftSafetyMVP2>();
    s->window = 0;
    s->targetGainDb = 1.5f;
    s->performAnalysis();
    EXPECT_EQ(s->targetGainDb, 1.5f);
    s->window = 8;
    fill(*s, std::nanf(""), std::nanf(""), 8);
    s->performAnalysis();
    EXPECT_TRUE(std::isfinite(s->targetGainDb));
}
