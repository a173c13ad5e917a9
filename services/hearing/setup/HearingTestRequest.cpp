#include "services/hearing/setup/HearingTestRequest.h"

#include "services/hearing/setup/TYTaskManager.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TempSession.h"
#include "common/WorkerStop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace HearingTestRequest
{
namespace
{
std::atomic<int> waitOverrideMs{0};
std::atomic<int> queueWaitOverrideMs{0};

// What a waiting call and its job share. The job publishes its reply only while the caller
// still waits, so a late job never reaches outputs the caller has already handed back.
struct PendingCall
{
    std::mutex lock;
    std::condition_variable changed;
    bool callerWaiting = true;
    bool started = false;
    bool ended = false; // ran, or was dropped unrun with its dispatcher
    std::chrono::steady_clock::time_point startedAt;
    std::optional<Reply> reply;

    void mark(bool starting)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (starting)
            {
                started = true;
                startedAt = std::chrono::steady_clock::now();
            }
            else
            {
                ended = true;
            }
        }
        changed.notify_all();
    }
};

// Kept by the queued job alone: when the job goes (after it ran, or dropped unrun when the
// dispatcher goes) its caller stops waiting at once.
struct EndNotice
{
    explicit EndNotice(std::shared_ptr<PendingCall> c) : call(std::move(c)) {}
    ~EndNotice() { call->mark(false); }
    EndNotice(const EndNotice&) = delete;
    EndNotice& operator=(const EndNotice&) = delete;

    const std::shared_ptr<PendingCall> call;
};

Reply replyFrom(const WebRequest::Response& answer)
{
    Reply reply;
    if (!answer.connected)
    {
        reply.error = "Network connect failed";
        return reply;
    }
    reply.status = answer.status;
    reply.response = answer.body;
    reply.success = answer.status >= 200 && answer.status <= 299;
    if (!reply.success)
        reply.error = "HTTP " + juce::String(answer.status) + ": " + answer.body;
    return reply;
}

bool deliver(const std::optional<Reply>& reply, juce::String& response, int& statusCode, juce::String& error)
{
    if (!reply.has_value())
        return false;
    response = reply->response;
    statusCode = reply->status;
    error = reply->error;
    return reply->success;
}
}

juce::URL apiUrl(const juce::String& path)
{
    return juce::URL::createWithoutParsing(NetworkTaskDispatcher::getApiBaseUrl() + path);
}

std::optional<Reply> runOnWorker(std::function<Reply()> job, int waitMs)
{
    auto call = std::make_shared<PendingCall>();
    auto notice = std::make_shared<EndNotice>(call);
    TYTaskManager::getInstance().getDispatcher().queueTask([notice, job = std::move(job)] {
        auto& shared = *notice->call;
        shared.mark(true);
        auto reply = job != nullptr ? job() : Reply();
        std::lock_guard<std::mutex> guard(shared.lock);
        if (shared.callerWaiting)
            shared.reply = std::move(reply);
    });
    notice.reset();

    // The wait is timed from the job's start: a job queued behind others (a download, another
    // request with its own time-out) is not given up before it had its turn. Its turn is waited
    // for up to queueWaitLimitMs; a dispatcher that goes drops the job and ends the wait at once.
    // A caller whose own thread is asked to stop (the program ending, WorkerStop) gives up at once.
    const auto limit = std::chrono::milliseconds(waitLimitMs(waitMs));
    std::unique_lock<std::mutex> guard(call->lock);
    const auto waitUntil = [&](std::chrono::steady_clock::time_point until, const auto& done) {
        while (!done())
        {
            if (WorkerStop::requested())
                return false;
            const auto slice = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
            if (call->changed.wait_until(guard, std::min(until, slice), done))
                return true;
            if (std::chrono::steady_clock::now() >= until)
                return false;
        }
        return true;
    };
    const auto queuedUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(queueWaitLimitMs(waitMs));
    const bool started = waitUntil(queuedUntil, [&] { return call->started || call->ended; });
    if (started && call->started)
        waitUntil(call->startedAt + limit, [&] { return call->ended; });
    call->callerWaiting = false;
    if (!started && !WorkerStop::requested())
    {
        Reply notStarted;
        notStarted.error = queueTimeoutText;
        return notStarted;
    }
    return std::move(call->reply);
}

