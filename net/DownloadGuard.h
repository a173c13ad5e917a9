#pragma once
// The bounds of one large download (a stimulus set, an installer) over WebRequest::sendStreamed,
// whose own time-out starts afresh with every piece of the body: a cap on the bytes (announced or
// received), a deadline for the whole download and a stall detector (at least so many bytes in
// every window of so many milliseconds), so that no server can keep a download open for good, by
// dripping a byte now and then, or fill the disk with an answer that never ends.
//
//   DownloadGuard guard(limits);
//   guard.watch(request);                 // before sendStreamed; the request must not outlive guard
//   ... onHead: if (!guard.acceptsLength(head.totalLength)) return false;
//   ... onBody: if (!guard.take(size)) return false;
//   if (guard.verdict() != DownloadGuard::Verdict::none) error = guard.describe();
//
// The guard reads the clock of its limits (the system's millisecond counter when none is given),
// so a test gives a deadline of an hour as one of a second. One thread at a time.

#include "net/WebRequest.h"

#include <juce_core/juce_core.h>

#include <functional>

struct DownloadLimits
{
    /** The most bytes taken, announced or received; 0: no cap. */
    juce::int64 maxBytes = 0;
    /** Milliseconds for the whole download from the guard's creation; 0: no deadline. */
    juce::int64 deadlineMs = 0;
    /** Within every window of stallWindowMs at least stallMinBytes must arrive; 0: no check. */
    juce::int64 stallWindowMs = 0;
    juce::int64 stallMinBytes = 0;
    /** Milliseconds of a monotonic clock; empty: juce::Time::getMillisecondCounterHiRes. */
    std::function<double()> nowMs;
};

class DownloadGuard
{
public:
    enum class Verdict
    {
        none,
        tooLarge,
        deadlinePassed,
        stalled
    };

    explicit DownloadGuard(DownloadLimits limits);

    /** Puts the deadline and the stall detector into the request's deadlinePassed check (after any
        check the request had), so the exchange ends within a poll of either. */
    void watch(WebRequest::Request& request);

    /** Sends the request streamed within the bounds (watch, acceptsLength and take in one): onHead
        sees only an answer whose status statusAccepted takes and whose announced length passes,
        onPiece only pieces already counted. */
    WebRequest::StreamedResponse send(WebRequest::Request request,
                                      const std::function<bool(int status)>& statusAccepted,
                                      const WebRequest::HeadHandler& onHead, const WebRequest::BodyHandler& onPiece,
                                      int chunkSize);

    /** False (verdict tooLarge) for an announced length beyond the cap; -1 (none) passes. */
    bool acceptsLength(juce::int64 announced);

    /** Counts received bytes; false (verdict tooLarge) once they pass the cap. */
    bool take(size_t bytes);

    /** Checks the deadline and the stall detector now; true when either ended the download. */
    bool expired();

    Verdict verdict() const { return ending; }
    juce::int64 received() const { return bytes; }

    /** The verdict as a text for the listener: "Download larger than 1024 MiB", "Download took
        longer than 60 minutes", "Download stalled (less than 64 KiB in 60 seconds)"; empty for
        none. */
    juce::String describe() const;

private:
    double now() const;

    DownloadLimits limits;
    double startedAt = 0.0;
    double windowStartedAt = 0.0;
    juce::int64 bytes = 0;
    juce::int64 bytesAtWindowStart = 0;
    Verdict ending = Verdict::none;
};
