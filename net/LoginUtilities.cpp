#include "net/LoginUtilities.h"

#include "common/BoundedParse.h"
#include "common/DetachedThread.h"
#include "common/FolderWalk.h"
#include "common/PathConstants.h"
#include "common/StoredFile.h"
#include "net/AppState.h"
#include "net/LocalHearingData.h"
#include "net/SessionFile.h"
#include "net/SessionKeychain.h"
#include "net/SessionRenewal.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"
#include "common/WorkerStop.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <optional>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace
{
bool has(const juce::var& value, const juce::Identifier& key)
{
    auto* object = value.getDynamicObject();
    return object != nullptr && object->hasProperty(key);
}

// ---- the session file --------------------------------------------------------------------------

juce::var readSessionFile()
{
    return SessionFile::read();
}

bool writeSessionFile(const juce::var& root)
{
    return SessionFile::write(root);
}

// Read-modify-write of the session file: change sees the parsed object (an empty one when the
// file is missing or holds no object) and every key it does not touch is kept.
bool updateSessionFile(const std::function<void(juce::DynamicObject&)>& change)
{
    auto root = readSessionFile();
    if (root.getDynamicObject() == nullptr)
        root = juce::var(new juce::DynamicObject());
    change(*root.getDynamicObject());
    return writeSessionFile(root);
}

// Set in the session file by a sign-out whose clear of the stored tokens the store refused (a
// locked keyring): the tokens left there are cleared once it takes the change, and never loaded.
constexpr const char* tokensLeftKey = "tokensLeftStored";

// Set in the session file when a session refused for good cleared the stored tokens, until a
// window's "Signed out" has been answered.
constexpr const char* untoldEndKey = "sessionEndUntold";

// Clears the stored tokens of a session the service refused for good and marks its end in the
// session file (no expiry left to renew by, and a "Signed out" to tell until a window's is
// answered); false when the store did not take the clear (nothing marked then).
bool clearRefusedStoredTokens()
{
    if (!SessionKeychain::storeTokens({}, {}))
        return false;
    updateSessionFile([](juce::DynamicObject& file) {
        file.setProperty("expirationTime", 0);
        file.setProperty("refreshTokenExpirationTime", 0);
        file.setProperty(untoldEndKey, true);
    });
    return true;
}

// Clears the tokens a refused sign-out left stored, and the file's mark once they are gone.
bool clearLeftTokens()
{
    if (!SessionKeychain::storeTokens({}, {}))
        return false;
    updateSessionFile([](juce::DynamicObject& file) { file.removeProperty(tokensLeftKey); });
    return true;
}

// Whether the last read of the stored tokens in this process found them unreadable (a locked
// keyring, a damaged file): the watch then reads them again every few seconds, to follow the
// keyring's unlocking.
std::atomic<bool>& storeWasUnreadable()
{
    static std::atomic<bool> unreadable{false};
    return unreadable;
}

// ---- renewals ------------------------------------------------------------------------------------

// How a renewal's thread ended before the message thread handled it.
enum class RenewalOutcome
{
    asked,        // the refresh was asked: its answer follows
    foundInHome,  // another instance renewed (or signed out) first: its tokens are taken
    heldElsewhere // the refresh token was spent by another running instance: not asked
};

// What a renewal's thread hands on when the store could not be read while the refresh token was
// another instance's to renew: its successor waits there.
constexpr const char* lockedStore = "locked";

// How long a renewal's thread holds the lock for the message thread to store its answer.
constexpr int storeWaitMs = 5000;

// Released once what a renewal's thread posted has been handled, or dropped unhandled.
struct Latch
{
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;

    void release()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            released = true;
        }
        changed.notify_all();
    }

    void wait(int ms)
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait_for(guard, std::chrono::milliseconds(ms), [this] { return released; });
    }

    // Held by the posted call and its copies: the last one gone releases.
    struct Releaser
    {
        explicit Releaser(std::shared_ptr<Latch> latchToRelease)
            : owner(std::shared_ptr<void>(nullptr, [latchToRelease](void*) { latchToRelease->release(); }))
        {
        }
        std::shared_ptr<void> owner;
    };
};

// Whether an access token expires within the refresh threshold (or has expired) by its own expiry.
bool expiresSoon(const juce::String& accessToken)
{
    juce::Time expiry;
    return LoginUtilities::readJwtExpiry(accessToken, expiry)
           && expiry.toMilliseconds() - juce::Time::currentTimeMillis() <= LoginUtilities::refreshThresholdMs;
}

// ---- threads -------------------------------------------------------------------------------------

// Runs step on the message thread: at once when called there, otherwise posted; dropped without a
// message manager or once its loop is quitting.
void onMessageThread(std::function<void()> step)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr)
        return;
    if (messageManager->isThisTheMessageThread())
        step();
    else if (!messageManager->hasStopMessageBeenSent())
        juce::MessageManager::callAsync(std::move(step));
}

// The outcome of the latest renewal after a refusal or an expiry, for the request threads that
// wait for it (LoginUtilities::tokenToSend, renewedAfterRefusal), with the sign-in it belongs to
// (TempSession::signIn): a request is sent again only with a newer token of its own sign-in.
struct Renewals
{
    static constexpr int lookMs = 50; // how often a waiter looks whether its wait is over

    std::mutex lock;
    std::condition_variable changed;
    juce::uint64 generation = 0;
    juce::String latest;       // the renewed token, empty when the session ended
    juce::uint64 latestOf = 0; // the sign-in of that outcome

    static Renewals& get()
    {
        static Renewals instance;
        return instance;
    }

    juce::uint64 now()
    {
        std::lock_guard<std::mutex> guard(lock);
        return generation;
    }

    void finish(const juce::String& token, juce::uint64 signIn)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            ++generation;
            latest = token;
            latestOf = signIn;
        }
        changed.notify_all();
    }

    /** The outcome of the first renewal of signIn that finishes after `since`; nothing once that
        sign-in is no longer held, once this thread's worker is asked to stop (the program quits),
        or after waitMs. */
    std::optional<juce::String> waitAfter(juce::uint64 since, juce::uint64 signIn, int waitMs)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        std::unique_lock<std::mutex> guard(lock);
        for (;;)
        {
            if (generation != since)
            {
                if (latestOf == signIn)
                    return latest;
                since = generation; // another sign-in's outcome
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= until)
                return std::nullopt;
            guard.unlock();
            const bool over = WorkerStop::requested() || TempSession::signIn() != signIn;
            guard.lock();
            if (over)
                return std::nullopt;
            changed.wait_for(
                guard, std::min<std::chrono::steady_clock::duration>(until - now, std::chrono::milliseconds(lookMs)));
        }
    }
};

// The last access token the service took (answered otherwise than 401) since the latest renewal:
// a token renewed after a refusal that the service then took may be renewed again when it is
// refused later; one refused before it was ever taken ends the session (no loop of renewals).
struct AcceptedToken
{
    std::mutex lock;
    juce::String token;

    static AcceptedToken& get()
    {
        static AcceptedToken instance;
        return instance;
    }

    void set(const juce::String& accepted)
    {
        std::lock_guard<std::mutex> guard(lock);
        token = accepted;
    }

    bool is(const juce::String& candidate)
    {
        std::lock_guard<std::mutex> guard(lock);
        return candidate.isNotEmpty() && token == candidate;
    }
};

// A refused session ends as on any 401: no token, not signed in (message thread). A listener who
// was signed in is told (SessionEnded), also when the sign-in was set aside for its renewal
// (setAside: the listener was shown signed out only while it was on its way).
void forgetTokenChecks();

void endRefusedSession(bool signInSetAside = false)
{
    forgetTokenChecks();
    const bool wasSignedIn = TempSession::getToken().isNotEmpty() || signInSetAside;
    const auto signIn = TempSession::signIn();
    TempSession::setToken({});
    AppState::getInstance().setLoggedIn(false);
    Renewals::get().finish({}, signIn);
    if (wasSignedIn)
        TaskManager::getInstance().auth()->dispatchEvent(AuthEvent::SessionEnded, {});
}

