#pragma once
// Reading one entry of the processor's meter feeds under its sequence word, and the feed types
// the visualisation threads read.

#include "common/VisualisationFeed.h"

#include <atomic>
#include <cstdint>

namespace ONYRVisualization
{
using MeteringRing = VisualisationFeed<LevelFeedEntry, 65536>;
using WaveformRing = VisualisationFeed<LevelIndexFeedEntry, 262144>;

/** The six level values of a meter-feed entry. */
struct LevelValues
{
    float inLeft = 0.0f, inRight = 0.0f, outLeft = 0.0f, outRight = 0.0f, gainLeft = 0.0f, gainRight = 0.0f;
};

/** Reads an entry under its sequence word: gives up when the word is odd (being written) or
    changes on two reads in a row. Returns false when the entry could not be read. */
template <typename Entry>
bool readLevelEntry(const Entry& entry, LevelValues& out)
{
    auto copy = [&] {
        out.inLeft = entry.inLeft;
        out.inRight = entry.inRight;
        out.outLeft = entry.outLeft;
        out.outRight = entry.outRight;
        out.gainLeft = entry.gainLeft;
        out.gainRight = entry.gainRight;
        std::atomic_thread_fence(std::memory_order_acquire);
    };
    const uint32_t first = entry.sequence.load(std::memory_order_acquire);
    if ((first & 1u) != 0)
        return false;
    copy();
    const uint32_t second = entry.sequence.load(std::memory_order_relaxed);
    if (second == first)
        return true;
    if ((second & 1u) != 0)
        return false;
    copy();
    const uint32_t third = entry.sequence.load(std::memory_order_relaxed);
    return third == second;
}

/** Entries between a reader's position and the feed's write index. */
template <typename Feed>
uint32_t pendingEntries(const Feed& feed, uint32_t position)
{
    const uint64_t capacity = Feed::capacity;
    return (uint32_t) (((uint64_t) feed.position() + capacity - position) % capacity);
}
} // namespace ONYRVisualization
