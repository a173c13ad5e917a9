// One session shared by the listener's instances and followed once: stored tokens that cannot be
// read never end it, a renewal waits for another instance's and takes its tokens (and never sends a
// refresh token another running instance has spent), requests go with the session's token as it is
// now without a read of the store each, one token check serves every load of a start, and a
// sign-out the keyring refused is made once it takes it.

#include "common/PathConstants.h"
#include "common/ProcessIdentity.h"
#include "net/LoginUtilities.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/SessionFile.h"
#include "net/SessionRenewal.h"
#include "net/TaskManager.h"
#include "tests/net/accounts/AccountFixture.h"
#include "tests/support/ForkedChild.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace
{
using tessaly::test::HttpReply;
using tessaly::test::jwtExpiringAt;
using Read = SessionKeychain::Read;

const std::string refreshPath = "/api/v1/authentication/auth/refresh/";
const std::string presetsPath = "/api/v1/presets/";

// A keychain that counts its reads.
struct CountingStore : SessionKeychain::MemoryStore
{
    std::atomic<int> reads{0};
    Read readItems(juce::String& a, juce::String& r) override
    {
        ++reads;
        return MemoryStore::readItems(a, r);
    }
};

// Another instance's renewal under way: a thread that holds the renewal's lock until released,
// then does what that instance does next (stores what it brought), if anything.
struct AnotherInstancesLock
{
    explicit AnotherInstancesLock(std::function<void()> thenDo = {})
        : thread([this, thenDo] {
              SessionRenewal::Hold hold(1000);
              holding = hold.held();
              while (!released.load())
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              if (thenDo)
                  thenDo();
          })
    {
    }
    ~AnotherInstancesLock() { join(); }

    bool held()
    {
        return tessaly::test::pumpUntil([this] { return holding.load(); }, 5000);
    }
    void join()
    {
        released = true;
        if (thread.joinable())
            thread.join();
    }

    std::atomic<bool> holding{false}, released{false};
    std::thread thread;
};

class SessionSharing : public tessaly::test::AccountFixture
{
protected:
    SessionSharing()
    {
        SessionKeychain::useStore(store);
        server.on("GET", "/api/v1/profile/", HttpReply::json(200, R"({"email":"a@example.org"})"));
        server.on("GET", presetsPath, HttpReply::json(200, "[]"));
        listen(*TaskManager::getInstance().auth());
    }

    ~SessionSharing() override
    {
        network.reset();
        live.reset();
        tessaly::test::pumpFor(20);
    }

    /** A session signed in with the timer running, its tokens stored as a sign-in leaves them. */
    void signIn(const juce::String& access = "access-1", const juce::String& refresh = "refresh-1",
                juce::int64 accessLeftMs = 3600000)
    {
        live = std::make_unique<LoginUtilities>();
        live->token.set(access);
        live->refreshToken.set(refresh);
        live->expirationTime = juce::Time::currentTimeMillis() + accessLeftMs;
        live->refreshTokenExpirationTime = juce::Time::currentTimeMillis() + 86400000;
        live->userEmailAddress = "a@example.org";
        ASSERT_TRUE(live->saveTokenData("Ann", "a@example.org"));
        live->setLoggedInState(true);
        TempSession::setToken(access);
        tessaly::test::pumpFor(20);
        events.clear();
    }

    /** What another instance sharing the home writes when it renews the session. */
    static void renewedThere(const juce::String& access, const juce::String& refresh)
    {
        LoginUtilities other;
        other.token.set(access);
        other.refreshToken.set(refresh);
        other.expirationTime = juce::Time::currentTimeMillis() + 3600000;
        other.refreshTokenExpirationTime = juce::Time::currentTimeMillis() + 86400000;
        ASSERT_TRUE(other.saveTokenData("Ann", "a@example.org"));
    }

    std::size_t refreshRequests() const { return server.requestsTo("POST", refreshPath).size(); }

    /** A GET with the token from a thread of its own, as the program's requests go; its error. */
    juce::String get(const juce::String& token)
    {
        juce::String error;
        std::atomic<bool> ended{false};
        std::thread caller([&] {
            juce::String response;
            int status = 0;
            network->performGet(juce::String(presetsPath).substring(1), token, response, status, error, 5000);
            ended = true;
        });
        tessaly::test::pumpUntil([&] { return ended.load(); }, 30000);
        caller.join();
        return error;
    }

    /** Makes the renewal due: the timer's step with the access token within its threshold. */
    void renewalDue()
    {
        live->expirationTime = juce::Time::currentTimeMillis() + 1000;
        live->timerCallback();
    }

    std::shared_ptr<CountingStore> store = std::make_shared<CountingStore>();
    std::unique_ptr<LoginUtilities> live;
    std::unique_ptr<NetworkTaskDispatcher> network = std::make_unique<NetworkTaskDispatcher>();
};

// A locked keyring (or a damaged token file) hides the stored tokens; that is no sign-out. The
// watch's look at a changed session file, a renewal while it is locked and a request all leave the
// session signed in; what the store refused goes into it once it takes it again.
TEST_F(SessionSharing, StoredTokensThatCannotBeReadNeverEndTheSession)
{
    server.on("POST", refreshPath, HttpReply::json(200, R"({"token":"access-2","refresh_token":"refresh-2"})"));
    for (const auto why : {Read::locked, Read::damaged})
    {
        SCOPED_TRACE(why == Read::locked ? "locked" : "damaged");
        store->standInFor(Read::found);
        signIn();
        store->standInFor(why);

        // Another writer's session file: the watch reads the store, which says nothing.
        ASSERT_TRUE(SessionFile::write(SessionFile::read()));
        tessaly::test::pumpFor(LoginUtilities::homeWatchMs + 500);
        EXPECT_EQ(TempSession::getToken(), "access-1");
        EXPECT_TRUE(AppState::getInstance().isLoggedIn());

        // Renewed while the store refuses: the session goes on with the new tokens in memory.
        renewalDue();
        ASSERT_TRUE(tessaly::test::pumpUntil([&] { return TempSession::getToken() == "access-2"; }, 10000));
        EXPECT_EQ(get(TempSession::getToken()), "");
        EXPECT_TRUE(AppState::getInstance().isLoggedIn());
        for (const auto& e : events)
            EXPECT_NE(e.event, AuthEvent::SessionEnded);

        // Readable again: the tokens the store refused are stored within a few looks.
        store->standInFor(Read::found);
        ASSERT_TRUE(tessaly::test::pumpUntil(
            [&] {
                juce::String a, r;
                store->read(a, r);
                return a == "access-2" && r == "refresh-2";
            },
            (LoginUtilities::homeWatchMs + 200) * 7));
        live->signOut();
        tessaly::test::pumpFor(50);
        server.clearRequests();
    }
}

// A load whose stored tokens cannot be read says why, keeps nothing and signs nobody out.
TEST_F(SessionSharing, ALoadTellsUnreadableTokensFromNone)
{
    const auto access = jwtExpiringAt(juce::Time::currentTimeMillis() + 3600000);
    {
        LoginUtilities earlier;
        earlier.token.set(access);
        earlier.refreshToken.set("refresh-1");
        ASSERT_TRUE(earlier.saveTokenData("Ann", "a@example.org"));
    }
    for (const auto [why, usable] :
         {std::pair{Read::locked, false}, std::pair{Read::damaged, false}, std::pair{Read::found, true}})
    {
        store->standInFor(why);
        LoginUtilities loaded;
        EXPECT_EQ(loaded.loadTokenData(), usable);
        EXPECT_EQ(loaded.tokensRead(), why);
        EXPECT_EQ(loaded.token.get(), usable ? access : juce::String());
        loaded.stopAutoRefreshTimer();
    }
    store->clear();
    LoginUtilities none;
    EXPECT_FALSE(none.loadTokenData());
    EXPECT_EQ(none.tokensRead(), Read::none);
}

// Two instances due to renew at once: the second waits for the first's lock, finds its tokens in
// the home and takes them without a request; a refresh token that another running instance has
// spent is not sent again (its renewal is asked again later), one spent by an instance that has
// ended is.
TEST_F(SessionSharing, ARenewalWaitsForAnotherInstancesAndNeverReusesItsRefreshToken)
{
    server.on("POST", refreshPath, HttpReply::json(200, R"({"token":"access-9","refresh_token":"refresh-9"})"));

    // The other instance's renewal under way: it holds the lock, then stores what it brought.
    signIn();
    AnotherInstancesLock other([] { renewedThere("access-there", "refresh-there"); });
    ASSERT_TRUE(other.held());
    renewalDue();
    tessaly::test::pumpFor(400);
    EXPECT_EQ(refreshRequests(), 0u) << "asked while another instance renews";
    other.join();
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return TempSession::getToken() == "access-there"; }, 10000));
    EXPECT_EQ(live->refreshToken.get(), "refresh-there");
    tessaly::test::pumpFor(100);
    EXPECT_EQ(refreshRequests(), 0u) << "the other instance's renewal is this one's";
    EXPECT_TRUE(AppState::getInstance().isLoggedIn());

    // A note of the refresh token spent by a running process (a child of this test, named by its
    // number alone as an older version notes it, then with its start), by one that has ended, and
    // by one whose number the system has given to another process since (the child's number with
    // another start: the spender was killed, or the machine started again).
    const tessaly::test::ForkedChild child([] { return true; });
    const pid_t running = child.pid;
    ASSERT_GT(running, 0);
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const auto start = ProcessIdentity::startOf(running);
    ASSERT_GT(start, 0);
    LoginUtilities::setRenewalDelaysMs({60000}); // asked again later, not within this test
    const struct
    {
        const char* what;
        pid_t spender;
        juce::int64 start; // 0: the number alone
        bool asked;
    } cases[] = {
        {"spent by a running process, its number alone", running, 0, false},
        {"spent by a running process", running, start, false},
        {"spent by an ended process", ended, 0, true},
        {"spent by a process whose number another has now", running, start + 1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        server.clearRequests();
        const auto spent = live->refreshToken.get();
        auto* entry = new juce::DynamicObject();
        entry->setProperty("digest", SessionRenewal::digestOf(spent));
        entry->setProperty("pid", (int) c.spender);
        if (c.start != 0)
        {
            entry->setProperty("start", juce::String(c.start));
            entry->setProperty("boot", ProcessIdentity::bootId());
            entry->setProperty("host", ProcessIdentity::hostName());
        }
        auto* note = new juce::DynamicObject();
        note->setProperty("spent", juce::Array<juce::var>{juce::var(entry)});
        ASSERT_TRUE(SessionFile::write(SessionFile::read())); // the data folder
        ASSERT_TRUE(SessionRenewal::noteFile().replaceWithText(juce::JSON::toString(juce::var(note))));
        bool renewed = false;
        live->renewSession([&](bool ok) { renewed = ok; });
        tessaly::test::pumpFor(1000);
        EXPECT_EQ(refreshRequests(), c.asked ? 1u : 0u);
        EXPECT_EQ(renewed, c.asked);
        EXPECT_TRUE(AppState::getInstance().isLoggedIn()) << "never signed out for it";
    }
    LoginUtilities::setRenewalDelaysMs({});
}