// A few tokens, each with when it was noted (the steady clock), the latest last, any thread.
class RecentTokens
{
public:
    void clear()
    {
        std::lock_guard<std::mutex> guard(lock);
        tokens.clear();
    }

    void note(const juce::String& token)
    {
        std::lock_guard<std::mutex> guard(lock);
        tokens.erase(std::remove_if(tokens.begin(), tokens.end(), [&token](const auto& e) { return e.first == token; }),
                     tokens.end());
        tokens.emplace_back(token, std::chrono::steady_clock::now());
        if (tokens.size() > kept)
            tokens.erase(tokens.begin());
    }

    /** Whether the token was noted within the last withinMs. */
    bool within(const juce::String& token, int withinMs)
    {
        std::lock_guard<std::mutex> guard(lock);
        for (const auto& [held, at] : tokens)
            if (held == token && token.isNotEmpty())
                return std::chrono::steady_clock::now() - at < std::chrono::milliseconds(withinMs);
        return false;
    }

private:
    static constexpr size_t kept = 8;
    std::mutex lock;
    std::vector<std::pair<juce::String, std::chrono::steady_clock::time_point>> tokens;
};

// The access tokens a load has had checked by the service in this process: every view that loads
// the session at a start finds the same token, and one check of it is enough (its verdict goes to
// the session that keeps it alive, whoever asked). A start's loads come within a few seconds; a
// session ended here forgets them.
struct TokenChecks
{
    static constexpr int forMs = 10000;

    static RecentTokens& get()
    {
        static RecentTokens instance;
        return instance;
    }

    /** True the first time for a token within forMs (which is then noted), false after. */
    static bool first(const juce::String& token)
    {
        if (get().within(token, forMs))
            return false;
        get().note(token);
        return true;
    }
};

void forgetTokenChecks()
{
    TokenChecks::get().clear();
}

std::vector<int>& renewalDelays()
{
    static std::vector<int> delays;
    return delays;
}

// The renewals on their way in this process (a start's, before anyone keeps the session alive).
std::atomic<int>& renewalsUnderWay()
{
    static std::atomic<int> count{0};
    return count;
}

struct RenewalUnderWay
{
    RenewalUnderWay() { ++renewalsUnderWay(); }
    ~RenewalUnderWay() { --renewalsUnderWay(); }
    RenewalUnderWay(const RenewalUnderWay&) = delete;
    RenewalUnderWay& operator=(const RenewalUnderWay&) = delete;
};

// How long a start's request with a token past its own expiry looks for the start's renewal to
// begin (the views that load the session ask before the landing page renews it).
constexpr int startRenewalLookMs = 1500;

int renewalDelayMs(size_t attempt)
{
    static const std::vector<int> standard{5000, 10000, 20000, 40000, 80000, 160000, 300000};
    const auto& delays = renewalDelays().empty() ? standard : renewalDelays();
    return delays[std::min(attempt, delays.size() - 1)];
}

// The tokens the service answered with a 2xx lately, for the session kept alive here.
RecentTokens& confirmedTokens()
{
    static RecentTokens instance;
    return instance;
}

// The instances whose refresh timer runs, most recently started last.
struct Keepers
{
    std::mutex lock;
    std::vector<std::pair<LoginUtilities*, juce::WeakReference<LoginUtilities>>> list;

    static Keepers& get()
    {
        static Keepers instance;
        return instance;
    }

    /** Takes owner off the list; with the last one gone the token checks are forgotten too
        (unless forgetChecks is false: the owner is put back at once). */
    void remove(LoginUtilities* owner, bool forgetChecks = true)
    {
        bool none = false;
        {
            std::lock_guard<std::mutex> guard(lock);
            list.erase(
                std::remove_if(list.begin(), list.end(), [owner](const auto& entry) { return entry.first == owner; }),
                list.end());
            none = list.empty();
        }
        if (none && forgetChecks)
            confirmedTokens().clear();
    }
};
}

// One watch of the shared home for the process, while an instance keeps a session alive or follows
// the sign-ins made elsewhere: every homeWatchMs it looks whether another writer has replaced the
// session file (every sign-in, sign-out and renewal writes it after the tokens), and then reads the
// stored tokens once for every instance here. While the store cannot be read, or has refused
// tokens (or a clear) that are to go into it, it is read again every few seconds as well, so that
// the session follows the keyring's unlocking.
class LoginUtilities::Watch : public juce::Timer
{
public:
    static constexpr int lookAgainTicks = 5;

    static Watch* get() { return instance().get(); }

    /** Made on the first instance that keeps or follows, on the message thread; gone with the
        last (a clear still to make is then left to the next start, which the file's mark asks). */
    static void needed(bool anyone)
    {
        auto& watch = instance();
        if (anyone && watch == nullptr)
            watch.reset(new Watch());
        else if (!anyone && watch != nullptr)
            watch.reset();
    }

    static void clearLaterStoredTokens()
    {
        needed(true);
        if (auto* watch = get())
            watch->clearLater = true;
    }

    ~Watch() override { stopTimer(); }

    void timerCallback() override
    {
        const auto now = identity();
        const bool changed = now != seen;
        seen = now;
        ++ticks;
        std::vector<juce::WeakReference<LoginUtilities>> keepers, followers;
        bool refused = false;
        {
            auto& all = Keepers::get();
            std::lock_guard<std::mutex> guard(all.lock);
            for (const auto& entry : all.list)
            {
                keepers.push_back(entry.second);
                refused = refused || entry.first->storeRefused;
            }
        }
        for (auto& follower : followersList())
            followers.push_back(follower);
        const bool lookAgain = ticks % lookAgainTicks == 0 && (storeWasUnreadable().load() || refused || clearLater);
        if (!changed && !lookAgain)
            return;

        juce::String access, refresh;
        const auto read = SessionKeychain::readStoredTokens(access, refresh);
        const bool unreadable = SessionKeychain::unreadable(read);
        storeWasUnreadable() = unreadable;
        if (clearLater && !unreadable)
        {
            // A sign-out's clear that the keyring refused, made now; a sign-in stored since has
            // rewritten the session file without its mark, and stays.
            if (readSessionFile()[tokensLeftKey].isVoid() || clearLeftTokens())
                clearLater = false;
            SessionKeychain::readStoredTokens(access, refresh);
        }
        if (!keepers.empty())
        {
            // Signed out in another program while the keyring could not take the clear: the mark
            // that sign-out wrote says so, and the tokens left behind are no session here either.
            const bool signedOutElsewhere = unreadable && changed && !readSessionFile()[tokensLeftKey].isVoid();
            for (auto& keeper : keepers)
                if (auto* self = keeper.get())
                {
                    if (signedOutElsewhere)
                        self->followStored(SessionKeychain::Read::none, {}, {});
                    if (unreadable)
                        continue;
                    if (!self->followStored(read, access, refresh))
                        self->storeWhatWasRefused();
                }
            return;
        }
        // Nobody here keeps a session: one another instance signed in is the listener's here too.
        if (read == SessionKeychain::Read::found && TempSession::getToken().isEmpty())
            for (auto& follower : followers)
                if (auto* self = follower.get(); self != nullptr && self->onSignedInElsewhere && !keepsASession())
                    self->onSignedInElsewhere();
        needed(!keepers.empty() || !followersList().empty());
    }

    static std::vector<juce::WeakReference<LoginUtilities>>& followersList()
    {
        static std::vector<juce::WeakReference<LoginUtilities>> list;
        list.erase(std::remove_if(list.begin(), list.end(), [](auto& f) { return f.get() == nullptr; }), list.end());
        return list;
    }

private:
    Watch()
    {
        seen = identity();
        startTimer(homeWatchMs);
    }

    static std::unique_ptr<Watch>& instance()
    {
        static std::unique_ptr<Watch> watch;
        return watch;
    }

