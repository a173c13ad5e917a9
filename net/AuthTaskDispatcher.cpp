/*
 * Runs the account calls (sign-in, registration, renewal, second factor, browser sign-in) as
 * queued jobs and turns the service's answers into a flag with a text, or into a record. A job
 * builds its request with accountRequest or socialRequest, sends it, parses the body and calls
 * back from its own thread; getProfile alone posts its callback to the message thread, as
 * dispatchEvent does with events. login leaves a second-factor challenge under twoFactorLock, and
 * the two code calls pick it up there, falling back to the e-mail address when there is none.
 * Profile requests go through sendAsSession, which may renew the token on the way.
 */
#include "net/AuthTaskDispatcher.h"

#include "common/BoundedParse.h"
#include "common/LocaleManager.h"
#include "net/AccountIdentity.h"
#include "net/LoginUtilities.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TempSession.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
constexpr int accountTimeoutMs = 15000;
constexpr int socialTimeoutMs = 20000;
constexpr int profileRedirects = 5;

constexpr const char* networkError = AuthTaskDispatcher::networkErrorText;
// login reports a pending second factor as a failure with this text. It is a marker for the
// program and not a sentence to show.
constexpr const char* twoFactorRequired = "TWO_FACTOR_REQUIRED";

// ---- reading answers -------------------------------------------------------------------------

juce::DynamicObject* objectOf(const juce::var& value)
{
    return value.getDynamicObject();
}

// False for arrays, plain values and void as well, so any parsed answer can be asked without
// checking first that it is an object. A member whose value is null counts as present.
bool has(const juce::var& answer, const juce::Identifier& key)
{
    auto* object = objectOf(answer);
    return object != nullptr && object->hasProperty(key);
}

// A value as text: strings as they are, nothing as empty, anything else as its JSON text.
juce::String asText(const juce::var& value)
{
    // Strings leave before the JSON step, which would put them in quotes: "abc" stays abc, while
    // the number 42 becomes 42 and true becomes true.
    if (value.isString())
        return value.toString();
    if (value.isVoid() || value.isUndefined())
        return {};
    return juce::JSON::toString(value, true);
}

juce::String textOf(const juce::var& answer, const juce::Identifier& key)
{
    return has(answer, key) ? asText(answer[key]) : juce::String();
}

// Accepted by the service: an object without "detail" and "error".
bool isAcceptedAnswer(const juce::var& answer)
{
    return objectOf(answer) != nullptr && !has(answer, "detail") && !has(answer, "error");
}

bool isSuccessStatus(int status)
{
    return status >= 200 && status <= 299;
}

juce::var object(std::initializer_list<std::pair<const char*, juce::var>> members)
{
    // The var below takes over the new object: a DynamicObject is reference counted and goes with
    // the last var that holds it. Copies of the var share it, so a later setProperty through
    // getDynamicObject() shows in all of them.
    auto* result = new juce::DynamicObject();
    for (const auto& [name, value] : members)
        result->setProperty(name, value);
    return juce::var(result);
}

// The token answer: one JSON object with the string members "token" and "refresh_token".
juce::String tokenAnswer(const juce::String& accessToken, const juce::String& refreshToken)
{
    // Both members are written whatever the service sent; a missing refresh token appears as an
    // empty string.
    return juce::JSON::toString(object({{"token", accessToken}, {"refresh_token", refreshToken}}), true);
}

juce::String lowerTrimmed(const juce::String& text)
{
    return text.trim().toLowerCase();
}

// ---- tokens and error texts --------------------------------------------------------------------

// The access token in a "token" value: without a "Bearer " prefix, or the "access_token" (or
// "token") member of a JSON object text, also one written with single quotes.
juce::String extractAccessTokenString(const juce::String& text)
{
    // " Bearer abc " gives abc, and so does {"access_token": "abc"}. The text with its single
    // quotes swapped for double ones is tried only when the first reading finds nothing, so a
    // well-formed text is not altered.
    auto candidate = text.trimStart();
    if (candidate.startsWithIgnoreCase("Bearer "))
        candidate = candidate.fromFirstOccurrenceOf("Bearer ", false, true);
    candidate = candidate.trim();

    if (candidate.containsChar('{'))
    {
        // An "access_token" member decides as soon as it exists, even when it is empty; "token" is
        // read only where the other is absent.
        const auto pick = [](const juce::String& json) {
            const auto parsed = BoundedParse::parseJson(json);
            if (has(parsed, "access_token"))
                return textOf(parsed, "access_token");
            return textOf(parsed, "token");
        };
        if (const auto found = pick(candidate); found.isNotEmpty())
            return found;
        if (const auto found = pick(candidate.replace("'", "\"")); found.isNotEmpty())
            return found;
    }
    return candidate;
}

// The "refresh_token" member of a JSON object text (single quotes allowed); empty otherwise.
juce::String extractRefreshTokenString(const juce::String& text)
{
    const auto candidate = text.trim();
    // Without a brace the text is a bare access token, which names no refresh token, so there is
    // nothing to parse.
    if (!candidate.containsChar('{'))
        return {};
    const auto found = textOf(BoundedParse::parseJson(candidate), "refresh_token");
    if (found.isNotEmpty())
        return found;
    return textOf(BoundedParse::parseJson(candidate.replace("'", "\"")), "refresh_token");
}

