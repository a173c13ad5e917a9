// The block values kept between blocks (with both pass slots' settings) against values computed
// afresh at every block: the same output, bit for bit, while the pass settings move between
// blocks, the version names them, the drive offset moves and the rate changes.

#include "ChainFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace chaintest;

namespace
{
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

/** Moves every pass setting that the slots take, differently for each block. */
void moveSettings(LimiterChainParameters& p, int block)
{
    const float step = (float) (block % 5);
    p.attackLimiter1Slot1 = 0.5f + step;
    p.releaseLimiter1Slot1 = 40.0f + 30.0f * step;
    p.releaseLimiter2Slot1 = 90.0f - 10.0f * step;
    p.attackSimpleLimiter1Slot1 = 1.0f + step;
    p.releaseSimpleLimiter2Slot1 = 50.0f + 20.0f * step;
    p.kneeWidthSimpleLimiter2Slot1 = step;
    p.standardAttackL1S1 = 2.0f + step;
    p.standardAutoEnvTransL2S1 = 5.0f + 7.0f * step;
    p.enhancedAttackL2S1 = 1.0f + step;
    p.enhancedMaxFilterHoldL1S1 = 2.0f * step;
    p.enhancedRunningAvgWeightL1S1 = 0.1f * step;
    p.thresholdSimpleLimiter2Slot1 = -1.0f - step;
    p.standardThresholdL2S1 = -2.0f - step;
}
} // namespace

TEST(KeptBlockValues, KeptValuesGiveTheOutputOfValuesComputedAtEveryBlock)
{
    const auto material = loudMaterial(9000);
    for (int kind = 0; kind < 4; ++kind)
    {
        LimiterChainParameters p;
        p.typeLimiter1Slot1 = (float) kind;
        p.typeLimiter2Slot1 = (float) ((kind + 1) % 4);
        p.enabledSimpleLimiter2Slot1 = 1.0f;
        p.threshold = -9.0f;
        p.drive = 4.0f;
        OnyrLimiterChain kept, fresh;
        kept.prepare(kRate, kBlock, 2, p);
        fresh.prepare(kRate, kBlock, 2, p);

        juce::AudioBuffer<float> keptBuffer(2, kBlock), freshBuffer(2, kBlock), pre(2, kBlock);
        const int lengths[] = {1, 37, 1, 1, 200};
        uint64_t version = 1;
        int at = 0;
        for (int block = 0; at < 9000; ++block)
        {
            // The settings move every third block, under a new version; between, the version holds.
            if (block % 3 == 0)
            {
                moveSettings(p, block);
                ++version;
            }
            if (block == 60)
            {
                // A new rate, as a host's change of device gives it.
                kept.prepare(96000.0, kBlock, 2, p);
                fresh.prepare(96000.0, kBlock, 2, p);
            }
            const float offset = (block / 7) % 2 == 0 ? 0.0f : 2.5f;
            const int n = std::min(lengths[block % 5], 9000 - at);
            for (auto* b : {&keptBuffer, &freshBuffer, &pre})
                b->setSize(2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                for (auto* b : {&keptBuffer, &freshBuffer, &pre})
                    b->copyFrom(c, 0, material[(size_t) c].data() + at, n);
            kept.beginBlock(n, p);
            fresh.beginBlock(n, p);
            const auto& keptValues = kept.keptBlockValues(p, offset, version);
            const auto freshValues = fresh.computeBlockValues(p, offset);
            kept.processSamples(keptBuffer, pre, p, keptValues);
            fresh.processSamples(freshBuffer, pre, p, freshValues);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    ASSERT_TRUE(sameBits(keptBuffer.getSample(c, i), freshBuffer.getSample(c, i)))
                        << "kind " << kind << " block " << block << " channel " << c << " sample " << i;
            at += n;
        }
    }
}
