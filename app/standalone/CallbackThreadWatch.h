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
        paging,  // in the system's uninterruptible wait: a page read back from swap, a disk
        ended    // the thread is gone
    };

    /** Any thread, before the device starts: the next callback's thread is taken afresh. */
    void starting(double nowMs) noexcept;
    /** The callback thread, at the start of each callback (milliseconds of a steady clock). */
    void callback(double nowMs) noexcept;
    /** The callback thread, at the end of each callback: a thread that waits inside the program's
        own callback (a block that takes long) is not waiting in its driver. */
    void callbackDone() noexcept { inside.store(false, std::memory_order_relaxed); }
    /** Marks the callback's end when it goes (a callback with many ways out). */
    struct Callback
    {
        Callback(CallbackThreadWatch& w, double nowMs) noexcept : watch(w) { watch.callback(nowMs); }
        ~Callback() { watch.callbackDone(); }
        CallbackThreadWatch& watch;
    };

    uint64_t callbacks() const noexcept { return count.load(std::memory_order_relaxed); }
    /** The time of the last callback, or of the start while none came since. */
    double lastMs() const noexcept { return last.load(std::memory_order_relaxed); }
    /** The time of the last start. */
    double startMs() const noexcept { return start.load(std::memory_order_relaxed); }
    /** Whether a callback came since the last start. */
    bool calledBack() const noexcept { return thread.load(std::memory_order_relaxed) > 0; }

    /** The state of the thread that called back last (unknown before any callback). */
    ThreadState threadState() const;
    /** The state of a thread of this process by its system id. */
    static ThreadState stateOf(int tid);

    /** True when no callback came for more than stallMs and the thread has ended, or for more
        than waitMs (and stallMs) while it lives and waits outside the callback: it no longer
        delivers. A thread that is ready for a core, one that pages, one inside the callback, or one
        that never called back, is not stalled. The time without a callback is counted from
        judgedFromMs where that is later than the last callback: the program itself did not run
        before it (it was stopped or swapped out), so the device had no time to deliver. */
    bool isStalled(double nowMs, double stallMs, double judgedFromMs = 0.0, double waitMs = waitingMs) const;
    /** True when the thread that called back has ended while the device was meant to run (some
        milliseconds after its last callback): a driver's thread ends only when its device fails. */
    bool hasEnded(double nowMs) const;
    static constexpr double endedMs = 20.0;
    /** How long a thread that waits in its driver may go without a callback: JUCE's ALSA thread
        waits up to 2 s for its device (one recovering from an underrun) before it looks again. */
    static constexpr double waitingMs = 2500.0;

    /** How long a device may go without a callback before it counts as stalled: several of its
        blocks, and never less than a quarter of a second. */
    static double stallMsFor(double sampleRate, int blockSize) noexcept;

private:
    std::atomic<int> thread{0};
    std::atomic<bool> takeThread{true};
    std::atomic<bool> inside{false};
    std::atomic<uint64_t> count{0};
    std::atomic<double> last{0.0}, start{0.0};
};