// A service error of any shape as one line.
juce::String flattenErrorVar(const juce::var& value)
{
    if (value.isString())
        return value.toString();

    // Lists are joined with commas and members with semicolons, each element flattened by the same
    // function: {"email": ["Taken", "Too long"], "name": "Missing"} becomes "email: Taken, Too
    // long; name: Missing". Numbers, booleans and null fall through to their JSON text.
    juce::StringArray parts;
    if (const auto* array = value.getArray())
    {
        for (const auto& element : *array)
            parts.add(flattenErrorVar(element));
        return parts.joinIntoString(", ");
    }
    if (auto* members = objectOf(value))
    {
        for (const auto& member : members->getProperties())
        {
            const auto name = member.name.toString();
            const auto flat = flattenErrorVar(member.value);
            parts.add(name.isEmpty() ? flat : name + ": " + flat);
        }
        return parts.joinIntoString("; ");
    }
    return juce::JSON::toString(value, true);
}

// The localised text of a structured error code the service sends; empty for any other error.
juce::String localizedAuthError(const juce::var& error)
{
    // Only an object brings a code. A plain-text error fills message alone, so of all the cases
    // below it can match just the "Too many incorrect codes" prefix.
    juce::String code, message;
    if (objectOf(error) != nullptr)
    {
        code = textOf(error, "code");
        message = textOf(error, "message");
    }
    else
    {
        message = asText(error);
    }

    auto& locale = LocaleManager::getInstance();
    if (code == "too_many_requests" || message.startsWith("Too many incorrect codes"))
        return locale.getString("twofactor_err_locked");
    if (code == "login_delayed")
    {
        // The wait shown is at least one second, also when "retry_after" is absent, zero or
        // negative: 0 shows as 1 and 12 as 12.
        const int seconds = has(error, "retry_after") ? static_cast<int>(error["retry_after"]) : 1;
        return locale.getString("login_err_delayed").replace("{seconds}", juce::String(juce::jmax(1, seconds)));
    }
    if (code == "challenge_burned")
        return locale.getString("twofactor_err_burned");
    if (code == "challenge_expired" || code == "challenge_invalid" || code == "challenge_required")
        return locale.getString("twofactor_err_expired");
    return {};
}

// The service's error as one line: "detail", "error" or "errors" flattened (the first of them
// present), else the first member as "name: flattened value"; empty when the answer is no object
// or an empty one.
juce::String serviceErrorLine(const juce::var& answer)
{
    // A member that is present wins even when it flattens to nothing; registerAccount and login
    // then put their own text in place of the empty line. With none of the three, {"email":
    // ["Taken"]} gives "email: Taken".
    for (const char* key : {"detail", "error", "errors"})
        if (has(answer, key))
            return flattenErrorVar(answer[key]);

    auto* members = objectOf(answer);
    if (members == nullptr || members->getProperties().isEmpty())
        return {};
    const auto& first = *members->getProperties().begin();
    return first.name.toString() + ": " + flattenErrorVar(first.value);
}

juce::String twoFactorErrorText(const juce::var& answer, const juce::String& fallback)
{
    // Only "detail" is read, from the most telling form to the least: a localised code, the
    // service's own message, then the whole value as text. A body that could not be parsed has no
    // "detail" and gives the fallback.
    if (!has(answer, "detail"))
        return fallback;
    const auto detail = answer["detail"];
    if (const auto localized = localizedAuthError(detail); localized.isNotEmpty())
        return localized;
    if (has(detail, "message"))
        return textOf(detail, "message");
    return asText(detail);
}

// The refresh token a login answer sets as a cookie: the last "refresh_token=" of all Set-Cookie
// lines, up to its ";". JUCE joins repeated lines with ",", so they are split apart first.
juce::String cookieRefreshToken(const juce::StringPairArray& headers)
{
    // Later matches overwrite earlier ones: after "refresh_token=a; Path=/" and "refresh_token=b;
    // HttpOnly" the result is b. Without a match it stays empty, and login takes the token from
    // the body.
    juce::String found;
    const auto& names = headers.getAllKeys();
    const auto& values = headers.getAllValues();
    for (int i = 0; i < names.size(); ++i)
    {
        if (!names[i].equalsIgnoreCase("set-cookie"))
            continue;
        for (const auto& cookie : WebRequest::splitJoinedSetCookie(values[i]))
            if (cookie.contains("refresh_token="))
                found = cookie.fromFirstOccurrenceOf("refresh_token=", false, false)
                            .upToFirstOccurrenceOf(";", false, false)
                            .trim();
    }
    return found;
}

// ---- addresses and header lines ----------------------------------------------------------------

juce::String twoFactorAddress(const char* suffix)
{
    return NetworkTaskDispatcher::getApiBaseUrl() + "api/v1/authentication/two-factor-authentication/" + suffix;
}

// Each header line carries its own line end, so a header block is built by plain concatenation,
// and a line that is left out, such as bearerLine's for an offline token, leaves no gap.
const juce::String acceptLine = "Accept: application/json\r\n";
const juce::String jsonLine = "Content-Type: application/json\r\n";

juce::String bearerLine(const juce::String& token)
{
    // An offline placeholder was never issued by the service: no header carries it.
    if (TempSession::isOfflineToken(token))
        return {};
    return "Authorization: Bearer " + WebRequest::headerSafe(token) + "\r\n";
}

