/*
 * Finds a token for the session, sends profile and consent requests with it on detached threads,
 * and posts the outcome to the message thread. The asynchronous calls look for the token first and
 * fail at once without one; the blocking calls do the request and turn a failure into an error
 * text. Profile loads with the same token share one request through a locked map of waiting
 * results. An update reads the profile before it writes, so that its result can carry the name and
 * address along with the choice.
 */
#include "account/panel/MarketingConsentService.h"

#include "common/BoundedParse.h"
#include "common/DetachedThread.h"
#include "net/LoginUtilities.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TempSession.h"
#include "net/WebRequest.h"

#include <juce_events/juce_events.h>

#include <map>
#include <mutex>
#include <vector>

namespace
{
const char* const noToken = "No auth token available";

// The first key that is present wins, even with an empty value: for an object with an empty email
// and a filled username, the result is empty and username is not looked at.
juce::String firstText(const juce::var& object, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        if (object.hasProperty(key))
            return object[key].toString();
    return {};
}

bool isOfflinePlaceholder(const juce::String& token)
{
    return token.startsWith("offline-");
}

// The line brings its own line end, so callers append further header lines directly.
juce::String bearerLine(const juce::String& token)
{
    return "Authorization: Bearer " + WebRequest::headerSafe(token) + "\r\n";
}

// Without a message manager the result is dropped, not called on this thread. The profile is
// captured by value because the worker's own copy is gone when the posted call runs.
void post(MarketingConsentService::Result result, bool ok, MarketingConsentService::Profile profile)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    juce::MessageManager::callAsync([result = std::move(result), ok, profile] {
        if (result)
            result(ok, profile);
    });
}

/** The result of an operation that could not start: at once, on the calling thread. */
void failAtOnce(const MarketingConsentService::Result& result)
{
    MarketingConsentService::Profile profile;
    profile.error = noToken;
    if (result)
        result(false, profile);
}
} // namespace

juce::String MarketingConsentService::loadAuthToken()
{
    // A placeholder does not end the search here; it falls through to the checks below, and a
    // stored token is tested for being one too.
    if (const auto token = TempSession::getToken(); token.isNotEmpty() && !isOfflinePlaceholder(token))
        return token;
    // A session kept alive here that holds no token now is being renewed or has ended: its stored
    // token is no token to send.
    if (LoginUtilities::keepsASession())
        return {};
    LoginUtilities stored;
    // A stored token past its expiry is known dead: the start's renewal brings the one to send.
    if (!stored.loadTokenData() || juce::Time::currentTimeMillis() > stored.expirationTime)
        return {};
    const auto token = stored.token.get();
    return isOfflinePlaceholder(token) ? juce::String() : token;
}

bool MarketingConsentService::fetchProfile(const juce::String& token, Profile& profile)
{
    // Cleared first, so that a reused profile carries nothing from an earlier call into a failure.
    profile = {};
    if (token.isEmpty())
    {
        profile.error = noToken;
        return false;
    }
    WebRequest::Request request;
    request.method = "GET";
    request.address = NetworkTaskDispatcher::getApiBaseUrl() + "api/v1/profile/";
    request.headers = bearerLine(token) + "Accept: application/json\r\n";
    request.timeoutMs = timeoutMs;
    request.redirectsAllowed = 5;
    // On the session's behalf: renewed first when past its expiry, sent again once renewed after
    // a 401, never with a token the session has replaced.
    const auto answer = NetworkTaskDispatcher::sendAsSession(request, token).answer;
    if (answer.status < 200 || answer.status > 299)
    {
        profile.error = "HTTP " + juce::String(answer.status);
        return false;
    }
    const auto parsed = BoundedParse::parseJson(answer.body);
    // The root has to be an object: an array or a bare value ends here, before a field is read.
    if (parsed.getDynamicObject() == nullptr || parsed.isArray())
    {
        profile.error = "Invalid profile response";
        return false;
    }
    profile.email = firstText(parsed, {"email", "user_email", "username"});
    profile.fullName = firstText(parsed, {"full_name", "fullName", "name"});
    // The spellings are tried in this order and the first one present decides, even when it says
    // false. With none present the choice stays at the false set by the reset above, and the call
    // still succeeds.
    for (const char* key :
         {"isEmailNotificationsEnabled", "is_email_notifications_enabled", "email_notifications_enabled"})
        if (parsed.hasProperty(key))
        {
            profile.emailNotificationsEnabled = (bool) parsed[key];
            break;
        }
    return true;
}

