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
    // A request that carried no token refuses no sign-in: a start's sign-in set aside while its
    // renewal is on its way stays, and the renewal's answer settles it.
    if (refusedToken.isEmpty() && TempSession::signInSetAside())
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

    const auto exchanged = sendAsSession(request, token, sendRequest);
    const auto& answer = exchanged.answer;
    if (!answer.connected)
    {
        errorText = "Network connect failed";
        return false;
    }
    statusCode = answer.status;
    response = answer.body;

    if (statusCode == 401)
    {
        // The session that keeps the token alive has had the refusal; without one, the session ends.
        if (!exchanged.handedOver)
            handleTokenExpiredFromServer(exchanged.sentWith);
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

juce::String NetworkTaskDispatcher::bearerOf(const juce::String& headers)
{
    for (const auto& line : juce::StringArray::fromLines(headers))
        if (line.startsWithIgnoreCase("Authorization: Bearer "))
            return line.substring(juce::String("Authorization: Bearer ").length()).trim();
    return {};
}

NetworkTaskDispatcher::SessionAnswer
NetworkTaskDispatcher::sendAsSession(const WebRequest::Request& request, const juce::String& token,
                                     const std::function<WebRequest::Response(const WebRequest::Request&)>& sendRequest)
{
    const auto send = [&sendRequest](const WebRequest::Request& r) {
        return sendRequest ? sendRequest(r) : WebRequest::send(r);
    };
    const auto sentToken = headerSafeToken(token);
    const auto withToken = [&request, &sentToken](const juce::String& renewed) {
        auto again = request;
        again.headers = request.headers.replace("Bearer " + sentToken, "Bearer " + headerSafeToken(renewed));
        return again;
    };

    SessionAnswer result;
    result.sentWith = token;
    if (sentToken.isEmpty() || !request.headers.contains("Bearer " + sentToken))
    {
        result.answer = send(request);
        return result;
    }

    // Nothing goes with a token of a sign-in that has ended; a token past its own expiry is not
    // sent either: it is renewed first.
    const auto fresh =
        TempSession::ofAnEndedSignIn(token) ? juce::String() : LoginUtilities::tokenToSend(token, renewalWaitMs);
    if (fresh.isEmpty())
    {
        // The session ended (or is not renewed yet): nothing is sent with the dead token, and the
        // request ends as the service answers one without a session.
        result.handedOver = true;
        result.answer.connected = true;
        result.answer.status = 401;
        result.answer.ending = WebRequest::Ending::answered;
        return result;
    }
    result.sentWith = fresh;
    result.answer = send(fresh == token ? request : withToken(fresh));
    const auto taken = [&result] {
        if (result.answer.connected && result.answer.status != 401)
            LoginUtilities::noteTokenAccepted(result.sentWith);
        if (result.answer.connected && result.answer.status >= 200 && result.answer.status <= 299)
            LoginUtilities::noteTokenConfirmed(result.sentWith);
    };
    if (!result.answer.connected || result.answer.status != 401)
    {
        taken();
        return result;
    }

    // Refused: the session renews its token once, and the request goes again with it.
    const auto renewed = LoginUtilities::renewedAfterRefusal(result.sentWith, renewalWaitMs, result.handedOver);
    if (renewed.isEmpty() || renewed == result.sentWith)
        return result;
    result.sentWith = renewed;
    result.answer = send(withToken(renewed));
    if (result.answer.connected && result.answer.status == 401)
        LoginUtilities::takeOverRefusedToken(renewed); // refused before it was ever taken: the session ends
    else
        taken();
    return result;
}

juce::String NetworkTaskDispatcher::headerSafeToken(const juce::String& token)
{
    // An offline placeholder was never issued by the service: it is sent as no token at all.
    return TempSession::isOfflineToken(token) ? juce::String() : WebRequest::headerSafe(token);
}
