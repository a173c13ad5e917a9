#pragma once
// The listener's signed-in session: the two tokens with their expiry times, the account's name
// and address, and the session preferences, held in memory and kept in two places: the tokens in
// SessionKeychain, everything else in the session file "token_data.json" of the product's data
// folder (PathConstants::getFreeTokenDataFile). The session file never holds a token: a file of
// an earlier version that still does has them moved to the keychain by loadTokenData, and
// removed from the file once the keychain holds them.
//
// Most users make a short-lived instance, call loadTokenData and read its fields; one long-lived
// instance (the landing overlay's) keeps the session alive with its refresh timer. Fields are
// plain public data: set a field, then call the matching save operation. All times are
// milliseconds since 1970-01-01 00:00 UTC, read from the instance's clock (the wall clock unless
// one is given).
//
// Threads: loadTokenData, saveTokenData and the preference writers work on the calling thread.
// setLoggedInState and the timer operations run on the message thread and post themselves there
// from other threads (dropped once this object has gone). The wrappers (login, signup,
// refreshAccessToken, validateToken) bring their results to the message thread before they touch
// the session and call back there. token and refreshToken may be read from any thread.
//
// A 401 from the web service (NetworkTaskDispatcher) is handed to the most recently started
// instance whose refresh timer runs: it renews the access token once (refusals that arrive while
// that refresh is in flight are merged into it) and the session goes on; when the refresh fails,
// when the refresh token has expired, or when the renewed token is refused in its turn, the
// session ends as on any 401 (token emptied, signed-in flag cleared).
//
// A renewal belongs to the sign-in it was asked for (TempSession::signIn, and the refresh token it
// was asked with): its answer is dropped, with nothing written, once that sign-in is no longer
// held, and a request refused with a token is sent again only with a newer token of its own
// sign-in. Instances of the program that share the home share one session, followed once: a watch
// of the session file (every homeWatchMs), and a read of the stored tokens before a renewal and
// before its answer is written. A session the home no longer holds is not renewed or sent with:
// the instance follows the home (signed out there, signed out here; another account signed in
// there, that account here; signed in there while signed out here, signed in here). Stored tokens
// that cannot be read (a locked keyring, a damaged token file) are never taken for a sign-out: the
// session in memory goes on, and what the store refused to take is stored once it takes it again.
// Renewals among the instances go one at a time (SessionRenewal): a second instance waits for the
// first and takes its tokens, so that the service never sees one refresh token twice.

