#include "processor/AudioShadow.h"

#include "engine/kernels/design_pauses.h"

#include <sched.h>
#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>

namespace
{
thread_local AudioShadow* currentShadow = nullptr;

void sleepUntilNs(int64_t when) noexcept
{
    timespec t{};
    t.tv_sec = static_cast<time_t>(when / 1'000'000'000);
    t.tv_nsec = static_cast<long>(when % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR)
    {
    }
}
} // namespace

// ------------------------------------------------------------------------------------ AudioClock

int64_t AudioClock::nowNs() noexcept
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The sequence moves through four states a block: 4k between blocks, 4k + 1 while the start is
// written, 4k + 2 inside block k + 1, 4k + 3 while its end is written. A reader takes the fields
// between two equal even values.

void AudioClock::blockStarts(int frames, double rate) noexcept
{
    const uint64_t s = sequence.load(std::memory_order_relaxed);
    if ((s & 3) != 0)
        return; // inside a block already (a slice of it)
    sequence.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    start.store(nowNs(), std::memory_order_relaxed);
    period.store(rate > 0.0 ? static_cast<int64_t>(1.0e9 * frames / rate) : 0, std::memory_order_relaxed);
    cpu.store(sched_getcpu(), std::memory_order_relaxed);
    sequence.store(s + 2, std::memory_order_release);
}

void AudioClock::blockEnds() noexcept
{
    const uint64_t s = sequence.load(std::memory_order_relaxed);
    if ((s & 3) != 2)
        return;
    const int64_t now = nowNs();
    sequence.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    end.store(now, std::memory_order_relaxed);
    duration.store(now - start.load(std::memory_order_relaxed), std::memory_order_relaxed);
    sequence.store(s + 2, std::memory_order_release);
}

AudioClock::Reading AudioClock::read() const noexcept
{
    Reading r;
    for (;;)
    {
        const uint64_t before = sequence.load(std::memory_order_acquire);
        if ((before & 1) != 0)
            continue; // being written: a few stores
        r.startNs = start.load(std::memory_order_relaxed);
        r.endNs = end.load(std::memory_order_relaxed);
        r.periodNs = period.load(std::memory_order_relaxed);
        r.durationNs = duration.load(std::memory_order_relaxed);
        r.cpu = cpu.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence.load(std::memory_order_relaxed) != before)
            continue;
        r.any = before != 0;
        r.inBlock = (before & 3) == 2;
        r.blocks = (before + 2) / 4;
        return r;
    }
}

// ----------------------------------------------------------------------------------- AudioShadow

AudioShadow::AudioShadow(const std::atomic<const AudioClock*>* clockIn, std::function<bool()> urgentIn,
                         std::function<bool()> cancelledIn)
    : clock(clockIn), urgent(std::move(urgentIn)), cancelled(std::move(cancelledIn)), previous(currentShadow)
{
    // Slices end on time only if the sleeps between them end on time.
    static thread_local bool slackSet = false;
    if (!slackSet)
    {
        prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
        slackSet = true;
    }
    currentShadow = this;
    lastGapNs = AudioClock::nowNs();
    genfir_set_pause_hook(&AudioShadow::hook, this);
}

AudioShadow::~AudioShadow()
{
    currentShadow = previous;
    if (previous != nullptr)
        genfir_set_pause_hook(&AudioShadow::hook, previous);
    else
        genfir_set_pause_hook(nullptr, nullptr);
}

void AudioShadow::hook(void* context)
{
    static_cast<AudioShadow*>(context)->pause();
}

void AudioShadow::pausePoint()
{
    if (AudioShadow* shadow = currentShadow)
        shadow->pause();
}

void AudioShadow::pause()
{
    bool slept = false;
    for (;;)
    {
        if (cancelled && cancelled())
            throw Cancelled{};
        const int64_t now = AudioClock::nowNs();
        if (now < sliceEndNs)
            return; // a slice taken from a host that leaves no gap
        const AudioClock* c = clock != nullptr ? clock->load(std::memory_order_acquire) : nullptr;
        if (c == nullptr || (urgent && urgent()))
        {
            lastGapNs = now;
            return;
        }
        const AudioClock::Reading r = c->read();
        const int64_t lastSign = std::max(r.startNs, r.endNs);
        if (!r.any || now - lastSign > stoppedNs || r.cpu != sched_getcpu())
        {
            // No audio running, or this thread runs on another core than the audio thread.
            lastGapNs = now;
            return;
        }
        const int64_t settle = 20'000; // past a block's expected end
        if (!r.inBlock)
        {
            // The host's own work around the processor's block (its wrapper's, on the way back)
            // keeps the audio thread busy a little longer: a slice starts a while after the end.
            if (now < r.endNs + afterEndNs)
            {
                sleepUntilNs(r.endNs + afterEndNs);
                slept = true;
                continue;
            }
            const int64_t due = r.startNs + r.periodNs;
            if (due - marginNs - now >= (slept ? shortestSliceNs : 0))
            {
                lastGapNs = now;
                return;
            }
            // The next block is due: away until it should be over.
            sleepUntilNs(std::max(due, now) + std::max<int64_t>(r.durationNs, 0) + settle);
            slept = true;
            continue;
        }
        if (now - lastGapNs > starvedNs && r.blocks != takenAtBlock)
        {
            takenAtBlock = r.blocks;
            sliceEndNs = now + takenSliceNs;
            return;
        }
        // Back when the block should be over; a block running long is asked about less and less often.
        const int64_t expected = r.startNs + std::max<int64_t>(r.durationNs, 0) + settle;
        sleepUntilNs(std::max(expected, now + std::max<int64_t>(30'000, (now - r.startNs) / 2)));
        slept = true;
    }
}