// A host makes an editor and drops it again while its start's renewal is on its way (Ardour does so
// at its session's load): the refresh token is spent at the service, so the answer is kept in the
// home, and the next editor's start takes it rather than sending the spent token again.
TEST_F(SessionSharing, TheAnswerOfARenewalWhoseSessionWentIsKeptForTheNext)
{
    server.on("POST", refreshPath,
              HttpReply::json(200, R"({"token":"access-2","refresh_token":"refresh-2"})").withDelay(300));
    signIn("access-1", "refresh-1", -1000);
    TempSession::setToken({});
    live->renewSession([](bool) {});
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return refreshRequests() == 1; }, 5000));
    live.reset(); // the editor dropped before the answer
    juce::String access, refresh;
    EXPECT_TRUE(tessaly::test::pumpUntil([&] { return store->read(access, refresh) && refresh == "refresh-2"; }, 3000))
        << "the successor kept";
    EXPECT_EQ(access, "access-2");

    // The next editor's start finds a live session: nothing to renew, the spent token never sent.
    LoginUtilities next;
    next.loadTokenData();
    EXPECT_EQ(next.token.get(), "access-2");
    EXPECT_LT(juce::Time::currentTimeMillis(), next.expirationTime);
    tessaly::test::pumpFor(300);
    EXPECT_EQ(refreshRequests(), 1u) << "the spent refresh token is not sent again";
}

