// The signed-in state and the automatic refresh under an injected clock: the refresh step's
// thresholds, one refresh at a time, what a refresh answer changes, the sign-in wrappers, the
// token check, and what a 401 or an unreachable service does to a live session.

#include "common/PathConstants.h"
#include "common/WorkerStop.h"
#include "net/LoginUtilities.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TaskManager.h"
#include "tests/net/accounts/AccountFixture.h"
#include "tests/net/core/NetTestSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using tessaly::test::Captured;
using tessaly::test::HttpReply;
using tessaly::test::jwtExpiringAt;
using TokenCheck = AuthTaskDispatcher::TokenCheck;

constexpr juce::int64 start = 1800000000000LL;
const std::string refreshPath = "/api/v1/authentication/auth/refresh/";

class SessionRefreshTest : public tessaly::test::AccountFixture
{
public: // the cases' set-up steps reach them through a reference
    using AccountFixture::server;

    SessionRefreshTest()
    {
        server.on("GET", "/api/v1/profile/", HttpReply::json(200, R"({"email":"a@b.c"})"));
        listen(*TaskManager::getInstance().auth());
    }

    ~SessionRefreshTest() override
    {
        network.reset();
        live.reset();
        tessaly::test::pumpFor(20);
    }

    /** A session signed in on the message thread with the timer running. */
    void signIn(juce::int64 accessLeftMs = 3600000, juce::int64 refreshLeftMs = 86400000,
                const juce::String& access = "access-1")
    {
        live = std::make_unique<LoginUtilities>([this] { return now; });
        live->token.set(access);
        live->refreshToken.set("refresh-1");
        live->expirationTime = now + accessLeftMs;
        live->refreshTokenExpirationTime = now + refreshLeftMs;
        live->setLoggedInState(true);
        TempSession::setToken(access);
        tessaly::test::pumpFor(20);
        events.clear();
    }

    std::size_t refreshRequests() const { return server.requestsTo("POST", refreshPath).size(); }

    /** A GET through the HTTP verbs with the current session token; returns its error text. */
    juce::String getWithSessionToken(const std::string& path = "/api/v1/presets/")
    {
        juce::String response, error;
        int status = 0;
        network->performGet(juce::String(path).substring(1), TempSession::getToken(), response, status, error, 5000);
        return error;
    }

    /** The same from a thread of its own, as the program's requests go (a refused one is sent
        again once renewed, which the message thread never waits for). */
    juce::String getOffTheMessageThread()
    {
        juce::String error;
        std::atomic<bool> ended{false};
        std::thread caller([&] {
            error = getWithSessionToken();
            ended = true;
        });
        tessaly::test::pumpUntil([&] { return ended.load(); });
        caller.join();
        return error;
    }

    /** A GET with a token, sent from a thread of its own as the program's requests go; ended
        once it has its outcome. Joined when it goes. */
    struct Caller
    {
        juce::String error;
        std::atomic<bool> ended{false};
        std::thread thread;
        ~Caller()
        {
            if (thread.joinable())
                thread.join();
        }
    };
    std::unique_ptr<Caller> startGet(const juce::String& token = "access-1")
    {
        auto caller = std::make_unique<Caller>();
        caller->thread = std::thread([this, token, c = caller.get()] {
            juce::String response;
            int status = 0;
            network->performGet("api/v1/presets/", token, response, status, c->error, 5000);
            c->ended = true;
        });
        return caller;
    }

    juce::int64 now = start;
    std::unique_ptr<LoginUtilities> live;
    std::unique_ptr<NetworkTaskDispatcher> network = std::make_unique<NetworkTaskDispatcher>();
};

