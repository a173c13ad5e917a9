#pragma once
// Lock-free rings that the audio thread fills with one entry per sample for the visualisation
// threads. Each entry's sequence word is odd while its fields are written.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

struct LevelFeedEntry
{
    std::atomic<uint32_t> sequence{0};
    float inLeft = 0.0f, inRight = 0.0f, outLeft = 0.0f, outRight = 0.0f, gainLeft = 0.0f, gainRight = 0.0f;
};

struct LevelIndexFeedEntry
{
    std::atomic<uint32_t> sequence{0};
    float inLeft = 0.0f, inRight = 0.0f, outLeft = 0.0f, outRight = 0.0f, gainLeft = 0.0f, gainRight = 0.0f;
    int64_t sampleIndex = 0;
};

struct AdaptiveStateFeedEntry
{
    std::atomic<uint32_t> sequence{0};
    float publishedDrive = 0.0f;
    float readoutA = 0.0f, readoutB = 0.0f;
    float stateCode = 0.0f;
    int64_t sampleIndex = 0;
    float liveGain = 0.0f;
    float laneAGainB = 0.0f;
    float laneBGainA = 0.0f, laneBGainB = 0.0f;
    float laneCGainA = 0.0f, laneCGainB = 0.0f;
    float laneAAccelA = 0.0f, laneAAccelB = 0.0f;
    float laneBAccelA = 0.0f, laneBAccelB = 0.0f;
    float laneCAccelA = 0.0f, laneCAccelB = 0.0f;
    int32_t resultPulse = 0;
    int32_t status = 0;
    float readoutC = 0.0f;
    int32_t derivationCode = 0;
    uint8_t running = 0, laneBWarming = 0, laneBRamping = 0;
    int32_t laneBSteps = 0;
    uint8_t busy = 0;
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
        const uint32_t index = writeIndex.load(std::memory_order_relaxed);
        Entry& entry = entries[index];
        const uint32_t sequence = entry.sequence.load(std::memory_order_relaxed);
        entry.sequence.store(sequence | 1u, std::memory_order_release);
        fill(entry);
        entry.sequence.store((sequence | 1u) + 1u, std::memory_order_release);
        writeIndex.store(static_cast<uint32_t>((index + 1) % Capacity), std::memory_order_release);
    }

    const Entry& at(size_t index) const { return entries[index % Capacity]; }
    uint32_t position() const { return writeIndex.load(std::memory_order_acquire); }

private:
    std::unique_ptr<Entry[]> entries;
    std::atomic<uint32_t> writeIndex{0};
};