bool MarketingConsentService::sendConsent(const juce::String& token, bool enabled, const juce::String& source,
                                          juce::String& error)
{
    auto* body = new juce::DynamicObject();
    // The var holds a reference to the new object from here on and frees it, so body must not be
    // deleted.
    const juce::var root(body);
    body->setProperty("enabled", enabled);
    body->setProperty("source", source);

    WebRequest::Request request;
    request.method = "PUT";
    request.address = NetworkTaskDispatcher::getApiBaseUrl() + "api/v1/profile/marketing/consent/";
    request.headers = bearerLine(token) + "Content-Type: application/json\r\nAccept: application/json\r\n";
    request.body = juce::JSON::toString(root, true);
    request.timeoutMs = timeoutMs;
    const auto answer = NetworkTaskDispatcher::sendAsSession(request, token).answer;
    if (answer.status < 200 || answer.status > 299)
    {
        error = "HTTP " + juce::String(answer.status);
        return false;
    }
    // An answer body that yields no object skips the check below and counts as success.
    const auto parsed = BoundedParse::parseJson(answer.body);
    if (parsed.getDynamicObject() != nullptr && parsed.hasProperty("success") && !(bool) parsed["success"])
    {
        error = parsed.hasProperty("error") ? parsed["error"].toString() : juce::String("Preference update failed");
        return false;
    }
    return true;
}

namespace
{
// The profile loads on their way, by token: a load asked for while one with the same token is on
// its way takes that one's answer (every account page loads the choice when the session changes).
struct LoadsUnderWay
{
    // Guards waiting, which is used by the callers' threads and the loading threads.
    std::mutex lock;
    // An entry exists only while a load with its token is on its way; its first result belongs to
    // the caller that started the load.
    std::map<juce::String, std::vector<MarketingConsentService::Result>> waiting;

    static LoadsUnderWay& get()
    {
        static LoadsUnderWay instance;
        return instance;
    }
};
} // namespace

void MarketingConsentService::fetchProfileAsync(Result result)
{
    const auto token = loadAuthToken();
    if (token.isEmpty())
        return failAtOnce(result);
    auto& loads = LoadsUnderWay::get();
    {
        std::lock_guard<std::mutex> guard(loads.lock);
        auto& waiting = loads.waiting[token];
        waiting.push_back(std::move(result));
        // A size of 1 means this caller opened the entry and has to start the load; a second
        // caller sees 2 and leaves its result to be answered with the first. Pushing and counting
        // under one lock keeps two callers from both starting.
        if (waiting.size() > 1)
            return;
    }
    // Takes the list out and erases the entry under the lock, then posts without holding it. A
    // request that comes after the erase finds no entry and starts a new load, so no result is
    // left in a list already answered.
    const auto answerAll = [token](bool ok, const Profile& profile) {
        std::vector<Result> answered;
        {
            auto& under = LoadsUnderWay::get();
            std::lock_guard<std::mutex> guard(under.lock);
            answered = std::move(under.waiting[token]);
            under.waiting.erase(token);
        }
        for (auto& each : answered)
            post(each, ok, profile);
    };
    // A launch that fails has to answer as well: otherwise the entry would stay, and later loads
    // with this token would wait behind it without end.
    if (!DetachedThread::launch([token, answerAll] {
            Profile profile;
            const bool ok = fetchProfile(token, profile);
            answerAll(ok, profile);
        }))
    {
        Profile profile;
        profile.error = "HTTP 0";
        answerAll(false, profile);
    }
}

void MarketingConsentService::updateConsentAsync(bool enabled, const juce::String& source, Result result)
{
    const auto token = loadAuthToken();
    if (token.isEmpty())
        return failAtOnce(result);
    const auto sentSource = source.isEmpty() ? juce::String("desktop_app") : source;
    DetachedThread::launch([token, enabled, sentSource, result = std::move(result)] {
        Profile profile;
        // Both requests run one after the other on this thread with the same token, so no choice
        // is sent unless the read succeeded and gave an address.
        if (!fetchProfile(token, profile) || profile.email.isEmpty())
            return post(result, false, profile);
        juce::String error;
        const bool ok = sendConsent(token, enabled, sentSource, error);
        if (ok)
        {
            // The profile was read before the write, so the new choice is set by hand instead of
            // being fetched again. On failure the flag keeps the value the service reported, which
            // a page can go back to.
            profile.emailNotificationsEnabled = enabled;
            profile.error = {};
        }
        else
            profile.error = error.isNotEmpty() ? error : juce::String("Unable to update communication preference");
        post(result, ok, profile);
    });
}