TEST_F(SessionRefreshTest, RefreshStepActsOnItsThresholds)
{
    enum class Then
    {
        nothing,
        refresh,
        signOut
    };
    const struct
    {
        const char* name;
        juce::int64 accessLeftMs;
        juce::int64 refreshLeftMs; // refresh expiry relative to now; 0 with unknown = true: stored 0
        bool unknownRefreshExpiry;
        bool signedIn;
        bool inFlight;
        bool refreshTokenSet;
        Then then;
    } cases[] = {
        {"120000 ms left", 120000, 86400000, false, true, false, true, Then::refresh},
        {"120001 ms left", 120001, 86400000, false, true, false, true, Then::nothing},
        {"access expired", -5000, 86400000, false, true, false, true, Then::refresh},
        {"refresh expiring now", -5000, 0, false, true, false, true, Then::signOut},
        {"refresh expiry unknown", 3600000, 0, true, true, false, true, Then::signOut},
        {"refresh in flight", -5000, 86400000, false, true, true, true, Then::nothing},
        {"signed out", -5000, 86400000, false, false, false, true, Then::nothing},
        {"no refresh token", -5000, 86400000, false, true, false, false, Then::nothing},
    };
    server.on("POST", refreshPath, HttpReply::json(200, R"({"token":"access-2"})"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        signIn(c.accessLeftMs, c.refreshLeftMs);
        if (c.unknownRefreshExpiry)
            live->refreshTokenExpirationTime = 0;
        if (!c.refreshTokenSet)
            live->refreshToken.set({});
        live->refreshInFlight = c.inFlight;
        AppState::getInstance().setLoggedIn(c.signedIn);
        server.clearRequests();

        live->timerCallback();
        if (c.then == Then::refresh)
        {
            EXPECT_TRUE(live->refreshInFlight);
            ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !live->refreshInFlight; }));
            EXPECT_EQ(TempSession::getToken(), "access-2");
            EXPECT_EQ(live->token.get(), "access-2");
        }
        tessaly::test::pumpFor(30);
        EXPECT_EQ(refreshRequests(), c.then == Then::refresh ? 1u : 0u);
        EXPECT_EQ(AppState::getInstance().isLoggedIn(), c.signedIn && c.then != Then::signOut);
        if (c.then == Then::signOut)
        {
            EXPECT_TRUE(TempSession::getToken().isEmpty());
            EXPECT_FALSE(live->isTimerRunning());
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].event, AuthEvent::LoggedInStateChanged);
            EXPECT_EQ(events[0].payload["isLoggedIn"], juce::var(false));
        }
    }
}

TEST_F(SessionRefreshTest, OneRefreshIsInFlightAtATime)
{
    server.on("POST", refreshPath, HttpReply::json(200, R"({"token":"access-2"})").withDelay(200));
    signIn(1000);
    live->timerCallback();
    live->timerCallback();
    now += 1000;
    live->timerCallback();
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !live->refreshInFlight; }));
    EXPECT_EQ(refreshRequests(), 1u);

    // Once it is done the next tick may refresh again.
    now += 3600000 * 24 * 31LL;
    live->refreshTokenExpirationTime = now + 1000000;
    live->timerCallback();
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !live->refreshInFlight; }));
    EXPECT_EQ(refreshRequests(), 2u);
}

TEST_F(SessionRefreshTest, RefreshAnswerReplacesTokensAndKeepsWhatItLacks)
{
    const auto newAccess = jwtExpiringAt(start + 7200000);
    const auto newRefresh = jwtExpiringAt(start + 864000000);
    const struct
    {
        const char* name;
        std::string body;
        juce::String access;
        juce::int64 accessExpiry;
        juce::String refresh;
        juce::int64 refreshExpiry;
    } cases[] = {
        {"both tokens with expiry",
         R"({"token":")" + newAccess.toStdString() + R"(","refresh_token":")" + newRefresh.toStdString() + "\"}",
         newAccess, start + 7200000, newRefresh, start + 864000000},
        {"no refresh token", R"({"token":")" + newAccess.toStdString() + "\"}", newAccess, start + 7200000, "refresh-1",
         start + 86400000},
        {"no readable expiry", R"({"token":"opaque","refresh_token":"opaque-r"})", "opaque",
         start + LoginUtilities::defaultAccessTokenLifetimeMs, "opaque-r",
         start + LoginUtilities::defaultRefreshTokenLifetimeMs},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        server.on("POST", refreshPath, HttpReply::json(200, c.body));
        signIn(60000);
        live->userFullName = "Ann";
        Captured<std::pair<bool, juce::String>> got;
        live->refreshAccessToken([&got](bool ok, juce::String t) { got.set({ok, t}); });
        ASSERT_TRUE(got.waitFor());
        EXPECT_TRUE(got[0].first);
        EXPECT_EQ(got[0].second, c.access);
        EXPECT_EQ(live->token.get(), c.access);
        EXPECT_EQ(live->expirationTime, c.accessExpiry);
        EXPECT_EQ(live->refreshToken.get(), c.refresh);
        EXPECT_EQ(live->refreshTokenExpirationTime, c.refreshExpiry);
        // Saved: the keychain holds the tokens, the file the times.
        juce::String a, r;
        keychain->read(a, r);
        EXPECT_EQ(a, c.access);
        EXPECT_EQ(r, c.refresh);
        const auto file = juce::JSON::parse(PathConstants::getFreeTokenDataFile().loadFileAsString());
        EXPECT_EQ(static_cast<juce::int64>(file["expirationTime"]), c.accessExpiry);
        EXPECT_EQ(file["userFullName"].toString(), "Ann");
        // A direct refresh leaves TempSession to its caller.
        EXPECT_EQ(TempSession::getToken(), "access-1");
    }

    // A failed refresh changes nothing.
    server.on("POST", refreshPath, HttpReply::json(401, R"({"detail":"expired"})"));
    signIn(60000);
    Captured<std::pair<bool, juce::String>> got;
    live->refreshAccessToken([&got](bool ok, juce::String t) { got.set({ok, t}); });
    ASSERT_TRUE(got.waitFor());
    EXPECT_FALSE(got[0].first);
    EXPECT_EQ(got[0].second, "Failed to refresh token");
    EXPECT_EQ(live->token.get(), "access-1");
    EXPECT_EQ(live->refreshToken.get(), "refresh-1");
}

