#pragma once
// Work beside the audio thread that never takes its core when a block is due. The audio thread
// publishes, for each block, when it started, when it ended, the audio time it covers and the core
// it ran on (AudioClock: lock-free stores of one time-stamp counter read at each end, nothing
// else). A worker that designs or installs filters does its work in the audio thread's shadow
// (AudioShadow): at each pause point of its work (the design kernels' and its own, tens of
// microseconds apart) it goes on at once on another core than the audio thread's. Found on the
// audio thread's core while others are allowed to it, it leaves that core (its affinity without
// that core, given back when the shadow ends), so that a busy machine slows the work down only as
// much as the work of other programs on the core it moved to. Where the audio thread's core is the
// only one, the work goes on while the audio thread is between blocks and the next one is not
// due yet (from when the audio thread, back from the host's call, waits for its next block, to a
// little before the next is due), and while the next block is late by more than a block's length (the
// host is not running blocks now); otherwise it sleeps until the block has ended. A host that
// gives blocks back to back faster than real time leaves no gap: then, once no gap came for a
// while, the worker takes one slice of its own CPU time per block, growing the longer the work
// has waited, up to a quarter of the block's time. Without a clock, while no block came for a
// while (audio stopped), or while somebody waits for the work (a preparation, an offline render),
// the work runs at once. A shadow can be cancelled: its next pause point throws
// AudioShadow::Cancelled.

#include <atomic>
#include <cstdint>
#include <functional>

class AudioClock
{
public:
    AudioClock() noexcept;

    /** Audio thread, as a block of frames at the rate begins (and tells the give-way points of
        other threads, common/GiveWay.h). Lock-free stores only. */
    void blockStarts(int frames, double rate) noexcept;
    /** Audio thread, as the block ends. */
    void blockEnds() noexcept;

    struct Reading
    {
        bool any = false;       // a block was ever published
        bool inBlock = false;   // the audio thread is inside a block
        int64_t startNs = 0;    // start of the current block, or of the last one
        int64_t endNs = 0;      // end of the last finished block
        int64_t periodNs = 0;   // audio time of the current (or last) block
        int64_t durationNs = 0; // how long the last finished block took
        int cpu = -1;           // the core the audio thread ran its current (or last) block on
        uint64_t blocks = 0;    // blocks begun
        uint64_t position = 0;  // position() as read
        long thread = 0;        // the audio thread's id (0: not known)
        bool writing = false;   // a block's start or end stayed half written (the audio thread is
                                // off its core between the stores): only cpu and thread are told
    };
    /** Any thread: a number that moves on as each block starts and as it ends. */
    uint64_t position() const noexcept { return sequence.load(std::memory_order_acquire); }
    /** Any thread but the audio thread: a consistent reading, its times on nowNs()'s clock, or
        one that says the audio thread is in the middle of a write. */
    Reading read() const noexcept;

    /** The monotonic clock the readings are on, in nanoseconds. */
    static int64_t nowNs() noexcept;

    /** Tests: the clock as an audio thread pre-empted between its stores leaves it (one step of
        the write), and one further step. */
    void stepWriteForTesting() noexcept { sequence.fetch_add(1, std::memory_order_acq_rel); }

private:
    // Even: between blocks; odd: inside one. The fields are written between two changes of it.
    // The times are stamps (the processor's time-stamp counter where the system keeps it in step
    // on every core and the clock runs on it, else nowNs()), turned into nanoseconds by readers.
    std::atomic<uint64_t> sequence{0};
    std::atomic<int64_t> start{0}, end{0}, period{0}, duration{0};
    std::atomic<int> cpu{-1};
    std::atomic<long> thread{0};
    bool counter = false; // the stamps are the time-stamp counter's
    /** How many times a reader looks again at a write under way before it says so. */
    static constexpr int writeSpins = 16;
};

/** When a paced host means its next block to begin. A host that paces its blocks begins block k
    at its origin plus k periods, or later where the block waits for the core (busy programs, or
    work beside it, hold it): a late block does not move the host's pace, which the blocks on time
    tell. A block later than a whole period, though, means the host has set a new pace (it
    dropped the blocks it could not keep up with). */
