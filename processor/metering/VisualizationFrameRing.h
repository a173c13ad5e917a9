#pragma once
// Lock-free ring of stereo frames between the audio thread (the one writer) and the
// visualisation readers. A slot is never overwritten while a reader in use has not passed it:
// one slot always stays free, so at most 8191 frames are pending.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace ONYRVisualization
{
class FrameRing
{
public:
    static constexpr uint64_t kCapacity = 8192;
    static constexpr int kReaders = 4;

    struct Frame
    {
        float left = 0.0f;
        float right = 0.0f;
        uint64_t sequence = 0;
    };

    FrameRing() : slots(new Frame[kCapacity])
    {
        readerInUse[0].store(true); // reader 0: the polar thread
    }

    /** Audio thread. Stores the frame unless the next position would reach a reader in use;
        returns false when the frame was dropped. */
    bool push(float left, float right, uint64_t sequence)
    {
        const uint64_t write = writePosition.load(std::memory_order_relaxed);
        const uint64_t next = (write + 1) % kCapacity;
        for (int r = 0; r < kReaders; ++r)
            if (readerInUse[r].load(std::memory_order_relaxed)
                && readerPositions[r].load(std::memory_order_acquire) == next)
                return false;
        Frame& slot = slots[write];
        slot.left = left;
        slot.right = right;
        slot.sequence = sequence;
        writePosition.store(next, std::memory_order_release);
        return true;
    }

    /** Audio thread: count frames as count calls of push would store them, frame i with sequence
        firstSequence + i; returns how many were dropped. The readers are checked once for each
        run of frames that fits before the nearest reader in use, and the run is published at
        once; at a full ring each frame is dropped, as push drops it, while the reader holding the
        ring full stays in use at the next position, and the first frame after that checks all
        readers again. */
    int pushBlock(const float* left, const float* right, int count, uint64_t firstSequence)
    {
        Frame* const base = slots.get();
        uint64_t write = writePosition.load(std::memory_order_relaxed);
        int dropped = 0;
        int i = 0;
        while (i < count)
        {
            // Frames that fit before the next position would reach a reader in use.
            uint64_t room = kCapacity;
            int blocking = 0;
            for (int r = 0; r < kReaders; ++r)
                if (readerInUse[r].load(std::memory_order_relaxed))
                {
                    const uint64_t position = readerPositions[r].load(std::memory_order_acquire);
                    const uint64_t fit = (position + kCapacity - write - 1) % kCapacity;
                    if (fit < room)
                    {
                        room = fit;
                        blocking = r;
                    }
                }
            if (room == 0)
            {
                // Full: push drops every frame for which this reader is still in use at the next
                // position, whatever the others do, so only it is looked at until it moves.
                const uint64_t next = (write + 1) % kCapacity;
                do
                {
                    ++dropped;
                    ++i;
                } while (i < count && readerInUse[blocking].load(std::memory_order_relaxed)
                         && readerPositions[blocking].load(std::memory_order_acquire) == next);
                continue;
            }
            const int run = (int) (room < (uint64_t) (count - i) ? room : (uint64_t) (count - i));
            for (int k = 0; k < run;)
            {
                // The part of the run before the slot array's end: no wrap check per frame.
                const int part =
                    (int) (kCapacity - write < (uint64_t) (run - k) ? kCapacity - write : (uint64_t) (run - k));
                Frame* const slot = base + write;
                const float* const l = left + i;
                const float* const r = right + i;
                const uint64_t sequence = firstSequence + (uint64_t) i;
                for (int j = 0; j < part; ++j)
                {
                    slot[j].left = l[j];
                    slot[j].right = r[j];
                    slot[j].sequence = sequence + (uint64_t) j;
                }
                i += part;
                k += part;
                write = (write + (uint64_t) part) % kCapacity;
            }
            writePosition.store(write, std::memory_order_release);
        }
        return dropped;
    }

    /** Reader thread `reader`: copies up to maxFrames pending frames and advances its position. */
    int read(int reader, Frame* out, int maxFrames)
    {
        const uint64_t position = readerPositions[reader].load(std::memory_order_relaxed);
        const uint64_t write = writePosition.load(std::memory_order_acquire);
        const uint64_t available = (write + kCapacity - position) % kCapacity;
        const int count = (int) (available < (uint64_t) maxFrames ? available : (uint64_t) maxFrames);
        for (int i = 0; i < count; ++i)
            out[i] = slots[(position + (uint64_t) i) % kCapacity];
        readerPositions[reader].store((position + (uint64_t) count) % kCapacity, std::memory_order_release);
        return count;
    }

    uint64_t pending(int reader) const
    {
        const uint64_t position = readerPositions[reader].load(std::memory_order_acquire);
        const uint64_t write = writePosition.load(std::memory_order_acquire);
        return (write + kCapacity - position) % kCapacity;
    }

    /** Clears the write and reader positions; only while no thread uses the ring. */
    void resetPositions()
    {
        writePosition.store(0);
        for (auto& p : readerPositions)
            p.store(0);
    }

    /** Readers 1 to 3 take part in the full test only while they are in use. */
    void setReaderInUse(int reader, bool inUse) { readerInUse[reader].store(inUse); }

private:
    std::unique_ptr<Frame[]> slots;
    std::atomic<uint64_t> writePosition{0};
    std::atomic<uint64_t> readerPositions[kReaders] = {};
    std::atomic<bool> readerInUse[kReaders] = {};
};
} // namespace ONYRVisualization