TEST_F(SessionRefreshTest, SignedInStateStartsTheTimerAndIsAnnouncedEveryTime)
{
    LoginUtilities s([this] { return now; });
    TempSession::setToken("t");
    s.setLoggedInState(true);
    EXPECT_TRUE(AppState::getInstance().isLoggedIn());
    EXPECT_TRUE(s.isTimerRunning());
    EXPECT_EQ(s.getTimerInterval(), LoginUtilities::refreshTimerPeriodMs); // the first tick is one period away
    EXPECT_TRUE(events.empty());                                           // posted, never delivered inside the call
    s.setLoggedInState(true);
    tessaly::test::pumpFor(30);
    EXPECT_EQ(eventKinds(), (std::vector<AuthEvent>{AuthEvent::LoggedInStateChanged, AuthEvent::LoggedInStateChanged}));
    EXPECT_EQ(TempSession::getToken(), "t");

    // Off the message thread the call is posted: nothing happens until the loop runs it.
    events.clear();
    std::atomic<bool> flagInsideCall{true};
    tessaly::test::runOffMessageThread([&] {
        s.setLoggedInState(false);
        flagInsideCall = AppState::getInstance().isLoggedIn();
    });
    EXPECT_TRUE(flagInsideCall.load());
    ASSERT_TRUE(tessaly::test::pumpUntil([] { return !AppState::getInstance().isLoggedIn(); }));
    tessaly::test::pumpFor(30);
    EXPECT_TRUE(TempSession::getToken().isEmpty());
    EXPECT_FALSE(s.isTimerRunning());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].payload["isLoggedIn"], juce::var(false));

    // A posted call for an object that has gone does nothing.
    auto shortLived = std::make_unique<LoginUtilities>();
    std::thread([&] { shortLived->setLoggedInState(true); }).join();
    shortLived.reset();
    tessaly::test::pumpFor(30);
    EXPECT_FALSE(AppState::getInstance().isLoggedIn());
}

TEST_F(SessionRefreshTest, LoginSignsInOrOutBeforeItsCallback)
{
    const auto access = jwtExpiringAt(start + 5400000);
    const std::string answer = R"({"token":")" + access.toStdString() + R"(","refresh_token":"r-new"})";

    server.on("POST", "/api/v1/authentication/auth/login/", HttpReply::json(200, answer));
    LoginUtilities s([this] { return now; });
    s.refreshToken.set("r-old");
    Captured<std::pair<bool, juce::String>> got;
    bool signedInAtCallback = false;
    s.login("a@b.c", "pw", [&](bool ok, juce::String text) {
        signedInAtCallback = AppState::getInstance().isLoggedIn();
        got.set({ok, text});
    });
    ASSERT_TRUE(got.waitFor());
    EXPECT_TRUE(got[0].first);
    EXPECT_TRUE(signedInAtCallback);
    EXPECT_EQ(juce::JSON::parse(got[0].second)["refresh_token"].toString(), "r-new"); // the whole answer
    EXPECT_EQ(s.token.get(), access);
    EXPECT_EQ(s.expirationTime, start + 5400000);
    EXPECT_EQ(s.refreshToken.get(), "r-old"); // the caller completes the session
    EXPECT_TRUE(s.isTimerRunning());

    server.on("POST", "/api/v1/authentication/auth/login/", HttpReply::json(202, R"({"challenge":"c"})"));
    TempSession::setToken("still-there");
    bool stateAtCallback = true;
    juce::String tokenAtCallback = "x";
    Captured<bool> failed;
    s.login("a@b.c", "pw", [&](bool ok, juce::String) {
        stateAtCallback = AppState::getInstance().isLoggedIn();
        tokenAtCallback = TempSession::getToken();
        failed.set(ok);
    });
    ASSERT_TRUE(failed.waitFor());
    EXPECT_FALSE(failed[0]);
    EXPECT_FALSE(stateAtCallback);
    EXPECT_TRUE(tokenAtCallback.isEmpty());
    EXPECT_FALSE(s.isTimerRunning());

    // Completions for a session that has gone are dropped; a sign-up still calls back.
    server.on("POST", "/api/v1/authentication/auth/register/", HttpReply::json(200, R"({"token":"t"})"));
    Captured<bool> loginAfterGone, signupAfterGone;
    {
        LoginUtilities gone;
        gone.login("a@b.c", "pw", [&](bool ok, juce::String) { loginAfterGone.set(ok); });
        gone.signup("a@b.c", "pw", "Ann", [&](bool ok, juce::String) { signupAfterGone.set(ok); });
    }
    ASSERT_TRUE(signupAfterGone.waitFor());
    EXPECT_TRUE(signupAfterGone[0]);
    tessaly::test::pumpFor(300);
    EXPECT_EQ(loginAfterGone.size(), 0u);
}

