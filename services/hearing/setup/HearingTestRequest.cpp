#include "services/hearing/setup/HearingTestRequest.h"

#include "services/hearing/setup/TYTaskManager.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TempSession.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace HearingTestRequest
{
namespace
{
std::atomic<int> waitOverrideMs{0};

// What a waiting call and its job share. The job publishes its reply only while the caller
// still waits, so a late job never reaches outputs the caller has already handed back.
struct PendingCall
{
    std::mutex lock;
    bool callerWaiting = true;
    std::optional<Reply> reply;
    juce::WaitableEvent finished;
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
    TYTaskManager::getInstance().getDispatcher().queueTask([call, job = std::move(job)] {
        auto reply = job != nullptr ? job() : Reply();
        {
            std::lock_guard<std::mutex> guard(call->lock);
            if (call->callerWaiting)
                call->reply = std::move(reply);
        }
        call->finished.signal();
    });

    call->finished.wait(static_cast<double>(waitLimitMs(waitMs)));

    std::lock_guard<std::mutex> guard(call->lock);
    call->callerWaiting = false;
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
    // The worker is asked to stop when its dispatcher goes: the request then ends at once.
    request.stopRequested = [] { return juce::Thread::currentThreadShouldExit(); };
    return WebRequest::send(request);
}

juce::String putHeaders(const juce::String& token)
{
    return "Content-Type: application/json\r\nAccept: application/json\r\nAuthorization: Bearer "
           + WebRequest::headerSafe(token) + "\r\n";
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

ScopedWaitLimit::ScopedWaitLimit(int ms) : previous(waitOverrideMs.exchange(ms)) {}

ScopedWaitLimit::~ScopedWaitLimit()
{
    waitOverrideMs.store(previous);
}
}