    static std::array<juce::int64, 4> identity()
    {
        struct stat info = {};
        if (::stat(PathConstants::getFreeTokenDataFile().getFullPathName().toRawUTF8(), &info) != 0)
            return {0, 0, 0, 0};
        return {static_cast<juce::int64>(info.st_ino), static_cast<juce::int64>(info.st_size),
                static_cast<juce::int64>(info.st_mtim.tv_sec), static_cast<juce::int64>(info.st_mtim.tv_nsec)};
    }

    std::array<juce::int64, 4> seen{};
    int ticks = 0;
    bool clearLater = false; // a sign-out's clear that the store refused
};

LoginUtilities::LoginUtilities() : LoginUtilities(Clock{}) {}

LoginUtilities::LoginUtilities(Clock clockToUse) : clock(std::move(clockToUse))
{
    // The weak-reference master is made here, once, so that other threads only ever read it.
    juce::WeakReference<LoginUtilities> made(this);
}

LoginUtilities::~LoginUtilities()
{
    Keepers::get().remove(this);
    masterReference.clear(); // also takes it off the watch's followers
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        stopTimer();
    if (messageManager != nullptr && messageManager->isThisTheMessageThread())
        Watch::needed(keepsASession() || !Watch::followersList().empty());
}

juce::int64 LoginUtilities::now() const
{
    return clock ? clock() : juce::Time::currentTimeMillis();
}

juce::int64 LoginUtilities::expiryOr(const juce::String& jwt, juce::int64 lifetimeMs, juce::int64 nowMs)
{
    juce::Time expiry;
    return readJwtExpiry(jwt, expiry) ? expiry.toMilliseconds() : nowMs + lifetimeMs;
}

// ---- JWT expiry ------------------------------------------------------------------------------------

bool LoginUtilities::readJwtExpiry(const juce::String& jwt, juce::Time& expiry)
{
    juce::StringArray parts;
    for (auto rest = jwt;;)
    {
        const int dot = rest.indexOfChar('.');
        if (dot < 0)
        {
            parts.add(rest);
            break;
        }
        parts.add(rest.substring(0, dot));
        rest = rest.substring(dot + 1);
    }
    if (parts.size() != 3)
        return false;

    auto payload = parts[1].replaceCharacter('-', '+').replaceCharacter('_', '/');
    while (payload.length() % 4 != 0)
        payload << "=";

    juce::MemoryOutputStream decoded;
    if (!juce::Base64::convertFromBase64(decoded, payload))
        return false;

    const auto claims = BoundedParse::parseJson(decoded.toUTF8());
    if (!has(claims, "exp"))
        return false;

    // Seconds are truncated toward zero before they become milliseconds.
    const auto exp = static_cast<double>(claims["exp"]);
    constexpr double latestSeconds = static_cast<double>(std::numeric_limits<juce::int64>::max() / 1000);
    if (!std::isfinite(exp) || exp >= latestSeconds)
        return false;
    const auto seconds = static_cast<juce::int64>(exp);
    if (seconds <= 0)
        return false;
    expiry = juce::Time(seconds * 1000);
    return true;
}

juce::Time LoginUtilities::expiryFromJwt(const juce::String& jwt, juce::RelativeTime fallback)
{
    return juce::Time(
        expiryOr(jwt, static_cast<juce::int64>(fallback.inSeconds() * 1000.0), juce::Time::currentTimeMillis()));
}

// ---- loading and saving -----------------------------------------------------------------------------

bool LoginUtilities::loadStoredTokens()
{
    juce::var root;
    return loadStoredTokens(root);
}

bool LoginUtilities::loadStoredTokens(juce::var& root)
{
    root = readSessionFile();
    if (root.getDynamicObject() == nullptr)
    {
        // A session file that stands but holds no object (cut short by a crash or a full disk)
        // cannot say whether an account is signed in: while the store keeps tokens (or cannot say
        // either), the sign-in was not read, which a start tells; it is never taken for none.
        storedRead = SessionKeychain::Read::none;
        if (StoredFile::readTarget(PathConstants::getFreeTokenDataFile()).existsAsFile())
        {
            juce::String access, refresh;
            if (SessionKeychain::readStoredTokens(access, refresh) != SessionKeychain::Read::none)
                storedRead = SessionKeychain::Read::damaged;
        }
        return false;
    }

    if (has(root, tokensLeftKey))
    {
        // Tokens a sign-out could not clear are no session: cleared now when the store lets them,
        // else as soon as it does while this process runs.
        if (!clearLeftTokens())
            onMessageThread([] { Watch::clearLaterStoredTokens(); });
        token.set({});
        refreshToken.set({});
        storedRead = SessionKeychain::Read::none;
    }
    else if (has(root, "token") || has(root, "refreshToken"))
    {
        // A file of an earlier version: its tokens move to the keychain, and leave the file only
        // once the keychain holds them.
        if (has(root, "token"))
            token.set(root["token"].toString());
        if (has(root, "refreshToken"))
            refreshToken.set(root["refreshToken"].toString());
        storedRead = SessionKeychain::Read::found;
        if (SessionKeychain::storeTokens(token.get(), refreshToken.get()))
        {
            updateSessionFile([](juce::DynamicObject& file) {
                file.removeProperty("token");
                file.removeProperty("refreshToken");
            });
            noteHome(token.get(), refreshToken.get());
        }
    }
    else
    {
        juce::String access, refresh;
        storedRead = SessionKeychain::readStoredTokens(access, refresh);
        storeWasUnreadable() = SessionKeychain::unreadable(storedRead);
        // Tokens that cannot be read now are not known to be gone: what is held stays.
        if (!SessionKeychain::unreadable(storedRead))
        {
            token.set(access);
            refreshToken.set(refresh);
            noteHome(access, refresh);
        }
    }

    if (has(root, "expirationTime"))
        expirationTime = static_cast<juce::int64>(root["expirationTime"]);
    if (has(root, "refreshTokenExpirationTime"))
        refreshTokenExpirationTime = static_cast<juce::int64>(root["refreshTokenExpirationTime"]);
    userFullName = root["userFullName"].toString();
    userEmailAddress = root["userEmailAddress"].toString();
    return true;
}

bool LoginUtilities::loadTokenData()
{
    juce::var root;
    if (!loadStoredTokens(root))
        return false;

    // The refresh token's own expiry wins over the stored one.
    juce::Time refreshExpiry;
    if (const auto refresh = refreshToken.get(); refresh.isNotEmpty() && readJwtExpiry(refresh, refreshExpiry))
        refreshTokenExpirationTime = refreshExpiry.toMilliseconds();
    // So does the access token's, when it comes first: a renewal that the store could not take (a
    // keyring locked until the program quit) left the file with the expiry of the token it lost.
    juce::Time accessExpiry;
    if (const auto access = token.get();
        access.isNotEmpty() && readJwtExpiry(access, accessExpiry) && accessExpiry.toMilliseconds() < expirationTime)
        expirationTime = accessExpiry.toMilliseconds();

    const auto flag = [&root](const char* key, bool absent) {
        return has(root, key) ? static_cast<bool>(root[key]) : absent;
    };
    cloudSyncModeStored = has(root, "cloudSyncMode");
    cloudSyncMode = flag("cloudSyncMode", true);
    autoSyncEnabled = flag("autoSyncEnabled", true);
    onboardingCompleted = flag("onboardingCompleted", false);
    termsAccepted = flag("termsAccepted", false);
    walkthroughCompleted = flag("walkthroughCompleted", false);
    fittingFailed = flag("fittingFailed", false);
    fittingFailedTestId = fittingFailed ? static_cast<int>(root["fittingFailedTestId"]) : 0;

    // On the message thread the profile library is walked beside it: what the walk finds later
    // switches to working offline then (workOfflineForLocalData).
    const bool local = FolderWalk::mustWalkBeside()
                           ? LocalHearingData::presentOrLater([] { workOfflineForLocalData(); })
                           : LocalHearingData::savedTestPresent() || LocalHearingData::anonymousProfilePresent();
    if (local)
    {
        if (cloudSyncMode)
        {
            cloudSyncMode = false;
            saveCloudSyncModePreference();
        }
        AppState::getInstance().setOfflineForLocalData();
    }

    const auto currentTime = now();
    if (token.get().isNotEmpty() && currentTime <= expirationTime)
    {
        setLoggedInState(true);
        if (cloudSyncMode)
        {
            // A token the service refuses is renewed or ends the session; an unreachable service
            // changes nothing. Asked once per token in this process.
            if (TokenChecks::first(token.get()))
                validateToken({});
        }
        else
            stopAutoRefreshTimer(); // a local-mode session is not refreshed automatically
        return true;
    }
    return refreshToken.get().isNotEmpty() && currentTime < refreshTokenExpirationTime;
}

