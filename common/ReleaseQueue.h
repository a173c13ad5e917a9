#pragma once
// References that the audio thread lets go of, freed off it. The audio thread must never drop the
// last reference to a buffer it reads (that would free it there): it hands the reference to its
// release queue instead, a fixed ring it only moves references into, without allocating, locking
// or waiting. One process-wide releasing thread ("Tessaly release") sleeps until a reference is
// pushed (the push posts its wake-up, wait-free) and then empties every live queue, so whatever
// the reference kept alive is freed on that thread; a queue's destructor empties it on the
// destroying thread. The thread runs while any queue lives: it starts
// with the first and is joined when the last one goes.
//
// Threads: push() belongs to one thread at a time (the owner's audio thread); drain() to any
// other, never to two at once (the releasing thread and the destructor take a lock for it).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

class ReleaseQueue
{
public:
    static constexpr int capacity = 64;

    /** Registers the queue with the releasing thread (started with the first live queue). */
    ReleaseQueue();
    /** Unregisters it and frees what it still holds; the last queue to go joins the thread. */
    ~ReleaseQueue();

    ReleaseQueue(const ReleaseQueue&) = delete;
    ReleaseQueue& operator=(const ReleaseQueue&) = delete;

    /** Room for at least one more reference (the pusher's view). */
    bool hasRoom() const noexcept
    {
        return write.load(std::memory_order_relaxed) - read.load(std::memory_order_acquire) < (uint32_t) capacity;
    }

    /** Takes the reference over, leaving it empty; false (the reference left as it is) when the
        ring is full. An empty reference is taken and dropped at once. No allocation, no lock. */
    template <typename T>
    bool push(std::shared_ptr<T>& reference) noexcept
    {
        if (reference == nullptr)
            return true;
        const auto w = write.load(std::memory_order_relaxed);
        if (w - read.load(std::memory_order_acquire) >= (uint32_t) capacity)
            return false;
        slots[w % capacity] = std::shared_ptr<const void>(std::move(reference));
        write.store(w + 1, std::memory_order_release);
        wakeReleasingThread();
        return true;
    }

    /** Drops every reference waiting; the count dropped. */
    int drain();

    /** How many references the releasing thread has dropped from all queues since start, for
        tests. */
    static uint64_t releasedByThread() noexcept;

    /** Empties every live queue now, on the calling thread (tests, and owners about to wait). */
    static void drainAll();

private:
    /** Wakes the releasing thread: wait-free, no lock (a semaphore post at most). */
    static void wakeReleasingThread() noexcept;

    std::array<std::shared_ptr<const void>, capacity> slots;
    std::atomic<uint32_t> write{0}, read{0};
    std::mutex drainLock;
};