// The same, the refresh token refused for good: the home is cleared for the next editor, which tells
// "Signed out" (the mark) instead of sending the refused token again.
TEST_F(SessionSharing, TheRefusalOfARenewalWhoseSessionWentEndsItForTheNext)
{
    server.on("POST", refreshPath, HttpReply::json(401, R"({"detail":"Token is invalid or expired"})").withDelay(300));
    signIn("access-1", "refresh-1", -1000);
    TempSession::setToken({});
    live->renewSession([](bool) {});
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return refreshRequests() == 1; }, 5000));
    live.reset();
    juce::String access, refresh;
    EXPECT_TRUE(tessaly::test::pumpUntil([&] { return !store->read(access, refresh); }, 3000)) << "cleared";
    EXPECT_TRUE(LoginUtilities::sessionEndUntold()) << "for the next window to tell";

    LoginUtilities next;
    EXPECT_FALSE(next.loadTokenData()) << "nothing left to renew";
    tessaly::test::pumpFor(300);
    EXPECT_EQ(refreshRequests(), 1u) << "the refused token is not sent again";
    LoginUtilities::sessionEndTold();
}

// Another instance holds the renewal's lock longer than a renewal waits (frozen by a debugger, a
// stopped job, a swap storm) and may have sent the refresh token already: the waiting renewal is
// asked again later and sends nothing meanwhile, so that the service never sees the token twice.
TEST_F(SessionSharing, ARenewalNeverSendsWhileAnotherInstanceHoldsTheLockPastItsWait)
{
    server.on("POST", refreshPath, HttpReply::json(200, R"({"token":"access-9","refresh_token":"refresh-9"})"));
    signIn();
    SessionRenewal::setLockWaitMs(300);
    LoginUtilities::setRenewalDelaysMs({60000}); // asked again later, not within this test
    AnotherInstancesLock frozen;
    ASSERT_TRUE(frozen.held());
    bool renewed = true;
    live->renewSession([&](bool ok) { renewed = ok; });
    tessaly::test::pumpFor(1200);
    EXPECT_EQ(refreshRequests(), 0u) << "sent while another instance held the lock";
    EXPECT_FALSE(renewed && refreshRequests() > 0);
    frozen.join();
    EXPECT_EQ(live->refreshToken.get(), "refresh-1") << "nothing of the session is lost meanwhile";
    SessionRenewal::setLockWaitMs(SessionRenewal::lockWaitMs);
    LoginUtilities::setRenewalDelaysMs({});
}

