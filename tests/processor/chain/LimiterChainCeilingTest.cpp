// The limiter chain's level promises: pass 1 holds its threshold in full band for every kind,
// the safety stage holds 0 dBFS in every mode, and below threshold the chain is a pure delay
// (with its fixed -0.1 dB trim) after the reported latency.

#include "ChainFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace chaintest;

namespace
{
struct Case
{
    int kind;
    bool multiband;
};

std::string caseName(const testing::TestParamInfo<Case>& info)
{
    static const char* kinds[] = {"Onyr", "Simple", "Standard", "Enhanced"};
    return std::string(kinds[info.param.kind]) + (info.param.multiband ? "Multiband" : "FullBand");
}

LimiterChainParameters paramsFor(const Case& c)
{
    LimiterChainParameters p;
    p.typeLimiter1Slot1 = (float) c.kind;
    p.typeLimiter2Slot1 = (float) c.kind;
    p.tone = c.multiband ? 1.0f : 0.0f;
    return p;
}

class ChainLevels : public testing::TestWithParam<Case>
{};
} // namespace

TEST(ChainLevelsFullBand, PassOneHoldsItsThresholdForEveryKind)
{
    // The multiband stage shapes by band and is no brick wall; its ceiling is pass 2 or the
    // safety stage (below).
    const auto material = loudMaterial(96000);
    for (int kind = 0; kind < 4; ++kind)
    {
        auto p = paramsFor(Case{kind, false});
        p.threshold = -6.0f;
        p.drive = 6.0f;
        OnyrLimiterChain chain;
        chain.prepare(kRate, kBlock, 2, p);
        const auto out = runChain(chain, p, material);
        EXPECT_LE(peakOf(out), std::pow(10.0f, -6.0f / 20.0f) * 1.0001f) << "kind " << kind;
    }
}

TEST_P(ChainLevels, SafetyStageHoldsZeroDbfsForLoudMaterial)
{
    auto p = paramsFor(GetParam());
    p.threshold = 0.0f;
    p.drive = 12.0f;
    p.safety_enabled = 1.0f;
    p.enabledSimpleLimiter2Slot1 = 1.0f;
    OnyrLimiterChain chain;
    chain.prepare(kRate, kBlock, 2, p);
    const auto out = runChain(chain, p, loudMaterial(96000));
    EXPECT_LE(peakOf(out), 1.0f);
}

TEST_P(ChainLevels, BelowThresholdIsUnityAfterTheReportedLatency)
{
    auto p = paramsFor(GetParam());
    OnyrLimiterChain chain;
    chain.prepare(kRate, kBlock, 2, p);
    const auto values = chain.computeBlockValues(p, 0.0f);
    const int latency = chain.lookaheadLatency(values);
    ASSERT_GT(latency, 0);

    const int frames = 24000;
    const auto l = tessaly::test::sine(997.0, kRate, frames, 0.1);
    const auto r = tessaly::test::noise(frames, 5, 0.1);
    std::vector<std::vector<float>> in(2, std::vector<float>((size_t) frames));
    for (int i = 0; i < frames; ++i)
        in[0][(size_t) i] = (float) l[(size_t) i], in[1][(size_t) i] = (float) r[(size_t) i];
    const auto out = runChain(chain, p, in, 480);

    const float trim = 0.9885531f;
    float worst = 0.0f;
    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < latency; ++i)
            EXPECT_EQ(out[(size_t) c][(size_t) i], 0.0f);
        for (int i = latency; i < frames; ++i)
            worst =
                std::max(worst, std::fabs(out[(size_t) c][(size_t) i] - trim * in[(size_t) c][(size_t) (i - latency)]));
    }
    EXPECT_LT(worst, 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, ChainLevels,
                         testing::Values(Case{0, false}, Case{1, false}, Case{2, false}, Case{3, false}, Case{0, true},
                                         Case{1, true}, Case{2, true}, Case{3, true}),
                         caseName);

TEST(ChainLevelsLatency, LookaheadPartIsCappedAtFifteenMilliseconds)
{
    LimiterChainParameters p;
    OnyrLimiterChain chain;
    chain.prepare(kRate, kBlock, 2, p);
    p.lookaheadLimiter1Slot1 = 50.0f;
    EXPECT_EQ(chain.lookaheadLatency(chain.computeBlockValues(p, 0.0f)), 720);
    p.lookaheadLimiter1Slot1 = 0.0f;
    EXPECT_EQ(chain.lookaheadLatency(chain.computeBlockValues(p, 0.0f)), 1);
}

TEST(ChainLevelsBypass, LimiterBypassIsTheOutputGainOnTheLookAheadDelayedInput)
{
    LimiterChainParameters p;
    p.limiter_bypass = 1.0f;
    p.output = -6.0f;
    p.input = 12.0f;
    p.drive = 10.0f;
    OnyrLimiterChain chain;
    chain.prepare(kRate, kBlock, 2, p);
    const auto in = loudMaterial(4096);
    const auto out = runChain(chain, p, in);
    const float g = std::pow(10.0f, -6.0f / 20.0f);
    const int latency = chain.lookaheadLatency(chain.computeBlockValues(p, 0.0f));
    ASSERT_EQ(latency, 33);
    for (int i = 0; i < 4096; ++i)
        ASSERT_NEAR(out[0][(size_t) i], i < latency ? 0.0f : g * in[0][(size_t) (i - latency)], 1e-5f) << i;
    EXPECT_FLOAT_EQ(chain.gainReductionMeter.getSample(1, 10), 1.0f);
}
