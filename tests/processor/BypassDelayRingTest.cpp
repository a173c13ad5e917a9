#include "processor/ONYRLimiterAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

TEST(BypassDelayRing, BlocksMatchTheFrameByFrameRingBitForBit)
{
    // The block form against the ring written and read one frame at a time, over consecutive
    // blocks of several sizes: delays of none, one, the whole ring but one, and those at and past
    // the point where a block reaches slots it still has to read; write indices that wrap.
    constexpr int length = 37;
    struct Case
    {
        int delay;
        std::vector<int> blocks;
    };
    const Case cases[] = {
        {0, {1, 5, 36, 37, 2, 30}}, {1, {7, 36, 1, 29, 11}},   {36, {1, 1, 5, 30, 2, 17}},
        {12, {25, 24, 26, 13, 25}}, {20, {17, 18, 16, 30, 1}}, {30, {7, 8, 6, 37, 1}},
    };
    std::vector<float> signal;
    for (int i = 0; i < 400; ++i)
        signal.push_back(i % 53 == 0 ? NAN : std::sin(0.37f * static_cast<float>(i)) + static_cast<float>(i));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.delay);
        std::vector<float> blockRing(length), frameRing(length);
        for (int i = 0; i < length; ++i)
            blockRing[static_cast<size_t>(i)] = frameRing[static_cast<size_t>(i)] = -static_cast<float>(i);
        int writeIndex = 0;
        int at = 0;
        for (const int n : c.blocks)
        {
            std::vector<float> blockAligned(static_cast<size_t>(n)), frameAligned(static_cast<size_t>(n));
            ONYRLimiterAudioProcessor::delayThroughRing(signal.data() + at, blockRing.data(), blockAligned.data(), n,
                                                        writeIndex, c.delay, length);
            int i = writeIndex;
            for (int k = 0; k < n; ++k)
            {
                frameRing[static_cast<size_t>(i)] = signal[static_cast<size_t>(at + k)];
                frameAligned[static_cast<size_t>(k)] = frameRing[static_cast<size_t>((i - c.delay + length) % length)];
                i = (i + 1) % length;
            }
            at += n;
            writeIndex = (writeIndex + n) % length;
            ASSERT_EQ(0, std::memcmp(blockAligned.data(), frameAligned.data(), sizeof(float) * static_cast<size_t>(n)))
                << "block of " << n << " ending at " << at;
            ASSERT_EQ(0, std::memcmp(blockRing.data(), frameRing.data(), sizeof(float) * length)) << "after " << at;
        }
    }
}