// A lock file the listener may read but not write (restored from a backup, left by a sync tool):
// the lock is still taken and waited for, so that two instances never renew unguarded.
TEST_F(SessionSharing, ALockFileThatTakesNoWritesStillGuardsTheRenewal)
{
    signIn(); // the data folder
    const auto file = SessionRenewal::lockFile();
    ASSERT_TRUE(file.create());
    ASSERT_TRUE(file.setReadOnly(true));
    AnotherInstancesLock other;
    ASSERT_TRUE(other.held()) << "the lock not taken";
    {
        SessionRenewal::Hold second(200);
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.busy()) << "the other instance's lock was not seen";
    }
    other.join();
    file.setReadOnly(false);
}

// The timer's renewal refused for good (the refresh token revoked, or reused by an instance that
// died with its successor): the session ends here and is told once, and nothing of it stays stored
// or is sent again.
TEST_F(SessionSharing, ATimersRenewalRefusedForGoodEndsTheSessionTold)
{
    server.on("POST", refreshPath, HttpReply::json(401, R"({"detail":"Token is invalid or expired"})"));
    signIn();
    renewalDue();
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !live->refreshInFlight; }, 10000));
    tessaly::test::pumpFor(200);
    const auto kinds = eventKinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), AuthEvent::SessionEnded), 1) << "told once";
    EXPECT_TRUE(TempSession::getToken().isEmpty());
    EXPECT_FALSE(AppState::getInstance().isLoggedIn());
    juce::String a, r;
    EXPECT_FALSE(store->read(a, r)) << "nothing left for the next start";
    live->timerCallback();
    tessaly::test::pumpFor(200);
    EXPECT_EQ(refreshRequests(), 1u) << "the refused refresh token is not sent again";
}