bool LoginUtilities::saveTokenData(const juce::String& fullName, const juce::String& emailAddress)
{
    PathConstants::ensureAppDataDirectoryExists();

    const auto access = token.get();
    const auto refresh = refreshToken.get();
    if (expirationTime < 1)
        expirationTime = expiryOr(access, defaultAccessTokenLifetimeMs, now());
    if (refresh.isNotEmpty() && refreshTokenExpirationTime < 1)
        refreshTokenExpirationTime = expiryOr(refresh, defaultRefreshTokenLifetimeMs, now());

    const bool stored = SessionKeychain::storeTokens(access, refresh);
    if (stored)
        noteHome(access, refresh);
    // A store that refuses (a locked keyring) takes the tokens later (storeWhatWasRefused).
    storeRefused = !stored && (access.isNotEmpty() || refresh.isNotEmpty());

    const auto previous = readSessionFile();
    auto* file = new juce::DynamicObject();
    const juce::var root(file);
    file->setProperty("expirationTime", expirationTime);
    file->setProperty("refreshTokenExpirationTime", refreshTokenExpirationTime);
    file->setProperty("userFullName", fullName);
    file->setProperty("userEmailAddress", emailAddress);
    file->setProperty("cloudSyncMode", cloudSyncMode);
    if (has(previous, "autoSyncEnabled"))
        file->setProperty("autoSyncEnabled", autoSyncEnabled);
    file->setProperty("onboardingCompleted", onboardingCompleted);
    file->setProperty("termsAccepted", termsAccepted);
    file->setProperty("walkthroughCompleted", walkthroughCompleted);
    if (has(previous, "fittingFailed"))
    {
        file->setProperty("fittingFailed", static_cast<bool>(previous["fittingFailed"]));
        file->setProperty("fittingFailedTestId",
                          has(previous, "fittingFailedTestId") ? static_cast<int>(previous["fittingFailedTestId"]) : 0);
    }

    // Tokens of an earlier version's file that the keychain has not taken yet stay where they
    // are, so that a refusing keychain never costs the only stored copy.
    if (!stored)
        for (const char* legacyKey : {"token", "refreshToken"})
            if (has(previous, legacyKey))
                file->setProperty(legacyKey, previous[legacyKey]);

    const bool written = writeSessionFile(root);
    return stored && written;
}

bool LoginUtilities::saveCloudSyncModePreference()
{
    const bool written =
        updateSessionFile([this](juce::DynamicObject& file) { file.setProperty("cloudSyncMode", cloudSyncMode); });
    if (written)
        cloudSyncModeStored = true;
    return written;
}

bool LoginUtilities::saveAutoSyncEnabledPreference()
{
    return updateSessionFile(
        [this](juce::DynamicObject& file) { file.setProperty("autoSyncEnabled", autoSyncEnabled); });
}

bool LoginUtilities::markOnboardingCompleted()
{
    onboardingCompleted = true;
    return updateSessionFile([](juce::DynamicObject& file) { file.setProperty("onboardingCompleted", true); });
}

bool LoginUtilities::saveTermsAccepted()
{
    termsAccepted = true;
    PathConstants::ensureAppDataDirectoryExists();
    const auto file = PathConstants::getFreeTokenDataFile();
    // A file that cannot be read at all is held by the read, and stays where it is.
    if (readSessionFile().getDynamicObject() == nullptr && !StoredFile::holdOf(file).has_value() && file.exists())
    {
        // Kept for the listener (or support) to look at; the new file starts empty.
        const auto aside = file.getSiblingFile("token_data.unreadable").getNonexistentSibling(false);
        if (!file.moveFileTo(aside))
            return false;
    }
    return updateSessionFile([](juce::DynamicObject& root) { root.setProperty("termsAccepted", true); });
}

bool writeFittingFailed(bool failed, int testId)
{
    if (!failed && readSessionFile().getDynamicObject() == nullptr)
        return true; // nothing recorded, nothing to clear
    return updateSessionFile([failed, testId](juce::DynamicObject& file) {
        file.setProperty("fittingFailed", failed);
        file.setProperty("fittingFailedTestId", failed ? testId : 0);
    });
}

// ---- signed-in state and timer ----------------------------------------------------------------------

void LoginUtilities::setLoggedInState(bool loggedIn)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr)
    {
        AppState::getInstance().setLoggedIn(loggedIn);
        return;
    }
    if (!messageManager->isThisTheMessageThread())
    {
        juce::WeakReference<LoginUtilities> weak(this);
        onMessageThread([weak, loggedIn] {
            if (auto* self = weak.get())
                self->setLoggedInState(loggedIn);
        });
        return;
    }

    AppState::getInstance().setLoggedIn(loggedIn);
    if (loggedIn)
    {
        // A session begun here without the home read (a sign-in of its own) starts from the
        // stored tokens as they are now.
        if (!homeKnown.load())
        {
            juce::String access, refresh;
            if (!SessionKeychain::unreadable(SessionKeychain::readStoredTokens(access, refresh)))
                noteHome(access, refresh);
        }
        refreshInFlight = false;
        startAutoRefreshTimer();
    }
    else
    {
        TempSession::setToken({});
        stopAutoRefreshTimer();
    }

    auto* payload = new juce::DynamicObject();
    payload->setProperty("isLoggedIn", loggedIn);
    TaskManager::getInstance().auth()->dispatchEvent(AuthEvent::LoggedInStateChanged, juce::var(payload));
}

void LoginUtilities::forgetSession()
{
    token.set({});
    refreshToken.set({});
    expirationTime = 0;
    refreshTokenExpirationTime = 0;
    tokenRenewedAfterRefusal.clear();
    refreshInFlight = false;
    ++renewalChain;
    expiryForSenders.store(0, std::memory_order_release);
}

void LoginUtilities::endSessionHere()
{
    forgetSession();
    TokenChecks::get().clear();

    // Every other instance whose timer keeps a session alive holds the same account's tokens: left
    // running, its next refresh would bring the account back after the sign-out.
    std::vector<juce::WeakReference<LoginUtilities>> others;
    {
        auto& keepers = Keepers::get();
        std::lock_guard<std::mutex> guard(keepers.lock);
        for (const auto& entry : keepers.list)
            if (entry.first != this)
                others.push_back(entry.second);
    }
    for (auto& other : others)
        if (auto* session = other.get())
        {
            session->forgetSession();
            session->stopTimer();
            session->unregisterAsKeeper();
        }

    TempSession::endSignIn();
}

void LoginUtilities::signOut()
{
    endSessionHere();
    const bool cleared = SessionKeychain::storeTokens({}, {});
    noteHome({}, {});

    // Only the sync-mode choice survives; the file is replaced in one step, never deleted first.
    // Tokens a locked keyring keeps are cleared once it takes the change (clearLeftTokens), and
    // the file says so until then, so that no later start signs in with them.
    auto* object = new juce::DynamicObject();
    const juce::var kept(object);
    object->setProperty("cloudSyncMode", cloudSyncMode);
    if (!cleared)
        object->setProperty(tokensLeftKey, true);
    writeSessionFile(kept);
    if (!cleared)
        Watch::clearLaterStoredTokens();

    setLoggedInState(false);
    // Signed out here, the sign-in still in the keyring: the listener is told, never shown it done.
    if (!cleared)
        TaskManager::getInstance().auth()->dispatchEvent(AuthEvent::SignOutLeftInKeyring, {});
}

