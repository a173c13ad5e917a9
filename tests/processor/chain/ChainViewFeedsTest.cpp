// The frames the processor writes for the views, checked entry by entry: both level feeds with
// and without gain rows (a missing row counts as unit gain) over block lengths that cross each
// ring's end, and the chain's adaptive state frames, whose events go into a block's first frame
// only, with blocks of one frame and a block whose first frame is the ring's last slot.

#include "ChainProcessorFixture.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

using namespace chaintest;

namespace
{
uint32_t bitsOf(float v)
{
    return std::bit_cast<uint32_t>(v);
}

template <typename Entry>
void expectLevels(const Entry& e, float inL, float inR, float outL, float outR, float gainL, float gainR,
                  const std::string& label)
{
    ASSERT_EQ(e.sequence.load() % 2u, 0u) << label;
    ASSERT_EQ(bitsOf(e.inLeft), bitsOf(inL)) << label;
    ASSERT_EQ(bitsOf(e.inRight), bitsOf(inR)) << label;
    ASSERT_EQ(bitsOf(e.outLeft), bitsOf(outL)) << label;
    ASSERT_EQ(bitsOf(e.outRight), bitsOf(outR)) << label;
    ASSERT_EQ(bitsOf(e.gainLeft), bitsOf(gainL)) << label;
    ASSERT_EQ(bitsOf(e.gainRight), bitsOf(gainR)) << label;
}
} // namespace

TEST(ChainViewFeeds, LevelFramesCarryTheRowsOrUnitGainThroughEveryRingEnd)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    auto p = std::make_unique<ONYRLimiterAudioProcessor>();
    enum Rows
    {
        both,
        neither,
        leftOnly,
        rightOnly
    };
    struct Case
    {
        const char* name;
        Rows rows;
        int length;
    };
    // Lengths chosen so that blocks end on and across the level feed's end (65536 frames) and,
    // further on, the indexed feed's (262144).
    const Case cases[] = {
        {"both rows, one frame", both, 1},       {"no rows", neither, 7},
        {"left row only", leftOnly, 512},        {"right row only", rightOnly, 65000},
        {"both rows across the end", both, 300}, {"no rows across the end", neither, 130000},
        {"both rows, long", both, 66000},        {"left row across the indexed end", leftOnly, 1000},
        {"both rows after the ends", both, 513},
    };
    float value = 0.0f;
    for (const auto& c : cases)
    {
        const size_t n = (size_t) c.length;
        std::vector<float> rows[6];
        for (auto& row : rows)
        {
            row.resize(n);
            for (auto& v : row)
                v = (value += 0.37f); // every sample of every row distinct
        }
        const float* gainL = c.rows == both || c.rows == leftOnly ? rows[4].data() : nullptr;
        const float* gainR = c.rows == both || c.rows == rightOnly ? rows[5].data() : nullptr;
        const uint32_t levelAt = p->levelFeed.position();
        const uint32_t indexAt = p->levelIndexFeed.position();
        const int64_t counter = p->visualisationSampleCounter.load();
        const int64_t first =
            p->pushLevelFrames(rows[0].data(), rows[1].data(), rows[2].data(), rows[3].data(), gainL, gainR, c.length);
        EXPECT_EQ(first, counter) << c.name;
        EXPECT_EQ(p->visualisationSampleCounter.load(), counter + c.length) << c.name;
        EXPECT_EQ(p->levelFeed.position(), (levelAt + n) % decltype(p->levelFeed)::capacity) << c.name;
        EXPECT_EQ(p->levelIndexFeed.position(), (indexAt + n) % decltype(p->levelIndexFeed)::capacity) << c.name;
        for (size_t i = 0; i < n; ++i)
        {
            const float gl = gainL != nullptr ? gainL[i] : 1.0f;
            const float gr = gainR != nullptr ? gainR[i] : 1.0f;
            const std::string label = std::string(c.name) + ", frame " + std::to_string(i);
            // A block longer than a ring leaves its last frames there, the earlier ones overwritten.
            if (i + decltype(p->levelFeed)::capacity >= n)
                expectLevels(p->levelFeed.at(levelAt + i), rows[0][i], rows[1][i], rows[2][i], rows[3][i], gl, gr,
                             label);
            const auto& indexed = p->levelIndexFeed.at(indexAt + i);
            expectLevels(indexed, rows[0][i], rows[1][i], rows[2][i], rows[3][i], gl, gr, label);
            ASSERT_EQ((int64_t) indexed.sampleIndex, first + (int64_t) i) << label;
        }
    }
}

