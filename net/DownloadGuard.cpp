/*
 * Bounds a streamed download by size, total time and minimum rate. The request's deadline poll and
 * each received piece both reach expired(), which judges the two time limits, while
 * acceptsLength() and take() judge the size. They share one verdict that never returns to none, so
 * after the first breach every later check refuses.
 */
#include "net/DownloadGuard.h"

#include <utility>

namespace
{
juce::String sizeText(juce::int64 bytes)
{
    // Only exact multiples are shortened: 1536 stays "1536 bytes" rather than being rounded.
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return juce::String(bytes / (1024 * 1024)) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return juce::String(bytes / 1024) + " KiB";
    return juce::String(bytes) + " bytes";
}

juce::String durationText(juce::int64 ms)
{
    if (ms >= 60000 && ms % 60000 == 0)
        return juce::String(ms / 60000) + " minutes";
    if (ms >= 1000 && ms % 1000 == 0)
        return juce::String(ms / 1000) + " seconds";
    return juce::String(ms) + " ms";
}
} // namespace

DownloadGuard::DownloadGuard(DownloadLimits limitsIn) : limits(std::move(limitsIn))
{
    startedAt = windowStartedAt = now();
}

double DownloadGuard::now() const
{
    return limits.nowMs ? limits.nowMs() : juce::Time::getMillisecondCounterHiRes();
}

void DownloadGuard::watch(WebRequest::Request& request)
{
    // The earlier check is moved out before the member is overwritten. When it fires, expired() is
    // skipped, so the exchange can end with the verdict still none.
    request.deadlinePassed = [this, earlier = std::move(request.deadlinePassed)] {
        return (earlier && earlier()) || expired();
    };
}

WebRequest::StreamedResponse DownloadGuard::send(WebRequest::Request request,
                                                 const std::function<bool(int status)>& statusAccepted,
                                                 const WebRequest::HeadHandler& onHead,
                                                 const WebRequest::BodyHandler& onPiece, int chunkSize)
{
    watch(request);
    return WebRequest::sendStreamed(
        request,
        [&](const WebRequest::StreamedResponse& head) {
            // The order matters: a refused status stops here before its length is judged, so it
            // cannot set tooLarge.
            return statusAccepted(head.status) && acceptsLength(head.totalLength) && onHead(head);
        },
        [&](const char* data, size_t size) { return take(size) && onPiece(data, size); }, chunkSize);
}

bool DownloadGuard::acceptsLength(juce::int64 announced)
{
    if (limits.maxBytes > 0 && announced > limits.maxBytes)
        ending = Verdict::tooLarge;
    return ending == Verdict::none;
}

bool DownloadGuard::take(size_t size)
{
    // Counted before the test, so a refused piece is included: with a cap of 100, 90 held and 20
    // arriving, received() gives 110 though onPiece never sees the 20.
    bytes += static_cast<juce::int64>(size);
    if (limits.maxBytes > 0 && bytes > limits.maxBytes)
        ending = Verdict::tooLarge;
    return ending == Verdict::none && !expired();
}

bool DownloadGuard::expired()
{
    if (ending != Verdict::none)
        return true;
    const double at = now();
    if (limits.deadlineMs > 0 && at - startedAt >= static_cast<double>(limits.deadlineMs))
        ending = Verdict::deadlinePassed;
    else if (limits.stallWindowMs > 0 && at - windowStartedAt >= static_cast<double>(limits.stallWindowMs))
    {
        // A window is judged at the first check after it ends, on its own bytes only: 500 at its
        // start and 550 now count as 50. The next window starts from this check, not from the
        // nominal end.
        if (bytes - bytesAtWindowStart < limits.stallMinBytes)
            ending = Verdict::stalled;
        windowStartedAt = at;
        bytesAtWindowStart = bytes;
    }
    return ending != Verdict::none;
}

juce::String DownloadGuard::describe() const
{
    switch (ending)
    {
        case Verdict::none: return {};
        case Verdict::tooLarge: return "Download larger than " + sizeText(limits.maxBytes);
        case Verdict::deadlinePassed: return "Download took longer than " + durationText(limits.deadlineMs);
        case Verdict::stalled:
            return "Download stalled (less than " + sizeText(limits.stallMinBytes) + " in "
                   + durationText(limits.stallWindowMs) + ")";
    }
    return {};
}
