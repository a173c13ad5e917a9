// Allocation-free block flow after preparation, and releases that restart the chain cleanly.

#include "ChainFixture.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace chaintest;

namespace
{
LimiterChainParameters busyParameters(int kind, bool tone)
{
    LimiterChainParameters p;
    p.typeLimiter1Slot1 = (float) kind;
    p.typeLimiter2Slot1 = (float) ((kind + 1) % 4);
    p.enabledSimpleLimiter2Slot1 = 1.0f;
    p.tone = tone ? 1.0f : 0.0f;
    p.threshold = -8.0f;
    p.drive = 6.0f;
    p.safety_enabled = 1.0f;
    p.outputLevelingEnabled = 1.0f;
    p.maxFilterEnableLimiter1Slot1 = 1.0f;
    p.maxFilterEnableLimiter2Slot1 = 1.0f;
    p.attackReleaseScaleNew = 1.0f;
    return p;
}

bool allFinite(const std::vector<std::vector<float>>& x)
{
    for (const auto& ch : x)
        for (float v : ch)
            if (!std::isfinite(v))
                return false;
    return true;
}
} // namespace

TEST(LimiterChainLifecycle, BlockFlowAndParameterApplicationAllocateNothingAfterPreparation)
{
    const auto material = loudMaterial(48000);
    for (int kind = 0; kind < 4; ++kind)
        for (int tone = 0; tone < 2; ++tone)
        {
            auto p = busyParameters(kind, tone == 1);
            OnyrLimiterChain chain;
            chain.prepare(kRate, kBlock, 2, p);
            runChain(chain, p, material); // first run outside the scope: output vectors only

            std::vector<std::vector<float>> out;
            juce::AudioBuffer<float> buffer(2, kBlock), pre(2, kBlock);
            tessaly::test::AllocationScope scope;
            for (int b = 0; b < 40; ++b)
            {
                for (int c = 0; c < 2; ++c)
                {
                    buffer.copyFrom(c, 0, material[(size_t) c].data() + b * kBlock, kBlock);
                    pre.copyFrom(c, 0, buffer, c, 0, kBlock);
                }
                if (b == 10)
                {
                    // A new look-ahead, a new second-generation stage and a re-applied low-pass.
                    p.lookaheadLimiter1Slot1 = 3.0f;
                    p.standardLookaheadL1S1 = 4.0f;
                    p.enhancedLookaheadL1S1 = 2.0f;
                    p.softSafetyAlgorithm = 1.0f;
                    p.maxFilterCutoffLimiter1Slot1 = 5000.0f;
                    chain.updateAllParameters(p);
                }
                if (b == 20)
                    chain.requestSettle();
                chain.advanceSettleTransition(kBlock, p);
                const auto values = chain.computeBlockValues(p, 0.0f);
                chain.processSamples(buffer, pre, p, values);
            }
            EXPECT_EQ(scope.count(), 0u) << "kind " << kind << " tone " << tone;
        }
}

TEST(LimiterChainLifecycle, ReleaseRestartsWithoutNanOrStuckGain)
{
    const auto loud = loudMaterial(48000);
    std::vector<std::vector<float>> quiet(2, std::vector<float>(48000));
    const auto s = tessaly::test::sine(440.0, kRate, 48000, 0.05);
    for (int i = 0; i < 48000; ++i)
        quiet[0][(size_t) i] = quiet[1][(size_t) i] = (float) s[(size_t) i];

    for (int kind = 0; kind < 4; ++kind)
        for (int tone = 0; tone < 2; ++tone)
            for (int full = 0; full < 2; ++full)
            {
                auto p = busyParameters(kind, tone == 1);
                p.outputLevelingEnabled = 0.0f;
                OnyrLimiterChain chain;
                chain.prepare(kRate, kBlock, 2, p);
                const auto first = runChain(chain, p, loud);
                ASSERT_TRUE(allFinite(first));

                chain.releaseResources(full == 0, full == 1, p);
                if (full == 1)
                    chain.prepare(kRate, kBlock, 2, p); // a host release is followed by a prepare
                EXPECT_TRUE(chain.parametersChanged.load() || full == 1);

                // After the release the gain must recover: quiet material comes out at unity
                // (less the -0.1 dB trim), not held down by the loud programme before.
                const auto after = runChain(chain, p, quiet);
                ASSERT_TRUE(allFinite(after)) << kind << tone << full;
                const float drive = std::pow(10.0f, 6.0f / 20.0f);
                const float expected = 0.05f * drive * 0.9885531f;
                EXPECT_NEAR(peakOf(after, 24000), expected, expected * 0.02f)
                    << "kind " << kind << " tone " << tone << " full " << full;
                for (float g : {chain.gainReductionMeter.getSample(0, kBlock - 1),
                                chain.gainReductionMeter.getSample(1, kBlock - 1)})
                    EXPECT_NEAR(g, 1.0f, 1.0e-4f);
            }
}

TEST(LimiterChainLifecycle, SettleHoldsHoldModeForOneAndAHalfSeconds)
{
    LimiterChainParameters p;
    OnyrLimiterChain chain;
    chain.prepare(44100.0, 512, 2, p);
    chain.requestSettle();
    int samples = 0;
    while (chain.maxFilterMode.load() == 4 || chain.settleState.load() != 0)
    {
        chain.advanceSettleTransition(512, p);
        samples += 512;
        ASSERT_LT(samples, 200000);
    }
    EXPECT_EQ(samples, ((66150 + 511) / 512) * 512);
    EXPECT_EQ(chain.maxFilterMode.load(), 0);

    // Mode at the end of a settle: from the sample rate and the kinds in use.
    struct Row
    {
        double rate;
        int t1, t2;
        bool pass2;
        int mode;
    };
    for (const Row& row : {Row{96000.0, 3, 0, false, 1}, Row{192000.0, 0, 2, true, 2}, Row{192000.0, 0, 2, false, 0},
                           Row{384000.0, 0, 0, false, 3}, Row{48000.0, 3, 2, true, 0}})
    {
        p.typeLimiter1Slot1 = (float) row.t1;
        p.typeLimiter2Slot1 = (float) row.t2;
        p.enabledSimpleLimiter2Slot1 = row.pass2 ? 1.0f : 0.0f;
        OnyrLimiterChain c;
        c.prepare(row.rate, 512, 2, p);
        c.requestSettle();
        for (int i = 0; i < 2000 && c.settleState.load() != 0; ++i)
            c.advanceSettleTransition(512, p);
        EXPECT_EQ(c.maxFilterMode.load(), row.mode) << row.rate;
    }
}
