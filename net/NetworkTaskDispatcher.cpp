#include "net/NetworkTaskDispatcher.h"

#include "common/AppConstants.h"
#include "net/AppState.h"

namespace
{
constexpr int maxGetRedirects = 5;

bool isHttpAddress(const juce::String& address)
{
    return address.startsWithIgnoreCase("http://") || address.startsWithIgnoreCase("https://");
}

juce::String schemeOf(const juce::String& address)
{
    return address.upToFirstOccurrenceOf("://", false, false).toLowerCase();
}

juce::String authorityOf(const juce::String& address)
{
    const auto rest = address.fromFirstOccurrenceOf("://", false, false);
    const int end = rest.indexOfAnyOf("/?#");
    return end < 0 ? rest : rest.substring(0, end);
}

// Host and port of an authority, the port defaulted by scheme; user information is ignored.
void splitAuthority(const juce::String& address, juce::String& host, juce::String& port)
{
    auto authority = authorityOf(address);
    if (authority.containsChar('@'))
        authority = authority.fromLastOccurrenceOf("@", false, false);

    if (authority.startsWithChar('['))
    {
        host = authority.upToFirstOccurrenceOf("]", true, false);
        port = authority.fromFirstOccurrenceOf("]:", false, false);
    }
    else
    {
        host = authority.upToFirstOccurrenceOf(":", false, false);
        port = authority.fromFirstOccurrenceOf(":", false, false);
    }
    host = host.toLowerCase();
    if (port.isEmpty())
        port = schemeOf(address) == "https" ? "443" : "80";
}

bool sameOrigin(const juce::String& a, const juce::String& b)
{
    juce::String hostA, portA, hostB, portB;
    splitAuthority(a, hostA, portA);
    splitAuthority(b, hostB, portB);
    return schemeOf(a) == schemeOf(b) && hostA == hostB && portA == portB;
}

// The absolute address a Location header names, seen from the address that answered.
juce::String resolveLocation(const juce::String& from, const juce::String& location)
{
    if (isHttpAddress(location))
        return location;
    if (location.startsWith("//"))
        return schemeOf(from) + ":" + location;

    const auto origin = schemeOf(from) + "://" + authorityOf(from);
    if (location.startsWithChar('/'))
        return origin + location;

    auto path = from.fromFirstOccurrenceOf(origin, false, true);
    const int queryStart = path.indexOfAnyOf("?#");
    if (queryStart >= 0)
        path = path.substring(0, queryStart);
    return origin + path.upToLastOccurrenceOf("/", true, false) + location;
}

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Control characters in a token would break (or add) header lines; no real token has any.
juce::String headerSafe(const juce::String& token)
{
    juce::String result;
    for (auto p = token.getCharPointer(); !p.isEmpty(); ++p)
        if (*p >= 0x20 && *p != 0x7f)
            result << juce::String::charToString(*p);
    return result;
}
}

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
    if (address.startsWithIgnoreCase("http://") && !address.containsIgnoreCase("localhost")
        && !address.containsIgnoreCase("127.0.0.1"))
        address = "https://" + address.fromFirstOccurrenceOf("://", false, false);
    if (address.isNotEmpty() && !address.endsWithChar('/'))
        address << "/";
    return address;
}

juce::String NetworkTaskDispatcher::getApiBaseUrl() const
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

void NetworkTaskDispatcher::handleTokenExpiredFromServer()
{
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

    const auto connectFailed = [&] {
        response = {};
        statusCode = 0;
        errorText = "Network connect failed";
        return false;
    };

    const char* command = "GET";
    switch (method)
    {
        case Method::get: command = "GET"; break;
        case Method::post: command = "POST"; break;
        case Method::put: command = "PUT"; break;
        case Method::patch: command = "PATCH"; break;
        case Method::del: command = "DELETE"; break;
    }

    const auto safeToken = headerSafe(token);
    const int redirectsAllowed = method == Method::get ? maxGetRedirects : 0;
    juce::String address = getApiBaseUrl() + path;
    bool tokenAllowed = true; // false once a redirect has left the first host

    for (int redirects = 0;; ++redirects)
    {
        // Only web addresses are opened (an empty or broken base address would leave a bare path).
        if (!isHttpAddress(address))
            return connectFailed();

        const juce::String tokenLine = "Authorization: Bearer " + safeToken + "\r\n";
        juce::String headers;
        if (method == Method::get)
        {
            if (safeToken.isNotEmpty() && tokenAllowed)
                headers << tokenLine;
            headers << "Accept: application/json\r\n";
        }
        else if (method == Method::del)
        {
            headers << "Accept: application/json\r\n" << tokenLine;
        }
        else
        {
            headers << "Content-Type: application/json\r\nAccept: application/json\r\n" << tokenLine;
        }

        auto url = juce::URL::createWithoutParsing(address);
        if (jsonBody != nullptr)
            url = url.withPOSTData(*jsonBody);

        int status = 0;
        juce::StringPairArray responseHeaders;
        const auto options = juce::URL::InputStreamOptions(jsonBody != nullptr
                                                               ? juce::URL::ParameterHandling::inPostData
                                                               : juce::URL::ParameterHandling::inAddress)
                                 .withExtraHeaders(headers)
                                 .withConnectionTimeoutMs(timeoutMs)
                                 .withStatusCode(&status)
                                 .withResponseHeaders(&responseHeaders)
                                 // Redirects are followed here, so that the token can be held back from other hosts.
                                 .withNumRedirectsToFollow(0)
                                 .withHttpRequestCmd(command);

        auto stream = url.createInputStream(options);
        if (stream == nullptr || status <= 0)
            return connectFailed();

        auto body = stream->readEntireStreamAsString();
        if (auto* web = dynamic_cast<juce::WebInputStream*>(stream.get()); web != nullptr && web->isError())
            return connectFailed(); // the answer was cut off part-way
        stream.reset();

        if (isRedirectStatus(status) && redirects < redirectsAllowed)
        {
            const auto location = responseHeaders.getValue("Location", {}).trim();
            if (location.isNotEmpty())
            {
                const auto next = resolveLocation(address, location);
                juce::String nextHost, nextPort;
                splitAuthority(next, nextHost, nextPort);
                const bool plainToRemote = schemeOf(next) == "http" && !AppConstants::isLoopbackHost(nextHost);
                if (isHttpAddress(next) && !plainToRemote)
                {
                    if (!sameOrigin(address, next))
                        tokenAllowed = false;
                    address = next;
                    continue;
                }
            }
        }

        statusCode = status;
        response = body;
        break;
    }

    if (statusCode == 401)
    {
        handleTokenExpiredFromServer();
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

bool NetworkTaskDispatcher::performDelete(const juce::String& path, const juce::String& token,
                                          juce::String& response, int& statusCode, juce::String& errorText,
                                          int timeoutMs)
{
    return perform(Method::del, path, token, nullptr, response, statusCode, errorText, timeoutMs);
}

juce::String NetworkTaskDispatcher::headerSafeToken(const juce::String& token)
{
    return headerSafe(token);
}
