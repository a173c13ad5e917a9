// The streamed verb, the one-shot threads and the clock of the dispatcher.
//
// The streamed verb is one exchange on the session's behalf (sendAsSession, through the one
// transport WebRequest::send), which polls in slices of a few milliseconds: a read that stalls in
// the middle of a line therefore ends when the stop check turns true, the deadline passes or the
// time-out (for the whole answer) is up.

#include "net/NetworkTaskDispatcher.h"

#include "net/WebRequest.h"

// Builds one request, lets sendAsSession send it (again after a renewed token), then turns the
// transport's ending into a StreamEnd. A 401 that remains after that comes out as httpError.
NetworkTaskDispatcher::StreamEnd
NetworkTaskDispatcher::performPostStream(const juce::String& path, const juce::String& token,
                                         const juce::String& jsonBody, int timeoutMs, const StreamLimits& limits,
                                         const std::function<bool(const juce::String& line)>& onLine,
                                         juce::String& response, int& statusCode, juce::String& errorText)
{
    // Cleared first because several exits below set only some of the outputs: connectFailed relies
    // on the 0 here, stoppedByReader on the empty errorText.
    response = {};
    statusCode = 0;
    errorText = {};

    const auto finish = [&](StreamEnd end, const juce::String& text) {
        errorText = text;
        return end;
    };

    // The clock is fetched once and shared with the deadline check, so a setClock during the
    // request cannot shift its deadline.
    const auto clockNow = getClock();
    WebRequest::Request request;
    request.method = "POST";
    request.address = getApiBaseUrl() + path;
    request.headers << "Content-Type: application/json\r\n"
                    << (onLine != nullptr ? "Accept: application/x-ndjson\r\n" : "Accept: application/json\r\n")
                    << "Authorization: Bearer " << headerSafeToken(token) << "\r\n";
    request.body = jsonBody;
    // A zero or negative time-out becomes 1 ms.
    request.timeoutMs = juce::jmax(1, timeoutMs);
    request.onLine = onLine;
    request.stopRequested = limits.stopRequested;
    request.deadlinePassed = [clockNow, deadline = limits.deadlineMs] {
        // Strictly later than: with a deadline of 5000 the check is false at 5000 and true at
        // 5001.
        return deadline > 0 && clockNow->nowMs() > deadline;
    };

    const auto answer = sendAsSession(request, token).answer;
    switch (answer.ending)
    {
        case WebRequest::Ending::stoppedByReader: statusCode = answer.status; return StreamEnd::stoppedByReader;
        case WebRequest::Ending::deadlinePassed:
            statusCode = answer.status;
            return finish(StreamEnd::deadlinePassed, "Request deadline passed");
        case WebRequest::Ending::stopped:
            statusCode = answer.status;
            return finish(StreamEnd::stopped, "Request stopped");
        case WebRequest::Ending::noAnswer: return finish(StreamEnd::connectFailed, "Network connect failed");
        case WebRequest::Ending::answered: break;
    }

    statusCode = answer.status;
    // With no redirects followed, a 302 ends here as an error too.
    if (statusCode < 200 || statusCode > 299)
    {
        response = answer.body;
        return finish(StreamEnd::httpError, "HTTP " + juce::String(statusCode) + ": " + response);
    }
    // With a line callback the lines have already been handed over, so response stays empty.
    if (onLine == nullptr)
        response = answer.body;
    return StreamEnd::ended;
}

std::function<bool()> NetworkTaskDispatcher::cancellationCheck() const
{
    auto handle = getGenerationHandle();
    const auto at = handle != nullptr ? handle->load() : 0;
    // Compares with the value captured above: taken at 4, it stays false while the count is 4 and
    // turns true at any other value. Without a handle it stays false.
    return [handle, at] { return handle != nullptr && handle->load() != at; };
}

void NetworkTaskDispatcher::launchOneShot(std::function<void(const std::function<bool()>& stopRequested)> job)
{
    // Taken before the launch, so a cancellation that comes before the thread starts still reaches
    // the job.
    auto stop = cancellationCheck();
    oneShots.launch([job = std::move(job), stop = std::move(stop)](bool refused) {
        // A refused job is still called, with a check that is true from the start, so it can
        // finish its own bookkeeping.
        if (refused)
            job([] { return true; });
        else
            job(stop);
    });
}

std::shared_ptr<NetClock> NetworkTaskDispatcher::getClock() const
{
    std::lock_guard<std::mutex> guard(clockLock);
    // The returned copy keeps the clock alive for its holder after setClock replaces it.
    return clock;
}

void NetworkTaskDispatcher::setClock(std::shared_ptr<NetClock> newClock)
{
    std::lock_guard<std::mutex> guard(clockLock);
    // Null selects the system clock, because performPostStream uses getClock() without a null
    // check.
    clock = newClock != nullptr ? std::move(newClock) : NetClock::system();
}