// ---- the shared home ------------------------------------------------------------------------------------

void LoginUtilities::noteHome(const juce::String& access, const juce::String& refresh)
{
    homeAccess.set(access);
    homeRefresh.set(refresh);
    homeKnown.store(true);
}

bool LoginUtilities::homeMovedOn(const juce::String& storedAccess, const juce::String& storedRefresh,
                                 const juce::String& ownRefresh, const juce::String& leftAccess,
                                 const juce::String& leftRefresh)
{
    // This session's refresh token (its access token perhaps renewed by another instance), or
    // the tokens as this instance last read or wrote them (its sign-in not written yet).
    if (storedRefresh.isNotEmpty() && storedRefresh == ownRefresh)
        return false;
    return storedAccess != leftAccess || storedRefresh != leftRefresh;
}

bool LoginUtilities::followHomeIfMoved()
{
    juce::String access, refresh;
    const auto read = SessionKeychain::readStoredTokens(access, refresh);
    return followStored(read, access, refresh);
}

bool LoginUtilities::followStored(SessionKeychain::Read read, const juce::String& access, const juce::String& refresh)
{
    // What cannot be read says nothing of the session: it goes on as it is held here.
    if (SessionKeychain::unreadable(read))
        return false;
    if (!homeMovedOn(access, refresh, refreshToken.get(), homeAccess.get(), homeRefresh.get()))
    {
        // This session's access token renewed by another instance: taken here too.
        if (access.isNotEmpty() && access != token.get() && access != homeAccess.get() && refresh == refreshToken.get()
            && ofTheSignInHeld())
            takeHomeRenewal();
        return false;
    }
    followHome(read, access, refresh);
    return true;
}

bool LoginUtilities::ofTheSignInHeld() const
{
    // Held, or set aside while it is renewed.
    const auto signIn = TempSession::signInOf(token.get());
    return signIn != 0 && signIn == TempSession::signIn();
}

void LoginUtilities::takeHomeRenewal()
{
    loadStoredTokens();
    if (juce::Time refreshExpiry; readJwtExpiry(refreshToken.get(), refreshExpiry))
        refreshTokenExpirationTime = refreshExpiry.toMilliseconds();
    tokenRenewedAfterRefusal.clear();
    storeRefused = false;
    takeRenewedToken();
    // A session set aside while it was renewed is signed in again with the home's renewal.
    if (!AppState::getInstance().isLoggedIn())
        setLoggedInState(true);
}

void LoginUtilities::followHome(SessionKeychain::Read read, const juce::String&, const juce::String&)
{
    if (read == SessionKeychain::Read::none)
    {
        // Signed out in another instance: so here, with nothing written.
        endSessionHere();
        noteHome({}, {});
        stopTimer();
        unregisterAsKeeper();
        setLoggedInState(false);
        return;
    }
    // This account's tokens renewed there (the session file names the account held here): taken as
    // this sign-in's renewal, and the requests waiting for one go on with them.
    const auto storedEmail = readSessionFile()["userEmailAddress"].toString();
    if (userEmailAddress.isNotEmpty() && storedEmail.equalsIgnoreCase(userEmailAddress) && ofTheSignInHeld())
    {
        takeHomeRenewal();
        return;
    }
    // Another account signed in there: followed, as a new sign-in here.
    endSessionHere();
    loadStoredTokens();
    if (juce::Time refreshExpiry; readJwtExpiry(refreshToken.get(), refreshExpiry))
        refreshTokenExpirationTime = refreshExpiry.toMilliseconds();
    const auto access = token.get();
    TempSession::setToken(access);
    setLoggedInState(access.isNotEmpty());
}

void LoginUtilities::storeWhatWasRefused()
{
    if (!storeRefused)
        return;
    const auto access = token.get();
    const auto refresh = refreshToken.get();
    if (SessionKeychain::storeTokens(access, refresh))
    {
        storeRefused = false;
        noteHome(access, refresh);
        // The file is written after the tokens, so that the other instances read them at its change.
        saveTokenData(userFullName, userEmailAddress);
    }
}

void LoginUtilities::startAutoRefreshTimer()
{
    juce::WeakReference<LoginUtilities> weak(this);
    onMessageThread([weak] {
        if (auto* self = weak.get())
        {
            self->startTimer(refreshTimerPeriodMs);
            self->registerAsKeeper();
        }
    });
}

void LoginUtilities::stopAutoRefreshTimer()
{
    juce::WeakReference<LoginUtilities> weak(this);
    onMessageThread([weak] {
        if (auto* self = weak.get())
        {
            self->stopTimer();
            self->unregisterAsKeeper();
        }
    });
}

bool LoginUtilities::keepsASession()
{
    auto& keepers = Keepers::get();
    std::lock_guard<std::mutex> guard(keepers.lock);
    return !keepers.list.empty();
}

void LoginUtilities::followSignInsElsewhere(bool follow)
{
    auto& list = Watch::followersList();
    list.erase(std::remove_if(list.begin(), list.end(), [this](auto& f) { return f.get() == this; }), list.end());
    followsSignIns = follow;
    if (follow)
        list.push_back(juce::WeakReference<LoginUtilities>(this));
    Watch::needed(keepsASession() || !list.empty());
}

void LoginUtilities::registerAsKeeper()
{
    publishKeptToken();
    auto& keepers = Keepers::get();
    keepers.remove(this, false);
    {
        std::lock_guard<std::mutex> guard(keepers.lock);
        keepers.list.emplace_back(this, juce::WeakReference<LoginUtilities>(this));
    }
    Watch::needed(true);
}

void LoginUtilities::publishKeptToken()
{
    expiryForSenders.store(expirationTime, std::memory_order_release);
}

void LoginUtilities::unregisterAsKeeper()
{
    Keepers::get().remove(this);
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager != nullptr && messageManager->isThisTheMessageThread())
        Watch::needed(keepsASession() || !Watch::followersList().empty());
}

void LoginUtilities::workOfflineForLocalData()
{
    const auto root = readSessionFile();
    if (const auto* file = root.getDynamicObject(); file != nullptr)
        if (const auto stored = file->getProperty("cloudSyncMode"); stored.isVoid() || static_cast<bool>(stored))
            updateSessionFile([](juce::DynamicObject& session) { session.setProperty("cloudSyncMode", false); });
    std::vector<juce::WeakReference<LoginUtilities>> keepers;
    {
        auto& all = Keepers::get();
        std::lock_guard<std::mutex> guard(all.lock);
        for (const auto& entry : all.list)
            keepers.push_back(entry.second);
    }
    // A local-mode session is not refreshed automatically.
    for (auto& keeper : keepers)
        if (auto* self = keeper.get())
        {
            self->cloudSyncMode = false;
            self->cloudSyncModeStored = true;
            self->stopAutoRefreshTimer();
        }
    AppState::getInstance().setOffline(true);
}

// ---- token check --------------------------------------------------------------------------------------

void LoginUtilities::validateToken(std::function<void(AuthTaskDispatcher::TokenCheck)> callback)
{
    using TokenCheck = AuthTaskDispatcher::TokenCheck;
    juce::WeakReference<LoginUtilities> weak(this);

    const auto current = token.get();
    if (current.isEmpty() || now() > expirationTime)
    {
        onMessageThread([weak, callback] {
            if (weak.get() != nullptr && callback)
                callback(TokenCheck{TokenCheck::Outcome::refused});
        });
        return;
    }

    TaskManager::getInstance().auth()->validateToken(current, [weak, callback](TokenCheck check) {
        onMessageThread([weak, callback, check] {
            auto* self = weak.get();
            if (self == nullptr)
                return;
            // A refusal the session took over has been renewed, or has ended the session and
            // been told: it is not a sign-out of this object's own.
            if (check.isRefused() && !check.sessionTookIt)
                self->setLoggedInState(false);
            else if (check.isAccepted() && !check.sessionTookIt && !AppState::getInstance().isLoggedIn()
                     && self->token.get().isNotEmpty())
                self->setLoggedInState(true);
            if (callback)
                callback(check);
        });
    });
}

