#pragma once
// The account calls' dispatcher: a TaskDispatcher named "AuthTaskDispatcher" with two pool
// threads, and the channel on which it reports account events.
//
// Every call queues one job that makes one request through WebRequest::send to the service's
// base address as NetworkTaskDispatcher::getApiBaseUrl resolves it at that moment (plain http
// only for a loopback host), judges the answer by its JSON content, broadcasts its events (each
// before its callback) and then calls back. Callbacks run on the pool thread that made the
// request, except getProfile's, which runs on the message thread; a callback may be empty. A job
// cancelled before it started neither broadcasts nor calls back. The profile requests (getProfile,
// validateToken, requestProfile) carry the session's token and go through the session's one
// exchange (NetworkTaskDispatcher::sendAsSession): a token known to be replaced is not sent, one
// past its expiry is renewed first, and a 401 goes to the session that keeps the token alive,
// which renews it once (the request is then sent again) or ends the session. The other account
// calls never run that handling.
//
// Two-factor state: login, the two-factor calls and pollDeviceToken keep the pending challenge,
// whether a code was requested for it, and the contact kind the service named. A challenge issued
// by login means the service has sent the first code; the next code request then answers "sent"
// without a request, and later ones (and every verification) go to "resend/" and "exchange/"
// with the challenge as bearer token.

#include "net/AuthEvent.h"
#include "net/EventSystem.h"
#include "net/TaskDispatcher.h"
#include "net/WebRequest.h"

#include <juce_events/juce_events.h>

#include <functional>

class AuthTaskDispatcher : public TaskDispatcher
{
public:
    /** The answer text of a call that did not reach the service (no connection). */
    static constexpr const char* networkErrorText = "Network error";

    /** The outcome of one browser sign-in request. */
    struct SocialAuthResult
    {
        bool success = false;
        int httpStatus = 0; // 0 when no answer arrived
        juce::String token; // access token
        juce::String refreshToken;
        juce::String contactType; // two-factor contact kind, trimmed, lower case
        juce::String email;       // trimmed
        juce::String approvedVia; // trimmed, lower case
        juce::String errorCode;   // the service's code, "network_error" or "http_<status>"
        juce::String message;     // readable error text
        juce::var json;           // the parsed answer (void when none or not JSON)
    };

    /** A device-code session as startDeviceCode opened it. */
    struct DeviceCodeSession
    {
        juce::String deviceCode;
        juce::String userCode;
        juce::String verificationUri;
        juce::String verificationUriComplete; // verificationUri when the service gives none
        int intervalSeconds = 5;              // at least 1
        int expiresInSeconds = 300;           // at least 30
    };

    /** The verdict of a token check. Only a refusal by the service means the token is no good:
        when the service could not be reached (no connection, or a server error that judged
        nothing) the session is left as it is. Converts to true only when the token was accepted. */
    struct TokenCheck
    {
        enum class Outcome
        {
            accepted,
            refused,
            unreachable
        };

        Outcome outcome = Outcome::unreachable;
        /** The session that keeps the token alive had the refusal (or the token's expiry): it
            renewed the token and the verdict is the renewed one's, or it ended the session
            itself (told, signed out). A caller then leaves the session to it. */
        bool sessionTookIt = false;

        bool isAccepted() const noexcept { return outcome == Outcome::accepted; }
        bool isRefused() const noexcept { return outcome == Outcome::refused; }
        bool isUnreachable() const noexcept { return outcome == Outcome::unreachable; }
        operator bool() const noexcept { return isAccepted(); }
    };

    /** The requests of the account and two-factor calls, one per call and case. */
    enum class AccountRequest
    {
        profile,         // GET  api/v1/profile/                     bearer: the access token
        registerAccount, // POST api/v1/authentication/auth/register/
        login,           // POST api/v1/authentication/auth/login/
        refresh,         // POST api/v1/authentication/auth/refresh/  cookie: the refresh token
        sendLoginCode,   // POST .../two-factor-authentication/login-send-code/
        resendCode,      // POST .../two-factor-authentication/resend/   bearer: the challenge
        verifyCode,      // POST .../two-factor-authentication/verify-code/
        exchangeCode     // POST .../two-factor-authentication/exchange/ bearer: the challenge
    };

    AuthTaskDispatcher();
    ~AuthTaskDispatcher() override;

    /** Always posts one call to the message thread (also when called there); when it runs and
        this dispatcher still exists, the event goes to every listener of events. */
    void dispatchEvent(AuthEvent event, const juce::var& payload = {});

    // ---- account calls ------------------------------------------------------------------------

    /** The account profile; callback(success, parsed answer) on the message thread. Success:
        the answer is an object without "detail" and "error". No connection: (false, void). */
    void getProfile(const juce::String& token, std::function<void(bool, juce::var)> callback);

    /** Asks the service whether token is accepted (the profile request, through the session's
        exchange); a token the service answered with a 2xx within the last minute
        (LoginUtilities::confirmedRecently) is accepted without a request. TokenInvalid is
        broadcast only when it is refused. */
    void validateToken(const juce::String& token, std::function<void(TokenCheck)> callback);

    /** The profile request for token, with the answer as it came (not connected, status 0 and
        an empty body when none arrived), for callers that judge the status themselves. The
        callback runs on the pool thread; no event is broadcast. */
    void requestProfile(const juce::String& token, std::function<void(WebRequest::Response)> callback);

