#include "net/LoginUtilities.h"

#include "common/BoundedParse.h"
#include "common/FolderWalk.h"
#include "common/PathConstants.h"
#include "common/StoredFile.h"
#include "net/AppState.h"
#include "net/LocalHearingData.h"
#include "net/SessionFile.h"
#include "net/SessionKeychain.h"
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
// was signed in is told (SessionEnded).
void endRefusedSession()
{
    const bool wasSignedIn = TempSession::getToken().isNotEmpty();
    const auto signIn = TempSession::signIn();
    TempSession::setToken({});
    AppState::getInstance().setLoggedIn(false);
    Renewals::get().finish({}, signIn);
    if (wasSignedIn)
        TaskManager::getInstance().auth()->dispatchEvent(AuthEvent::SessionEnded, {});
}

std::vector<int>& renewalDelays()
{
    static std::vector<int> delays;
    return delays;
}

int renewalDelayMs(size_t attempt)
{
    static const std::vector<int> standard{5000, 10000, 20000, 40000, 80000, 160000, 300000};
    const auto& delays = renewalDelays().empty() ? standard : renewalDelays();
    return delays[std::min(attempt, delays.size() - 1)];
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

    void remove(LoginUtilities* owner)
    {
        std::lock_guard<std::mutex> guard(lock);
        list.erase(
            std::remove_if(list.begin(), list.end(), [owner](const auto& entry) { return entry.first == owner; }),
            list.end());
    }
};
}

LoginUtilities::LoginUtilities() : LoginUtilities(Clock{}) {}

LoginUtilities::LoginUtilities(Clock clockToUse) : clock(std::move(clockToUse))
{
    // The weak-reference master is made here, once, so that other threads only ever read it.
    juce::WeakReference<LoginUtilities> made(this);
}

LoginUtilities::~LoginUtilities()
{
    unregisterAsKeeper();
    masterReference.clear();
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        stopTimer();
}

juce::int64 LoginUtilities::now() const
{
    return clock ? clock() : juce::Time::currentTimeMillis();
}