// ---- delivering --------------------------------------------------------------------------------

bool canPost()
{
    // The message manager is only looked up, never created, because pool threads ask here too.
    // Once the loop has been told to stop, a posted call may never run, so the answer is no.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && !messageManager->hasStopMessageBeenSent();
}
}

AuthTaskDispatcher::AuthTaskDispatcher() : TaskDispatcher("AuthTaskDispatcher", 2)
{
    // The weak-reference master is made here, once, so that pool threads only ever read it.
    juce::WeakReference<AuthTaskDispatcher> made(this);
}

AuthTaskDispatcher::~AuthTaskDispatcher()
{
    // The jobs capture this and use its members, such as the two-factor state. They are stopped
    // here, in the derived destructor, because those members are destroyed right after it.
    stopAllJobs();
}

void AuthTaskDispatcher::dispatchEvent(AuthEvent event, const juce::var& payload)
{
    // Without a running message loop the event is dropped and the sender is not told.
    if (!canPost())
        return;

    // The posted call may run after the dispatcher is gone, so it holds the dispatcher weakly and
    // then does nothing. An object payload is shared and not copied, so it must not be changed
    // after this call.
    juce::WeakReference<AuthTaskDispatcher> weak(this);
    juce::MessageManager::callAsync([weak, event, payload] {
        if (auto* dispatcher = weak.get())
            dispatcher->events.dispatchEvent(event, payload);
    });
}

// ---- requests ------------------------------------------------------------------------------------

bool AuthTaskDispatcher::runsInsidePlugin()
{
    // An undefined wrapper type means no plug-in wrapper set one, so it counts as not being a
    // plug-in, just like the standalone wrapper.
    const auto wrapper = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    return wrapper != juce::AudioProcessor::wrapperType_Undefined
           && wrapper != juce::AudioProcessor::wrapperType_Standalone;
}

juce::String AuthTaskDispatcher::clientKind()
{
    return runsInsidePlugin() ? "aax" : "standalone";
}

juce::String AuthTaskDispatcher::clientHeaderLine()
{
    return "X-Corvane-Client: " + clientKind() + "\r\nX-Corvane-Auth: 2\r\n";
}

juce::String AuthTaskDispatcher::twoFactorEndpoint(const char* suffix) const
{
    return twoFactorAddress(suffix);
}

juce::String AuthTaskDispatcher::getOAuthEndpoint(const juce::String& base, const char* suffix)
{
    return base + "api/v1/authentication/oauth/" + suffix;
}

WebRequest::Request AuthTaskDispatcher::accountRequest(AccountRequest kind, const juce::String& credential,
                                                       const juce::String& jsonBody)
{
    // Only builds the request. The values set before the switch suit most kinds, and a case
    // overrides what differs. credential changes its meaning with the kind: the access token for
    // profile, the refresh token for refresh, the challenge for resendCode and exchangeCode; the
    // other kinds ignore it. profile, refresh and resendCode ignore jsonBody.
    const auto base = NetworkTaskDispatcher::getApiBaseUrl();
    const auto client = clientHeaderLine();

    WebRequest::Request request;
    request.method = "POST";
    request.timeoutMs = accountTimeoutMs;
    request.body = jsonBody;

    switch (kind)
    {
        case AccountRequest::profile:
            request.method = "GET";
            request.address = base + "api/v1/profile/";
            request.headers = bearerLine(credential) + acceptLine; // also with an empty token
            // The body was set from jsonBody above, and an empty text is still a body; the reset
            // leaves the GET with none.
            request.body.reset();
            request.redirectsAllowed = profileRedirects;
            break;
        case AccountRequest::registerAccount:
            request.address = base + "api/v1/authentication/auth/register/";
            request.headers = client + jsonLine + acceptLine;
            break;
        case AccountRequest::login:
            request.address = base + "api/v1/authentication/auth/login/";
            request.headers = client + jsonLine + acceptLine;
            break;
        case AccountRequest::refresh:
            request.address = base + "api/v1/authentication/auth/refresh/";
            request.headers =
                client + jsonLine + acceptLine + "Cookie: refresh_token=" + WebRequest::headerSafe(credential) + "\r\n";
            // The token travels in the cookie line, so the JSON body is just an empty object.
            request.body = "{}";
            // The service takes a refresh token once: a refresh on its way is waited for while its
            // answer may still come, never given up and asked again with the same token.
            request.waitWhileSent = true;
            break;
        case AccountRequest::sendLoginCode:
            request.address = twoFactorAddress("login-send-code/");
            request.headers = client + acceptLine + jsonLine;
            break;
        case AccountRequest::resendCode:
            request.address = twoFactorAddress("resend/");
            // The challenge takes the place of an access token here and in exchangeCode. It tells
            // the service which login is meant, so neither request names the e-mail address.
            request.headers = client + acceptLine + bearerLine(credential) + jsonLine;
            request.body = "{}";
            break;
        case AccountRequest::verifyCode:
            request.address = twoFactorAddress("verify-code/");
            request.headers = client + jsonLine + acceptLine;
            break;
        case AccountRequest::exchangeCode:
            request.address = twoFactorAddress("exchange/");
            request.headers = client + jsonLine + acceptLine + bearerLine(credential);
            break;
    }
    return request;
}