    /** callback(true, token answer) when the answer carries "token" and neither "detail" nor
        "error"; otherwise (false, error text: "Network error", the service's errors on one
        line, or "Signup failed"). No event. */
    void registerAccount(const juce::String& email, const juce::String& password, const juce::String& fullName,
                         std::function<void(bool, juce::String)> callback);

    /** callback(true, token answer), (false, "TWO_FACTOR_REQUIRED") when a second factor is
        needed (no tokens are passed on then), or (false, error text). LoginSucceeded or
        LoginFailed is broadcast first. */
    void login(const juce::String& email, const juce::String& password,
               std::function<void(bool, juce::String)> callback);

    /** callback(true, token answer) or (false, "Failed to refresh token"); a failure that asking
        again may mend (no answer, a 5xx, 408 or 429) says so after those words
        (refreshFailureIsPassing). TokenRefreshed or TokenRefreshFailed is broadcast first. */
    void refreshToken(const juce::String& refreshToken, std::function<void(bool, juce::String)> callback);

    /** What one refresh request brought: as refreshToken's callback receives it. */
    struct RefreshAnswer
    {
        bool success = false;
        juce::String text;  // the token answer, or the failure text
        juce::String token; // the new access token (success)
    };
    /** The refresh request made on the calling thread, with no event and no callback (the
        session's renewal, which broadcasts TokenRefreshed or TokenRefreshFailed itself). Once it
        has gone out it is waited for while its connection stays open (WebRequest's
        waitWhileSent): only a refresh that never reached the service, or whose connection closed
        unanswered, comes back as not answered. */
    static RefreshAnswer refreshNow(const juce::String& refreshToken);

    /** The failure text of refreshToken whose cause may pass (the service did not answer, or
        answered 5xx, 408 or 429): the refresh token may still be good. */
    static constexpr const char* refreshNotAnswered = "Failed to refresh token: the service did not answer";
    /** Not asked: another instance of the listener's spent the refresh token, and its successor
        waits in a keyring that is locked now. */
    static constexpr const char* refreshWaitsForTheKeyring =
        "Failed to refresh token: the renewal waits for a locked keyring";
    static bool refreshFailureIsPassing(const juce::String& failure)
    {
        return failure == refreshNotAnswered || failure == refreshWaitsForTheKeyring;
    }

    /** The contact kind named for the current two-factor sign-in (for example "email"). */
    juce::String getTwoFactorContactType() const;

    /** "X-Corvane-Client: <kind>\r\nX-Corvane-Auth: 2\r\n": kind "aax" inside a plug-in (JUCE's
        current wrapper type is set and is not the standalone one), otherwise "standalone". */
    static juce::String clientHeaderLine();

    /** "aax" inside a plug-in (the wrapper type JUCE reports is set and is not the standalone
        one), otherwise "standalone": the client kind the service knows. */
    static juce::String clientKind();
    static bool runsInsidePlugin();

    // ---- two-factor and browser sign-in calls -------------------------------------------------

    /** callback(true, the service's "message" or "sent") or (false, error text). */
    void requestLoginTwoFactorCode(const juce::String& email, std::function<void(bool, juce::String)> callback);

    /** callback(true, token answer) or (false, error text). */
    void verifyLoginTwoFactorCode(const juce::String& email, const juce::String& code,
                                  std::function<void(bool, juce::String)> callback);

    /** callback(true, session, "") or (false, session with its defaults, error text). */
    void startDeviceCode(const juce::String& providerHint, const juce::String& clientKind,
                         const juce::String& deviceLabel,
                         std::function<void(bool, DeviceCodeSession, juce::String)> callback);

    void pollDeviceToken(const juce::String& deviceCode, std::function<void(SocialAuthResult)> callback);

    void linkIdentity(const juce::String& accessToken, const juce::String& provider, const juce::String& identityToken,
                      const juce::String& nonce, const juce::String& password, const juce::String& authorizationCode,
                      const juce::String& clientId, std::function<void(SocialAuthResult)> callback);

    /** The base address, then "api/v1/authentication/two-factor-authentication/", then suffix. */
    juce::String twoFactorEndpoint(const char* suffix) const;

    /** base, then "api/v1/authentication/oauth/", then suffix. */
    static juce::String getOAuthEndpoint(const juce::String& base, const char* suffix);

    /** One browser sign-in request, made on the calling thread: POST with body (GET without),
        the bearer token line when it is not empty, 20000 ms, no redirects. */
    SocialAuthResult requestSocialJson(const juce::String& address, const juce::var* body,
                                       const juce::String& bearerToken);

    // ---- the requests as sent -----------------------------------------------------------------

    /** The request of one account or two-factor call: method, address, header block (client
        lines first where the call sends them, each line ending in CR LF), body, time-out and
        redirects. credential is the bearer token or the refresh token where the call sends one
        (see AccountRequest); jsonBody is ignored by the profile request. */
    static WebRequest::Request accountRequest(AccountRequest kind, const juce::String& credential,
                                              const juce::String& jsonBody);

    /** The request requestSocialJson sends. */
    static WebRequest::Request socialRequest(const juce::String& address, const juce::var* body,
                                             const juce::String& bearerToken);

    EventSystem<AuthEvent> events;

private:
    void storeChallenge(const juce::String& challenge, const juce::String& contactKind);
    void clearChallenge();
    void setContactType(const juce::String& contactKind);

    juce::CriticalSection twoFactorLock;
    juce::String twoFactorContactType;
    juce::String pendingTwoFactorChallenge;
    bool twoFactorCodeRequested = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(AuthTaskDispatcher)
};