juce::int64 LoginUtilities::expiryOr(const juce::String& jwt, juce::int64 lifetimeMs) const
{
    juce::Time expiry;
    return readJwtExpiry(jwt, expiry) ? expiry.toMilliseconds() : now() + lifetimeMs;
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
    juce::Time expiry;
    if (readJwtExpiry(jwt, expiry))
        return expiry;
    return juce::Time(juce::Time::currentTimeMillis() + static_cast<juce::int64>(fallback.inSeconds() * 1000.0));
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
        return false;

    if (has(root, "token") || has(root, "refreshToken"))
    {
        // A file of an earlier version: its tokens move to the keychain, and leave the file only
        // once the keychain holds them.
        if (has(root, "token"))
            token.set(root["token"].toString());
        if (has(root, "refreshToken"))
            refreshToken.set(root["refreshToken"].toString());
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
        SessionKeychain::readTokens(access, refresh);
        token.set(access);
        refreshToken.set(refresh);
        noteHome(access, refresh);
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
            validateToken({}); // a token the service refuses signs out; an unreachable service does not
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
        expirationTime = expiryOr(access, defaultAccessTokenLifetimeMs);
    if (refresh.isNotEmpty() && refreshTokenExpirationTime < 1)
        refreshTokenExpirationTime = expiryOr(refresh, defaultRefreshTokenLifetimeMs);

    const bool stored = SessionKeychain::storeTokens(access, refresh);
    if (stored)
        noteHome(access, refresh);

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
            SessionKeychain::readTokens(access, refresh);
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
    SessionKeychain::storeTokens({}, {});
    noteHome({}, {});

    // Only the sync-mode choice survives; the file is replaced in one step, never deleted first.
    auto* object = new juce::DynamicObject();
    const juce::var kept(object);
    object->setProperty("cloudSyncMode", cloudSyncMode);
    writeSessionFile(kept);

    setLoggedInState(false);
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
    SessionKeychain::readTokens(access, refresh);
    if (!homeMovedOn(access, refresh, refreshToken.get(), homeAccess.get(), homeRefresh.get()))
    {
        // This session's access token renewed by another instance: taken here too.
        if (access.isNotEmpty() && access != token.get() && access != homeAccess.get() && refresh == refreshToken.get()
            && TempSession::getToken().isNotEmpty() && holdsTheSessionNowHeld())
            takeHomeRenewal();
        return false;
    }
    followHome();
    return true;
}

void LoginUtilities::takeHomeRenewal()
{
    loadStoredTokens();
    if (juce::Time refreshExpiry; readJwtExpiry(refreshToken.get(), refreshExpiry))
        refreshTokenExpirationTime = refreshExpiry.toMilliseconds();
    tokenRenewedAfterRefusal.clear();
    takeRenewedToken();
}

void LoginUtilities::followHome()
{
    if (juce::String access, refresh; !SessionKeychain::readTokens(access, refresh))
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
    if (userEmailAddress.isNotEmpty() && storedEmail.equalsIgnoreCase(userEmailAddress)
        && TempSession::getToken().isNotEmpty() && holdsTheSessionNowHeld())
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

// While an instance keeps a session alive it looks, every homeWatchMs, whether another writer has
// replaced the session file (every sign-in, sign-out and renewal writes it); then it reads the
// stored tokens again and follows them should they have moved on.
class LoginUtilities::HomeWatch : public juce::Timer
{
public:
    explicit HomeWatch(LoginUtilities& ownerIn) : owner(ownerIn)
    {
        seen = identity();
        startTimer(homeWatchMs);
    }
    ~HomeWatch() override { stopTimer(); }

    void timerCallback() override
    {
        const auto now = identity();
        if (now == seen)
            return;
        seen = now;
        owner.followHomeIfMoved();
    }

private:
    static std::array<juce::int64, 4> identity()
    {
        struct stat info = {};
        if (::stat(PathConstants::getFreeTokenDataFile().getFullPathName().toRawUTF8(), &info) != 0)
            return {0, 0, 0, 0};
        return {static_cast<juce::int64>(info.st_ino), static_cast<juce::int64>(info.st_size),
                static_cast<juce::int64>(info.st_mtim.tv_sec), static_cast<juce::int64>(info.st_mtim.tv_nsec)};
    }

    LoginUtilities& owner;
    std::array<juce::int64, 4> seen{};
};

void LoginUtilities::registerAsKeeper()
{
    if (homeWatch == nullptr)
        homeWatch = std::make_unique<HomeWatch>(*this);
    publishKeptToken();
    auto& keepers = Keepers::get();
    keepers.remove(this);
    std::lock_guard<std::mutex> guard(keepers.lock);
    keepers.list.emplace_back(this, juce::WeakReference<LoginUtilities>(this));
}

void LoginUtilities::publishKeptToken()
{
    expiryForSenders.store(expirationTime, std::memory_order_release);
}

void LoginUtilities::unregisterAsKeeper()
{
    Keepers::get().remove(this);
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        homeWatch.reset();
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
            if (check.isRefused())
                self->setLoggedInState(false);
            else if (check.isAccepted() && !AppState::getInstance().isLoggedIn() && self->token.get().isNotEmpty())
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
                self->expirationTime = self->expiryOr(accessToken, defaultAccessTokenLifetimeMs);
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
    // renewed: the home's sign-out or sign-in is followed instead.
    if (!holdsTheSessionNowHeld() || followHomeIfMoved())
    {
        done(Refresh::superseded, {});
        return;
    }
    const auto askedWith = refreshToken.get();
    const auto renewing = token.get();
    const auto signIn = TempSession::signIn();
    juce::WeakReference<LoginUtilities> weak(this);
    TaskManager::getInstance().auth()->refreshToken(
        askedWith, [weak, done, askedWith, renewing, signIn](bool success, juce::String answer) {
            onMessageThread([weak, done, askedWith, renewing, signIn, success, answer] {
                auto* self = weak.get();
                if (self == nullptr)
                    return;
                // The answer belongs to the sign-in it was asked for: after a sign-out, another
                // account's sign-in, or either in another instance sharing the home, it is
                // dropped, and nothing of it is written or handed on.
                if (TempSession::signIn() != signIn || self->refreshToken.get() != askedWith)
                {
                    done(Refresh::superseded, {});
                    return;
                }
                if (!success)
                {
                    // Refused perhaps only because another instance sharing the home renewed this
                    // sign-in first with the same refresh token: its renewal, taken here now or
                    // since, stands, and nothing of the session ends.
                    if (self->followHomeIfMoved())
                        done(Refresh::superseded, {});
                    else if (self->token.get() != renewing && TempSession::signIn() == signIn
                             && TempSession::signInOf(self->token.get()) == signIn)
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
                    self->refreshTokenExpirationTime = self->expiryOr(newRefreshToken, defaultRefreshTokenLifetimeMs);
                }
                self->token.set(accessToken);
                self->expirationTime = self->expiryOr(accessToken, defaultAccessTokenLifetimeMs);
                self->saveTokenData(self->userFullName, self->userEmailAddress);
                done(Refresh::renewed, accessToken);
            });
        });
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
        // Meanwhile the request that waited is given up; the sign-in stays, to be renewed.
        const auto signIn = TempSession::signIn();
        if (signedOutMeanwhile)
        {
            TempSession::setAside();
            AppState::getInstance().setLoggedIn(false);
        }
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
    startRefresh({});
}

// ---- the 401 hand-off ----------------------------------------------------------------------------------------

bool LoginUtilities::takeOverRefusedToken(const juce::String& refusedToken, bool expired)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->hasStopMessageBeenSent())
        return false;

    juce::WeakReference<LoginUtilities> keeper;
    {
        auto& keepers = Keepers::get();
        std::lock_guard<std::mutex> guard(keepers.lock);
        if (keepers.list.empty())
            return false;
        keeper = keepers.list.back().second;
    }

    juce::MessageManager::callAsync([keeper, refusedToken, expired] {
        if (auto* self = keeper.get())
            self->handleRefusedToken(refusedToken, expired);
        else
            endRefusedSession();
    });
    return true;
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
        endRefusedSession();
        return;
    }

    if (refreshInFlight)
        return; // merged into the refresh under way

    if (refreshToken.get().isEmpty() || now() >= refreshTokenExpirationTime)
    {
        endRefusedSession();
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
                endRefusedSession();
        },
        true);
}