WebRequest::Request AuthTaskDispatcher::socialRequest(const juce::String& address, const juce::var* body,
                                                      const juce::String& bearerToken)
{
    WebRequest::Request request;
    request.address = address;
    request.timeoutMs = socialTimeoutMs;
    request.headers = clientHeaderLine() + acceptLine;
    // A null pointer makes this a GET, and any other a POST with the value as one line of JSON.
    // The value is written out here, so the caller's var need not outlive the call.
    if (body != nullptr)
    {
        request.method = "POST";
        request.headers << jsonLine;
        request.body = juce::JSON::toString(*body, true);
    }
    else
    {
        request.method = "GET";
    }
    if (bearerToken.isNotEmpty())
        request.headers << bearerLine(bearerToken);
    return request;
}

// ---- two-factor state ------------------------------------------------------------------------------

juce::String AuthTaskDispatcher::getTwoFactorContactType() const
{
    const juce::ScopedLock guard(twoFactorLock);
    return twoFactorContactType;
}

void AuthTaskDispatcher::storeChallenge(const juce::String& challenge, const juce::String& contactKind)
{
    // Challenge, flag and contact type change under one lock. Otherwise a code request could meet
    // the new challenge with the flag of the previous one and ask for a resend at once.
    const juce::ScopedLock guard(twoFactorLock);
    pendingTwoFactorChallenge = challenge;
    twoFactorCodeRequested = false;
    // A challenge without a contact type still overwrites the stored type, so none is left over
    // from an earlier login. Only a call with both texts empty keeps it.
    if (challenge.isNotEmpty() || contactKind.isNotEmpty())
        twoFactorContactType = contactKind;
}

void AuthTaskDispatcher::clearChallenge()
{
    // The contact type stays, so getTwoFactorContactType still answers after the challenge has
    // been spent.
    const juce::ScopedLock guard(twoFactorLock);
    pendingTwoFactorChallenge.clear();
    twoFactorCodeRequested = false;
}

void AuthTaskDispatcher::setContactType(const juce::String& contactKind)
{
    const juce::ScopedLock guard(twoFactorLock);
    twoFactorContactType = contactKind;
}

// ---- account calls -----------------------------------------------------------------------------------

void AuthTaskDispatcher::getProfile(const juce::String& token, std::function<void(bool, juce::var)> callback)
{
    queueTask([token, callback = std::move(callback)] {
        const auto exchanged =
            NetworkTaskDispatcher::sendAsSession(accountRequest(AccountRequest::profile, token, {}), token);
        const auto& answer = exchanged.answer;
        juce::var parsed;
        bool success = false;
        if (answer.connected)
        {
            parsed = BoundedParse::parseJson(answer.body);
            // A server error is no profile, whatever its body looks like.
            success = isSuccessStatus(answer.status) && isAcceptedAnswer(parsed);
            // Noted under sentWith and not under token: the session may have renewed the token on
            // the way, and the profile belongs to the one that was really sent.
            if (success)
                AccountIdentity::note(exchanged.sentWith, parsed);
        }
        // Once nothing can be posted, the caller gets no answer at all. Without a connection the
        // callback receives false and a void value.
        if (canPost())
            juce::MessageManager::callAsync([callback, success, parsed] {
                if (callback)
                    callback(success, parsed);
            });
    });
}

namespace
{
// The token checks on their way, by token: a check asked for while one of the same token is on its
// way takes that one's verdict (every view checks the session at a start). The callers wait in the
// job's own batch, so that a job the dispatcher drops lets them go with it, as it lets a caller
// of its own go.
struct CheckBatch
{
    std::mutex lock;
    std::vector<std::function<void(AuthTaskDispatcher::TokenCheck)>> callbacks;
    // Set in the same step that takes the callbacks out. A caller that finds it set must open a
    // batch of its own, because nobody empties this one again.
    bool answered = false;
};

struct ChecksUnderWay
{
    std::mutex lock;
    // The queued job owns the batch and the map only watches it. If the job is dropped, the entry
    // expires, and the next check of that token starts a new batch instead of waiting for an
    // answer that cannot come.
    std::map<juce::String, std::weak_ptr<CheckBatch>> batches;

    static ChecksUnderWay& get()
    {
        static ChecksUnderWay instance;
        return instance;
    }
};
} // namespace

