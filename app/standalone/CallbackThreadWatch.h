#pragma once
// What a device's callback thread is doing, seen from another thread: the thread that calls back
// (its system id, taken at its first callback after each start), how many callbacks it made and
// when the last came, and whether the thread still lives, waits or waits for a core. A driver
// thread that waits far longer than its blocks take (no callback while it sleeps, or a thread that
// has ended) has stopped delivering: its device no longer plays, whatever it reports. One pre-empted
// by other work (ready, waiting for a core) has not.
//
// The callback side neither allocates, locks nor waits: atomics, and one system call at the first
// callback after a start.

#include <atomic>
#include <cstdint>

class CallbackThreadWatch
{
public:
    enum class ThreadState
    {
        unknown, // no callback since the start
        running, // on a core, or ready for one
        waiting, // asleep: in the driver, waiting for its device or for a lock
        ended    // the thread is gone
    };

    /** Any thread, before the device starts: the next callback's thread is taken afresh. */
    void starting(double nowMs) noexcept;
    /** The callback thread, at each callback (milliseconds of a steady clock). */
    void callback(double nowMs) noexcept;

    uint64_t callbacks() const noexcept { return count.load(std::memory_order_relaxed); }
    /** The time of the last callback, or of the start while none came since. */
    double lastMs() const noexcept { return last.load(std::memory_order_relaxed); }
    /** Whether a callback came since the last start. */
    bool calledBack() const noexcept { return thread.load(std::memory_order_relaxed) > 0; }

    /** The state of the thread that called back last (unknown before any callback). */
    ThreadState threadState() const;
    /** The state of a thread of this process by its system id. */
    static ThreadState stateOf(int tid);

    /** True when no callback came for more than stallMs while the thread lives and waits, or has
        ended: it no longer delivers. A thread that is ready for a core, or one that never called
        back, is not stalled. */
    bool isStalled(double nowMs, double stallMs) const;

    /** How long a device may go without a callback before it counts as stalled: several of its
        blocks, and never less than a quarter of a second. */
    static double stallMsFor(double sampleRate, int blockSize) noexcept;

private:
    std::atomic<int> thread{0};
    std::atomic<bool> takeThread{true};
    std::atomic<uint64_t> count{0};
    std::atomic<double> last{0.0};
};