WebRequest::Response exchange(const juce::URL& url, const juce::String& method, const juce::String& headers,
                              int timeoutMs)
{
    WebRequest::Request request;
    request.method = method;
    request.address = url.toString(true);
    request.headers = headers;
    if (method != "GET")
        request.body = url.getPostData();
    request.timeoutMs = timeoutMs;
    request.redirectsAllowed = maxRedirects;
    // The worker is asked to stop when its dispatcher goes: the request then ends at once
    // (WorkerStop, which every request of a dispatcher's job heeds). Sent on the session's behalf:
    // a refused or expired token is renewed by the session and the request sent once more.
    return NetworkTaskDispatcher::sendAsSession(request, NetworkTaskDispatcher::bearerOf(headers)).answer;
}

std::optional<Reply> keepAndSend(UnsentSaves::Save save, const juce::String& token, int waitMs)
{
    // From its keeping to the end of its send, a pass over the kept saves leaves its key to it.
    auto inRun = std::make_shared<UnsentSaves::SendingInRun>(save.key);
    const auto written = UnsentSaves::keep(save, token);
    // The caller's kept work says from now on whether it stays on this computer.
    const auto keeping = written.name.isNotEmpty() ? WorkerStop::Keeping::kept : WorkerStop::Keeping::notKept;
    const juce::String why = written.name.isNotEmpty() ? "" : UnsentSaves::notKeptKey(written.why);
    WorkerStop::setKeeping(keeping, why);
    return runOnWorker(
        [save = std::move(save), name = written.name, token, keeping, why, inRun] {
            WorkerStop::Kept sending(save.what, keeping, why);
            const WorkerStop::KeptScope kept(&sending);
            const auto sent = UnsentSaves::send(save, name, token);
            Reply reply;
            reply.status = sent.status;
            reply.success = sent.outcome == UnsentSaves::Outcome::accepted;
            return reply;
        },
        waitMs);
}

juce::String putHeaders(const juce::String& token)
{
    return WebRequest::jsonBearerHeaders(token);
}

bool get(const juce::URL& url, Bearer bearer, juce::String& response, int& statusCode, juce::String& error,
         int timeoutMs)
{
    response = {};
    statusCode = 0;
    error = {};

    const auto reply = runOnWorker(
        [url, bearer, timeoutMs] {
            const auto token = WebRequest::headerSafe(TempSession::getToken());
            juce::String headers;
            if (token.isNotEmpty() || bearer == Bearer::always)
                headers << "Authorization: Bearer " << token << "\r\n";
            headers << "Accept: application/json\r\n";
            return replyFrom(exchange(url, "GET", headers, timeoutMs));
        },
        timeoutMs);
    return deliver(reply, response, statusCode, error);
}

bool put(const juce::URL& url, juce::String& response, int& statusCode, juce::String& error, int timeoutMs)
{
    response = {};
    statusCode = 0;
    error = {};

    const auto reply = runOnWorker(
        [url, timeoutMs] {
            const auto token = TempSession::getToken();
            if (token.isEmpty())
            {
                Reply refused;
                refused.status = 401;
                refused.error = "No auth token";
                return refused;
            }
            return replyFrom(exchange(url, "PUT", putHeaders(token), timeoutMs));
        },
        timeoutMs);
    return deliver(reply, response, statusCode, error);
}

int waitLimitMs(int requestedMs)
{
    const int limit = waitOverrideMs.load();
    return limit > 0 ? limit : requestedMs;
}

int queueWaitLimitMs(int requestedMs)
{
    const int limit = queueWaitOverrideMs.load();
    return limit > 0 ? limit : juce::jmax(queueWaitMs, requestedMs);
}

ScopedWaitLimit::ScopedWaitLimit(int ms, int queueMs)
    : previous(waitOverrideMs.exchange(ms)), previousQueue(queueWaitOverrideMs.exchange(juce::jmax(0, queueMs)))
{
}

ScopedWaitLimit::~ScopedWaitLimit()
{
    waitOverrideMs.store(previous);
    queueWaitOverrideMs.store(previousQueue);
}
}