void AuthTaskDispatcher::validateToken(const juce::String& token, std::function<void(TokenCheck)> callback)
{
    // Two locks are nested here and in answerAll, in the same order: the map's first, then the
    // batch's. Taking them the other way round in one place could make two threads wait for each
    // other for ever.
    std::shared_ptr<CheckBatch> batch;
    {
        auto& checks = ChecksUnderWay::get();
        std::lock_guard<std::mutex> guard(checks.lock);
        // The index operator adds an empty entry for a token not seen before; its lock() gives
        // null, and the entry is filled in below.
        if (auto under = checks.batches[token].lock())
        {
            std::lock_guard<std::mutex> joining(under->lock);
            if (!under->answered)
            {
                under->callbacks.push_back(std::move(callback));
                return;
            }
        }
        // The batch is entered with its first callback while the map is still locked, before the
        // job is queued. A second caller with the same token therefore finds it and joins, and
        // does not send the same request again.
        batch = std::make_shared<CheckBatch>();
        batch->callbacks.push_back(std::move(callback));
        checks.batches[token] = batch;
    }
    queueTask([this, token, batch] {
        const auto answerAll = [&token, &batch](TokenCheck check) {
            // The callbacks are moved out under both locks and called after both are released, so
            // a callback may itself ask for another check of the same token without blocking on
            // them.
            std::vector<std::function<void(TokenCheck)>> answered;
            {
                auto& checks = ChecksUnderWay::get();
                std::lock_guard<std::mutex> guard(checks.lock);
                std::lock_guard<std::mutex> closing(batch->lock);
                batch->answered = true;
                answered = std::move(batch->callbacks);
                // Erased only while the entry still points to this batch. Without the erase, an
                // expired entry would stay behind for each token ever checked.
                if (auto found = checks.batches.find(token);
                    found != checks.batches.end() && found->second.lock() == batch)
                    checks.batches.erase(found);
            }
            for (auto& each : answered)
                if (each)
                    each(check);
        };
        // A token the service has just taken needs no second word.
        if (LoginUtilities::confirmedRecently(token))
            return answerAll(TokenCheck{TokenCheck::Outcome::accepted});
        const auto exchanged =
            NetworkTaskDispatcher::sendAsSession(accountRequest(AccountRequest::profile, token, {}), token);
        const auto& answer = exchanged.answer;

        // Only an answer that judged the token decides: without a connection, or with a server
        // error, the service has said nothing about it.
        TokenCheck check;
        check.sessionTookIt = exchanged.handedOver;
        // A 401 with {"detail": "..."} is a refusal and a 200 with a profile is an acceptance,
        // while a 503 or a lost connection leaves check with its default outcome.
        if (answer.connected && answer.status < 500)
        {
            const auto parsed = BoundedParse::parseJson(answer.body);
            check.outcome = isAcceptedAnswer(parsed) ? TokenCheck::Outcome::accepted : TokenCheck::Outcome::refused;
            // The outcome rests on the body, but an identity is noted only from an answer that
            // also has a 2xx status.
            if (check.outcome == TokenCheck::Outcome::accepted && isSuccessStatus(answer.status))
                AccountIdentity::note(exchanged.sentWith, parsed);
        }

        // Sent once for the request, however many callers wait in the batch.
        if (check.isRefused())
            dispatchEvent(AuthEvent::TokenInvalid);
        answerAll(check);
    });
}

void AuthTaskDispatcher::requestProfile(const juce::String& token, std::function<void(WebRequest::Response)> callback)
{
    // The caller gets the response as it came, connected or not, and judges it alone; the body is
    // parsed here only to note whose token it is.
    queueTask([token, callback = std::move(callback)] {
        const auto exchanged =
            NetworkTaskDispatcher::sendAsSession(accountRequest(AccountRequest::profile, token, {}), token);
        const auto& answer = exchanged.answer;
        if (answer.connected && isSuccessStatus(answer.status))
            AccountIdentity::note(exchanged.sentWith, BoundedParse::parseJson(answer.body));
        if (callback)
            callback(answer);
    });
}

void AuthTaskDispatcher::registerAccount(const juce::String& email, const juce::String& password,
                                         const juce::String& fullName, std::function<void(bool, juce::String)> callback)
{
    queueTask([email, password, fullName, callback = std::move(callback)] {
        // The service's confirmation member is filled from the same password, so comparing two
        // typed entries has to happen before this call.
        const auto body =
            object({{"email", email}, {"password", password}, {"confirm_password", password}, {"full_name", fullName}});
        const auto answer =
            WebRequest::send(accountRequest(AccountRequest::registerAccount, {}, juce::JSON::toString(body, true)));

        bool success = false;
        // Remains the answer when no connection came about.
        juce::String text = networkError;
        if (answer.connected)
        {
            // A registration has succeeded when the service hands out the account's token; an
            // answer holding only field errors ({"email": [...]}, {"errors": ...}) has not.
            const auto parsed = BoundedParse::parseJson(answer.body);
            if (isAcceptedAnswer(parsed) && has(parsed, "token"))
            {
                success = true;
                text = tokenAnswer(textOf(parsed, "token"), textOf(parsed, "refresh_token"));
            }
            else
            {
                const auto line = serviceErrorLine(parsed);
                text = line.isNotEmpty() ? line : juce::String("Signup failed");
            }
        }
        if (callback)
            callback(success, text);
    });
}

