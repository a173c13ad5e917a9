#include "common/HeardDropouts.h"

#include <algorithm>

void HeardDropouts::deviceStarting(double sampleRate, int framesAhead, bool playsOutput) noexcept
{
    if (stopCounted.exchange(false, std::memory_order_relaxed) && !playsOutput)
        stops.fetch_sub(1, std::memory_order_relaxed);
    outputPlays.store(playsOutput, std::memory_order_relaxed);
    lostSinceStart.store(false, std::memory_order_relaxed);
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
        stops.store(0, std::memory_order_relaxed);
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

    // An underrun reported with this callback: the write just before it met the underrun. Where
    // this callback is late too, that is the one hole it shows (below).
    const bool reportedNow = deviceUnderruns > underrunsSeen;
    if (reportedNow)
        underruns.fetch_add(static_cast<uint64_t>(deviceUnderruns - underrunsSeen), std::memory_order_relaxed);
    underrunsSeen = deviceUnderruns;

    if (aheadMs > 0.0)
    {
        const double offset = nowMs - 1000.0 * framesPlayed / rate;
        const double blockMs = 1000.0 * numSamples / rate;
        if (!haveOffset)
        {
            // A device that starts may already be full (its driver filled it before this callback
            // was there to be called): until it shows otherwise, it is taken as full.
            startsAgain(offset);
            filledMs = aheadMs;
            haveOffset = true;
        }
        else
        {
            const double elapsedSeconds = std::max(0.0, nowMs - lastCallbackMs) / 1000.0;
            const double rise = offset - lowestOffsetMs;
            if (filling)
            {
                if (rise < -leewayMs)
                {
                    // Taken at once: the device had room for it.
                    filledMs = std::min(aheadMs, filledMs - rise);
                    lowestOffsetMs = offset;
                }
                else if (filledMs >= aheadMs - lastBlockMs / 2.0)
                {
                    // Full (it fills a block at a time: within half a block of its buffer it is full,
                    // what played while its writer's callbacks came falling a little short of it):
                    // the wait that ends here is judged as a full device's.
                    filling = false;
                    if (rise > std::max(0.0, aheadMs - lastBlockMs) - reachMs)
                        ranDry(offset, reportedNow);
                    else
                        lowestOffsetMs = offset;
                }
                else if (rise > filledMs - lastBlockMs + leewayMs)
                    ranDry(offset, reportedNow);
                else if (++waitsWhileFilling >= waitsToBeFull)
                {
                    // Its writer waited for it again and again: it is full.
                    filling = false;
                    lowestOffsetMs = std::min(lowestOffsetMs, offset);
                }
            }
            else
            {
                // Kept full, the device held its buffer when the last block came; it has played that
                // block's time since, and what it held besides covers the rest.
                lowestOffsetMs = std::min(lowestOffsetMs + followMsPerSecond * elapsedSeconds, offset);
                if (rise > std::max(0.0, aheadMs - lastBlockMs) - reachMs)
                    ranDry(offset, reportedNow);
            }
        }
        lastCallbackMs = nowMs;
        lastBlockMs = blockMs;
    }
    framesPlayed += numSamples;
}

void HeardDropouts::ranDry(double offset, bool reportedNow) noexcept
{
    // An underrun the device reports with this very callback was met by the write just before
    // it, in the stall that made this callback late: the one hole is told as the underrun.
    if (!reportedNow)
        lateCallbacks.fetch_add(1, std::memory_order_relaxed);
    startsAgain(offset);
}

void HeardDropouts::startsAgain(double offset) noexcept
{
    // With the block written just before this callback and what its writer hands it at once after.
    lowestOffsetMs = offset;
    filledMs = lastBlockMs;
    filling = true;
    waitsWhileFilling = 0;
}

void HeardDropouts::deviceStopped(bool outputChosen) noexcept
{
    const bool sounded = lastSounded.exchange(false, std::memory_order_relaxed);
    const bool counted = sounded && outputChosen && !lostSinceStart.load(std::memory_order_relaxed);
    if (counted)
        stops.fetch_add(1, std::memory_order_relaxed);
    stopCounted.store(counted, std::memory_order_relaxed);
    if (!outputChosen)
        outputPlays.store(false, std::memory_order_relaxed);
}

HeardDropouts::Counts HeardDropouts::counts() const noexcept
{
    if (resetRequested.load())
        return {};
    return {underruns.load(std::memory_order_relaxed), lateCallbacks.load(std::memory_order_relaxed),
            outputGaps.load(std::memory_order_relaxed), stops.load(std::memory_order_relaxed)};
}