// ---- sign-in wrappers ------------------------------------------------------------------------------------

void LoginUtilities::login(const juce::String& email, const juce::String& password,
                           std::function<void(bool, juce::String)> callback)
{
    juce::WeakReference<LoginUtilities> weak(this);
    TaskManager::getInstance().auth()->login(email, password, [weak, callback](bool success, juce::String answer) {
        onMessageThread([weak, callback, success, answer] {
            auto* self = weak.get();
            if (self == nullptr)
                return;
            if (success)
            {
                const auto parsed = BoundedParse::parseJson(answer);
                const auto accessToken = has(parsed, "token") ? parsed["token"].toString() : answer;
                self->token.set(accessToken);
                self->expirationTime = expiryOr(accessToken, defaultAccessTokenLifetimeMs, self->now());
            }
            self->setLoggedInState(success);
            if (callback)
                callback(success, answer);
        });
    });
}

void LoginUtilities::signup(const juce::String& email, const juce::String& password, const juce::String& fullName,
                            std::function<void(bool, juce::String)> callback)
{
    TaskManager::getInstance().auth()->registerAccount(email, password, fullName,
                                                       [callback](bool success, juce::String answer) {
                                                           onMessageThread([callback, success, answer] {
                                                               if (callback)
                                                                   callback(success, answer);
                                                           });
                                                       });
}

void LoginUtilities::refreshAccessToken(std::function<void(bool, juce::String)> callback)
{
    refreshFor([callback](Refresh outcome, juce::String text) {
        if (outcome != Refresh::superseded && callback)
            callback(outcome == Refresh::renewed, text);
    });
}

bool LoginUtilities::holdsTheSessionNowHeld() const
{
    // Nothing held (a start, a token set aside for its renewal): this session may be renewed.
    const auto held = TempSession::getToken();
    return held.isEmpty() || TempSession::signInOf(token.get()) == TempSession::signIn();
}

void LoginUtilities::refreshFor(std::function<void(Refresh, juce::String)> done)
{
    // A session that is not the one held here, or that the shared home no longer holds, is not
    // renewed: the home's sign-out or sign-in is followed instead; one that another instance has
    // renewed is taken as it is.
    const auto before = token.get();
    if (!holdsTheSessionNowHeld() || followHomeIfMoved())
    {
        done(Refresh::superseded, {});
        return;
    }
    if (token.get() != before && ofTheSignInHeld())
    {
        done(Refresh::renewed, token.get());
        return;
    }
    const auto askedWith = refreshToken.get();
    const auto renewing = token.get();
    const auto leftAccess = homeAccess.get();
    const auto leftRefresh = homeRefresh.get();
    const auto signIn = TempSession::signIn();
    juce::WeakReference<LoginUtilities> weak(this);

    // What the renewal found or brought, on the message thread; released (the lock with it) once
    // handled, or once dropped.
    const auto underWay = std::make_shared<RenewalUnderWay>();
    const auto answered = [weak, done, askedWith, renewing, signIn, underWay](RenewalOutcome outcome, bool success,
                                                                              juce::String answer) {
        auto* self = weak.get();
        if (self == nullptr)
        {
            // Asked for a session that has gone meanwhile (a host's editor made and dropped at
            // once): its refresh token is spent, so its successor is kept for whoever comes next.
            if (outcome == RenewalOutcome::asked && TempSession::signIn() == signIn)
            {
                if (success)
                    keepRenewalOfAGoneSession(askedWith, answer);
                else if (!AuthTaskDispatcher::refreshFailureIsPassing(answer))
                    endGoneSessionRefused(askedWith);
            }
            return;
        }
        if (outcome == RenewalOutcome::asked)
        {
            if (success)
            {
                auto* payload = new juce::DynamicObject();
                payload->setProperty("token", BoundedParse::parseJson(answer)["token"]);
                TaskManager::getInstance().auth()->dispatchEvent(AuthEvent::TokenRefreshed, juce::var(payload));
            }
            else
                TaskManager::getInstance().auth()->dispatchEvent(AuthEvent::TokenRefreshFailed);
        }
        // The renewed session, once another instance's renewal is taken here.
        const auto renewedMeanwhile = [self, renewing, signIn] {
            return self->token.get() != renewing && TempSession::signIn() == signIn
                   && TempSession::signInOf(self->token.get()) == signIn;
        };
        // The answer belongs to the sign-in it was asked for: after a sign-out, another
        // account's sign-in, or either in another instance sharing the home, it is
        // dropped, and nothing of it is written or handed on.
        if (TempSession::signIn() != signIn || self->refreshToken.get() != askedWith)
        {
            done(renewedMeanwhile() ? Refresh::renewed : Refresh::superseded, self->token.get());
            return;
        }
        if (outcome != RenewalOutcome::asked)
        {
            // Another instance renewed first (or holds the renewal of this refresh token): its
            // tokens are this sign-in's, taken from the home; nothing was asked here.
            self->followHomeIfMoved();
            if (renewedMeanwhile())
                done(Refresh::renewed, self->token.get());
            else if (outcome == RenewalOutcome::heldElsewhere)
                done(Refresh::failed, answer == lockedStore
                                          ? AuthTaskDispatcher::refreshWaitsForTheKeyring
                                          : AuthTaskDispatcher::refreshNotAnswered); // asked again later
            else
                done(Refresh::superseded, {});
            return;
        }
        if (!success)
        {
            // Refused perhaps only because another instance sharing the home renewed this
            // sign-in first with the same refresh token: its renewal, taken here now or
            // since, stands, and nothing of the session ends.
            if (self->followHomeIfMoved())
                done(renewedMeanwhile() ? Refresh::renewed : Refresh::superseded, self->token.get());
            else if (renewedMeanwhile())
                done(Refresh::renewed, self->token.get());
            else
                done(Refresh::failed, answer);
            return;
        }
        if (self->followHomeIfMoved())
        {
            done(Refresh::superseded, {});
            return;
        }

        const auto parsed = BoundedParse::parseJson(answer);
        juce::String accessToken = answer, newRefreshToken;
        if (has(parsed, "token"))
        {
            accessToken = parsed["token"].toString();
            newRefreshToken = parsed["refresh_token"].toString();
        }
        // An answer without a new refresh token keeps the old one and its expiry.
        if (newRefreshToken.isNotEmpty())
        {
            self->refreshToken.set(newRefreshToken);
            self->refreshTokenExpirationTime = expiryOr(newRefreshToken, defaultRefreshTokenLifetimeMs, self->now());
        }
        self->token.set(accessToken);
        self->expirationTime = expiryOr(accessToken, defaultAccessTokenLifetimeMs, self->now());
        self->saveTokenData(self->userFullName, self->userEmailAddress);
        done(Refresh::renewed, accessToken);
    };

    const bool launched = DetachedThread::launch([answered, askedWith, renewing, leftAccess, leftRefresh] {
        // One renewal at a time among the instances sharing the home: the lock is held until the
        // answer is stored (or its handling dropped).
        SessionRenewal::Hold hold;
        auto release = std::make_shared<Latch>();
        const auto post = [&answered, &release](RenewalOutcome outcome, bool success, const juce::String& text) {
            onMessageThread([answered, outcome, success, text, releaser = Latch::Releaser(release)] {
                answered(outcome, success, text);
            });
        };

        // What the home holds now: another instance's renewal stored while this one waited, or a
        // sign-out there, is taken as it is, and nothing is asked.
        juce::String storedAccess, storedRefresh;
        const auto read = SessionKeychain::readStoredTokens(storedAccess, storedRefresh);
        // (Changed since this instance last read or wrote it: tokens it holds that a locked
        // keyring did not take are newer than the store's.)
        const bool changedThere = storedAccess != leftAccess || storedRefresh != leftRefresh;
        const bool renewedThere = read == SessionKeychain::Read::found && changedThere
                                  && ((storedRefresh.isNotEmpty() && storedRefresh != askedWith)
                                      || (storedRefresh == askedWith && storedAccess.isNotEmpty()
                                          && storedAccess != renewing && !expiresSoon(storedAccess)));
        const bool signedOutThere =
            read == SessionKeychain::Read::none && leftRefresh.isNotEmpty() && leftRefresh == askedWith;
        if (renewedThere || signedOutThere)
            post(RenewalOutcome::foundInHome, false, {});
        else if (hold.busy() || hold.spentByALiveRenewal(askedWith))
            // Another instance held the lock for the whole wait (frozen on its way, its refresh
            // perhaps sent), or spent this token and still runs while the store could not take
            // its renewal: its successor is there, and this token is not sent again now.
            post(RenewalOutcome::heldElsewhere, false,
                 SessionKeychain::unreadable(read) ? juce::String(lockedStore) : juce::String());
        else
        {
            hold.noteSpent(askedWith);
            const auto reply = AuthTaskDispatcher::refreshNow(askedWith);
            if (reply.success && BoundedParse::parseJson(reply.text)["refresh_token"].toString().isEmpty())
                hold.noteKept(askedWith); // not rotated: it stays good
            post(RenewalOutcome::asked, reply.success, reply.text);
        }
        release->wait(storeWaitMs);
    });
    if (!launched)
        done(Refresh::failed, AuthTaskDispatcher::refreshNotAnswered);
}