void AuthTaskDispatcher::login(const juce::String& email, const juce::String& password,
                               std::function<void(bool, juce::String)> callback)
{
    queueTask([this, email, password, callback = std::move(callback)] {
        // Event and callback always go together, also for a required second factor, which
        // listeners therefore see as LoginFailed. The event is posted while the callback runs
        // right here, so either may be seen first.
        const auto fail = [this, &callback](const juce::String& text) {
            dispatchEvent(AuthEvent::LoginFailed, object({{"errorMessage", text}}));
            if (callback)
                callback(false, text);
        };

        const auto body = object({{"email", email}, {"password", password}});
        const auto answer =
            WebRequest::send(accountRequest(AccountRequest::login, {}, juce::JSON::toString(body, true)));
        if (!answer.connected)
            return fail(networkError);

        const auto parsed = BoundedParse::parseJson(answer.body);
        const auto cookieToken = cookieRefreshToken(answer.headers);

        if (answer.status == 202 && has(parsed, "challenge"))
        {
            // Stored before fail tells anyone: a caller that reacts at once by asking for a code
            // must already find the challenge.
            storeChallenge(textOf(parsed, "challenge"), lowerTrimmed(textOf(parsed, "contact_type")));
            return fail(twoFactorRequired);
        }

        if (has(parsed, "token"))
        {
            // A token answer ends any earlier challenge. If this account turns out to need a
            // second factor, the code calls then find no challenge and work with the e-mail
            // address.
            clearChallenge();
            const auto accessToken = extractAccessTokenString(textOf(parsed, "token"));
            // The cookie's token goes before the one in the body: with r1 in the cookie and r2 in
            // the body, r1 is passed on.
            const auto refreshToken = cookieToken.isNotEmpty() ? cookieToken : textOf(parsed, "refresh_token");
            const auto contactKind = lowerTrimmed(textOf(parsed, "two_factor_auth_contact_type"));
            // Set even when empty, which removes the type left by a previous account.
            setContactType(contactKind);

            // An account with a second factor: the tokens of this answer are not passed on.
            if (contactKind.isNotEmpty())
                return fail(twoFactorRequired);

            dispatchEvent(AuthEvent::LoginSucceeded,
                          object({{"token", accessToken}, {"refresh_token", refreshToken}, {"needs2FA", false}}));
            if (callback)
                callback(true, tokenAnswer(accessToken, refreshToken));
            return;
        }

        // A known error code, else the detail's own message, else the service's error line.
        const auto detail = parsed["detail"];
        // Where the answer has no "detail", the variable is void and has() says no to it, so the
        // text falls through to the service's error line and at last to "Login failed".
        juce::String text = has(parsed, "detail") ? localizedAuthError(detail) : juce::String();
        if (text.isEmpty() && has(detail, "message"))
            text = textOf(detail, "message");
        if (text.isEmpty())
            text = serviceErrorLine(parsed);
        fail(text.isNotEmpty() ? text : juce::String("Login failed"));
    });
}

AuthTaskDispatcher::RefreshAnswer AuthTaskDispatcher::refreshNow(const juce::String& refreshToken)
{
    // Blocks the calling thread and raises no event; refreshToken wraps it in a job and adds the
    // events.
    const auto answer = WebRequest::send(accountRequest(AccountRequest::refresh, refreshToken, {}));
    const auto parsed = answer.connected ? BoundedParse::parseJson(answer.body) : juce::var();

    RefreshAnswer result;
    if (!has(parsed, "token"))
    {
        const int status = answer.connected ? answer.status : 0;
        // These failures may pass by themselves: no connection (counted as 0), 408, 429 and any
        // 5xx. So a 503 gives refreshNotAnswered, which tells the caller that the token was not
        // judged, while a 401 gives "Failed to refresh token".
        const bool passing = status == 0 || status == 408 || status == 429 || (status >= 500 && status <= 599);
        result.text = passing ? refreshNotAnswered : "Failed to refresh token";
        return result;
    }
    result.success = true;
    result.token = extractAccessTokenString(textOf(parsed, "token"));
    // The answer may hold no new refresh token; the text then carries an empty one, and a caller
    // that stores it has to allow for that.
    result.text = tokenAnswer(result.token, textOf(parsed, "refresh_token"));
    return result;
}

void AuthTaskDispatcher::refreshToken(const juce::String& refreshToken,
                                      std::function<void(bool, juce::String)> callback)
{
    queueTask([this, refreshToken, callback = std::move(callback)] {
        const auto answer = refreshNow(refreshToken);
        if (answer.success)
            dispatchEvent(AuthEvent::TokenRefreshed, object({{"token", answer.token}}));
        else
            dispatchEvent(AuthEvent::TokenRefreshFailed);
        if (callback)
            callback(answer.success, answer.text);
    });
}

// ---- two-factor calls ----------------------------------------------------------------------------------

void AuthTaskDispatcher::requestLoginTwoFactorCode(const juce::String& email,
                                                   std::function<void(bool, juce::String)> callback)
{
    // Three ways lead on from here. Without a challenge, a code is requested for the e-mail
    // address. With a fresh challenge, nothing is sent and the callback gets "sent". With a
    // challenge whose code was already asked for, the service is told to resend. After a login
    // answered with 202, the first call therefore makes no request and the second one does.
    queueTask([this, email, callback = std::move(callback)] {
        bool alreadyRequested = false;
        juce::String challenge;
        {
            // One step under the lock: of two racing requests after a challenge, exactly one
            // finds the flag unset.
            const juce::ScopedLock guard(twoFactorLock);
            alreadyRequested = twoFactorCodeRequested;
            // Also set without a challenge, where it has no effect; storeChallenge unsets it for
            // the next one.
            twoFactorCodeRequested = true;
            challenge = pendingTwoFactorChallenge;
        }

        WebRequest::Request request;
        if (challenge.isEmpty())
        {
            request = accountRequest(AccountRequest::sendLoginCode, {},
                                     juce::JSON::toString(object({{"email", email}}), true));
        }
        else if (!alreadyRequested)
        {
            // The service sent the first code together with the challenge.
            if (callback)
                callback(true, "sent");
            return;
        }
        else
        {
            request = accountRequest(AccountRequest::resendCode, challenge, {});
        }

        // The lock is released by now and the request uses a copy of the challenge, so
        // getTwoFactorContactType and other calls do not wait for the network.
        const auto answer = WebRequest::send(request);
        if (!answer.connected)
        {
            if (callback)
                callback(false, networkError);
            return;
        }

        const auto parsed = BoundedParse::parseJson(answer.body);
        const bool success = isSuccessStatus(answer.status) && isAcceptedAnswer(parsed);
        if (callback)
            callback(success, success ? textOf(parsed, "message") : twoFactorErrorText(parsed, "2FA request failed"));
    });
}