TEST(ChainViewFeeds, AdaptiveStateFramesPutEventsIntoTheFirstFrameOnlyAcrossTheRingEnd)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    auto p = makeProcessor(0);
    setParameter(&p->getMainTree(), "threshold", -6.0f);
    setParameter(&p->getMainTree(), "inputLevelingEnabled", 0.0f); // no lane raises events meanwhile
    constexpr uint32_t capacity = AdaptiveStateFeed::capacity;
    const auto material = loudMaterial(kBlock);
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;

    // Runs a block of n frames; with `event`, an event is waiting for it. Checks its frames.
    auto block = [&](int n, bool event, const std::string& label) {
        buffer.setSize(2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, material[(size_t) c].data(), n);
        p->adaptiveDisplayUpdate = event;
        p->adaptivePendingPulse = event ? 4 : 0;
        const uint32_t at = p->adaptiveStateFeed.position();
        const uint32_t levelsAt = p->levelIndexFeed.position();
        p->processBlock(buffer, midi);
        ASSERT_EQ(p->adaptiveStateFeed.position(), (at + (uint32_t) n) % capacity) << label;
        const auto& first = p->adaptiveStateFeed.at(at);
        const int64_t firstIndex = p->levelIndexFeed.at(levelsAt).sampleIndex;
        EXPECT_EQ((int32_t) first.resultPulse, event ? 5 : 0) << label;
        for (int i = 0; i < n; ++i)
        {
            const auto& e = p->adaptiveStateFeed.at(at + (uint32_t) i);
            const std::string frame = label + ", frame " + std::to_string(i);
            ASSERT_EQ(e.sequence.load() % 2u, 0u) << frame;
            ASSERT_EQ((int64_t) e.sampleIndex, firstIndex + i) << frame;
            if (i == 0)
                continue;
            ASSERT_EQ((int32_t) e.resultPulse, 0) << frame;
            // The block's state is the same in each of its frames.
            ASSERT_EQ(bitsOf(e.publishedDrive), bitsOf(first.publishedDrive)) << frame;
            ASSERT_EQ(bitsOf(e.stateCode), bitsOf(first.stateCode)) << frame;
            ASSERT_EQ(bitsOf(e.readoutC), bitsOf(first.readoutC)) << frame;
            ASSERT_EQ(bitsOf(e.liveGain), bitsOf(first.liveGain)) << frame;
            ASSERT_EQ(bitsOf(e.laneCGainB), bitsOf(first.laneCGainB)) << frame;
            ASSERT_EQ((int32_t) e.status, (int32_t) first.status) << frame;
            ASSERT_EQ((int32_t) e.derivationCode, (int32_t) first.derivationCode) << frame;
            ASSERT_EQ((uint8_t) e.running, (uint8_t) first.running) << frame;
            ASSERT_EQ((uint8_t) e.laneBWarming, (uint8_t) first.laneBWarming) << frame;
            ASSERT_EQ((uint8_t) e.laneBRamping, (uint8_t) first.laneBRamping) << frame;
        }
        EXPECT_FALSE(p->adaptiveDisplayUpdate.load()) << label;
        EXPECT_EQ(p->adaptivePendingPulse.load(), 0) << label;
    };

    block(1, true, "one frame with an event");
    block(1, false, "one frame");
    block(2, true, "two frames with an event");
    block(kBlock, false, "a whole block");
    if (HasFailure())
        return;
    // On to the block that starts on the ring's last slot, without checking every block there.
    while (capacity - 1 - p->adaptiveStateFeed.position() >= (uint32_t) kBlock)
    {
        buffer.setSize(2, kBlock, false, false, true);
        p->processBlock(buffer, midi);
    }
    if (p->adaptiveStateFeed.position() != capacity - 1)
        block((int) (capacity - 1 - p->adaptiveStateFeed.position()), false, "up to the last slot");
    ASSERT_EQ(p->adaptiveStateFeed.position(), capacity - 1);
    block(64, true, "from the last slot over the end, with an event");
    EXPECT_EQ(p->adaptiveStateFeed.position(), 63u);
    block(kBlock, true, "after the end, with an event");
}
