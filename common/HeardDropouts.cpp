#include "common/HeardDropouts.h"

#include <algorithm>

void HeardDropouts::deviceStarting(double sampleRate, int framesAhead) noexcept
{
    startRate.store(sampleRate);
    startAhead.store(std::max(0, framesAhead));
    startGeneration.fetch_add(1, std::memory_order_release);
}

void HeardDropouts::callback(double nowMs, int numSamples, int deviceUnderruns) noexcept
{
    if (resetRequested.load(std::memory_order_acquire))
    {
        underruns.store(0, std::memory_order_relaxed);
        lateCallbacks.store(0, std::memory_order_relaxed);
        outputGaps.store(0, std::memory_order_relaxed);
        resetRequested.store(false, std::memory_order_release);
    }
    fed.store(true, std::memory_order_relaxed);

    if (const auto generation = startGeneration.load(std::memory_order_acquire); generation != seenGeneration)
    {
        // A new start: the device's count, its clock and its buffer start again.
        seenGeneration = generation;
        rate = startRate.load();
        const int ahead = startAhead.load();
        aheadMs = rate > 0.0 ? 1000.0 * ahead / rate : 0.0;
        framesPlayed = 0.0;
        haveOffset = false;
        underrunsSeen = deviceUnderruns;
    }

    if (deviceUnderruns > underrunsSeen)
    {
        // The device tells of an underrun after the write that met it, a callback or two after
        // the late one that caused it: that one is told as the underrun.
        if (lateAwaitingReport > 0 && lateCallbacks.load(std::memory_order_relaxed) > 0)
            lateCallbacks.fetch_sub(1, std::memory_order_relaxed);
        lateAwaitingReport = 0;
        underruns.fetch_add(static_cast<uint64_t>(deviceUnderruns - underrunsSeen), std::memory_order_relaxed);
    }
    underrunsSeen = deviceUnderruns;
    if (lateAwaitingReport > 0)
        --lateAwaitingReport;

    if (aheadMs > 0.0)
    {
        const double offset = nowMs - 1000.0 * framesPlayed / rate;
        if (!haveOffset)
        {
            lowestOffsetMs = offset;
            haveOffset = true;
        }
        else
        {
            const double elapsedSeconds = std::max(0.0, nowMs - lastCallbackMs) / 1000.0;
            lowestOffsetMs = std::min(lowestOffsetMs + followMsPerSecond * elapsedSeconds, offset);
            if (offset - lowestOffsetMs > aheadMs)
            {
                // The buffer ran dry before this callback: the device starts again from here.
                lateCallbacks.fetch_add(1, std::memory_order_relaxed);
                lateAwaitingReport = reportWithinCallbacks;
                lowestOffsetMs = offset;
            }
        }
        lastCallbackMs = nowMs;
    }
    framesPlayed += numSamples;
}

HeardDropouts::Counts HeardDropouts::counts() const noexcept
{
    if (resetRequested.load())
        return {};
    return {underruns.load(std::memory_order_relaxed), lateCallbacks.load(std::memory_order_relaxed),
            outputGaps.load(std::memory_order_relaxed)};
}
