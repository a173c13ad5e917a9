#pragma once
// Asks real-time scheduling for the standalone application's audio callback thread, the way Linux
// desktop audio programs do: first the process's own allowance (SCHED_FIFO under RLIMIT_RTPRIO or
// CAP_SYS_NICE), otherwise the desktop's real-time kit on the system bus (common/linux/RealtimeKit).
// Either way the process's real-time CPU time is limited first (RLIMIT_RTTIME, which the kit
// requires and which keeps a runaway real-time thread from holding a core), and the scheduling is
// not inherited by the threads or processes the audio thread starts (SCHED_RESET_ON_FORK).
//
// The audio thread only publishes its thread id, once after each start of the device
// (audioThreadRunning: an atomic store, nothing else). The message thread notices it and the
// request itself runs on a thread of its own, since the kit's answer comes over the bus. The
// outcome is kept (state, detail) and set for the views (common/RealtimeAudioState.h); when
// neither way grants it the audio runs at ordinary priority, and the log (standard error) says so
// once. It then keeps its class and nice value but gets a short slice of its own
// (ThreadPriority::setSlice): on a busy core the scheduler lets it in as it wakes instead of after
// the busy programs' slices, which a block of a few milliseconds cannot wait for. The device's
// other threads that carry its audio (those with the audio thread's name: the sound server's
// connection, which moves the blocks to and from the server) are given what the audio thread was
// given.

#include "common/RealtimeAudioState.h"
#include "common/ThreadPriority.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class RealtimeAudioRequest : private juce::Timer, private juce::AsyncUpdater
{
public:
    struct Attempt
    {
        bool granted = false;
        std::string detail; // how it was granted, or why not
    };

    /** The two ways of asking, replaceable in tests. */
    struct Platform
    {
        /** The process's own allowance: the thread to SCHED_FIFO at the priority (capped at
            RLIMIT_RTPRIO when that is set). */
        std::function<Attempt(long long tid, int priority)> processLimit;
        /** The desktop's real-time kit. */
        std::function<Attempt(long long pid, long long tid, int priority)> realtimeKit;
        /** Where neither grants it: the thread's own slice in the ordinary class. */
        std::function<Attempt(long long tid, long long sliceUsec)> shortSlice;
        /** The threads of this process; empty: as the system lists them. */
        std::function<std::vector<ThreadPriority::ThreadState>()> threads;

        static Platform system();
    };

    /** The priority asked for: below the sound server's own threads and the kit's usual maximum
        (20), above everything that runs at ordinary priority. */
    static constexpr int wantedPriority = 10;
    /** The real-time CPU time a real-time thread may take without blocking (the kit's default
        maximum): a callback never needs it; a thread that does is stopped by the system. */
    static constexpr long long realtimeCpuLimitUsec = 200000;

    /** The slice of the device's threads without real time: far below a block, far above what a
        callback takes between two waits. */
    static constexpr long long shortSliceUsec = 500;

    /** The start of the log line that says real-time scheduling was not granted. */
    static constexpr const char* refusedLogLine =
        "Tessaly: real-time scheduling was not granted; the audio thread runs at ordinary priority";

    explicit RealtimeAudioRequest(Platform platform = Platform::system(), std::ostream* log = nullptr);
    ~RealtimeAudioRequest() override;

    /** Audio thread, at every callback: publishes the calling thread's id the first time after
        deviceStarting. Never blocks or allocates. */
    void audioThreadRunning() noexcept
    {
        if (!published.load(std::memory_order_relaxed))
            publish();
    }

    /** Any thread: the device starts (again), its callbacks may come from a new thread. */
    void deviceStarting();

    RealtimeAudioState::State state() const noexcept;
    /** How it was granted or why not (empty until answered). */
    std::string detail() const;
    /** The audio thread's id as last published (0: none yet). */
    long long audioThreadId() const noexcept { return publishedTid.load(std::memory_order_acquire); }

    /** The message thread's look at the published id (the timer calls it; tests may too). */
    void checkPublished();

private:
    struct Shared;

    void publish() noexcept;
    void timerCallback() override;
    void handleAsyncUpdate() override;

    std::shared_ptr<Shared> shared;
    std::atomic<bool> published{false};
    std::atomic<long long> publishedTid{0};
    long long handledTid = 0;
};