#include "net/AtomicText.h"
#include "net/AuthTaskDispatcher.h"
#include "net/SessionKeychain.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class LoginUtilities : public juce::Timer
{
public:
    using Clock = std::function<juce::int64()>;

    static constexpr int refreshTimerPeriodMs = 300000;
    static constexpr juce::int64 defaultAccessTokenLifetimeMs = 2592000000LL;  // 30 days
    static constexpr juce::int64 defaultRefreshTokenLifetimeMs = 7776000000LL; // 90 days
    static constexpr juce::int64 refreshThresholdMs = 120000;
    /** How often an instance keeping a session alive looks whether another instance sharing the
        home has replaced the session file. */
    static constexpr int homeWatchMs = 1000;

    LoginUtilities();
    explicit LoginUtilities(Clock clock);
    ~LoginUtilities() override;

    LoginUtilities(const LoginUtilities&) = delete;
    LoginUtilities& operator=(const LoginUtilities&) = delete;

    // ---- the session ----------------------------------------------------------------------------
    AtomicText token;               // access token (or an anonymous start's placeholder)
    AtomicText refreshToken;        // empty for an anonymous session
    juce::int64 expirationTime = 0; // below 1: unknown
    juce::int64 refreshTokenExpirationTime = 0;
    juce::String userFullName;
    juce::String userEmailAddress;
    bool cloudSyncMode = true;        // tests, profiles and presets live on the service
    bool cloudSyncModeStored = false; // the file held "cloudSyncMode" (or it was written)
    bool autoSyncEnabled = true;
    bool onboardingCompleted = false;
    bool termsAccepted = false;
    bool walkthroughCompleted = false;
    bool fittingFailed = false;
    int fittingFailedTestId = 0;
    bool refreshInFlight = false;

    // ---- store ------------------------------------------------------------------------------------

    /** Loads the session from the session file and the keychain. True when it is usable: the
        access token is set and not expired (the listener is then signed in, and with cloud sync
        the service is asked to confirm the token), or the refresh token is set and not expired
        (refreshAccessToken can then renew it). A missing or unreadable file changes nothing. */
    bool loadTokenData();

    /** The stored part of loadTokenData alone: the two tokens (moving an earlier version's tokens
        from the session file to the keychain), both expiry times as the file holds them, and the
        account's name and address. The
        signed-in state is not touched and nothing is sent. False when the session file is missing
        or is not a JSON object. Tokens that cannot be read leave the two fields as they were
        (tokensRead says why). */
    bool loadStoredTokens();

    /** What the last load found of the stored tokens: found, none, or why they could not be read
        (a locked keyring, a damaged token file). */
    SessionKeychain::Read tokensRead() const noexcept { return storedRead; }

    /** While set, this instance is told (on the message thread) when, with no session kept alive
        in this process, the home holds a session that another instance signed in: the landing
        page takes it as the listener's sign-in. Empty: not told. */
    std::function<void()> onSignedInElsewhere;
    /** Starts (or stops) telling onSignedInElsewhere. Message thread. */
    void followSignInsElsewhere(bool follow);

    /** Whether an instance of this process keeps a session alive (its refresh timer runs). */
    static bool keepsASession();

    /** Stores the tokens in the keychain and writes the session file with these two texts as
        "userFullName" and "userEmailAddress". Missing expiry times are filled in from the tokens
        (or the default lifetimes). False when the keychain refused the tokens (nothing is
        written in their place) or the file could not be written. */
    bool saveTokenData(const juce::String& userFullName, const juce::String& userEmailAddress);

    /** Each writes its one key into the session file and keeps the others; false when the file
        could not be written. */
    bool saveCloudSyncModePreference();
    bool saveAutoSyncEnabledPreference();
    bool markOnboardingCompleted();

    /** Records the accepted terms: termsAccepted becomes true and the session file gets
        "termsAccepted": true, every other key kept. A file that cannot be read as a JSON object is
        moved aside (to a free "token_data.unreadable" name beside it) rather than overwritten.
        False when the file could not be written. */
    bool saveTermsAccepted();

    /** Ends the session (message thread): both tokens and their expiry times emptied here, in
        TempSession and in the keychain, the session file replaced by one that keeps only
        "cloudSyncMode" (this object's), every other instance that keeps a session alive emptied
        and stopped the same way, and then setLoggedInState(false). The name and address stay in
        the fields. Tokens the keychain could not remove (a locked keyring) are marked in the file,
        never loaded again and removed once it lets them; SignOutLeftInKeyring tells so. */
    void signOut();

    /** Sets the signed-in flag of AppState, starts (signed in) or stops the refresh timer
        (signed out, also emptying TempSession) and posts LoggedInStateChanged with
        {"isLoggedIn": loggedIn}, every time. Without a message manager only the flag is set. */
    void setLoggedInState(bool loggedIn);

    /** Asks the service whether token is still accepted. Refused: signed out. Accepted while
        signed out: signed in. Unreachable: nothing changes. An empty or expired token is not
        sent and counts as refused, without any other change. callback gets the verdict on the
        message thread. */
    void validateToken(std::function<void(AuthTaskDispatcher::TokenCheck)> callback);

    void startAutoRefreshTimer();
    void stopAutoRefreshTimer();

    /** The session the service refused for good (its refresh token too) ends here as on any 401:
        tokens emptied here and in TempSession, the flag cleared, the timer stopped, and the stored
        tokens cleared when the store still holds them (another instance's renewal or sign-in
        stays), so that the next start does not meet the same refusal. A listener who was signed
        in is told once (AuthEvent::SessionEnded). Message thread. */
    void endRefusedSessionHere();

    /** Whether a session that ended here by the service's refusal, with its stored tokens, still
        waits for its "Signed out" to be answered: a window that shows later (a host's editor made
        and dropped again before it ever showed, the next start) tells it. Marked in the session
        file by endRefusedSessionHere, gone with the next sign-in's file. */
    static bool sessionEndUntold();
    /** The listener has answered the "Signed out" notice: no later window tells it again. */
    static void sessionEndTold();

    /** The "exp" claim of a JWT's payload; expiry is written only when found (true). */
    static bool readJwtExpiry(const juce::String& jwt, juce::Time& expiry);
    /** The token's expiry, or now plus fallback. */
    static juce::Time expiryFromJwt(const juce::String& jwt, juce::RelativeTime fallback);

    // ---- sign-in wrappers ---------------------------------------------------------------------

    /** Signs in by e-mail and password. On success token and expirationTime take the new access
        token and the session is signed in; on any failure it is signed out. callback gets the
        flag and the answer text unchanged. The caller completes the session (refresh token,
        TempSession, saveTokenData). */
    void login(const juce::String& email, const juce::String& password,
               std::function<void(bool, juce::String)> callback);

    /** Registers an account; callback gets the flag and the answer text unchanged, also when this
        object has gone. The session is not touched. */
    void signup(const juce::String& email, const juce::String& password, const juce::String& fullName,
                std::function<void(bool, juce::String)> callback);

    /** Renews the access token with refreshToken. On success the new tokens and expiry times go
        into the fields and saveTokenData runs; callback gets (true, new access token) or
        (false, the answer text). The signed-in state and TempSession are left as they are. An
        answer that comes once the session it renews is no longer held (see above) is dropped:
        nothing is written and callback is not called. */
    void refreshAccessToken(std::function<void(bool, juce::String)> callback);

    /** Renews the access token as refreshAccessToken does, and after a failure that may pass (the
        service did not answer, or answered 5xx, 408 or 429) asks again after each of the
        renewal delays in turn (the last one repeating) while this object exists and its refresh
        token has not expired. done(true) once renewed (TempSession then holds the new token),
        done(false) once the service refused the refresh token or it expired. With
        signedOutMeanwhile the session's token is set aside (TempSession emptied, the flag
        cleared) from the first such failure until it is renewed; a start's sign-in that nothing
        holds yet is held aside from the first request on (TempSession::holdAside). */
    void renewSession(std::function<void(bool renewed)> done, bool signedOutMeanwhile = false);

    /** The waits between renewals asked again: 5, 10, 20, 40, 80, 160 s, then every 300 s. Tests
        set shorter ones; an empty list restores these. */
    static void setRenewalDelaysMs(std::vector<int> delays);

    /** The refresh step, every refreshTimerPeriodMs while signed in: renews the access token when
        it expires within refreshThresholdMs (or has expired), signs out once the refresh token
        has expired. */
    void timerCallback() override;

    // ---- the 401 hand-off ----------------------------------------------------------------------

    /** Called by the HTTP verbs after a 401 for refusedToken, on any thread. True when a live
        instance with a running refresh timer takes the refusal over (the caller then leaves the
        session alone); false when there is none. */
    static bool takeOverRefusedToken(const juce::String& refusedToken, bool expired = false);

    /** The token to send in place of token, off the message thread: a token that the session
        keeping it alive knows to be refused or past its own expiry is renewed first, and the call
        waits (at most waitMs) for the renewal's outcome. The renewed token, or an empty text when
        the session ended or nothing came in time; token itself when it is not the kept session's
        or is still good. On the message thread (which the renewal needs) it never waits. */
    static juce::String tokenToSend(const juce::String& token, int waitMs);

    /** The service answered a request carrying acceptedToken otherwise than 401 (any thread). A
        token renewed after a refusal that the service has taken since may be renewed again when
        it is refused later; refused before it was ever taken, it ends the session. */
    static void noteTokenAccepted(const juce::String& acceptedToken);

    /** The service answered a request carrying token with a 2xx (any thread). */
    static void noteTokenConfirmed(const juce::String& token);
    /** Whether the service answered a request carrying token with a 2xx within the last withinMs:
        a check of it would tell nothing new. */
    static bool confirmedRecently(const juce::String& token, int withinMs = confirmedForMs);
    /** How long a token the service has just taken counts as checked. */
    static constexpr int confirmedForMs = 60000;

    /** After a 401 for refusedToken, off the message thread: hands the refusal over as
        takeOverRefusedToken does and waits (at most waitMs) for the renewal. The new token to ask
        again with, or empty when there is none (the session ended, or nobody keeps one);
        handedOver says whether a session took the refusal. expired: the token was not sent,
        being past its own expiry (renewed whatever renewed it). */
    static juce::String renewedAfterRefusal(const juce::String& refusedToken, int waitMs, bool& handedOver,
                                            bool expired = false);

private:
    juce::int64 now() const;
    bool loadStoredTokens(juce::var& root);
    /** The JWT's own expiry, or nowMs plus lifetimeMs when it names none (an opaque token). */
    static juce::int64 expiryOr(const juce::String& jwt, juce::int64 lifetimeMs, juce::int64 nowMs);
    /** The answer of a renewal whose session object has gone (a host's editor made and dropped at
        once) stored in the home while it still holds the refresh token asked with: that token is
        spent, and the next start takes the successor instead of sending it again. */
    static void keepRenewalOfAGoneSession(const juce::String& askedWith, const juce::String& answer);
    /** The same session's refresh token refused for good: the stored tokens cleared while the home
        still holds it, and the end marked for the next window to tell (sessionEndUntold), so that
        no later start sends the refused token again. */
    static void endGoneSessionRefused(const juce::String& askedWith);

    /** How a refresh ended: superseded when the session it renews is no longer the one held here
        or in the shared home (its answer dropped, nothing written; the home's session followed). */
    enum class Refresh
    {
        renewed,
        failed,
        superseded
    };
    void refreshFor(std::function<void(Refresh, juce::String)> done);
    /** Whether this instance's token is of the sign-in TempSession holds (or nothing is held). */
    bool holdsTheSessionNowHeld() const;
    /** Whether this instance's token is of the sign-in TempSession holds, held or set aside. */
    bool ofTheSignInHeld() const;

    /** This instance's session emptied: tokens, expiry times, renewals under way. */
    void forgetSession();
    /** The session ended in this process, nothing written: this instance and every other that
        keeps a session alive emptied, TempSession emptied. */
    void endSessionHere();

    /** The tokens this instance last read from or wrote to the keychain. */
    void noteHome(const juce::String& access, const juce::String& refresh);
    /** Whether the stored tokens show another session than the one ownRefresh belongs to, which
        this instance last found or left as leftAccess and leftRefresh there. */
    static bool homeMovedOn(const juce::String& storedAccess, const juce::String& storedRefresh,
                            const juce::String& ownRefresh, const juce::String& leftAccess,
                            const juce::String& leftRefresh);
    /** Reads the stored tokens again; when they moved on, follows them (followHome) and says so.
        Stored tokens that cannot be read say nothing: false. Message thread. */
    bool followHomeIfMoved();
    /** The same for tokens read already (the watch's one read for every instance). */
    bool followStored(SessionKeychain::Read read, const juce::String& access, const juce::String& refresh);
    /** The stored session taken here: none stored, signed out (nothing written); another, that
        one signed in here as a new sign-in. Message thread. */
    void followHome(SessionKeychain::Read read, const juce::String& access, const juce::String& refresh);
    /** Tokens the store refused to take are stored now, when it takes them (the watch). */
    void storeWhatWasRefused();
    class Watch;
    friend class Watch;
    /** This sign-in's tokens as another instance renewed them, taken as this sign-in's renewal. */
    void takeHomeRenewal();

    /** One refresh, marked by refreshInFlight; afterwards TempSession holds the new token. */
    void startRefresh(std::function<void(bool)> onDone);
    void handleRefusedToken(const juce::String& refusedToken, bool expired);
    void registerAsKeeper();
    /** Hearing data found here after a session was read (the walk of the profile library arrives
        beside the message thread): the switch to working offline that loadTokenData makes, for
        the session file, the instances that keep the session, and the application. Message
        thread. */
    static void workOfflineForLocalData();
    void unregisterAsKeeper();

    /** Posts the kept session's token and expiry for the threads that send requests. */
    void publishKeptToken();
    /** After a refresh brought a token: published, handed to TempSession and to the requests
        that wait for the renewal; the service has not taken it yet. */
    void takeRenewedToken();
    void renewAttempt(size_t attempt, int chain, bool signedOutMeanwhile,
                      std::shared_ptr<std::function<void(bool)>> done);

    Clock clock;
    int renewalChain = 0;                         // the renewSession whose asking again is the live one
    std::atomic<juce::int64> expiryForSenders{0}; // expirationTime as published (publishKeptToken)
    juce::String tokenRenewedAfterRefusal;        // the token a 401-started refresh brought
    AtomicText homeAccess, homeRefresh;           // the keychain's tokens as last read or written here
    std::atomic<bool> homeKnown{false};           // they were read or written here at least once
    SessionKeychain::Read storedRead = SessionKeychain::Read::none;
    bool storeRefused = false; // the tokens held here were not taken by the store: stored later
    bool followsSignIns = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(LoginUtilities)
};

/** Records the outcome of the last fitting round in the session file ("fittingFailed",
    "fittingFailedTestId": testId when failed, else 0), keeping every other key. With failed
    false and no readable session file nothing is written. False when a write failed. */
bool writeFittingFailed(bool failed, int testId);
