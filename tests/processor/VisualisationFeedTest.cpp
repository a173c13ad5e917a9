#include "common/VisualisationFeed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

TEST(VisualisationFeed, BlockPushWritesWhatEntryByEntryPushesWould)
{
    // pushBlock against push over blocks that wrap the ring, fill it exactly, exceed it and are
    // empty: every entry's sequence word and fields, and the write position after each block. The
    // sequence word of an entry written k times is 2k.
    using Feed = VisualisationFeed<LevelIndexFeedEntry, 64>;
    auto blocks = std::make_unique<Feed>();
    auto entries = std::make_unique<Feed>();
    auto fill = [](int64_t n, LevelIndexFeedEntry& e) {
        const float x = n % 29 == 0 ? NAN : std::sin(0.1f * static_cast<float>(n));
        e.inLeft = x;
        e.inRight = -x;
        e.outLeft = 0.5f * x;
        e.outRight = static_cast<float>(n);
        e.gainLeft = 1.0f;
        e.gainRight = 0.25f;
        e.sampleIndex = n;
    };
    int64_t at = 0;
    std::vector<uint32_t> writes(Feed::capacity, 0);
    for (const int count : {1, 62, 1, 0, 64, 65, 3, 130, 61, 7})
    {
        for (int i = 0; i < count; ++i)
            ++writes[static_cast<size_t>((at + i) % static_cast<int64_t>(Feed::capacity))];
        blocks->pushBlock(count, [&](int i, LevelIndexFeedEntry& e) { fill(at + i, e); });
        for (int i = 0; i < count; ++i)
            entries->push([&](LevelIndexFeedEntry& e) { fill(at + i, e); });
        at += count;
        SCOPED_TRACE(at);
        ASSERT_EQ(blocks->position(), entries->position());
        for (size_t k = 0; k < Feed::capacity; ++k)
        {
            const auto& a = blocks->at(k);
            const auto& b = entries->at(k);
            ASSERT_EQ(a.sequence.load(), b.sequence.load()) << k;
            ASSERT_EQ(a.sequence.load(), 2u * writes[k]) << k;
            const float fa[6] = {a.inLeft, a.inRight, a.outLeft, a.outRight, a.gainLeft, a.gainRight};
            const float fb[6] = {b.inLeft, b.inRight, b.outLeft, b.outRight, b.gainLeft, b.gainRight};
            ASSERT_EQ(0, std::memcmp(fa, fb, sizeof fa)) << k;
            ASSERT_EQ(static_cast<int64_t>(a.sampleIndex), static_cast<int64_t>(b.sampleIndex)) << k;
            ASSERT_EQ(a.sequence.load() & 1u, 0u) << "entry " << k << " left mid-write";
        }
    }
}
