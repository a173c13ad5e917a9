#include "engine/PeakDetectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace onyr;

namespace
{
std::vector<float> spikeResponse(int window, int hold, int length)
{
    auto f = std::make_unique<MaxFilter>();
    f->ringLength = std::max(window, 1);
    f->window = window;
    f->holdSamples = hold;
    std::vector<float> out;
    for (int i = 0; i < length; ++i)
        out.push_back(f->process(i == 0 ? 1.0f : 0.0f));
    return out;
}

float bruteMax(const std::vector<float>& x, int end, int window)
{
    float m = 0.0f;
    for (int k = std::max(0, end - window + 1); k <= end; ++k)
        m = std::max(m, std::fabs(x[static_cast<size_t>(k)]));
    return m;
}
} // namespace

TEST(MaxFilter, SpikeIsHeldForTheWindowOrTheHold)
{
    struct Case
    {
        int window, hold, lastOne;
    };
    for (const Case c : {Case{20, 10, 19}, Case{1, 10, 9}, Case{5, 1, 4}})
    {
        const auto out = spikeResponse(c.window, c.hold, 40);
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(out[static_cast<size_t>(i)], i <= c.lastOne ? 1.0f : 0.0f)
                << "window " << c.window << " hold " << c.hold << " sample " << i;
    }
}

TEST(MaxFilter, DisabledWindowGivesZeroAndNaNCountsAsZero)
{
    auto f = std::make_unique<MaxFilter>();
    f->window = 0;
    f->clearState();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f->process(0.9f), 0.0f);
    f->configure(8, 1);
    EXPECT_EQ(f->process(std::nanf("")), 0.0f);
    EXPECT_EQ(f->process(-0.5f), 0.5f);
}

TEST(MaxFilter, LaterEqualPeakExtendsTheWindow)
{
    auto f = std::make_unique<MaxFilter>();
    f->configure(10, 1);
    std::vector<float> out;
    for (int i = 0; i < 30; ++i)
        out.push_back(f->process(i == 0 || i == 5 ? 1.0f : 0.0f));
    EXPECT_EQ(out[14], 1.0f);
    EXPECT_EQ(out[15], 0.0f);
}

TEST(MaxFilter, MatchesBruteForceOnNoise)
{
    auto f = std::make_unique<MaxFilter>();
    f->configure(37, 1);
    std::vector<float> x(3000);
    uint32_t s = 1;
    for (auto& v : x)
    {
        s = s * 1664525u + 1013904223u;
        v = static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
    }
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(f->process(x[static_cast<size_t>(i)]), bruteMax(x, i, 37)) << i;
}

TEST(SlidingMax, RebuildTakesTheSamplesBeforeThePositionAndClampsTheWindow)
{
    std::vector<float> ring(kLookaheadRing, 0.0f);
    ring[kLookaheadRing - 1] = -0.75f; // wraps behind position 2
    ring[0] = 0.25f;
    ring[1] = 0.5f;
    ring[2] = 0.9f; // not part of the window ending before position 2
    auto q = std::make_unique<SlidingMax<kSlidingWindow>>();
    q->rebuildFromRing(3, ring.data(), 2);
    EXPECT_EQ(q->window, 3);
    EXPECT_EQ(q->maximum(), 0.75f);
    q->rebuildFromRing(0, ring.data(), 2);
    EXPECT_EQ(q->window, 1);
    EXPECT_EQ(q->maximum(), 0.5f);
    q->rebuildFromRing(99999, ring.data(), 2);
    EXPECT_EQ(q->window, kSlidingWindow);
}

TEST(SimpleWindowMax, RebuildsOnlyWhenCursorOrWindowGoStale)
{
    std::vector<float> ring(kLookaheadRing, 0.0f);
    std::vector<float> history;
    auto q = std::make_unique<SlidingMax<kSlidingWindow>>();
    uint64_t cursor = kStaleCursor;
    uint64_t counter = 0;
    uint32_t s = 9;
    int index = 0;
    for (int i = 0; i < 500; ++i)
    {
        s = s * 1664525u + 1013904223u;
        const float v = static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
        ring[static_cast<size_t>(index)] = v;
        history.push_back(v);
        const int window = i < 200 ? 33 : (i < 350 ? 34 : 5);
        if (i == 300)
            ++counter; // a skipped sample forces a rebuild
        const float got = simpleWindowMax(*q, cursor, counter, ring.data(), index, window);
        ASSERT_EQ(got, bruteMax(history, i, window)) << i;
        if (window > 32)
        {
            EXPECT_EQ(cursor, counter);
            EXPECT_EQ(q->window, window);
        }
        index = index + 1 >= kLookaheadRing ? 0 : index + 1;
        ++counter;
    }
}

