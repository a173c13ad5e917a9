#pragma once
// Single-producer single-consumer ring of eight hearing-correction snapshots through which the
// shadow lanes' correction stages follow the main one. Lock-free, allocation-free.

#include "processor/ConvolutionParameterSnapshot.h"

#include <atomic>
#include <cstdint>

struct ConvolutionSnapshotRing
{
    ConvolutionParameterSnapshot slots[8];
    std::atomic<uint64_t> writeIndex{0};
    std::atomic<uint64_t> readIndex{0};

    /** Producer: false (nothing written) when the ring is full. */
    bool push(const ConvolutionParameterSnapshot& s)
    {
        const auto w = writeIndex.load(std::memory_order_relaxed);
        const auto next = (w + 1) & 7;
        if (next == readIndex.load(std::memory_order_acquire))
            return false;
        s.copyTo(slots[w]);
        writeIndex.store(next, std::memory_order_release);
        return true;
    }

    /** Producer: true when a push would write (the consumer only ever makes more room). */
    bool hasRoom() const
    {
        return ((writeIndex.load(std::memory_order_relaxed) + 1) & 7) != readIndex.load(std::memory_order_acquire);
    }

    /** Consumer: false when the ring is empty. */
    bool pop(ConvolutionParameterSnapshot& out)
    {
        const auto r = readIndex.load(std::memory_order_relaxed);
        if (r == writeIndex.load(std::memory_order_acquire))
            return false;
        slots[r].copyTo(out);
        readIndex.store((r + 1) & 7, std::memory_order_release);
        return true;
    }

    /** Empties the ring; only while neither side runs. */
    void clear()
    {
        writeIndex.store(0);
        readIndex.store(0);
    }
};