void LoginUtilities::keepRenewalOfAGoneSession(const juce::String& askedWith, const juce::String& answer)
{
    const auto parsed = BoundedParse::parseJson(answer);
    const auto access = parsed["token"].toString();
    const auto refresh = parsed["refresh_token"].toString();
    if (access.isEmpty())
        return;
    // Only while the home still holds the session it renewed (no sign-out or other sign-in since);
    // the renewal's lock is still held.
    juce::String storedAccess, storedRefresh;
    if (SessionKeychain::readStoredTokens(storedAccess, storedRefresh) != SessionKeychain::Read::found
        || storedRefresh != askedWith)
        return;
    if (!SessionKeychain::storeTokens(access, refresh.isNotEmpty() ? refresh : askedWith))
        return;
    const auto nowMs = juce::Time::currentTimeMillis();
    updateSessionFile([&](juce::DynamicObject& file) {
        file.setProperty("expirationTime", expiryOr(access, defaultAccessTokenLifetimeMs, nowMs));
        if (refresh.isNotEmpty())
            file.setProperty("refreshTokenExpirationTime", expiryOr(refresh, defaultRefreshTokenLifetimeMs, nowMs));
    });
}

void LoginUtilities::endGoneSessionRefused(const juce::String& askedWith)
{
    // Only while the home still holds the refresh token refused (nobody renewed or signed out since).
    juce::String storedAccess, storedRefresh;
    if (SessionKeychain::readStoredTokens(storedAccess, storedRefresh) == SessionKeychain::Read::found
        && storedRefresh == askedWith)
        clearRefusedStoredTokens();
}

void LoginUtilities::startRefresh(std::function<void(bool)> onDone)
{
    refreshInFlight = true;
    // The completion runs only while this object exists.
    refreshFor([this, onDone = std::move(onDone)](Refresh outcome, juce::String) {
        refreshInFlight = false;
        if (outcome == Refresh::superseded)
            return;
        if (outcome == Refresh::renewed)
            takeRenewedToken();
        if (onDone)
            onDone(outcome == Refresh::renewed);
    });
}

void LoginUtilities::takeRenewedToken()
{
    publishKeptToken();
    AcceptedToken::get().set({});
    TempSession::renewToken(token.get());
    Renewals::get().finish(token.get(), TempSession::signIn());
}

void LoginUtilities::setRenewalDelaysMs(std::vector<int> delays)
{
    renewalDelays() = std::move(delays);
}

void LoginUtilities::renewSession(std::function<void(bool)> done, bool signedOutMeanwhile)
{
    renewAttempt(0, ++renewalChain, signedOutMeanwhile, std::make_shared<std::function<void(bool)>>(std::move(done)));
}

void LoginUtilities::renewAttempt(size_t attempt, int chain, bool signedOutMeanwhile,
                                  std::shared_ptr<std::function<void(bool)>> done)
{
    // A start's sign-in, held by nobody yet, is held aside while its renewal is on its way (a
    // service that takes the request and answers late, or not at all for a while): the account is
    // still the listener's, only its tests cannot be loaded yet.
    if (signedOutMeanwhile && attempt == 0 && TempSession::getToken().isEmpty())
        TempSession::holdAside(token.get());
    refreshInFlight = true;
    // The completion runs only while this object exists.
    refreshFor([this, attempt, chain, signedOutMeanwhile, done](Refresh outcome, juce::String answer) {
        refreshInFlight = false;
        if (outcome == Refresh::superseded)
            return; // the session it renewed is no longer held: its chain ends untold
        if (outcome == Refresh::renewed)
        {
            takeRenewedToken();
            if (*done)
                (*done)(true);
            return;
        }
        const bool stillRenewable = refreshToken.get().isNotEmpty() && now() < refreshTokenExpirationTime;
        if (!AuthTaskDispatcher::refreshFailureIsPassing(answer) || !stillRenewable)
        {
            if (*done)
                (*done)(false);
            return;
        }
        // Meanwhile the request that waited is given up; the sign-in stays, to be renewed (a
        // start's, held by nobody yet, is held aside from here on: it could not be renewed, which
        // is not signed out).
        if (signedOutMeanwhile)
        {
            TempSession::holdAside(token.get());
            AppState::getInstance().setLoggedIn(false);
            // Another instance's renewal is this sign-in's, and only the keyring may hand it over:
            // the listener is told it waits for the keyring, never shown signed out untold.
            if (answer == AuthTaskDispatcher::refreshWaitsForTheKeyring)
                TaskManager::getInstance().auth()->dispatchEvent(AuthEvent::SessionWaitsForKeyring, {});
        }
        const auto signIn = TempSession::signIn();
        Renewals::get().finish({}, signIn);
        juce::WeakReference<LoginUtilities> weak(this);
        juce::Timer::callAfterDelay(renewalDelayMs(attempt), [weak, attempt, chain, signedOutMeanwhile, done, signIn] {
            auto* self = weak.get();
            // A sign-in, a sign-out or another renewal meanwhile has settled the session.
            if (self == nullptr || self->refreshToken.get().isEmpty() || self->refreshInFlight
                || self->renewalChain != chain || TempSession::signIn() != signIn)
                return;
            self->renewAttempt(attempt + 1, chain, signedOutMeanwhile, done);
        });
    });
}

void LoginUtilities::timerCallback()
{
    if (refreshInFlight || !AppState::getInstance().isLoggedIn() || refreshToken.get().isEmpty())
        return;

    const auto currentTime = now();
    // An unknown refresh-token expiry (0) counts as expired.
    if (currentTime >= refreshTokenExpirationTime)
    {
        setLoggedInState(false);
        return;
    }

    const double secondsLeft = static_cast<double>(expirationTime - currentTime) * 0.001;
    if (secondsLeft > static_cast<double>(refreshThresholdMs) * 0.001)
        return;
    refreshInFlight = true;
    // The completion runs only while this object exists.
    refreshFor([this](Refresh outcome, juce::String answer) {
        refreshInFlight = false;
        if (outcome == Refresh::superseded)
            return;
        if (outcome == Refresh::renewed)
            takeRenewedToken();
        // Refused for good (revoked, or reused by an instance that died with its successor): the
        // session ends here, told once, rather than sending the dead token again at every step.
        // A service that did not answer is asked again at the next step.
        else if (!AuthTaskDispatcher::refreshFailureIsPassing(answer))
            endRefusedSessionHere();
    });
}

// ---- the 401 hand-off ----------------------------------------------------------------------------------------

