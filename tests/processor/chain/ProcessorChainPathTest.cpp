// The processor with "core_engine" selecting the in-processor chain, against the same processor
// running the engine, on the same material and parameters.

#include "ChainProcessorFixture.h"
#include "tests/support/AllocationCounter.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace chaintest;

namespace
{
class ChainPath : public testing::Test
{
protected:
    static std::unique_ptr<ONYRLimiterAudioProcessor> make(int coreEngine) { return makeProcessor(coreEngine); }

    static void set(ONYRLimiterAudioProcessor& p, const char* id, float value)
    {
        setParameter(&p.getMainTree(), id, value);
    }

    static std::vector<std::vector<float>> run(ONYRLimiterAudioProcessor& p, const std::vector<std::vector<float>>& in)
    {
        return runProcessor(p, in);
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};
} // namespace

TEST_F(ChainPath, CoreEngineZeroRunsTheChainAndHoldsItsThreshold)
{
    auto p = make(0);
    set(*p, "threshold", -6.0f);
    set(*p, "drive", 6.0f);
    const auto material = loudMaterial(48000);
    const auto out = run(*p, material);
    EXPECT_LE(peakOf(out), std::pow(10.0f, -6.0f / 20.0f) * 1.0001f);
    EXPECT_GT(peakOf(out, 24000), 0.3f);
    EXPECT_EQ(p->lookaheadLatency.load(), 33); // 0.68 ms at 48 kHz
}

TEST_F(ChainPath, ChainPathAllocatesNothingAfterPreparation)
{
    auto p = make(0);
    set(*p, "threshold", -6.0f);
    set(*p, "tone", 1.0f);
    const auto material = loudMaterial(48000);
    run(*p, material);
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    tessaly::test::AllocationScope scope;
    for (int b = 0; b < 40; ++b)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, material[(size_t) c].data() + b * kBlock, kBlock);
        p->processBlock(buffer, midi);
    }
    EXPECT_EQ(scope.count(), 0u);
}

TEST_F(ChainPath, EngineAndChainAgreeOnTheSameParameters)
{
    const auto material = loudMaterial(48000);
    for (int kind = 0; kind < 4; ++kind)
    {
        auto engine = make(1);
        auto chain = make(0);
        for (auto* p : {engine.get(), chain.get()})
        {
            set(*p, "threshold", -6.0f);
            set(*p, "drive", 3.0f);
            set(*p, "typeLimiter1Slot1", (float) kind);
        }
        const auto a = run(*engine, material);
        const auto b = run(*chain, material);
        double maxDiff = 0.0, peak = 1e-12;
        for (int c = 0; c < 2; ++c)
            for (size_t i = 4800; i < a[0].size(); ++i)
            {
                maxDiff = std::max(maxDiff, (double) std::fabs(a[(size_t) c][i] - b[(size_t) c][i]));
                peak = std::max(peak, (double) std::fabs(a[(size_t) c][i]));
            }
        const double diffDb = 20.0 * std::log10(std::max(maxDiff, 1e-12) / peak);
        std::printf("kind %d: engine peak %.4f, chain peak %.4f, largest difference %.1f dB below peak\n", kind,
                    peakOf(a, 4800), peakOf(b, 4800), diffDb);
        EXPECT_LT(diffDb, -20.0) << "kind " << kind;
    }
}

TEST_F(ChainPath, DeepResetsRestartCleanly)
{
    using Level = ONYRLimiterAudioProcessor::ResetLevel;
    const auto loud = loudMaterial(24064);
    std::vector<std::vector<float>> quiet(2, std::vector<float>(24064));
    const auto s = tessaly::test::sine(440.0, kRate, 24064, 0.05);
    for (size_t i = 0; i < quiet[0].size(); ++i)
        quiet[0][i] = quiet[1][i] = (float) s[i];
    for (Level level : {Level::Medium, Level::Full})
        for (int tone = 0; tone < 2; ++tone)
        {
            auto p = make(0);
            set(*p, "threshold", -12.0f);
            set(*p, "tone", (float) tone);
            set(*p, "enabledSimpleLimiter2Slot1", 1.0f);
            set(*p, "safety_enabled", 1.0f);
            run(*p, loud);
            p->requestReset(level, false);
            const auto after = run(*p, quiet);
            for (const auto& ch : after)
                for (float v : ch)
                    ASSERT_TRUE(std::isfinite(v));
            // Quiet material comes out at unity again (less the -0.1 dB trim): no stuck gain.
            EXPECT_NEAR(peakOf(after, 12000), 0.05f * 0.9885531f, 0.002f) << (int) level << " tone " << tone;
        }
}

TEST_F(ChainPath, ChainFeedsTheLevelTelemetryAndDisplayRings)
{
    auto p = make(0);
    set(*p, "threshold", -6.0f);
    const auto levelsBefore = p->levelIndexFeed.position();
    const int ringBefore = p->displaySampleRings[3].position();
    const int64_t counterBefore = p->visualisationSampleCounter.load();
    p->adaptiveLaneState = 1; // "RAMP"
    p->adaptiveDisplayUpdate = true;
    const auto block = loudMaterial(kBlock);
    run(*p, block);

    EXPECT_EQ(p->levelIndexFeed.position(), levelsBefore + kBlock);
    EXPECT_EQ(p->displaySampleRings[3].position(), (ringBefore + kBlock) % DisplaySampleRing::capacity);
    EXPECT_EQ(p->visualisationSampleCounter.load(), counterBefore + kBlock);
    const auto& first = p->adaptiveStateFeed.at(p->adaptiveStateFeed.position() - kBlock);
    const auto& second = p->adaptiveStateFeed.at(p->adaptiveStateFeed.position() - kBlock + 1);
    EXPECT_EQ(first.stateCode, 0.0f);
    EXPECT_EQ(first.resultPulse, 1); // events in the first frame only
    EXPECT_EQ(second.resultPulse, 0);
    EXPECT_EQ(second.sampleIndex, first.sampleIndex + 1);
    // The gain column is the limiter's gain reduction: below 1 on loud material.
    float smallestGain = 1.0f;
    for (int i = 0; i < kBlock; ++i)
        smallestGain = std::min<float>(smallestGain, p->levelFeed.at(p->levelFeed.position() - kBlock + i).gainLeft);
    EXPECT_LT(smallestGain, 1.0f);
    EXPECT_FALSE(p->adaptiveDisplayUpdate.load());
}