class HostPace
{
public:
    /** The start of the block after the reading's, as the host means it. */
    int64_t nextDueNs(const AudioClock::Reading& r) noexcept;

private:
    uint64_t blocks = 0; // the block the pace was last told for,
    int64_t startNs = 0; // and when the host meant it to begin
};

class AudioShadow
{
public:
    /** Thrown at a pause point once the shadow is cancelled. */
    struct Cancelled
    {};

    /** While it lives, the calling thread's work (its pause points and the design kernels')
        runs in the shadow of the audio thread the clock belongs to (null: no clock, the work
        runs at once). urgent: true while somebody waits for the work, which then runs at once;
        cancelled: true once the work is no longer wanted. Both are asked at pause points, from
        this thread. */
    AudioShadow(const std::atomic<const AudioClock*>* clock, std::function<bool()> urgent,
                std::function<bool()> cancelled);
    ~AudioShadow();
    AudioShadow(const AudioShadow&) = delete;
    AudioShadow& operator=(const AudioShadow&) = delete;

    /** A pause point of the calling thread's shadow, if it is in one; else a give-way point
        (common/GiveWay.h): the same work done at once on the message thread makes room for an
        audio thread that waits for its core. */
    static void pausePoint();

    /** While it lives, the calling thread's pause points never abandon the work (they still step
        aside of the audio thread): for a short section that holds a lock, which must not be left
        halfway. */
    class Uncancelled
    {
    public:
        Uncancelled() noexcept;
        ~Uncancelled();
        Uncancelled(const Uncancelled&) = delete;
        Uncancelled& operator=(const Uncancelled&) = delete;
    };

    /** How long a worker on the audio thread's core stops before a block is due. */
    static constexpr int64_t marginNs = 150'000;
    /** How long after a block's end a slice may start: the host's return from its call. */
    static constexpr int64_t afterEndNs = 50'000;
    /** How often a worker looks again whether the audio thread has finished its way back. */
    static constexpr int64_t tailPollNs = 20'000;
    /** An audio thread not seen waiting between blocks for starvedNs: the gaps of this many
        blocks are taken without looking whether it has finished its way back. */
    static constexpr uint64_t unlookedBlocks = 16;
    /** The shortest slice worth starting in a gap. */
    static constexpr int64_t shortestSliceNs = 100'000;
    /** A host ahead of real time that left no gap for this long: one slice per block is taken
        all the same. */
    static constexpr int64_t starvedNs = 20'000'000;
    /** The worker's CPU time in such a slice, at first; it grows by as much again for every
        starvedNs the work waited, up to a quarter of the block's time. */
    static constexpr int64_t takenSliceNs = 80'000;
    /** No block for this long: the audio has stopped, the work runs at once. */
    static constexpr int64_t stoppedNs = 100'000'000;

private:
    static void hook(void* context);
    void pause();
    /** On the audio thread's core (audioCpu): leaves it for another the thread may use; false
        where there is none. */
    static bool leaveCore(int audioCpu) noexcept;
    /** Gives the thread back the cores it had before it left one. */
    static void returnCores() noexcept;
    /** Whether the host gives blocks faster than real time, from the readings seen so far. */
    bool hostAhead(const AudioClock::Reading& r) noexcept;
    /** True when the audio thread is ready to run and waits for a core (from the system's view of
        it; false where that is not known). */
    static bool audioThreadWaits(const AudioClock::Reading& r) noexcept;

    const std::atomic<const AudioClock*>* clock;
    std::function<bool()> urgent, cancelled;
    AudioShadow* previous = nullptr;
    int64_t sliceEndCpuNs = 0;              // in a slice of a block: until its CPU time reaches this,
    const AudioClock* sliceClock = nullptr; // and while the block it was taken of runs,
    uint64_t slicePosition = 0;             // the clock's position staying this
    int64_t lastGapNs = 0;                  // when it last ran in a gap (or freely)
    uint64_t takenAtBlock = ~0ull;          // the block it last took a slice of
    uint64_t steppedAsideFor = 0;           // the block it last stepped aside for (blocks begun then)
    uint64_t gapSeenFor = 0;                // the block after which the audio thread was seen waiting
    uint64_t lookAgainAt = 0;               // the first block after which that is looked at again
};