void AuthTaskDispatcher::verifyLoginTwoFactorCode(const juce::String& email, const juce::String& code,
                                                  std::function<void(bool, juce::String)> callback)
{
    queueTask([this, email, code, callback = std::move(callback)] {
        juce::String challenge;
        {
            const juce::ScopedLock guard(twoFactorLock);
            // Someone who enters a code has been sent one, so a later code request must be a
            // resend and not the "sent" answer without a request.
            twoFactorCodeRequested = true;
            challenge = pendingTwoFactorChallenge;
        }

        // With a challenge the trimmed code alone is enough, since the challenge names the login;
        // without one the e-mail address goes along and the code is sent as it was given.
        const auto request =
            challenge.isEmpty()
                ? accountRequest(AccountRequest::verifyCode, {},
                                 juce::JSON::toString(object({{"email", email}, {"verification_code", code}}), true))
                : accountRequest(AccountRequest::exchangeCode, challenge,
                                 juce::JSON::toString(object({{"code", code.trim()}}), true));

        const auto reply = [&callback](bool success, const juce::String& text) {
            if (callback)
                callback(success, text);
        };

        const auto answer = WebRequest::send(request);
        if (!answer.connected)
            return reply(false, networkError);

        const auto parsed = BoundedParse::parseJson(answer.body);
        if (isSuccessStatus(answer.status) && isAcceptedAnswer(parsed))
        {
            // Without a "token" member the whole body is searched, so {"access_token": "a",
            // "refresh_token": "r"} gives a and r. A "token" member may itself hold such a JSON
            // text, from which both are then taken.
            const auto tokenText = has(parsed, "token") ? textOf(parsed, "token") : answer.body;
            const auto accessToken = extractAccessTokenString(tokenText);
            const auto refreshToken =
                has(parsed, "refresh_token") ? textOf(parsed, "refresh_token") : extractRefreshTokenString(tokenText);
            if (accessToken.isEmpty())
                return reply(false, "Sign-in could not be completed. Please update the app.");
            if (challenge.isNotEmpty())
                clearChallenge();
            return reply(true, tokenAnswer(accessToken, refreshToken));
        }

        // Any refusal but a wrong or missing code spends the challenge.
        const auto detail = parsed["detail"];
        // After "code_invalid" the challenge stays and another code can be tried. After
        // "challenge_expired", or an answer without a structured code, it is cleared, and the next
        // code request goes by e-mail address. A lost connection has returned above and leaves it
        // in place.
        const auto errorCode = objectOf(detail) != nullptr ? textOf(detail, "code") : juce::String();
        if (challenge.isNotEmpty() && errorCode != "code_invalid" && errorCode != "code_required")
            clearChallenge();
        reply(false, twoFactorErrorText(parsed, "2FA verification failed"));
    });
}

// ---- browser sign-in -----------------------------------------------------------------------------------

AuthTaskDispatcher::SocialAuthResult AuthTaskDispatcher::requestSocialJson(const juce::String& address,
                                                                           const juce::var* body,
                                                                           const juce::String& bearerToken)
{
    // The record is filled in a fixed order: "detail", then "error", then the tokens of a 2xx
    // answer, and last a code made from the status. Because of that last step, a result without
    // success has an errorCode for the caller to go by.
    SocialAuthResult result;
    const auto answer = WebRequest::send(socialRequest(address, body, bearerToken));
    if (!answer.connected)
    {
        result.errorCode = "network_error";
        result.message = networkError;
        return result;
    }

    result.httpStatus = answer.status;
    result.json = BoundedParse::parseJson(answer.body);
    const auto& json = result.json;

    if (has(json, "detail"))
    {
        const auto detail = json["detail"];
        if (objectOf(detail) != nullptr)
        {
            if (has(detail, "code"))
                result.errorCode = textOf(detail, "code");
            if (has(detail, "message"))
                result.message = textOf(detail, "message");
        }
        // Covers a plain-text detail and an object without a message, such as {"code": "x"}, which
        // becomes "code: x".
        if (result.message.isEmpty())
            result.message = flattenErrorVar(detail);
    }

    // Comes after "detail", so a string here replaces the code found there but only fills in a
    // message that is still empty. {"error": "authorization_pending"} gives that word as both.
    if (has(json, "error") && json["error"].isString())
    {
        result.errorCode = json["error"].toString();
        if (result.message.isEmpty())
            result.message = result.errorCode;
    }

    if (isSuccessStatus(result.httpStatus))
    {
        if (has(json, "token"))
        {
            result.token = extractAccessTokenString(textOf(json, "token"));
            result.refreshToken = textOf(json, "refresh_token");
            if (has(json, "two_factor_auth_contact_type"))
                result.contactType = lowerTrimmed(textOf(json, "two_factor_auth_contact_type"));
            if (const auto user = json["user"]; has(user, "email"))
                result.email = textOf(user, "email").trim();
            // A "token" member that is empty is no success, even with status 200; without another
            // code the result then ends as "http_200".
            result.success = result.token.isNotEmpty();
        }
        else if (result.errorCode.isEmpty())
        {
            // An answer that merely confirms, with no token and no error code, counts as a success
            // too. success alone therefore does not promise a token.
            result.success = true;
            if (has(json, "email"))
                result.email = textOf(json, "email").trim();
        }
    }

    if (has(json, "approved_via") && json["approved_via"].isString())
        result.approvedVia = lowerTrimmed(json["approved_via"].toString());

    if (!result.success && result.errorCode.isEmpty())
    {
        // A 502 whose body names no error becomes "http_502" with the message "HTTP 502"; a
        // message found earlier is kept.
        result.errorCode = "http_" + juce::String(result.httpStatus);
        if (result.message.isEmpty())
            result.message = "HTTP " + juce::String(result.httpStatus);
    }
    return result;
}