// A refused token's renewal that the service first does not answer (the listener shown signed out
// meanwhile, the sign-in set aside), then refuses for good: the session's end is told once all the
// same, and nothing of it stays stored.
TEST_F(SessionSharing, ASessionSetAsideForItsRenewalAndThenRefusedIsTold)
{
    std::atomic<int> refreshes{0};
    server.on("POST", refreshPath, [&refreshes](const tessaly::test::RecordedRequest&) {
        return ++refreshes == 1 ? HttpReply::json(503, R"({"detail":"busy"})")
                                : HttpReply::json(401, R"({"detail":"Token is invalid or expired"})");
    });
    server.on("GET", presetsPath, HttpReply::json(401, R"({"detail":"refused"})"));
    LoginUtilities::setRenewalDelaysMs({100});
    signIn();
    get("access-1");
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return refreshes.load() >= 2; }, 10000));
    tessaly::test::pumpFor(300);
    const auto kinds = eventKinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), AuthEvent::SessionEnded), 1) << "told once";
    EXPECT_FALSE(AppState::getInstance().isLoggedIn());
    juce::String a, r;
    EXPECT_FALSE(store->read(a, r)) << "nothing left for the next start";
    LoginUtilities::setRenewalDelaysMs({});
}

// A start: nobody keeps a session alive yet, the stored access token is past its own expiry and the
// start renews it. A request asked meanwhile with the old token waits for the renewal and goes with
// its token; one asked while nothing renews goes as it is (the service judges it).
TEST_F(SessionSharing, AStartsRequestWithAnExpiredTokenWaitsForTheStartsRenewal)
{
    server.on("POST", refreshPath, [](const tessaly::test::RecordedRequest&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return HttpReply::json(200, R"({"token":"access-9","refresh_token":"refresh-9"})");
    });
    const auto expired = tessaly::test::jwtExpiringAt(juce::Time::currentTimeMillis() - 30000);
    TempSession::setToken({});
    LoginUtilities start;
    start.token.set(expired);
    start.refreshToken.set("refresh-1");
    start.expirationTime = juce::Time::currentTimeMillis() - 30000;
    start.refreshTokenExpirationTime = juce::Time::currentTimeMillis() + 86400000;
    ASSERT_TRUE(start.saveTokenData("Ann", "a@example.org"));
    ASSERT_FALSE(LoginUtilities::keepsASession());

    start.renewSession([](bool) {});
    EXPECT_EQ(get(expired), "");
    const auto sent = server.requestsTo("GET", presetsPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer access-9") << "sent with the expired token";
}

// Requests go with the session's token as it is now: a token the session has renewed since the
// request took it is not sent (the new one is), the store is not read before each, and one token
// check serves every load of a start, whoever loads.
TEST_F(SessionSharing, RequestsGoWithTheSessionsTokenAndTheStartChecksItOnce)
{
    server.on("POST", refreshPath, HttpReply::json(200, R"({"token":"access-2","refresh_token":"refresh-2"})"));
    signIn();
    renewalDue();
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return TempSession::getToken() == "access-2"; }, 10000));
    tessaly::test::pumpFor(LoginUtilities::homeWatchMs + 300); // the watch's look at the renewal's file
    server.clearRequests();
    const int readsBefore = store->reads.load();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(get("access-1"), "") << "a request that took the token before the renewal";
    const auto sent = server.requestsTo("GET", presetsPath);
    ASSERT_EQ(sent.size(), 5u);
    for (const auto& request : sent)
        EXPECT_EQ(request.header("Authorization"), "Bearer access-2");
    EXPECT_EQ(store->reads.load(), readsBefore) << "the store read again for a request";
    live->signOut();
    tessaly::test::pumpFor(50);

    // A start: the long-lived session and three views' short-lived loads of the same token.
    const auto access = tessaly::test::jwtWithPayload(
        "{\"exp\":" + juce::String(juce::Time::currentTimeMillis() / 1000 + 3600) + ",\"n\":\"a start\"}");
    {
        LoginUtilities earlier;
        earlier.token.set(access);
        earlier.refreshToken.set("refresh-3");
        ASSERT_TRUE(earlier.saveTokenData("Ann", "a@example.org"));
    }
    server.clearRequests();
    live = std::make_unique<LoginUtilities>();
    ASSERT_TRUE(live->loadTokenData());
    for (int i = 0; i < 3; ++i)
    {
        LoginUtilities view;
        ASSERT_TRUE(view.loadTokenData());
    }
    tessaly::test::pumpFor(500);
    EXPECT_EQ(server.requestsTo("GET", "/api/v1/profile/").size(), 1u);

    // The views' own checks of it: those asked together share one request, and one asked once the
    // service has taken the token needs none.
    server.clearRequests();
    tessaly::test::Captured<AuthTaskDispatcher::TokenCheck> checks;
    const juce::String fresh = "access-checked-" + juce::Uuid().toString();
    TempSession::renewToken(fresh);
    live->token.set(fresh);
    server.on("GET", "/api/v1/profile/", HttpReply::json(200, R"({"email":"a@example.org"})").withDelay(200));
    for (int i = 0; i < 3; ++i)
        auth.validateToken(fresh, [&](AuthTaskDispatcher::TokenCheck c) { checks.set(c); });
    ASSERT_TRUE(checks.waitFor(3));
    EXPECT_EQ(server.requestsTo("GET", "/api/v1/profile/").size(), 1u);
    auth.validateToken(fresh, [&](AuthTaskDispatcher::TokenCheck c) { checks.set(c); });
    ASSERT_TRUE(checks.waitFor(4));
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(checks[i].isAccepted());
    EXPECT_EQ(server.requestsTo("GET", "/api/v1/profile/").size(), 1u);
}

