#pragma once
// The dropouts of the audio device that the listener hears, counted where the device's callbacks
// come (the standalone's audio thread): the underruns the device reports, and the callbacks that
// came too late for what the device held ahead to cover them. The processor's own figures cannot
// see any of them: its blocks take their usual time while the device plays nothing between them.
// The sound server's own devices report every hole the server plays (its underruns): they report
// no buffer, and are judged by what they report alone. A sound card's device (ALSA's) counts only
// the underruns its write meets, not those it meets while it waits for room: its callbacks' times
// tell the rest.
//
// A late callback that the device reports as an underrun with that very callback is counted once,
// as the underrun; one it reports later is a hole of its own.
//
// A device that stops while it sounds (the listener changes its rate, its block, its channels or
// the device itself, and the device manager closes it and opens it again) leaves a hole until the
// next start plays: one dropout, counted as it stops. One that stops while it plays silence leaves
// none; an output lost is counted as lost, not once more as it is closed; nor one where the
// listener chose no output (nothing is missing then): its next device plays none, or none is chosen.
//
// Late callbacks: the device plays numSamples frames for each callback, at its rate. Each
// callback's time less the playing time of the frames handed over before it is its offset; while
// the device keeps its buffer full the offset stays at its lowest. A driver's thread writes each
// block just before it calls back for the next one, so a full device held its whole buffer (its
// output latency and a block) when the last block came, and has played that block's time until a
// callback that keeps the offset at its lowest: a callback whose offset stands more than the buffer
// less that block above the lowest (less a moment for the write) came after the device had run
// dry. The lowest offset follows slowly upwards (a device clock a little slower than the system's).
//
// After a dropout the device starts again with only the block written before the callback that
// found it dry: it holds what its writer hands it at once after that (the offset falls), and a
// callback that comes later than that covers is another dropout. Once it is full again, or its
// writer has waited for it a few times, it is judged as full again. A device that has just started
// is taken as full (its driver may have filled it before the first callback). A device that
// reports no buffer is judged by the underruns it reports alone.
//
// The audio thread is the only writer of the counts; any thread reads them and asks for a reset,
// which the audio thread serves before its next count. Nothing allocates, locks or waits.

#include <atomic>
#include <cstdint>

class HeardDropouts
{
public:
    struct Counts
    {
        /** Those the device reported. */
        uint64_t underruns = 0;
        uint64_t lateCallbacks = 0;
        /** Times the output stopped working and was closed until it opened again: the silence
            between counts as one dropout. */
        uint64_t outputGaps = 0;
        /** Times the device stopped while it sounded (to start again, changed). */
        uint64_t stops = 0;
        uint64_t total() const noexcept { return underruns + lateCallbacks + outputGaps + stops; }
    };

    /** How fast the lowest offset may rise: a device clock this much slower than the system's
        (milliseconds a second) is followed without a dropout. */
    static constexpr double followMsPerSecond = 2.0;

    /** Waits of its writer after which a device that starts again is taken as full. */
    static constexpr int waitsToBeFull = 4;

    /** A callback this much later than the buffer covers (milliseconds) is taken for the
        callback's own unevenness, not for a device that ran dry. */
    static constexpr double leewayMs = 0.5;

    /** A callback this much earlier than a full device's buffer runs out (milliseconds) is
        already too late for it: the block it follows still has to be written. */
    static constexpr double reachMs = 0.5;

    /** The device starts (any thread, before its first callback): its rate, the frames it
        holds ahead of what plays (its output latency and one block; 0 when it reports no
        buffer), and whether it plays an output (none: the stop before it is no dropout). Its
        underrun count starts again with it. */
    void deviceStarting(double sampleRate, int framesAhead, bool playsOutput = true) noexcept;

    /** Audio thread, at each callback of the device: the time it came (milliseconds of a steady
        clock), the frames it hands over, and the underruns the device reports so far. */
    void callback(double nowMs, int numSamples, int deviceUnderruns) noexcept;

    /** Audio thread, once a callback's block is written: whether it holds any sound (a block
        of exact zeros holds none). */
    void blockPlayed(bool sounded) noexcept { lastSounded.store(sounded, std::memory_order_relaxed); }

    /** Any thread, as the device stops (its callbacks have ended): a dropout where its last
        block sounded and an output is still chosen, unless the output was lost meanwhile
        (counted then). */
    void deviceStopped(bool outputChosen = true) noexcept;

    /** Any thread: the output stopped working (its device is closed until it opens again). */
    void outputLost() noexcept
    {
        lostSinceStart.store(true, std::memory_order_relaxed);
        outputGaps.fetch_add(1, std::memory_order_relaxed);
    }
    /** Any thread. */
    Counts counts() const noexcept;
    /** Whether the device that started last plays an output, and no stop since found none
        chosen (nothing is awaited from it otherwise). Any thread. */
    bool playsOutput() const noexcept { return outputPlays.load(std::memory_order_relaxed); }
    /** True once a device has called back through it (in the plug-in nothing does). */
    bool isFed() const noexcept { return fed.load(std::memory_order_relaxed); }

    /** Any thread: the counts go back to zero before the next callback counts; readers show zero
        meanwhile. */
    void requestReset() noexcept { resetRequested.store(true); }
    bool isResetPending() const noexcept { return resetRequested.load(); }

private:
    // The audio thread stores and reads these at every callback: none of them may take a lock.
    static_assert(std::atomic<uint64_t>::is_always_lock_free && std::atomic<double>::is_always_lock_free
                  && std::atomic<uint32_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free
                  && std::atomic<bool>::is_always_lock_free);
    std::atomic<uint64_t> underruns{0}, lateCallbacks{0}, outputGaps{0}, stops{0};
    std::atomic<bool> fed{false};
    std::atomic<bool> lastSounded{false}, lostSinceStart{false}, stopCounted{false}, outputPlays{false};
    std::atomic<bool> resetRequested{false};
    std::atomic<uint32_t> startGeneration{0};
    std::atomic<double> startRate{0.0};
    std::atomic<int> startAhead{0};

    // The audio thread's own.
    uint32_t seenGeneration = 0;
    double rate = 0.0, aheadMs = 0.0;
    double framesPlayed = 0.0;
    double lowestOffsetMs = 0.0, lastCallbackMs = 0.0, lastBlockMs = 0.0;
    /** While the device fills after a start or a hole: what it held at the lowest offset. */
    double filledMs = 0.0;
    int waitsWhileFilling = 0;
    bool haveOffset = false, filling = false;

    /** reportedNow: the device reported an underrun with this callback that no late callback
        before it awaited. */
    void ranDry(double offset, bool reportedNow) noexcept;
    /** The device starts again from this callback, holding only the block written before it. */
    void startsAgain(double offset) noexcept;
    int underrunsSeen = 0;
};
