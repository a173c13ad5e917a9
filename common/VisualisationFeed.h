#pragma once
// Lock-free rings that the audio thread fills with one entry per sample for the visualisation
// threads. Each entry's sequence word is odd while its fields are written.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

/** One field of a feed entry. Written and read relaxed: the entry's sequence word orders them. */
template <typename T>
struct FeedValue
{
    std::atomic<T> value{};

    FeedValue& operator=(T v) noexcept
    {
        value.store(v, std::memory_order_relaxed);
        return *this;
    }
    operator T() const noexcept { return value.load(std::memory_order_relaxed); }
};

struct LevelFeedEntry
{
    std::atomic<uint32_t> sequence{0};
    FeedValue<float> inLeft, inRight, outLeft, outRight, gainLeft, gainRight;
};

struct LevelIndexFeedEntry
{
    std::atomic<uint32_t> sequence{0};
    FeedValue<float> inLeft, inRight, outLeft, outRight, gainLeft, gainRight;
    FeedValue<int64_t> sampleIndex;
};

struct AdaptiveStateFeedEntry
{
    std::atomic<uint32_t> sequence{0};
    FeedValue<float> publishedDrive;
    FeedValue<float> readoutA, readoutB;
    FeedValue<float> stateCode;
    FeedValue<int64_t> sampleIndex;
    FeedValue<float> liveGain;
    FeedValue<float> laneAGainB;
    FeedValue<float> laneBGainA, laneBGainB;
    FeedValue<float> laneCGainA, laneCGainB;
    FeedValue<float> laneAAccelA, laneAAccelB;
    FeedValue<float> laneBAccelA, laneBAccelB;
    FeedValue<float> laneCAccelA, laneCAccelB;
    FeedValue<int32_t> resultPulse;
    FeedValue<int32_t> status;
    FeedValue<float> readoutC;
    FeedValue<int32_t> derivationCode;
    FeedValue<uint8_t> running, laneBWarming, laneBRamping;
    FeedValue<int32_t> laneBSteps;
    FeedValue<uint8_t> busy;
};

template <typename Entry, size_t Capacity>
class VisualisationFeed
{
public:
    static constexpr size_t capacity = Capacity;

    VisualisationFeed() : entries(new Entry[Capacity]) {}

    /** Writes one entry through fill(Entry&) and advances the write index. Audio thread only. */
    template <typename Fill>
    void push(Fill&& fill)
    {
        pushBlock(1, [&](int, Entry& entry) { fill(entry); });
    }

    /** Writes count entries, entry i through fill(i, Entry&): each entry's sequence word odd, then
        its fields, then the word even (release); then advances the write index past them once at
        the end (release). Audio thread only. */
    template <typename Fill>
    void pushBlock(int count, Fill&& fill)
    {
        Entry* const base = entries.get();
        uint32_t index = writeIndex.load(std::memory_order_relaxed);
        for (int i = 0; i < count;)
        {
            // The entries up to the ring's end, walked without a wrap per entry.
            const size_t room = Capacity - index;
            const int run = static_cast<size_t>(count - i) < room ? count - i : static_cast<int>(room);
            Entry* entry = base + index;
            const uint32_t odd = lapSequence + 1u;
            for (const int end = i + run; i < end; ++i, ++entry)
            {
                entry->sequence.store(odd, std::memory_order_relaxed);
                std::atomic_thread_fence(std::memory_order_release); // the odd word before any field
                fill(i, *entry);
                entry->sequence.store(odd + 1u, std::memory_order_release);
            }
            index = static_cast<uint32_t>((index + static_cast<size_t>(run)) % Capacity);
            if (index == 0)
                lapSequence += 2u;
        }
        writeIndex.store(index, std::memory_order_release);
    }

    const Entry& at(size_t index) const { return entries[index % Capacity]; }
    uint32_t position() const { return writeIndex.load(std::memory_order_acquire); }

private:
    std::unique_ptr<Entry[]> entries;
    std::atomic<uint32_t> writeIndex{0};
    // The sequence word every entry from the write index to the ring's end still holds: twice the
    // laps the writer has completed. The writer is the only one to change the words, so it takes
    // an entry's word from here rather than loading it from a line that has long left the cache.
    uint32_t lapSequence = 0;
};

/** The adaptive-gain timeline ring: the adaptive state feed, with the marks at which its readers'
    histories were last reset. A mark holds the write index at that moment, so a reader ignores
    every entry written before it. Mark 0 is the general one; lanes 1 to 3 have one each. The
    views write the marks (release) and the readers load them (acquire); the audio thread never
    touches them. */
class AdaptiveStateFeed : public VisualisationFeed<AdaptiveStateFeedEntry, 262144>
{
public:
    static constexpr int laneCount = 3;

    /** The mark of lane 1, 2 or 3; any other lane number gives the general mark. */
    std::atomic<int>& resetMarkForLane(int lane) noexcept
    {
        return lane >= 1 && lane <= laneCount ? laneResetMarks[(size_t) (lane - 1)] : generalResetMark;
    }
    const std::atomic<int>& resetMarkForLane(int lane) const noexcept
    {
        return lane >= 1 && lane <= laneCount ? laneResetMarks[(size_t) (lane - 1)] : generalResetMark;
    }

    /** Stores the current write index in the lane's mark (release). */
    void markReset(int lane) noexcept
    {
        resetMarkForLane(lane).store(static_cast<int>(position()), std::memory_order_release);
    }

    int getResetMark(int lane) const noexcept { return resetMarkForLane(lane).load(std::memory_order_acquire); }

private:
    std::atomic<int> generalResetMark{0};
    std::array<std::atomic<int>, laneCount> laneResetMarks{};
};
