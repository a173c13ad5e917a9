#include "ChainFixture.h"

#include <gtest/gtest.h>

using namespace chaintest;

namespace
{
class Multiband : public testing::Test
{
protected:
    void SetUp() override { chain.prepare(kRate, kBlock, 2, p); }

    std::array<float, 4> weightsFor(float balance)
    {
        chain.toneCacheValid = false;
        return chain.prepareMultibandInputs(0.1f, 0.1f, 1.0f, 1.0f, balance, 0.0f, 0, false, p).toneWeights;
    }

    LimiterChainParameters p;
    OnyrLimiterChain chain;
};

void expectWeights(const std::array<float, 4>& w, std::array<float, 4> expected, float tol = 1e-5f)
{
    for (int b = 0; b < 4; ++b)
        EXPECT_NEAR(w[(size_t) b], expected[(size_t) b], tol) << b;
}
} // namespace

TEST_F(Multiband, ToneWeightsAcrossTheBalanceRange)
{
    expectWeights(weightsFor(0.0f), {1, 1, 1, 1});
    expectWeights(weightsFor(0.3f), {1, 2.2f, 2.0f, 1});
    expectWeights(weightsFor(1.0f), {1, 3.0f, 2.5f, 3.0f});
    expectWeights(weightsFor(-0.3f), {1, 1, 1, 1});
    expectWeights(weightsFor(-0.2999f), {1.26f, 1.42f, 0.9f, 0.8f}, 1e-3f);
}

TEST_F(Multiband, DriveReductionCurves)
{
    EXPECT_FLOAT_EQ(OnyrLimiterChain::driveReduction(0, 5.0f, true, p), 0.0f);
    EXPECT_NEAR(OnyrLimiterChain::driveReduction(0, 20.0f, true, p), 0.82f * (1.0f - std::exp(-1.76418f)), 1e-5f);
    EXPECT_NEAR(OnyrLimiterChain::driveReduction(2, 6.0f, true, p), -0.052f, 1e-6f);

    const float pts[12] = {0, 0.1f, 4, 0.1f, 8, 0.1f, 12, 0.1f, 16, 0.15f, 20, 0.2f};
    p.onyrPass1Point0Drive = pts[0], p.onyrPass1Point0Reduction = pts[1];
    p.onyrPass1Point1Drive = pts[2], p.onyrPass1Point1Reduction = pts[3];
    p.onyrPass1Point2Drive = pts[4], p.onyrPass1Point2Reduction = pts[5];
    p.onyrPass1Point3Drive = pts[6], p.onyrPass1Point3Reduction = pts[7];
    p.onyrPass1Point4Drive = pts[8], p.onyrPass1Point4Reduction = pts[9];
    p.onyrPass1Point5Drive = pts[10], p.onyrPass1Point5Reduction = pts[11];
    EXPECT_FLOAT_EQ(OnyrLimiterChain::driveReduction(0, 25.0f, false, p), 0.2f);
    EXPECT_NEAR(OnyrLimiterChain::driveReduction(0, 14.0f, false, p), 0.121875f, 1e-6f);
}

TEST_F(Multiband, QuietBandsShareEquallyAndTimingScalesByBand)
{
    p.tone_balance = 0.0f;
    const auto in = chain.prepareMultibandInputs(0.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0, true, p);
    for (int b = 0; b < 4; ++b)
        EXPECT_NEAR(in.bandThresholds[(size_t) b], 0.9f * 1.0f * 0.5f * 0.98f, 1e-6f);

    p.attackReleaseScaleNew = 1.0f;
    p.frequency_response = 1.0f;
    p.freq_attack_scale = 1.0f;
    const auto t = chain.calculateMultibandTimingParameters(1.0f, 10.0f, 0.0f, 1.0f, p);
    const float divisors[4] = {0.7f, 0.9f, 1.1f, 1.3f};
    for (int b = 0; b < 4; ++b)
        EXPECT_NEAR(t.attackMs[(size_t) b], 1.0f / divisors[b], 1e-5f);
}

TEST_F(Multiband, ReconstructionMethods)
{
    chain.reconstructionWeights = {0.4f, 0.3f, 0.2f, 0.1f};
    EXPECT_FLOAT_EQ(chain.calculateReconstructedGR(0.5f, 0.8f, 1.0f, 0.9f, 0, 1.0f), 0.5f);
    const float W = 0.4f * 0.5f + 0.3f * 0.8f + 0.2f * 1.0f + 0.1f * 0.9f;
    EXPECT_FLOAT_EQ(chain.calculateReconstructedGR(0.5f, 0.8f, 1.0f, 0.9f, 1, 1.0f), W);
    EXPECT_FLOAT_EQ(chain.calculateReconstructedGR(0.5f, 0.8f, 1.0f, 0.9f, 7, 1.0f), W);
    EXPECT_NEAR(chain.calculateReconstructedGR(0.5f, 0.8f, 1.0f, 0.9f, 3, 1.0f), 0.7f * W + 0.15f, 1e-6f);
    EXPECT_GT(chain.calculateReconstructedGR(0.2f, 1.0f, 1.0f, 1.0f, 4, 1.0f),
              chain.calculateReconstructedGR(0.2f, 1.0f, 1.0f, 1.0f, 1, 1.0f));
}

TEST_F(Multiband, StateStartsWithMinimumThenReconstructs)
{
    p.tone = 1.0f;
    const auto values = chain.computeBlockValues(p, 0.0f);
    for (int i = 0; i < 3; ++i)
    {
        chain.processMultibandSample(0.01f, 0.01f, p, values);
        EXPECT_EQ(chain.multibandState, i == 0 ? 1 : 2);
    }
    chain.processMultibandSample(0.01f, 0.01f, p, values);
    EXPECT_EQ(chain.multibandState, 3);
}