TEST(SimpleWindowMax, ShortWindowsScanAcrossTheRingEnd)
{
    std::vector<float> ring(kLookaheadRing, 0.0f);
    ring[kLookaheadRing - 2] = -0.8f;
    ring[0] = 0.1f;
    ring[kLookaheadRing - 1] = std::nanf("");
    auto q = std::make_unique<SlidingMax<kSlidingWindow>>();
    uint64_t cursor = kStaleCursor;
    EXPECT_EQ(simpleWindowMax(*q, cursor, 0, ring.data(), 0, 3), 0.8f);
    EXPECT_EQ(simpleWindowMax(*q, cursor, 0, ring.data(), 0, 1), 0.1f);
    EXPECT_EQ(cursor, kStaleCursor); // short windows touch no state
}

// The bank against one SlidingMax per lane fed the way the passes fed them: push, then rebuild from
// the ring when the window changed; a cleared queue keeps its window; window 0 asks for a rebuild.
// Every maximum must be the same float, through NaN, window changes (long, 1, 2) and the ring's end.
TEST(WindowMaxBank, GivesTheQueuesMaximaThroughClearsRebuildsAndWindowChanges)
{
    constexpr int kLanes = 3;
    struct Phase
    {
        int window;
        int samples;
        enum { keep, clear, stale } before;
    };
    const Phase phases[] = {
        {33, 700, Phase::keep},   {33, 90, Phase::clear},  {7, 50, Phase::keep},    {1, 20, Phase::keep},
        {2, 20, Phase::stale},    {200, 900, Phase::keep}, {200, 300, Phase::clear}, {99999, 6000, Phase::keep},
        {64, 9000, Phase::stale}, {33, 400, Phase::keep},
    };
    auto bank = std::make_unique<WindowMaxBank<kLanes>>();
    std::vector<std::unique_ptr<SlidingMax<kSlidingWindow>>> queues;
    std::vector<std::vector<float>> rings(kLanes, std::vector<float>(kLookaheadRing, 0.0f));
    int32_t positions[kLanes] = {kLookaheadRing - 300, kLookaheadRing - 300, kLookaheadRing - 300};
    for (int j = 0; j < kLanes; ++j)
        queues.push_back(std::make_unique<SlidingMax<kSlidingWindow>>());
    std::mt19937 random(65);
    std::uniform_real_distribution<float> level(-1.0f, 1.0f);
    int sample = 0;
    for (const Phase& phase : phases)
    {
        for (int j = 0; j < kLanes; ++j)
        {
            if (phase.before == Phase::clear)
                queues[static_cast<size_t>(j)]->clear();
            if (phase.before == Phase::stale)
                queues[static_cast<size_t>(j)]->window = 0;
        }
        if (phase.before == Phase::clear)
            bank->clear();
        if (phase.before == Phase::stale)
            bank->window = 0;
        for (int i = 0; i < phase.samples; ++i, ++sample)
        {
            float magnitude[kLanes];
            for (int j = 0; j < kLanes; ++j)
            {
                const float x = (sample + j) % 97 == 0 ? std::nanf("") : level(random) * (j + 1.0f) / kLanes;
                magnitude[j] = std::fabs(x);
                rings[static_cast<size_t>(j)][static_cast<size_t>(positions[j])] = magnitude[j];
                positions[j] = positions[j] + 1 >= kLookaheadRing ? 0 : positions[j] + 1;
            }
            const int target = std::min(phase.window, kSlidingWindow);
            if (bank->window != target)
            {
                const float* ringPointers[kLanes];
                for (int j = 0; j < kLanes; ++j)
                    ringPointers[j] = rings[static_cast<size_t>(j)].data();
                bank->rebuild(phase.window, ringPointers, positions);
            }
            float maximum[kLanes];
            bank->push(magnitude, maximum);
            for (int j = 0; j < kLanes; ++j)
            {
                auto& q = *queues[static_cast<size_t>(j)];
                if (q.window >= 1)
                    q.push(magnitude[j]);
                if (q.window != target)
                    q.rebuildFromRing(phase.window, rings[static_cast<size_t>(j)].data(), positions[j]);
                ASSERT_EQ(maximum[j], q.maximum()) << "lane " << j << " sample " << sample;
            }
        }
    }
}