TEST_F(SessionRefreshTest, TokenCheckSignsOutOnlyOnARefusal)
{
    // Expired locally: no request, no change.
    signIn(-1);
    server.clearRequests();
    Captured<TokenCheck> check;
    live->validateToken([&check](TokenCheck c) { check.set(c); });
    ASSERT_TRUE(check.waitFor());
    EXPECT_FALSE(check[0]);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(AppState::getInstance().isLoggedIn());

    const struct
    {
        const char* name;
        std::function<void()> serve;
        bool staysSignedIn;
    } cases[] = {
        {"refused", [this] { server.on("GET", "/api/v1/profile/", HttpReply::json(401, R"({"detail":"bad"})")); },
         false},
        {"unreachable", [this] { home.set("TESSALY_API_BASE_URL", tessaly::test::LocalHttpServer::closedBaseUrl()); },
         true},
        {"server error", [this] { server.on("GET", "/api/v1/profile/", HttpReply::json(503, "down")); }, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        signIn();
        c.serve();
        Captured<TokenCheck> verdict;
        live->validateToken([&verdict](TokenCheck v) { verdict.set(v); });
        ASSERT_TRUE(verdict.waitFor());
        tessaly::test::pumpFor(30);
        EXPECT_EQ(AppState::getInstance().isLoggedIn(), c.staysSignedIn);
        EXPECT_EQ(TempSession::getToken().isNotEmpty(), c.staysSignedIn);
        EXPECT_EQ(std::count_if(events.begin(), events.end(),
                                [](const auto& e) { return e.event == AuthEvent::TokenInvalid; }),
                  c.staysSignedIn ? 0 : 1);
    }

    // Accepted while signed out: signed in again.
    home.set("TESSALY_API_BASE_URL", server.baseUrl());
    server.on("GET", "/api/v1/profile/", HttpReply::json(200, "{}"));
    signIn();
    AppState::getInstance().setLoggedIn(false);
    Captured<TokenCheck> accepted;
    live->validateToken([&accepted](TokenCheck v) { accepted.set(v); });
    ASSERT_TRUE(accepted.waitFor());
    EXPECT_TRUE(accepted[0]);
    EXPECT_TRUE(AppState::getInstance().isLoggedIn());
}

TEST_F(SessionRefreshTest, LoadedSessionStaysSignedInWithoutAServer)
{
    home.set("TESSALY_API_BASE_URL", tessaly::test::LocalHttpServer::closedBaseUrl());
    keychain->write("access-1", "refresh-1");
    PathConstants::ensureAppDataDirectoryExists();
    ASSERT_TRUE(PathConstants::getFreeTokenDataFile().replaceWithText(
        R"({"expirationTime": )" + juce::String(start + 3600000) + R"(, "refreshTokenExpirationTime": )"
        + juce::String(start + 86400000) + "}"));

    LoginUtilities s([this] { return now; });
    EXPECT_TRUE(s.loadTokenData());
    tessaly::test::pumpFor(1500); // the token check fails to connect meanwhile
    EXPECT_TRUE(AppState::getInstance().isLoggedIn());
    EXPECT_TRUE(s.isTimerRunning());
    EXPECT_EQ(eventKinds(), std::vector<AuthEvent>{AuthEvent::LoggedInStateChanged});
}

TEST_F(SessionRefreshTest, UnauthorisedAnswerRenewsALiveSessionOnce)
{
    server.on("GET", "/api/v1/presets/", [](const tessaly::test::RecordedRequest& r) {
        return r.header("Authorization") == "Bearer access-2" ? HttpReply::json(200, "[]")
                                                              : HttpReply::json(401, R"({"detail":"expired"})");
    });
    server.on("POST", refreshPath, HttpReply::json(200, R"({"token":"access-2"})").withDelay(150));
    signIn();

    // Two refusals while the refresh is under way: one refresh, the session goes on, and each
    // refused request is sent again with the renewed token.
    std::vector<std::thread> callers;
    std::atomic<int> answered{0};
    for (int i = 0; i < 2; ++i)
        callers.emplace_back([&] {
            juce::String response, error;
            int status = 0;
            if (network->performGet("api/v1/presets/", "access-1", response, status, error, 5000) && status == 200)
                ++answered;
        });
    tessaly::test::pumpUntil([&] { return answered.load() == 2; });
    for (auto& t : callers)
        t.join();
    EXPECT_EQ(answered.load(), 2);
    const auto presets = server.requestsTo("GET", "/api/v1/presets/");
    EXPECT_EQ(presets.size(), 4u) << "each refused once and answered once";
    EXPECT_EQ(TempSession::getToken(), "access-2");
    tessaly::test::pumpFor(100);
    EXPECT_EQ(refreshRequests(), 1u);
    EXPECT_TRUE(AppState::getInstance().isLoggedIn());
    EXPECT_EQ(getWithSessionToken(), "");

    // A late refusal of the old token changes nothing now.
    juce::String response, error;
    int status = 0;
    network->performGet("api/v1/presets/", "access-1", response, status, error, 5000);
    tessaly::test::pumpFor(100);
    EXPECT_EQ(TempSession::getToken(), "access-2");
    EXPECT_EQ(refreshRequests(), 1u);

    // The renewed token, taken since, refused later (the service ends tokens early): renewed once
    // more, and the request sent again with the new one.
    server.on("GET", "/api/v1/presets/", [](const tessaly::test::RecordedRequest& r) {
        return r.header("Authorization") == "Bearer access-3" ? HttpReply::json(200, "[]")
                                                              : HttpReply::json(401, R"({"detail":"revoked"})");
    });
    server.on("POST", refreshPath, HttpReply::json(200, R"({"token":"access-3"})"));
    EXPECT_EQ(getOffTheMessageThread(), "");
    EXPECT_EQ(TempSession::getToken(), "access-3");
    EXPECT_EQ(refreshRequests(), 2u);
    EXPECT_TRUE(AppState::getInstance().isLoggedIn());

    // A renewed token refused on the very request sent again with it: the session ends, without
    // another refresh (no loop of renewals).
    server.on("GET", "/api/v1/presets/", HttpReply::json(401, R"({"detail":"revoked"})"));
    server.on("POST", refreshPath, HttpReply::json(200, R"({"token":"access-4"})"));
    EXPECT_EQ(getOffTheMessageThread(), "Authentication expired");
    ASSERT_TRUE(tessaly::test::pumpUntil([] { return !AppState::getInstance().isLoggedIn(); }));
    EXPECT_TRUE(TempSession::getToken().isEmpty());
    EXPECT_EQ(refreshRequests(), 3u);
    EXPECT_EQ(server.requestsTo("GET", "/api/v1/presets/").back().header("Authorization"), "Bearer access-4");
    EXPECT_EQ(getWithSessionToken(), "Authentication expired");
    EXPECT_EQ(refreshRequests(), 3u);
}

TEST_F(SessionRefreshTest, UnauthorisedAnswerEndsTheSessionWhenItCannotBeRenewed)
{
    server.on("GET", "/api/v1/presets/", HttpReply::json(401, R"({"detail":"expired"})"));
    const struct
    {
        const char* name;
        std::function<void(SessionRefreshTest&)> prepare;
        std::size_t refreshes;
    } cases[] = {
        {"refresh refused",
         [](SessionRefreshTest& t) {
             t.server.on("POST", refreshPath, HttpReply::json(401, R"({"detail":"blacklisted"})"));
             t.signIn();
         },
         1},
        {"refresh token expired", [](SessionRefreshTest& t) { t.signIn(3600000, 0); }, 0},
        {"session not signed in",
         [](SessionRefreshTest& t) {
             t.signIn();
             AppState::getInstance().setLoggedIn(false);
         },
         0},
        {"no live session",
         [](SessionRefreshTest& t) {
             t.live.reset();
             TempSession::setToken("access-1");
             AppState::getInstance().setLoggedIn(true);
         },
         0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.prepare(*this);
        server.clearRequests();
        EXPECT_EQ(getWithSessionToken(), "Authentication expired");
        ASSERT_TRUE(tessaly::test::pumpUntil([] { return TempSession::getToken().isEmpty(); }));
        tessaly::test::pumpFor(100);
        EXPECT_FALSE(AppState::getInstance().isLoggedIn());
        EXPECT_EQ(refreshRequests(), c.refreshes);
    }
}

// A token past its own expiry is not sent: the session renews it first. A refresh the service does
// not answer is asked again within the run, the listener signed out meanwhile; a refused one ends
// the session and tells.
TEST_F(SessionRefreshTest, AnExpiredTokenIsRenewedBeforeItIsSentAndAnUnansweredRefreshIsAskedAgain)
{
    LoginUtilities::setRenewalDelaysMs({100});
    server.on("GET", "/api/v1/presets/", [](const tessaly::test::RecordedRequest& r) {
        return r.header("Authorization") == "Bearer access-2" ? HttpReply::json(200, "[]")
                                                              : HttpReply::json(401, R"({"detail":"expired"})");
    });
    server.on("POST", refreshPath, HttpReply::json(200, R"({"token":"access-2"})"));
    signIn(-1000); // expired a second ago, the timer's next look minutes away
    std::atomic<bool> ok{false};
    std::thread caller([&] {
        juce::String response, error;
        int status = 0;
        ok = network->performGet("api/v1/presets/", "access-1", response, status, error, 5000);
    });
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return ok.load(); }));
    caller.join();
    for (const auto& request : server.requestsTo("GET", "/api/v1/presets/"))
        EXPECT_EQ(request.header("Authorization"), "Bearer access-2") << "nothing sent with the expired token";
    EXPECT_EQ(refreshRequests(), 1u);

    // A 401 while the service cannot renew (503 twice): given up, signed out meanwhile, and
    // renewed within the run once the service answers.
    int refreshes = 0;
    server.on("POST", refreshPath, [&refreshes](const tessaly::test::RecordedRequest&) {
        return ++refreshes <= 2 ? HttpReply::json(503, "{}") : HttpReply::json(200, R"({"token":"access-3"})");
    });
    server.on("GET", "/api/v1/presets/", [](const tessaly::test::RecordedRequest& r) {
        return r.header("Authorization") == "Bearer access-3" ? HttpReply::json(200, "[]")
                                                              : HttpReply::json(401, R"({"detail":"revoked"})");
    });
    std::atomic<int> status{-1};
    std::thread refused([&] {
        juce::String response, error;
        int s = 0;
        network->performGet("api/v1/presets/", "access-2", response, s, error, 5000);
        status = s;
    });
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return status.load() >= 0; }));
    refused.join();
    EXPECT_EQ(status.load(), 401);
    ASSERT_TRUE(tessaly::test::pumpUntil([] { return TempSession::getToken() == "access-3"; }, 5000));
    EXPECT_TRUE(AppState::getInstance().isLoggedIn());
    EXPECT_EQ(getWithSessionToken(), "");
    events.clear();

    // The renewed token refused in its turn: signed out for good, and told once.
    server.on("POST", refreshPath, HttpReply::json(401, R"({"detail":"blacklisted"})"));
    server.on("GET", "/api/v1/presets/", HttpReply::json(401, R"({"detail":"revoked"})"));
    EXPECT_EQ(getWithSessionToken(), "Authentication expired");
    ASSERT_TRUE(tessaly::test::pumpUntil([] { return !AppState::getInstance().isLoggedIn(); }));
    tessaly::test::pumpFor(100);
    EXPECT_TRUE(TempSession::getToken().isEmpty());
    EXPECT_EQ(
        std::count_if(events.begin(), events.end(), [](const auto& e) { return e.event == AuthEvent::SessionEnded; }),
        1);
    LoginUtilities::setRenewalDelaysMs({});
}

