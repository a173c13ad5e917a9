#pragma once
// The hand-over of finished filter designs from a design worker thread to the audio thread.
//
// One pending slot: the worker publishes each finished design into it, and a design still
// waiting there is replaced and freed on the worker's side, so the newest design wins. One
// fixed ring of used records: the audio thread gives back a record it is done with (the one it
// took, or the one the taken record replaced), and the worker frees what it finds there.
//
// The audio thread never allocates, frees, locks or waits here. It takes a design only while
// the ring has room, so the one record it gives back for each design it takes always finds a
// slot; a full ring leaves the design pending until the worker has drained the ring.
//
// Threads: publish(), dropPending() and freeRetired() belong to the worker (dropPending() also
// to the message thread, and all three to any thread once the audio thread has stopped);
// take() and retire() belong to the audio thread alone (one consumer).

#include <atomic>
#include <cstdint>
#include <memory>

template <typename Record, int retireCapacity>
class DesignHandOver
{
    static_assert(retireCapacity > 0, "the retire ring needs room for at least one record");

public:
    DesignHandOver() = default;
    DesignHandOver(const DesignHandOver&) = delete;
    DesignHandOver& operator=(const DesignHandOver&) = delete;

    /** Frees a design still pending and every record given back. */
    ~DesignHandOver()
    {
        freeRetired();
        delete pending.exchange(nullptr);
    }

    // ------------------------------------------------------------------------- worker side

    /** Makes the record the pending design; a design still waiting is freed here. */
    void publish(std::unique_ptr<Record> record)
    {
        delete pending.exchange(record.release(), std::memory_order_acq_rel);
    }

    /** Frees a design still waiting, if any. */
    void dropPending() { delete pending.exchange(nullptr, std::memory_order_acq_rel); }

    /** Frees every record the audio thread has given back. */
    void freeRetired()
    {
        while (auto* p = pop())
            delete p;
    }

    /** The same, letting keep(record) take what it wants to use again out of each first. */
    template <typename Keep>
    void freeRetired(Keep&& keep)
    {
        while (auto* p = pop())
        {
            keep(*p);
            delete p;
        }
    }

    /** True while a published design waits for the audio thread to take it (a snapshot, from
     *  any thread). */
    bool hasPending() const { return pending.load(std::memory_order_acquire) != nullptr; }

    // -------------------------------------------------------------------------- audio side

    /** The pending design, taken out of the slot; null when there is none, or when the ring has
     *  no room for the record this take will give back (the design then stays pending). */
    Record* take()
    {
        if (pending.load(std::memory_order_acquire) == nullptr || !hasRoom())
            return nullptr;
        return pending.exchange(nullptr, std::memory_order_acq_rel);
    }

    /** Gives a used record back for the worker to free. At most one record per design taken:
     *  take() checked the room for it. Returns false (and keeps nothing) for null, and for a
     *  full ring, which that rule rules out. */
    bool retire(Record* record)
    {
        if (record == nullptr)
            return false;
        const auto w = write.load(std::memory_order_relaxed);
        if (w - read.load(std::memory_order_acquire) >= (uint32_t) retireCapacity)
            return false;
        slots[w % retireCapacity].store(record, std::memory_order_relaxed);
        write.store(w + 1, std::memory_order_release);
        return true;
    }

private:
    bool hasRoom() const { return write.load() - read.load(std::memory_order_acquire) < (uint32_t) retireCapacity; }

    Record* pop()
    {
        const auto r = read.load(std::memory_order_relaxed);
        if (r == write.load(std::memory_order_acquire))
            return nullptr;
        auto* p = slots[r % retireCapacity].exchange(nullptr, std::memory_order_relaxed);
        read.store(r + 1, std::memory_order_release);
        return p;
    }

    std::atomic<Record*> pending{nullptr};
    std::atomic<Record*> slots[retireCapacity] = {};
    std::atomic<uint32_t> write{0}, read{0};
};
