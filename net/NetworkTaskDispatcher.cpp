#include "net/NetworkTaskDispatcher.h"

#include "common/AppConstants.h"
#include "net/AppState.h"
#include "net/LoginUtilities.h"
#include "net/WebRequest.h"

NetworkTaskDispatcher::NetworkTaskDispatcher() : TaskDispatcher("NetworkTaskDispatcher", 4)
{
    // The weak-reference master is made here, once, so that pool threads only ever read it.
    juce::WeakReference<NetworkTaskDispatcher> made(this);
}

NetworkTaskDispatcher::~NetworkTaskDispatcher()
{
    // Tasks still running use the verbs and events: the pool stops before any member goes.
    stopAllJobs();
}

juce::String NetworkTaskDispatcher::normaliseBaseUrl(const juce::String& configured)
{
    auto address = configured.trim();
    // Judged on the host itself: "http://x.example/?127.0.0.1" names no loopback host.
    if (address.startsWithIgnoreCase("http://") && !AppConstants::isLoopbackHost(WebRequest::hostOf(address)))
        address = "https://" + address.fromFirstOccurrenceOf("://", false, false);
    if (address.isNotEmpty() && !address.endsWithChar('/'))
        address << "/";
    return address;
}

juce::String NetworkTaskDispatcher::getApiBaseUrl()
{
    // Read at every call, so that a test can point the dispatcher at a server it has just started.
    return normaliseBaseUrl(AppConstants::apiBaseUrlFromEnvironment());
}

void NetworkTaskDispatcher::dispatchEvent(NetworkEvent event, const juce::var& payload)
{
    juce::WeakReference<NetworkTaskDispatcher> weak(this);
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr)
        return;

    if (messageManager->isThisTheMessageThread())
    {
        if (auto* dispatcher = weak.get())
            dispatcher->events.dispatchEvent(event, payload);
        return;
    }

    if (messageManager->hasStopMessageBeenSent())
        return;

    juce::MessageManager::callAsync([weak, event, payload] {
        if (auto* dispatcher = weak.get())
            dispatcher->events.dispatchEvent(event, payload);
    });
}

void NetworkTaskDispatcher::handleTokenExpiredFromServer(const juce::String& refusedToken)
{
    // A signed-in session that can renew itself takes the refusal over and refreshes its token.
    if (LoginUtilities::takeOverRefusedToken(refusedToken))
        return;

    TempSession::setToken({});

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
    {
        AppState::getInstance().setLoggedIn(false);
    }
    else if (!messageManager->hasStopMessageBeenSent())
    {
        juce::MessageManager::callAsync([] { AppState::getInstance().setLoggedIn(false); });
    }
}

bool NetworkTaskDispatcher::perform(Method method, const juce::String& path, const juce::String& token,
                                    const juce::String* jsonBody, juce::String& response, int& statusCode,
                                    juce::String& errorText, int timeoutMs)
{
    response = {};
    statusCode = 0;
    errorText = {};

    WebRequest::Request request;
    request.address = getApiBaseUrl() + path;
    request.timeoutMs = timeoutMs;
    if (jsonBody != nullptr)
        request.body = *jsonBody;

    const auto safeToken = headerSafeToken(token);
    const juce::String tokenLine = "Authorization: Bearer " + safeToken + "\r\n";
    switch (method)
    {
        case Method::get:
            request.method = "GET";
            request.redirectsAllowed = maxGetRedirects;
            if (safeToken.isNotEmpty())
                request.headers << tokenLine;
            request.headers << "Accept: application/json\r\n";
            break;
        case Method::del:
            request.method = "DELETE";
            request.headers << "Accept: application/json\r\n" << tokenLine;
            break;
        case Method::post:
        case Method::put:
        case Method::patch:
            request.method = method == Method::post ? "POST" : method == Method::put ? "PUT" : "PATCH";
            request.headers << "Content-Type: application/json\r\nAccept: application/json\r\n" << tokenLine;
            break;
    }

    return performRequest(request, token, response, statusCode, errorText);
}

bool NetworkTaskDispatcher::performRequest(const WebRequest::Request& request, const juce::String& token,
                                           juce::String& response, int& statusCode, juce::String& errorText)
{
    return performRequest(request, token, response, statusCode, errorText, {});
}

bool NetworkTaskDispatcher::performRequest(
    const WebRequest::Request& request, const juce::String& token, juce::String& response, int& statusCode,
    juce::String& errorText, const std::function<WebRequest::Response(const WebRequest::Request&)>& sendRequest)
{
    response = {};
    statusCode = 0;
    errorText = {};

    const auto answer = sendRequest ? sendRequest(request) : WebRequest::send(request);
    if (!answer.connected)
    {
        errorText = "Network connect failed";
        return false;
    }
    statusCode = answer.status;
    response = answer.body;

    if (statusCode == 401)
    {
        handleTokenExpiredFromServer(token);
        dispatchEvent(NetworkEvent::AuthenticationExpired, juce::var());
        errorText = "Authentication expired";
        return false;
    }

    if (statusCode >= 200 && statusCode <= 299)
        return true;

    errorText = "HTTP " + juce::String(statusCode) + ": " + response;
    return false;
}

bool NetworkTaskDispatcher::performGet(const juce::String& path, const juce::String& token, juce::String& response,
                                       int& statusCode, juce::String& errorText, int timeoutMs)
{
    return perform(Method::get, path, token, nullptr, response, statusCode, errorText, timeoutMs);
}

bool NetworkTaskDispatcher::performPost(const juce::String& path, const juce::String& token,
                                        const juce::String& jsonBody, juce::String& response, int& statusCode,
                                        juce::String& errorText, int timeoutMs)
{
    return perform(Method::post, path, token, &jsonBody, response, statusCode, errorText, timeoutMs);
}

bool NetworkTaskDispatcher::performPut(const juce::String& path, const juce::String& token,
                                       const juce::String& jsonBody, juce::String& response, int& statusCode,
                                       juce::String& errorText, int timeoutMs)
{
    return perform(Method::put, path, token, &jsonBody, response, statusCode, errorText, timeoutMs);
}

bool NetworkTaskDispatcher::performPatch(const juce::String& path, const juce::String& token,
                                         const juce::String& jsonBody, juce::String& response, int& statusCode,
                                         juce::String& errorText, int timeoutMs)
{
    return perform(Method::patch, path, token, &jsonBody, response, statusCode, errorText, timeoutMs);
}

bool NetworkTaskDispatcher::performDelete(const juce::String& path, const juce::String& token, juce::String& response,
                                          int& statusCode, juce::String& errorText, int timeoutMs)
{
    return perform(Method::del, path, token, nullptr, response, statusCode, errorText, timeoutMs);
}

juce::String NetworkTaskDispatcher::headerSafeToken(const juce::String& token)
{
    // An offline placeholder was never issued by the service: it is sent as no token at all.
    return TempSession::isOfflineToken(token) ? juce::String() : WebRequest::headerSafe(token);
}