void LoginUtilities::noteTokenAccepted(const juce::String& acceptedToken)
{
    AcceptedToken::get().set(acceptedToken);
}

juce::String LoginUtilities::tokenToSend(const juce::String& token, int waitMs)
{
    if (token.isEmpty())
        return token;
    bool expired = false;
    juce::WeakReference<LoginUtilities> kept;
    juce::String ownRefresh, leftAccess, leftRefresh;
    {
        auto& keepers = Keepers::get();
        std::lock_guard<std::mutex> guard(keepers.lock);
        if (keepers.list.empty())
            return token;
        // The keeper unregisters under this lock before it goes, so it is alive here.
        auto* keeper = keepers.list.back().first;
        if (keeper->token.get() != token)
            return token;
        kept = keepers.list.back().second;
        ownRefresh = keeper->refreshToken.get();
        leftAccess = keeper->homeAccess.get();
        leftRefresh = keeper->homeRefresh.get();
        auto expiry = keeper->expiryForSenders.load(std::memory_order_acquire);
        if (juce::Time fromToken; expiry < 1 && readJwtExpiry(token, fromToken))
            expiry = fromToken.toMilliseconds();
        expired = expiry >= 1 && keeper->now() >= expiry;
    }

    // Nothing goes with a session the shared home no longer holds (signed out, or another account
    // signed in, in another instance): this instance follows the home instead.
    if (juce::String storedAccess, storedRefresh;
        SessionKeychain::readTokens(storedAccess, storedRefresh),
        homeMovedOn(storedAccess, storedRefresh, ownRefresh, leftAccess, leftRefresh))
    {
        auto& renewals = Renewals::get();
        const auto since = renewals.now();
        const auto signIn = TempSession::signInOf(token);
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        const bool here = messageManager != nullptr && messageManager->isThisTheMessageThread();
        onMessageThread([kept] {
            if (auto* self = kept.get())
                self->followHomeIfMoved();
        });
        // Sent with this sign-in's tokens as the home renewed them, or not at all.
        return here ? juce::String() : renewals.waitAfter(since, signIn, waitMs).value_or(juce::String());
    }

    if (!expired)
        return token;
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        return token;
    // Renewed as a refused token is, before anything is sent with it.
    bool handedOver = false;
    return renewedAfterRefusal(token, waitMs, handedOver, true);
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
