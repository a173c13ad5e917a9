#pragma once
// The stimulus ring the live spectrogram of the test screen reads: the hearing-test block function
// pushes every rendered sample pair, the test screen's timer drains them.

#include <array>
#include <atomic>
#include <cstdint>

namespace SharedVisualization
{
/** A single-producer single-consumer ring of 8192 stereo pairs. It counts as full when advancing
    the write index would make it equal to the read index, so it holds at most 8191 pairs; a push
    into a full ring drops the pair, and the producer never waits for the reader. */
class TYSharedFFTBuffer
{
public:
    static constexpr int capacity = 8192;

    struct Pair
    {
        float left = 0.0f;
        float right = 0.0f;
    };

    /** The process-wide ring. */
    static TYSharedFFTBuffer& getInstance();

    /** Writes one pair of every page, so that whoever makes the ring maps its memory: a ring of
        zeros is otherwise left to the system to map a page at a time, at the audio thread's first
        write to each. */
    TYSharedFFTBuffer() noexcept
    {
        constexpr size_t pairsPerPage = 4096 / sizeof(Pair);
        for (size_t i = 0; i < pairs.size(); i += pairsPerPage)
            static_cast<volatile float&>(pairs[i].left) = 0.0f;
        static_cast<volatile float&>(pairs.back().left) = 0.0f;
    }

    /** Producer side (audio thread): false when the ring was full and the pair was dropped. */
    bool push(float left, float right) noexcept
    {
        const auto write = writeIndex.load(std::memory_order_relaxed);
        const auto next = (write + 1) % capacity;
        if (next == readIndex.load(std::memory_order_acquire))
            return false;
        pairs[static_cast<size_t>(write)] = {left, right};
        writeIndex.store(next, std::memory_order_release);
        return true;
    }

    /** Consumer side: copies up to maxPairs pairs into destination, advances the read index after
        reading and returns the number copied. */
    int read(Pair* destination, int maxPairs) noexcept
    {
        auto read = readIndex.load(std::memory_order_relaxed);
        const auto write = writeIndex.load(std::memory_order_acquire);
        int count = 0;
        while (read != write && count < maxPairs)
        {
            destination[count++] = pairs[static_cast<size_t>(read)];
            read = (read + 1) % capacity;
        }
        readIndex.store(read, std::memory_order_release);
        return count;
    }

    /** Pairs waiting to be read. */
    int available() const noexcept
    {
        const auto write = writeIndex.load(std::memory_order_acquire);
        const auto read = readIndex.load(std::memory_order_acquire);
        return static_cast<int>((write - read + capacity) % capacity);
    }

private:
    std::array<Pair, capacity> pairs{};
    std::atomic<int64_t> writeIndex{0};
    std::atomic<int64_t> readIndex{0};
};
} // namespace SharedVisualization