void AuthTaskDispatcher::linkIdentity(const juce::String& accessToken, const juce::String& provider,
                                      const juce::String& identityToken, const juce::String& nonce,
                                      const juce::String& password, const juce::String& authorizationCode,
                                      const juce::String& clientId, std::function<void(SocialAuthResult)> callback)
{
    queueTask([this, accessToken, provider, identityToken, nonce, password, authorizationCode, clientId,
               callback = std::move(callback)] {
        auto body = object({{"provider", provider}, {"identity_token", identityToken}, {"nonce", nonce}});
        // Optional members are added only when they have a value, so the service sees them as
        // absent and not as empty strings.
        if (password.isNotEmpty())
            body.getDynamicObject()->setProperty("password", password);
        // The client id goes along only with an authorization code; given without one, it is not
        // sent.
        if (authorizationCode.isNotEmpty())
        {
            body.getDynamicObject()->setProperty("authorization_code", authorizationCode);
            if (clientId.isNotEmpty())
                body.getDynamicObject()->setProperty("client_id", clientId);
        }

        const auto result =
            requestSocialJson(getOAuthEndpoint(NetworkTaskDispatcher::getApiBaseUrl(), "link/"), &body, accessToken);
        if (callback)
            callback(result);
    });
}

void AuthTaskDispatcher::startDeviceCode(const juce::String& providerHint, const juce::String& clientKind,
                                         const juce::String& deviceLabel,
                                         std::function<void(bool, DeviceCodeSession, juce::String)> callback)
{
    queueTask([this, providerHint, clientKind, deviceLabel, callback = std::move(callback)] {
        auto body = object({{"provider_hint", providerHint.isEmpty() ? juce::String("any") : providerHint},
                            {"client", clientKind.isEmpty() ? juce::String("standalone") : clientKind}});
        // Trimmed before it is cut, so spaces do not use up the limit: a label of 130 characters
        // is sent as its first 100, and a blank one is left out.
        if (const auto label = deviceLabel.trim(); label.isNotEmpty())
            body.getDynamicObject()->setProperty("device_label", label.substring(0, 100));

        const auto result =
            requestSocialJson(getOAuthEndpoint(NetworkTaskDispatcher::getApiBaseUrl(), "device/code/"), &body, {});

        DeviceCodeSession session;
        const auto& json = result.json;
        // Stricter than result.success: a 2xx answer without a "device_code" opens nothing, since
        // pollDeviceToken would have no code to ask with.
        const bool opened = isSuccessStatus(result.httpStatus) && has(json, "device_code");
        if (opened)
        {
            session.deviceCode = textOf(json, "device_code");
            session.userCode = textOf(json, "user_code");
            session.verificationUri = textOf(json, "verification_uri");
            session.verificationUriComplete = has(json, "verification_uri_complete")
                                                  ? textOf(json, "verification_uri_complete")
                                                  : session.verificationUri;
            // A missing interval counts as 5 seconds, and 0 or less is raised to 1, so a caller
            // that waits this long between polls always pauses.
            session.intervalSeconds = juce::jmax(1, has(json, "interval") ? static_cast<int>(json["interval"]) : 5);
            // A missing lifetime counts as 300 seconds, and a shorter one than 30 is raised to 30:
            // 10 becomes 30, while 600 stays 600.
            session.expiresInSeconds =
                juce::jmax(30, has(json, "expires_in") ? static_cast<int>(json["expires_in"]) : 300);
        }
        if (callback)
            callback(opened, opened ? session : DeviceCodeSession{}, opened ? juce::String() : result.message);
    });
}

void AuthTaskDispatcher::pollDeviceToken(const juce::String& deviceCode, std::function<void(SocialAuthResult)> callback)
{
    // Asks once and does not repeat; waiting between polls and giving up when the session expires
    // are left to the caller. An answer that carries an error code comes back as a result without
    // success.
    queueTask([this, deviceCode, callback = std::move(callback)] {
        const auto body = object({{"device_code", deviceCode}});
        const auto result =
            requestSocialJson(getOAuthEndpoint(NetworkTaskDispatcher::getApiBaseUrl(), "device/token/"), &body, {});
        // Stored before the callback runs, so getTwoFactorContactType already fits the new sign-in
        // when the caller hears of it. A failed poll leaves the stored type alone.
        if (result.success)
            setContactType(result.contactType);
        if (callback)
            callback(result);
    });
}
