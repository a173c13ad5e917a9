#include "common/HeardDropouts.h"

#include <algorithm>
#include <utility>

void HeardDropouts::deviceStarting(double sampleRate, int framesAhead) noexcept
{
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
    // this callback is late too, that is the one hole it shows (below). An underrun reported after
    // a late callback is a hole of its own: the stream that played part of that callback's block
    // was made again.
    const bool reportedNow = deviceUnderruns > underrunsSeen;
    if (reportedNow)
        underruns.fetch_add(static_cast<uint64_t>(deviceUnderruns - underrunsSeen), std::memory_order_relaxed);
    underrunsSeen = deviceUnderruns;

    if (aheadMs > 0.0)
    {
        playedMs = 1000.0 * framesPlayed / rate;
        const double offset = nowMs - playedMs;
        const double blockMs = 1000.0 * numSamples / rate;
        if (!haveOffset)
        {
            // A device that starts may already be full (its driver filled it before this callback
            // was there to be called): until it shows otherwise, it is taken as full.
            lowestOffsetMs = highestOffsetMs = offset;
            filledMs = aheadMs;
            filling = true;
            firstWaitMs = 0.0;
            waitsWhileFilling = 0;
            haveOffset = true;
            startFilling = true;
        }
        else
        {
            const double elapsedSeconds = std::max(0.0, nowMs - lastCallbackMs) / 1000.0;
            const double rise = offset - lowestOffsetMs;
            highestOffsetMs = std::max(highestOffsetMs - followMsPerSecond * elapsedSeconds, offset);
            if (offset < highestOffsetMs - 2.0 * aheadMs - leewayMs)
            {
                // It took more than it can hold: it dropped what it held.
                underruns.fetch_add(1, std::memory_order_relaxed);
                startsAgain(offset);
            }
            else if (filling)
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
                    // it is judged as full from here. The wait that follows may be for a stream
                    // that has not begun yet, or the writer kept from running while the device
                    // played on: what comes after it tells (below).
                    filling = false;
                    firstWaitMs = rise;
                    firstWaitAfterStart = std::exchange(startFilling, false);
                    lowestOffsetMs = offset;
                }
                else if (rise > filledMs - lastBlockMs + leewayMs)
                    ranDry(offset, reportedNow);
                else if (++waitsWhileFilling >= waitsToBeFull)
                {
                    // Its writer waited for it again and again: it is full.
                    filling = false;
                    startFilling = false;
                    lowestOffsetMs = std::min(lowestOffsetMs, offset);
                }
            }
            else
            {
                lowestOffsetMs = std::min(lowestOffsetMs + followMsPerSecond * elapsedSeconds, offset);
                const double covered = std::max(0.0, aheadMs - lastBlockMs) - reachMs;
                // A device that had room at once after its first wait played on through that wait:
                // the writer was kept from running, and a wait longer than the buffer covers ran it
                // dry. One refilled after a hole plays from its first block (a sound server makes a
                // stream again with a start threshold of one block), so a callback late again after
                // such a wait tells the same: the wait ran it dry, and the block written at its end
                // was all it held when this one came too late for it. Only one that waited at its
                // pace after the wait was waiting for the device to begin.
                const double firstWait = std::exchange(firstWaitMs, 0.0);
                if (firstWait > covered && rise < -leewayMs)
                    ranDry(offset, reportedNow);
                else if (firstWait > covered && !firstWaitAfterStart && rise > leewayMs)
                {
                    lateCallbacks.fetch_add(1, std::memory_order_relaxed);
                    ranDry(offset, reportedNow);
                }
                // Kept full, the device held its buffer when the last block came; it has played that
                // block's time since, and what it held besides covers the rest.
                else if (rise > covered)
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

void HeardDropouts::callbackEnds(double nowMs) noexcept
{
    // A callback that ended at once was judged as it came; what a device that has just started
    // holds is not known before its first wait.
    if (!haveOffset || aheadMs <= 0.0 || startFilling || nowMs - lastCallbackMs <= leewayMs)
        return;
    const double offset = nowMs - playedMs;
    const double rise = offset - lowestOffsetMs;
    const bool full = !filling || filledMs >= aheadMs - lastBlockMs / 2.0;
    const double covers = full ? std::max(0.0, aheadMs - lastBlockMs) - reachMs : filledMs - lastBlockMs + leewayMs;
    if (rise > covers)
    {
        lateCallbacks.fetch_add(1, std::memory_order_relaxed);
        startsAgain(offset);
    }
}

void HeardDropouts::startsAgain(double offset) noexcept
{
    // With the block written just before this callback and what its writer hands it at once after.
    lowestOffsetMs = highestOffsetMs = offset;
    filledMs = lastBlockMs;
    filling = true;
    firstWaitMs = 0.0;
    waitsWhileFilling = 0;
    startFilling = false;
}

void HeardDropouts::deviceStopped() noexcept
{
    const bool sounded = lastSounded.exchange(false, std::memory_order_relaxed);
    if (sounded && !lostSinceStart.load(std::memory_order_relaxed))
        stops.fetch_add(1, std::memory_order_relaxed);
}

HeardDropouts::Counts HeardDropouts::counts() const noexcept
{
    if (resetRequested.load())
        return {};
    return {underruns.load(std::memory_order_relaxed), lateCallbacks.load(std::memory_order_relaxed),
            outputGaps.load(std::memory_order_relaxed), stops.load(std::memory_order_relaxed)};
}