// A renewal belongs to the sign-in it was asked for: its answer, arriving after a sign-out or
// after another account signed in, writes nothing and hands nothing on, and the refused request
// is not sent again with the other account's token.
TEST_F(SessionRefreshTest, ARenewalAnsweredAfterTheSessionEndedIsDropped)
{
    const struct
    {
        const char* name;
        bool signInAsB;
    } cases[] = {{"signed out meanwhile", false}, {"another account signed in meanwhile", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.on("GET", "/api/v1/presets/", [](const tessaly::test::RecordedRequest& r) {
            return r.header("Authorization") == "Bearer access-1" ? HttpReply::json(401, R"({"detail":"expired"})")
                                                                  : HttpReply::json(200, "[]");
        });
        server.on("POST", refreshPath, HttpReply::json(200, R"({"token":"access-2"})").withDelay(400));
        signIn();
        live->saveTokenData("Ann", "a@example.org");

        const auto caller = startGet();
        ASSERT_TRUE(tessaly::test::pumpUntil([&] { return refreshRequests() == 1; }));
        live->signOut();
        if (c.signInAsB)
        {
            live->token.set("access-B");
            live->refreshToken.set("refresh-B");
            live->expirationTime = now + 3600000;
            live->refreshTokenExpirationTime = now + 86400000;
            live->setLoggedInState(true);
            TempSession::setToken("access-B");
            live->saveTokenData("Bea", "b@example.org");
        }
        ASSERT_TRUE(tessaly::test::pumpUntil([&] { return caller->ended.load(); }));
        tessaly::test::pumpFor(600); // the refresh's answer has come and gone

        juce::String access, refresh;
        keychain->read(access, refresh);
        const auto file = juce::JSON::parse(PathConstants::getFreeTokenDataFile().loadFileAsString());
        EXPECT_EQ(caller->error, "Authentication expired");
        for (const auto& request : server.requestsTo("GET", "/api/v1/presets/"))
            EXPECT_EQ(request.header("Authorization"), "Bearer access-1") << "sent again under another sign-in";
        if (c.signInAsB)
        {
            EXPECT_EQ(TempSession::getToken(), "access-B");
            EXPECT_EQ(live->token.get(), "access-B");
            EXPECT_EQ(access, "access-B");
            EXPECT_EQ(refresh, "refresh-B");
            EXPECT_EQ(file["userEmailAddress"].toString(), "b@example.org");
            EXPECT_TRUE(AppState::getInstance().isLoggedIn());
        }
        else
        {
            EXPECT_TRUE(TempSession::getToken().isEmpty());
            EXPECT_TRUE(live->token.get().isEmpty());
            EXPECT_TRUE(access.isEmpty() && refresh.isEmpty()) << "the tokens written back";
            EXPECT_FALSE(file.hasProperty("userEmailAddress")) << "the session file written back";
            EXPECT_FALSE(AppState::getInstance().isLoggedIn());
        }
        live->signOut();
    }
}

// Instances sharing the home share one session: once another instance has signed out, or signed
// in as another account, this one never writes the old tokens back; it follows the home by itself
// within the watch's look, or at once when the service refuses the old token, and sends nothing
// with the old tokens from then on. The home is not read before every request.
TEST_F(SessionRefreshTest, ASignOutOrSignInInAnotherInstanceIsFollowedAndNeverUndone)
{
    server.on("GET", "/api/v1/presets/", [](const tessaly::test::RecordedRequest& r) {
        return r.header("Authorization") == "Bearer access-1" ? HttpReply::json(401, R"({"detail":"expired"})")
                                                              : HttpReply::json(200, "[]");
    });
    server.on("POST", refreshPath, HttpReply::json(200, R"({"token":"access-2"})"));
    const auto accessB = jwtExpiringAt(start + 3600000);
    const struct
    {
        const char* name;
        juce::String storedAccess, storedRefresh, storedEmail;
        bool sameAccount;
    } cases[] = {{"signed out there", {}, {}, {}, false},
                 {"another account signed in there", accessB, "refresh-B", "b@example.org", false},
                 {"this account's tokens renewed there", accessB, "refresh-9", "a@example.org", true},
                 {"this account's access token renewed there", accessB, "refresh-1", "a@example.org", true}};
    for (const auto& c : cases)
        for (const bool byRequest : {true, false})
        {
            SCOPED_TRACE(juce::String(c.name) + (byRequest ? ", a request first" : ", no request"));
            server.clearRequests();
            signIn();
            live->userEmailAddress = "a@example.org";
            live->saveTokenData("Ann", "a@example.org");
            const auto signInBefore = TempSession::signIn();

            // The other instance's files, as its sign-out or sign-in leaves them.
            keychain->write(c.storedAccess, c.storedRefresh);
            auto* other = new juce::DynamicObject();
            const juce::var otherFile(other);
            other->setProperty("cloudSyncMode", true);
            if (c.storedEmail.isNotEmpty())
            {
                other->setProperty("userEmailAddress", c.storedEmail);
                other->setProperty("expirationTime", start + 3600000);
            }
            ASSERT_TRUE(PathConstants::getFreeTokenDataFile().replaceWithText(juce::JSON::toString(otherFile)));

            const auto followStarted = std::chrono::steady_clock::now();
            if (byRequest)
            {
                // Sent before the home was read again; its refusal is followed at once.
                const auto caller = startGet();
                tessaly::test::pumpUntil([&] { return caller->ended.load(); });
                EXPECT_EQ(caller->error, c.sameAccount ? "" : "Authentication expired");
            }
            ASSERT_TRUE(tessaly::test::pumpUntil([&] { return TempSession::getToken() == c.storedAccess; }, 5000));
            EXPECT_LT(std::chrono::steady_clock::now() - followStarted,
                      std::chrono::milliseconds(LoginUtilities::homeWatchMs + 800));
            EXPECT_EQ(live->token.get(), c.storedAccess);
            EXPECT_EQ(AppState::getInstance().isLoggedIn(), c.storedAccess.isNotEmpty());
            EXPECT_EQ(TempSession::signIn() == signInBefore, c.sameAccount) << "a renewal, not a new sign-in";
            const auto sentBefore = server.requestsTo("GET", "/api/v1/presets/").size();
            EXPECT_EQ(getOffTheMessageThread(), "") << "the session followed is the one sent with";
            const auto sent = server.requestsTo("GET", "/api/v1/presets/");
            for (auto i = sentBefore; i < sent.size(); ++i)
                EXPECT_NE(sent[i].header("Authorization"), "Bearer access-1")
                    << "sent with a session the home no longer holds";
            const auto withOldToken = std::count_if(sent.begin(), sent.end(), [](const auto& request) {
                return request.header("Authorization") == "Bearer access-1";
            });
            EXPECT_EQ(withOldToken, byRequest ? 1 : 0) << "the old token went once at most, before the home was read";

            // Past its expiry, the refresh step renews nothing of the old session and writes nothing.
            now += 7200000;
            live->timerCallback();
            tessaly::test::pumpFor(200);
            juce::String access, refresh;
            keychain->read(access, refresh);
            if (c.sameAccount)
            {
                // The session renewed there goes on here, renewed with the home's refresh token.
                ASSERT_EQ(refreshRequests(), 1u);
                EXPECT_EQ(server.requestsTo("POST", refreshPath)[0].header("Cookie"),
                          "refresh_token=" + c.storedRefresh.toStdString());
                EXPECT_EQ(access, "access-2");
                EXPECT_EQ(refresh, c.storedRefresh);
            }
            else
            {
                EXPECT_EQ(refreshRequests(), 0u);
                EXPECT_EQ(access, c.storedAccess);
                EXPECT_EQ(refresh, c.storedRefresh);
            }
            const auto file = juce::JSON::parse(PathConstants::getFreeTokenDataFile().loadFileAsString());
            EXPECT_EQ(file["userEmailAddress"].toString(), c.storedEmail);
            now = start;
            live->signOut();
        }
}

// Two instances renewing the same sign-in at once: the service takes the refresh token once and
// refuses the other refresh. The refused instance goes on with the renewal the other wrote to the
// home, whether it read it before the refusal came or only then; nothing signs the listener out.
TEST_F(SessionRefreshTest, ARefreshRefusedAfterAnotherInstanceRenewedTheSignInKeepsTheSession)
{
    const auto renewedThere = jwtExpiringAt(start + 3600000);
    server.on("GET", "/api/v1/presets/", [renewedThere](const tessaly::test::RecordedRequest& r) {
        return r.header("Authorization") == "Bearer " + renewedThere.toStdString()
                   ? HttpReply::json(200, "[]")
                   : HttpReply::json(401, R"({"detail":"expired"})");
    });
    const struct
    {
        const char* name;
        juce::String storedRefresh;
        int refusedAfterMs; // past the home watch's look (1 s): the home read before the refusal
    } cases[] = {{"the refresh token kept there, refused at once", "refresh-1", 300},
                 {"the refresh token kept there, refused late", "refresh-1", 1600},
                 {"a new refresh token there, refused at once", "refresh-9", 300}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.on("POST", refreshPath,
                  HttpReply::json(401, R"({"detail":"Token is blacklisted"})").withDelay(c.refusedAfterMs));
        signIn();
        live->userEmailAddress = "a@example.org";
        live->saveTokenData("Ann", "a@example.org");
        const auto signInBefore = TempSession::signIn();

        const auto caller = startGet();
        ASSERT_TRUE(tessaly::test::pumpUntil([&] { return refreshRequests() == 1; }));
        // The other instance's renewal, as it leaves the home.
        keychain->write(renewedThere, c.storedRefresh);
        auto file = juce::JSON::parse(PathConstants::getFreeTokenDataFile().loadFileAsString());
        file.getDynamicObject()->setProperty("expirationTime", start + 3600000);
        ASSERT_TRUE(PathConstants::getFreeTokenDataFile().replaceWithText(juce::JSON::toString(file)));
        ASSERT_TRUE(tessaly::test::pumpUntil([&] { return caller->ended.load(); }));
        tessaly::test::pumpFor(1500); // the refusal and the home watch's next look have come and gone

        EXPECT_EQ(caller->error, "") << "the refused request goes again with the renewal made there";
        EXPECT_TRUE(AppState::getInstance().isLoggedIn());
        EXPECT_EQ(TempSession::getToken(), renewedThere);
        EXPECT_EQ(TempSession::signIn(), signInBefore) << "a renewal, not a sign-out and in again";
        EXPECT_EQ(refreshRequests(), 1u);
        juce::String access, refresh;
        keychain->read(access, refresh);
        EXPECT_EQ(access, renewedThere);
        EXPECT_EQ(refresh, c.storedRefresh);
        live->signOut();
    }
}

// A request waiting for the session's renewal ends once its worker is asked to stop (the program
// quits), not when the renewal is answered or its wait runs out.
TEST_F(SessionRefreshTest, ARequestWaitingForTheRenewalEndsWhenItsWorkerStops)
{
    // Held by the server's handler too, which may still be answering (or answer a later refresh)
    // after this test's end.
    const auto answerRefresh = std::make_shared<std::atomic<bool>>(false);
    server.on("GET", "/api/v1/presets/", HttpReply::json(401, R"({"detail":"expired"})"));
    server.on("POST", refreshPath, [answerRefresh](const tessaly::test::RecordedRequest&) {
        for (int waited = 0; !answerRefresh->load() && waited < 30000; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return HttpReply::json(503, "{}");
    });
    signIn();
    std::atomic<bool> stop{false}, ended{false};
    std::thread caller([&] {
        const WorkerStop::Scope scope([&] { return stop.load(); });
        getWithSessionToken();
        ended = true;
    });
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return refreshRequests() == 1; }));
    stop = true;
    EXPECT_TRUE(tessaly::test::pumpUntil([&] { return ended.load(); }, 3000)) << "held by the renewal's wait";
    *answerRefresh = true;
    tessaly::test::pumpUntil([&] { return ended.load(); });
    caller.join();
}
}