bool LoginUtilities::takeOverRefusedToken(const juce::String& refusedToken, bool expired)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->hasStopMessageBeenSent())
        return false;

    if (!keepsASession())
        return false;

    // The keeper is looked for when the refusal is handled: the one found now may be a view's
    // short-lived session that is gone by then, while the session it read lives on in another.
    juce::MessageManager::callAsync([refusedToken, expired] {
        juce::WeakReference<LoginUtilities> keeper;
        {
            auto& keepers = Keepers::get();
            std::lock_guard<std::mutex> guard(keepers.lock);
            if (!keepers.list.empty())
                keeper = keepers.list.back().second;
        }
        if (auto* self = keeper.get())
            self->handleRefusedToken(refusedToken, expired);
        else
            endRefusedSession();
    });
    return true;
}

void LoginUtilities::endRefusedSessionHere()
{
    // This session's sign-in is still the one held, perhaps set aside while it was renewed.
    const bool heldHere = token.get().isNotEmpty() && TempSession::signInOf(token.get()) != 0;
    // The stored tokens go too when they are still this session's: the next start does not meet
    // the same refusal. Another instance's renewal or sign-in stored meanwhile stays.
    juce::String storedAccess, storedRefresh;
    bool clearedStored = false;
    if (SessionKeychain::readStoredTokens(storedAccess, storedRefresh) == SessionKeychain::Read::found
        && ((storedRefresh.isNotEmpty() && storedRefresh == refreshToken.get())
            || (storedAccess.isNotEmpty() && storedAccess == token.get())))
    {
        // The end is marked until a window's "Signed out" is answered: the window that asked may
        // never show (a host makes an editor to look at it and drops it again).
        if (clearRefusedStoredTokens())
        {
            noteHome({}, {});
            clearedStored = true;
        }
    }
    forgetSession();
    stopTimer();
    unregisterAsKeeper();
    // A stored sign-in that is gone now is told even where it was never held in this process.
    endRefusedSession(heldHere || clearedStored);
}

bool LoginUtilities::sessionEndUntold()
{
    return static_cast<bool>(readSessionFile()[untoldEndKey]);
}

void LoginUtilities::sessionEndTold()
{
    if (sessionEndUntold())
        updateSessionFile([](juce::DynamicObject& file) { file.removeProperty(untoldEndKey); });
}

void LoginUtilities::handleRefusedToken(const juce::String& refusedToken, bool expired)
{
    // A token of a sign-in no longer held (a sign-out, another account since): the session now
    // held is none of its business, and its request is not sent again.
    const auto signIn = TempSession::signIn();
    if (refusedToken.isNotEmpty() && TempSession::signInOf(refusedToken) != signIn)
        return;

    // An answer to a request that still carried an older token of this sign-in: the session has
    // moved on.
    const auto current = TempSession::getToken();
    if (refusedToken.isNotEmpty() && current.isNotEmpty() && current != refusedToken)
    {
        Renewals::get().finish(current, signIn);
        return;
    }

    // Only this session's own token can be renewed, and only once in a row.
    if (!AppState::getInstance().isLoggedIn() || refusedToken.isEmpty() || refusedToken != token.get()
        || (!expired && refusedToken == tokenRenewedAfterRefusal && !AcceptedToken::get().is(refusedToken)))
    {
        endRefusedSessionHere();
        return;
    }

    if (refreshInFlight)
        return; // merged into the refresh under way

    if (refreshToken.get().isEmpty() || now() >= refreshTokenExpirationTime)
    {
        endRefusedSessionHere();
        return;
    }

    // Renewed, or signed out once the service refuses the refresh token. A refresh the service
    // did not answer is asked again (renewSession) and leaves the listener signed out meanwhile,
    // as the refused token does.
    renewSession(
        [this, expired](bool renewed) {
            if (renewed)
            {
                // A renewed token refused in its turn ends the session: no loop of renewals.
                if (!expired)
                    tokenRenewedAfterRefusal = token.get();
                if (!AppState::getInstance().isLoggedIn())
                    setLoggedInState(true);
            }
            else
                endRefusedSessionHere();
        },
        true);
}

void LoginUtilities::noteTokenAccepted(const juce::String& acceptedToken)
{
    AcceptedToken::get().set(acceptedToken);
}

void LoginUtilities::noteTokenConfirmed(const juce::String& token)
{
    // Kept for the session kept alive here, and forgotten with it.
    if (token.isNotEmpty() && keepsASession())
        confirmedTokens().note(token);
}

bool LoginUtilities::confirmedRecently(const juce::String& token, int withinMs)
{
    return keepsASession() && confirmedTokens().within(token, withinMs);
}

juce::String LoginUtilities::tokenToSend(const juce::String& token, int waitMs)
{
    if (token.isEmpty())
        return token;
    auto& renewals = Renewals::get();
    const auto since = renewals.now();
    const auto signIn = TempSession::signIn();
    const bool ofThisSignIn = TempSession::signInOf(token) == signIn;
    juce::String kept;
    juce::int64 keptExpiry = 0, nowMs = 0;
    bool nobodyKeeps = false;
    {
        auto& keepers = Keepers::get();
        std::lock_guard<std::mutex> guard(keepers.lock);
        nobodyKeeps = keepers.list.empty();
    }
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    const bool here = messageManager == nullptr || messageManager->isThisTheMessageThread();
    if (nobodyKeeps)
    {
        // A start, before anyone keeps the session alive: a token past its own expiry is not sent
        // while the start renews it; the renewal's token goes instead (nothing, when it ends the
        // session). With no renewal on its way, the token goes as it is and the service judges it.
        juce::Time fromToken;
        if (here || !readJwtExpiry(token, fromToken) || juce::Time::currentTimeMillis() <= fromToken.toMilliseconds())
            return token;
        for (const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) startRenewalLookMs;
             renewalsUnderWay().load() == 0 && renewals.now() == since;)
        {
            if (juce::Time::getMillisecondCounter() >= until || WorkerStop::requested())
                return token;
            juce::Thread::sleep(20);
        }
        return renewals.waitAfter(since, signIn, waitMs).value_or(juce::String());
    }
    {
        auto& keepers = Keepers::get();
        std::lock_guard<std::mutex> guard(keepers.lock);
        if (keepers.list.empty())
            return token;
        // The keeper unregisters under this lock before it goes, so it is alive here.
        auto* keeper = keepers.list.back().first;
        kept = keeper->token.get();
        if (kept != token && !ofThisSignIn)
            return token; // not the kept session's
        keptExpiry = keeper->expiryForSenders.load(std::memory_order_acquire);
        nowMs = keeper->now();
    }

    // The session's token as it is now: a token the session has replaced since the request took
    // it is not sent; the one that replaced it is, and while the session is being renewed (its
    // token set aside) the renewal's, once it comes.
    const auto held = TempSession::getToken();
    if (held.isEmpty() && ofThisSignIn)
        return here ? juce::String() : renewals.waitAfter(since, signIn, waitMs).value_or(juce::String());
    const auto sending = ofThisSignIn && held.isNotEmpty() ? held : token;

    auto expiry = sending == kept ? keptExpiry : 0;
    if (juce::Time fromToken; expiry < 1 && readJwtExpiry(sending, fromToken))
        expiry = fromToken.toMilliseconds();
    const bool expired = expiry >= 1 && nowMs > expiry; // at its expiry it may still go, as the session counts it
    if (!expired || here)
        return sending;
    // Renewed as a refused token is, before anything is sent with it.
    bool handedOver = false;
    return renewedAfterRefusal(sending, waitMs, handedOver, true);
}

juce::String LoginUtilities::renewedAfterRefusal(const juce::String& refusedToken, int waitMs, bool& handedOver,
                                                 bool expired)
{
    // Refused with a token of a sign-in no longer held: sent again with nothing, and the session
    // now held (another account's, or none) is left as it is.
    const auto signIn = TempSession::signInOf(refusedToken);
    if (refusedToken.isNotEmpty() && signIn == 0)
    {
        handedOver = true;
        return {};
    }
    auto& renewals = Renewals::get();
    const auto since = renewals.now();
    handedOver = takeOverRefusedToken(refusedToken, expired);
    if (!handedOver)
        return {};
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        return {};
    return renewals.waitAfter(since, signIn, waitMs).value_or(juce::String());
}
