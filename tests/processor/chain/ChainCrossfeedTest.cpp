// The crossfeed stage inside the in-processor chain: its two insertion points, its latency part,
// and an unchanged chain while it is off.

#include "ChainProcessorFixture.h"

#include "tests/support/AllocationCounter.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace chaintest;

namespace
{
constexpr int kFrames = 47 * kBlock;
constexpr int kSettled = 9600;

class ChainCrossfeed : public testing::Test
{
protected:
    static std::unique_ptr<ONYRLimiterAudioProcessor> make() { return makeProcessor(0); }

    static void set(juce::AudioProcessorValueTreeState* tree, const char* id, float value)
    {
        setParameter(tree, id, value);
    }

    static void crossfeed(ONYRLimiterAudioProcessor& p, bool on, int insertionPoint)
    {
        set(p.getCrossfeedTree(), "cf_insertion_point", (float) insertionPoint);
        set(p.getCrossfeedTree(), "cf_enabled", on ? 1.0f : 0.0f);
    }

    /** A tone on the left only. */
    static std::vector<std::vector<float>> hardLeft(double amplitude)
    {
        std::vector<std::vector<float>> x(2, std::vector<float>((size_t) kFrames, 0.0f));
        const auto s = tessaly::test::sine(500.0, kRate, kFrames, amplitude);
        for (size_t i = 0; i < s.size(); ++i)
            x[0][i] = (float) s[i];
        return x;
    }

    static std::vector<std::vector<float>> run(ONYRLimiterAudioProcessor& p, const std::vector<std::vector<float>>& in)
    {
        return runProcessor(p, in);
    }

    static double rms(const std::vector<float>& x, int from)
    {
        double sum = 0.0;
        for (size_t i = (size_t) from; i < x.size(); ++i)
            sum += (double) x[i] * x[i];
        return std::sqrt(sum / (double) (x.size() - (size_t) from));
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};
} // namespace

TEST_F(ChainCrossfeed, OffLeavesTheChainOutputUnchanged)
{
    const auto in = hardLeft(0.3);
    auto plain = make();
    auto toggled = make();
    // Switched on and off again, at both insertion points, before any audio.
    crossfeed(*toggled, true, 0);
    crossfeed(*toggled, false, 1);
    const auto a = run(*plain, in);
    const auto b = run(*toggled, in);
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < a[0].size(); ++i)
            ASSERT_EQ(a[(size_t) c][i], b[(size_t) c][i]) << "channel " << c << " sample " << i;
    EXPECT_LT(rms(a[1], kSettled), 1e-7); // nothing reaches the silent side
    EXPECT_GT(rms(a[0], kSettled), 0.1);
    EXPECT_EQ(toggled->crossfeedLatency.load(), 0);
    EXPECT_EQ(toggled->requestedLatency.load(), 33); // the look-ahead alone
}

TEST_F(ChainCrossfeed, OnBleedsIntoTheOppositeChannelAtEitherInsertionPoint)
{
    const auto in = hardLeft(0.3);
    for (int insertion : {1, 0})
    {
        auto p = make();
        crossfeed(*p, true, insertion);
        const auto out = run(*p, in);
        const double left = rms(out[0], kSettled);
        const double right = rms(out[1], kSettled);
        EXPECT_GT(left, 0.05) << "insertion " << insertion;
        EXPECT_GT(right, 0.02 * left) << "insertion " << insertion;
        for (const auto& ch : out)
            for (float v : ch)
                ASSERT_TRUE(std::isfinite(v));
        // 36 samples of resampling at 48 kHz on top of the 33-sample look-ahead.
        EXPECT_EQ(p->crossfeedLatency.load(), 36) << "insertion " << insertion;
        EXPECT_EQ(p->requestedLatency.load(), 33 + 36) << "insertion " << insertion;
    }
}

TEST_F(ChainCrossfeed, InsertionPointPlacesItBeforeOrAfterTheLimiter)
{
    // Unlinked channels, a loud left-only tone: before the limiter the bleed comes from the
    // unlimited left and is limited on its own side; after it, the bleed comes from the limited
    // left and is left as it is.
    const float ceiling = std::pow(10.0f, -6.0f / 20.0f);
    double right[2] = {};
    for (int insertion : {1, 0})
    {
        auto p = make();
        set(&p->getMainTree(), "threshold", -6.0f);
        set(&p->getMainTree(), "ch_link", 0.0f);
        crossfeed(*p, true, insertion);
        const auto out = run(*p, hardLeft(3.0));
        right[insertion] = rms(out[1], kSettled);
        if (insertion == 1)
        {
            EXPECT_LE(peakOf(out, kSettled), ceiling * 1.0001f);
        }
    }
    EXPECT_GT(right[1], 1.5 * right[0]);
    EXPECT_GT(right[0], 0.0);
}

TEST_F(ChainCrossfeed, BlocksWithCrossfeedAllocateNothing)
{
    const auto in = hardLeft(0.3);
    for (int insertion : {1, 0})
    {
        auto p = make();
        crossfeed(*p, true, insertion);
        run(*p, in);
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        tessaly::test::AllocationScope scope;
        for (int b = 0; b < 40; ++b)
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom(c, 0, in[(size_t) c].data() + b * kBlock, kBlock);
            p->processBlock(buffer, midi);
        }
        EXPECT_EQ(scope.count(), 0u) << "insertion " << insertion;
    }
}
