#pragma once
// A ring of recent stereo output frames for the views. The audio thread is the only writer; each
// slot's sequence word is odd while its samples are written, so a reader can tell a torn slot.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class DisplaySampleRing
{
public:
    static constexpr int capacity = 8192;

    struct Slot
    {
        std::atomic<uint32_t> sequence{0};
        std::atomic<float> left{0.0f};
        std::atomic<float> right{0.0f};
    };

    DisplaySampleRing() : slots(new Slot[capacity]) {}

    /** Audio thread: writes one frame and advances the write index. */
    void push(float left, float right) noexcept
    {
        write(left, right);
        publishedIndex.store(writeIndex, std::memory_order_release);
    }

    /** Audio thread: writes n frames and advances the write index past them. */
    void push(const float* left, const float* right, int n) noexcept
    {
        Slot* const base[1] = {slots.get()};
        writeIndex = writeFrames(base, writeIndex, left, right, n);
        publishedIndex.store(writeIndex, std::memory_order_release);
    }

    /** Audio thread: writes the same n frames into each of the rings, as a push into each in turn
        would. Rings whose write indices agree take each frame in one pass. */
    template <size_t N>
    static void pushToEach(std::array<DisplaySampleRing, N>& rings, const float* left, const float* right,
                           int n) noexcept
    {
        bool together = true;
        for (const DisplaySampleRing& ring : rings)
            together = together && ring.writeIndex == rings[0].writeIndex;
        if (!together)
        {
            for (DisplaySampleRing& ring : rings)
                ring.push(left, right, n);
            return;
        }
        Slot* base[N];
        for (size_t q = 0; q < N; ++q)
            base[q] = rings[q].slots.get();
        const int index = writeFrames(base, rings[0].writeIndex, left, right, n);
        for (DisplaySampleRing& ring : rings)
        {
            ring.writeIndex = index;
            ring.publishedIndex.store(index, std::memory_order_release);
        }
    }

    /** Any thread: reads one slot; false when it was being written meanwhile. */
    bool read(int index, float& left, float& right) const noexcept
    {
        const Slot& slot = slots[static_cast<size_t>(((index % capacity) + capacity) % capacity)];
        const uint32_t before = slot.sequence.load(std::memory_order_acquire);
        if ((before & 1u) != 0)
            return false;
        left = slot.left.load(std::memory_order_relaxed);
        right = slot.right.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        return slot.sequence.load(std::memory_order_relaxed) == before;
    }

    /** The index the next frame will be written to. */
    int position() const noexcept { return publishedIndex.load(std::memory_order_acquire); }

    /** The slot behind an index (taken modulo the capacity), for code that drives the sequence
        word itself, such as a test holding a slot in the middle of a write. */
    Slot& slotAt(int index) noexcept { return slots[static_cast<size_t>(((index % capacity) + capacity) % capacity)]; }

private:
    // The one writer's sequence protocol: odd before the samples change, even again after them.
    static void writeSlot(Slot& slot, float left, float right) noexcept
    {
        const uint32_t sequence = slot.sequence.load(std::memory_order_relaxed);
        slot.sequence.store(sequence + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        slot.left.store(left, std::memory_order_relaxed);
        slot.right.store(right, std::memory_order_relaxed);
        slot.sequence.store(sequence + 2, std::memory_order_release);
    }

    void write(float left, float right) noexcept
    {
        writeSlot(slots[static_cast<size_t>(writeIndex)], left, right);
        writeIndex = writeIndex + 1 == capacity ? 0 : writeIndex + 1;
    }

    /** Writes n frames from index on into each of the slot arrays; returns the index after them.
        The frames go in runs that end at the array's end, so the index needs no check per frame;
        the arrays and the index are held locally, since the fences would otherwise make the
        compiler reload them from the objects for every frame. */
    template <size_t N>
    static int writeFrames(Slot* const (&base)[N], int index, const float* left, const float* right, int n) noexcept
    {
        for (int i = 0; i < n;)
        {
            const int run = n - i < capacity - index ? n - i : capacity - index;
            Slot* slot[N];
            for (size_t q = 0; q < N; ++q)
                slot[q] = base[q] + index;
            const float* const l = left + i;
            const float* const r = right + i;
            for (int k = 0; k < run; ++k)
            {
                const float lk = l[k];
                const float rk = r[k];
#pragma GCC unroll 8
                for (size_t q = 0; q < N; ++q)
                    writeSlot(slot[q][k], lk, rk);
            }
            i += run;
            index += run;
            if (index == capacity)
                index = 0;
        }
        return index;
    }

    std::unique_ptr<Slot[]> slots;
    int writeIndex = 0;
    std::atomic<int> publishedIndex{0};
};
