#pragma once
// The synchronous web calls of the hearing-test line. A call queues its request as a job on the
// hearing-test dispatcher (TYTaskManager), blocks its own thread until the job has finished or the
// wait has run out, and hands back the body, the HTTP status and an error text. Callers are
// background threads, never the message thread and never a dispatcher job.
//
// Every request goes out through WebRequest::send, the one transport: a redirect that leaves the
// first origin no longer carries the bearer line. It is sent on the session's behalf
// (NetworkTaskDispatcher::sendAsSession): a token past its own expiry is renewed before it goes,
// and a 401 is handed to the signed-in session, which renews the token once (the request is then
// sent again with it) or ends the session. What still ends in a 401 reaches the caller with the
// usual error text and the status.
//
// The call and its job own the request state jointly: a job that ends after its caller stopped
// waiting still sends its request (a late PUT still changes the record on the service), but its
// result goes nowhere; the caller's outputs keep the values they were cleared to. A call's wait is
// timed from the moment its job starts, so a call queued behind a slow one keeps its whole time.

#include "net/UnsentSaves.h"
#include "net/WebRequest.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace HearingTestRequest
{
/** The caller's wait and the connection time-out of every call of the line. */
inline constexpr int defaultTimeoutMs = 5000;
/** How long a call waits for its job to start while earlier jobs run (downloads among them). */
inline constexpr int queueWaitMs = 60000;
/** The error of a call whose job had not started when that wait ran out. */
inline const char* const queueTimeoutText = "Timed out waiting for earlier requests";
inline constexpr int maxRedirects = 5;

/** What a request job hands back to its waiting caller. */
struct Reply
{
    bool success = false; // answered with a status from 200 to 299
    int status = 0;       // 0 when no answer arrived
    juce::String response;
    juce::String error;
};

/** When the GET sends "Authorization: Bearer <token>". */
enum class Bearer
{
    whenStored, // only while a token is stored
    always      // also with no token stored: the line then carries an empty token
};

/** The service's base address (read now, see NetworkTaskDispatcher::getApiBaseUrl) followed
        by the path, which has no leading "/" and may carry an escaped query. */
juce::URL apiUrl(const juce::String& path);

/** Queues job on the hearing-test dispatcher and waits for it at most waitMs from the moment
        it starts (see ScopedWaitLimit), after up to queueWaitMs for its turn behind the jobs
        queued before it. The job's reply when it finished in time; a reply with the error
        queueTimeoutText when it had not started by then; nothing when it ran out of time after
        it started, or was dropped unrun because the dispatcher went. */
std::optional<Reply> runOnWorker(std::function<Reply()> job, int waitMs);

/** The listener's save, kept on this computer first (UnsentSaves::keep: the calling thread's
        kept work learns whether it was written down, WorkerStop::setKeeping) and then sent on the
        worker as kept work: a quit lets it finish within its finishing time, and what it does not
        send is sent later (within the run, or at a later start). The reply as runOnWorker gives it: success when every step
        was accepted, the last status (0 when no answer came). */
std::optional<Reply> keepAndSend(UnsentSaves::Save save, const juce::String& token, int waitMs = defaultTimeoutMs);

/** One exchange on the calling thread: method on the URL's address (with its query), the
        header block, the URL's POST data as body for every method but GET, at most 5 redirects. */
WebRequest::Response exchange(const juce::URL& url, const juce::String& method, const juce::String& headers,
                              int timeoutMs);

/** The header block of a JSON PUT with the bearer token. */
juce::String putHeaders(const juce::String& token);

/** The GET call. Clears the outputs, then: true for a 2xx answer (its body in response);
        otherwise false with error "Network connect failed" (status 0), "HTTP <status>: <body>",
        or empty with status 0 when the wait ran out. The body is never parsed. The token is read
        when the job starts. */
bool get(const juce::URL& url, Bearer bearer, juce::String& response, int& statusCode, juce::String& error,
         int timeoutMs);

/** The JSON PUT call; the body is the URL's POST data (juce::URL::withPOSTData). As get, and
        with no token stored false, status 401 and "No auth token", without a request. */
bool put(const juce::URL& url, juce::String& response, int& statusCode, juce::String& error, int timeoutMs);

/** The wait a call makes for a job that takes requestedMs once it started: requestedMs,
        unless a ScopedWaitLimit is alive. */
int waitLimitMs(int requestedMs);
/** The wait for the job's turn: queueWaitMs (or requestedMs when longer), unless a
        ScopedWaitLimit set one. */
int queueWaitLimitMs(int requestedMs);

/** For tests: while alive, every call of the line waits at most ms for its job once it started
        and, when queueMs is above 0, at most queueMs for its turn (the connection time-out is
        unchanged). */
class ScopedWaitLimit
{
public:
    explicit ScopedWaitLimit(int ms, int queueMs = 0);
    ~ScopedWaitLimit();

    ScopedWaitLimit(const ScopedWaitLimit&) = delete;
    ScopedWaitLimit& operator=(const ScopedWaitLimit&) = delete;

private:
    int previous;
    int previousQueue;
};
}