// A 401 for the session's token at a token check is the session's: renewed once and asked again
// (the verdict is the renewed token's), the check's caller told that the session took it.
TEST_F(SessionSharing, ATokenCheckRefusedIsRenewedByTheSession)
{
    server.on("GET", "/api/v1/profile/", [](const tessaly::test::RecordedRequest& r) {
        return r.header("Authorization") == "Bearer access-2" ? HttpReply::json(200, R"({"email":"a@example.org"})")
                                                              : HttpReply::json(401, R"({"detail":"refused"})");
    });
    server.on("POST", refreshPath, HttpReply::json(200, R"({"token":"access-2","refresh_token":"refresh-2"})"));
    signIn();
    tessaly::test::Captured<AuthTaskDispatcher::TokenCheck> check;
    auth.validateToken("access-1", [&](AuthTaskDispatcher::TokenCheck c) { check.set(c); });
    ASSERT_TRUE(check.waitFor(1, 15000));
    EXPECT_TRUE(check[0].isAccepted());
    EXPECT_TRUE(check[0].sessionTookIt);
    EXPECT_EQ(TempSession::getToken(), "access-2");
    EXPECT_EQ(refreshRequests(), 1u);
}

// Signed out in another program while the keyring is locked: this one cannot read the keyring, but
// follows the mark that sign-out wrote, rather than going on (and renewing) with the tokens left.
TEST_F(SessionSharing, ASignOutElsewhereWhileTheKeyringIsLockedIsFollowed)
{
    signIn();
    store->standInFor(Read::locked);
    ASSERT_TRUE(SessionFile::write(juce::JSON::parse(R"({"cloudSyncMode": true, "tokensLeftStored": true})")));
    EXPECT_TRUE(
        tessaly::test::pumpUntil([] { return !AppState::getInstance().isLoggedIn(); }, LoginUtilities::homeWatchMs * 3))
        << "signed out as there";
    EXPECT_TRUE(TempSession::getToken().isEmpty());
    EXPECT_TRUE(live->refreshToken.get().isEmpty());
    store->standInFor(Read::found);
}

// A sign-out whose clear the keyring refused leaves a mark: no later load signs in with the tokens
// left there, and they are cleared once the store takes it.
TEST_F(SessionSharing, ASignOutTheKeyringRefusedIsMadeOnceItTakesIt)
{
    signIn();
    store->standInFor(Read::locked);
    live->signOut();
    tessaly::test::pumpFor(50);
    store->standInFor(Read::found);
    {
        juce::String a, r;
        ASSERT_TRUE(store->read(a, r)) << "the keyring kept them";
    }
    LoginUtilities later;
    EXPECT_FALSE(later.loadTokenData());
    EXPECT_TRUE(later.token.get().isEmpty());
    EXPECT_FALSE(AppState::getInstance().isLoggedIn());
    juce::String a, r;
    EXPECT_FALSE(store->read(a, r)) << "cleared at the load";
    EXPECT_TRUE(SessionFile::read()["tokensLeftStored"].isVoid());
}
} // namespace
