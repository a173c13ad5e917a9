#include "common/DisplaySampleRing.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

using Rings = std::array<DisplaySampleRing, 4>;

/** Every slot of every ring, sequence words and sample bits, and the published positions. */
void expectSameRings(Rings& a, Rings& b)
{
    for (size_t q = 0; q < a.size(); ++q)
    {
        ASSERT_EQ(a[q].position(), b[q].position()) << "ring " << q;
        for (int i = 0; i < DisplaySampleRing::capacity; ++i)
        {
            auto& x = a[q].slotAt(i);
            auto& y = b[q].slotAt(i);
            const float xs[2] = {x.left.load(), x.right.load()};
            const float ys[2] = {y.left.load(), y.right.load()};
            ASSERT_EQ(x.sequence.load(), y.sequence.load()) << "ring " << q << " slot " << i;
            ASSERT_EQ(0, std::memcmp(xs, ys, sizeof xs)) << "ring " << q << " slot " << i;
        }
    }
}

} // namespace

TEST(DisplaySampleRing, PushToEachWritesAsOnePushPerRingAndFramePerFrame)
{
    // The rings' block push against single-frame pushes into each ring in turn: same slots, same
    // sequence words, same positions, over blocks that wrap the ring, odd and empty blocks, and
    // rings whose write indices differ (one of them was also fed on its own).
    std::vector<float> left, right;
    for (int i = 0; i < 4 * DisplaySampleRing::capacity; ++i)
    {
        left.push_back(i % 97 == 0 ? NAN : std::sin(0.003f * static_cast<float>(i)));
        right.push_back(i % 89 == 0 ? -0.0f : 0.5f * std::cos(0.005f * static_cast<float>(i)));
    }
    struct Step
    {
        int frames;
        int ownFramesOfRing2; // frames ring 2 takes on its own first
    };
    const Step steps[] = {{512, 0},  {1, 0},    {0, 0},   {7999, 0}, {513, 0}, {300, 3},
                          {8192, 0}, {4097, 0}, {255, 0}, {1, 8191}, {640, 0}};
    auto blocks = std::make_unique<Rings>();
    auto frames = std::make_unique<Rings>();
    int at = 0;
    for (const Step& step : steps)
    {
        for (int k = 0; k < step.ownFramesOfRing2; ++k, ++at)
        {
            (*blocks)[2].push(left[static_cast<size_t>(at % 4096)], right[static_cast<size_t>(at % 4096)]);
            (*frames)[2].push(left[static_cast<size_t>(at % 4096)], right[static_cast<size_t>(at % 4096)]);
        }
        ASSERT_LE(at + step.frames, static_cast<int>(left.size()));
        DisplaySampleRing::pushToEach(*blocks, left.data() + at, right.data() + at, step.frames);
        for (auto& ring : *frames)
            for (int i = at; i < at + step.frames; ++i)
                ring.push(left[static_cast<size_t>(i)], right[static_cast<size_t>(i)]);
        at += step.frames;
        SCOPED_TRACE(at);
        expectSameRings(*blocks, *frames);
    }
}

TEST(DisplaySampleRing, ABlockPushLeavesEverySlotItWroteReadable)
{
    auto rings = std::make_unique<Rings>();
    std::vector<float> left(600), right(600);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = static_cast<float>(i);
        right[i] = -static_cast<float>(i);
    }
    for (int k = 0; k < DisplaySampleRing::capacity - 100; ++k)
        for (auto& ring : *rings)
            ring.push(0.0f, 0.0f);
    DisplaySampleRing::pushToEach(*rings, left.data(), right.data(), 600);
    for (auto& ring : *rings)
    {
        EXPECT_EQ(ring.position(), 500);
        for (int i = 0; i < 600; ++i)
        {
            float l = 0.0f, r = 0.0f;
            ASSERT_TRUE(ring.read(ring.position() - 600 + i, l, r)) << i;
            EXPECT_EQ(l, left[static_cast<size_t>(i)]);
            EXPECT_EQ(r, right[static_cast<size_t>(i)]);
        }
    }
}
