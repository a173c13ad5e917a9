#pragma once
// Work beside the audio thread that never takes its core when a block is due. The audio thread
// publishes, for each block, when it started, when it ended, the audio time it covers and the core
// it ran on (AudioClock: lock-free stores, nothing else). A worker that designs or installs filters
// does its work in the audio thread's shadow (AudioShadow): at each pause point of its work (the
// design kernels' and its own, tens of microseconds apart) it goes on only while it runs on another
// core than the audio thread, or while the audio thread is between blocks and the next one is not
// due yet; otherwise it sleeps until the block has ended. So on the audio thread's core the work
// runs in slices that start a little after a block ends (the host returns from its call first)
// and end a little before the next is due. A host that
// gives blocks back to back (faster than real time) leaves no gap: then, once no gap came for a
// while, a worker takes one short slice per block, short enough to leave the block within a quarter
// of its time. Without a clock, while no block came for a while (audio stopped), or while somebody
// waits for the work (a preparation, an offline render), the work runs at once. A shadow can be
// cancelled: its next pause point throws AudioShadow::Cancelled.

#include <atomic>
#include <cstdint>
#include <functional>

class AudioClock
{
public:
    /** Audio thread, as a block of frames at the rate begins. Lock-free stores only. */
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
    };
    /** Any thread: a consistent reading. */
    Reading read() const noexcept;

    /** The monotonic clock the readings are on, in nanoseconds. */
    static int64_t nowNs() noexcept;

private:
    // Even: between blocks; odd: inside one. The fields are written between two changes of it.
    std::atomic<uint64_t> sequence{0};
    std::atomic<int64_t> start{0}, end{0}, period{0}, duration{0};
    std::atomic<int> cpu{-1};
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

    /** A pause point of the calling thread's shadow, if it is in one (else nothing). */
    static void pausePoint();

    /** How long a worker on the audio thread's core stops before a block is due. */
    static constexpr int64_t marginNs = 150'000;
    /** How long after a block's end a slice may start: the host's return from its call. */
    static constexpr int64_t afterEndNs = 50'000;
    /** The shortest slice worth starting in a gap. */
    static constexpr int64_t shortestSliceNs = 100'000;
    /** A host that left no gap for this long: one slice per block is taken all the same. */
    static constexpr int64_t starvedNs = 20'000'000;
    /** The length of such a slice. */
    static constexpr int64_t takenSliceNs = 80'000;
    /** No block for this long: the audio has stopped, the work runs at once. */
    static constexpr int64_t stoppedNs = 100'000'000;

private:
    static void hook(void* context);
    void pause();

    const std::atomic<const AudioClock*>* clock;
    std::function<bool()> urgent, cancelled;
    AudioShadow* previous = nullptr;
    int64_t sliceEndNs = 0;        // the work may go on without asking until then
    int64_t lastGapNs = 0;         // when it last ran in a gap (or freely)
    uint64_t takenAtBlock = ~0ull; // the block it last took a slice of
};
