#pragma once
// The dropouts of the audio device that the listener hears, counted where the device's callbacks
// come (the standalone's audio thread): the underruns the device reports (each one also makes the
// stream start again: the sound server's ALSA plug-in makes a new playback stream at every
// recovery), and the callbacks that came too late for what the device held ahead to cover them.
// The processor's own figures cannot see either: its blocks take their usual time while the device
// plays nothing between them.
//
// A late callback that the device then reports as an underrun is counted once, as the underrun.
//
// Late callbacks: the device plays numSamples frames for each callback, at its rate. Each
// callback's time less the playing time of the frames handed over before it is its offset; while
// the device keeps its buffer full the offset stays at its lowest, and a callback whose offset
// stands more than the device's buffer (its output latency and a block) above that lowest came
// after the buffer ran dry. The lowest offset follows slowly upwards (a device clock a little slower
// than the system's) and starts again after each dropout, where the device started again too. A
// device that reports no buffer is judged by the underruns it reports alone.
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
        uint64_t underruns = 0;
        uint64_t lateCallbacks = 0;
        /** Times the output stopped working and was closed until it opened again: the silence
            between counts as one dropout. */
        uint64_t outputGaps = 0;
        uint64_t total() const noexcept { return underruns + lateCallbacks + outputGaps; }
    };

    /** How fast the lowest offset may rise: a device clock this much slower than the system's
        (milliseconds a second) is followed without a dropout. */
    static constexpr double followMsPerSecond = 2.0;

    /** The device starts (any thread, before its first callback): its rate and the frames it
        holds ahead of what plays (its output latency and one block; 0 when it reports no
        buffer). Its underrun count starts again with it. */
    void deviceStarting(double sampleRate, int framesAhead) noexcept;

    /** Audio thread, at each callback of the device: the time it came (milliseconds of a steady
        clock), the frames it hands over, and the underruns the device reports so far. */
    void callback(double nowMs, int numSamples, int deviceUnderruns) noexcept;

    /** Any thread: the output stopped working (its device is closed until it opens again). */
    void outputLost() noexcept { outputGaps.fetch_add(1, std::memory_order_relaxed); }
    /** Any thread. */
    Counts counts() const noexcept;
    /** True once a device has called back through it (in the plug-in nothing does). */
    bool isFed() const noexcept { return fed.load(std::memory_order_relaxed); }

    /** Any thread: the counts go back to zero before the next callback counts; readers show zero
        meanwhile. */
    void requestReset() noexcept { resetRequested.store(true); }
    bool isResetPending() const noexcept { return resetRequested.load(); }

private:
    std::atomic<uint64_t> underruns{0}, lateCallbacks{0}, outputGaps{0};
    std::atomic<bool> fed{false};
    std::atomic<bool> resetRequested{false};
    std::atomic<uint32_t> startGeneration{0};
    std::atomic<double> startRate{0.0};
    std::atomic<int> startAhead{0};

    // The audio thread's own.
    uint32_t seenGeneration = 0;
    double rate = 0.0, aheadMs = 0.0;
    double framesPlayed = 0.0;
    double lowestOffsetMs = 0.0, lastCallbackMs = 0.0;
    bool haveOffset = false;
    int underrunsSeen = 0;
    /** Callbacks left in which an underrun the device reports is the last late callback's. */
    int lateAwaitingReport = 0;
    static constexpr int reportWithinCallbacks = 2;
};
