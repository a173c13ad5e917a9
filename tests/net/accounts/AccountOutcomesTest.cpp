// How the account calls judge the service's answers: login (two-factor requirement, cookies,
// error lines, token texts), registration, refresh, the token check and the profile; which
// events they raise and in which order against their callbacks.

#include "common/LocaleManager.h"
#include "net/AuthTaskDispatcher.h"
#include "tests/net/accounts/AccountFixture.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace
{
using tessaly::test::Captured;
using tessaly::test::HttpReply;
using tessaly::test::Reply;
using TokenCheck = AuthTaskDispatcher::TokenCheck;

juce::String tokenAnswer(const juce::String& token, const juce::String& refresh)
{
    auto* object = new juce::DynamicObject();
    object->setProperty("token", token);
    object->setProperty("refresh_token", refresh);
    return juce::JSON::toString(juce::var(object), true);
}

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

class AccountOutcomesTest : public tessaly::test::AccountFixture
{
protected:
    AccountOutcomesTest()
    {
        LocaleManager::getInstance().initialize("en");
        listen(auth);
    }

    /** login against reply; waits for the callback and the events posted before it. */
    Reply loginAgainst(const HttpReply& reply)
    {
        server.on("POST", "/api/v1/authentication/auth/login/", reply);
        return call([this](auto done) { auth.login("a@b.c", "pw", done); });
    }

    /** Runs a call whose callback takes (bool, String), waits for it and for the events that
        were posted before it. */
    template <typename Start>
    Reply call(Start start)
    {
        events.clear();
        const auto reply = replyOf(start);
        tessaly::test::pumpFor(20);
        return reply;
    }
};

TEST_F(AccountOutcomesTest, LoginTellsTheTwoFactorRequirementAndPassesNoTokensThen)
{
    // A challenge answer: the challenge is pending, the contact kind stored in lower case.
    auto r = loginAgainst(HttpReply::json(202, R"({"challenge":"ch-1","contact_type":"  Email "})"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "TWO_FACTOR_REQUIRED");
    EXPECT_EQ(auth.getTwoFactorContactType(), "email");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, AuthEvent::LoginFailed);
    EXPECT_EQ(events[0].payload["errorMessage"].toString(), "TWO_FACTOR_REQUIRED");

    // A token answer that names a contact kind: a second factor is needed, no token goes out.
    r = loginAgainst(
        HttpReply::json(200, R"({"token":"t-1","refresh_token":"r-1","two_factor_auth_contact_type":" SMS "})"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "TWO_FACTOR_REQUIRED");
    EXPECT_FALSE(r.text.contains("t-1"));
    EXPECT_EQ(auth.getTwoFactorContactType(), "sms");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, AuthEvent::LoginFailed);
    EXPECT_FALSE(juce::JSON::toString(events[0].payload).contains("t-1"));

    // 202 without "challenge" is judged by the token rule; the contact kind becomes empty.
    r = loginAgainst(HttpReply::json(202, R"({"token":"t-2"})"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, tokenAnswer("t-2", ""));
    EXPECT_EQ(auth.getTwoFactorContactType(), "");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, AuthEvent::LoginSucceeded);
    EXPECT_EQ(events[0].payload["token"].toString(), "t-2");
    EXPECT_EQ(events[0].payload["needs2FA"], juce::var(false));
}

TEST_F(AccountOutcomesTest, RefreshTokenCookieBeatsTheBodyAndTheLastCookieWins)
{
    const std::string body = R"({"token":"acc","refresh_token":"from-body"})";
    const struct
    {
        const char* name;
        std::vector<std::string> setCookies;
        const char* expected;
    } cases[] = {
        {"one cookie", {"refresh_token=c-1; Path=/; HttpOnly"}, "c-1"},
        {"no refresh cookie", {"theme=dark; Path=/"}, "from-body"},
        {"no cookie", {}, "from-body"},
        {"two lines, Expires with a comma in the first",
         {"refresh_token=old; Expires=Wed, 21 Oct 2026 07:28:00 GMT; Path=/", "refresh_token=new; Secure"},
         "new"},
        {"last line without attributes", {"refresh_token=old; Path=/", "refresh_token=  last  "}, "last"},
        {"a later other cookie ends the value at the join",
         {"refresh_token=abc", "session=s-1; Expires=Thu, 01 Jan 2099 00:00:00 GMT"},
         "abc"},
        {"an emptied cookie leaves the body's token", {"refresh_token=; Max-Age=0"}, "from-body"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto reply = HttpReply::json(200, body);
        for (const auto& cookie : c.setCookies)
            reply = reply.withHeader("Set-Cookie", cookie);
        const auto r = loginAgainst(reply);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.text, tokenAnswer("acc", c.expected));
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].payload["refresh_token"].toString(), c.expected);
    }
}

TEST_F(AccountOutcomesTest, LoginErrorLinesFollowTheirOrderOfPrecedence)
{
    const auto delayed = [](const char* seconds) { return text("login_err_delayed").replace("{seconds}", seconds); };
    const struct
    {
        int status;
        std::string body;
        juce::String expected;
    } cases[] = {
        {429, R"({"detail":{"code":"login_delayed","retry_after":45}})", delayed("45")},
        {429, R"({"detail":{"code":"login_delayed","retry_after":0}})", delayed("1")},
        {429, R"({"detail":{"code":"login_delayed","retry_after":-3}})", delayed("1")},
        {429, R"({"detail":{"code":"login_delayed"}})", delayed("1")},
        {403, R"({"detail":{"code":"too_many_requests"}})", text("twofactor_err_locked")},
        {403, R"({"detail":"Too many incorrect codes. Wait."})", text("twofactor_err_locked")},
        {403, R"({"detail":{"code":"challenge_burned"}})", text("twofactor_err_burned")},
        {401, R"({"detail":{"code":"challenge_required"}})", text("twofactor_err_expired")},
        {400, R"({"detail":{"code":"LOGIN_DELAYED","message":"Slow down"}})", "Slow down"}, // codes match exactly
        {400, R"({"detail":{"code":"account_locked","message":"Account locked"}})", "Account locked"},
        {400, R"({"detail":{"code":"x"}})", "code: x"},
        {401, R"({"detail":"Invalid credentials"})", "Invalid credentials"},
        {400, R"({"detail":["a","b"]})", "a, b"},
        {400, R"({"error":{"email":["bad"],"code":7}})", "email: bad; code: 7"},
        {400, R"({"errors":{"password":["short","common"]}})", "password: short, common"},
        {400, R"({"status":5})", "status: 5"},
        {400, R"({"flag":true,"n":null})", "flag: true"},
        {400, "{}", "Login failed"},
        {502, "<html>Bad gateway</html>", "Login failed"},
        {200, "[1,2]", "Login failed"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        const auto r = loginAgainst(HttpReply::json(c.status, c.body));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.text, c.expected);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].event, AuthEvent::LoginFailed);
        EXPECT_EQ(events[0].payload["errorMessage"].toString(), c.expected);
    }
    EXPECT_FALSE(text("login_err_delayed").startsWith("["));
    EXPECT_TRUE(text("login_err_delayed").contains("{seconds}"));
}

TEST_F(AccountOutcomesTest, AccessTokensAreTakenOutOfTheirWrappings)
{
    const struct
    {
        const char* tokenJson; // the JSON value of "token"
        const char* expected;
    } cases[] = {
        {R"("Bearer abc")", "abc"},
        {R"("  bearer   abc  ")", "abc"},
        {R"("BEARER xyz")", "xyz"},
        {R"("Bearerabc")", "Bearerabc"},
        {R"("{\"access_token\":\"A1\",\"token\":\"T1\"}")", "A1"},
        {R"("{\"token\":\"T2\"}")", "T2"},
        {R"("{'access_token': 'A3'}")", "A3"},
        {R"("Bearer {'token': 'T4'}")", "T4"},
        {R"("{\"other\":1}")", "{\"other\":1}"},
        {R"("  plain.jwt.text  ")", "plain.jwt.text"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tokenJson);
        const auto r = loginAgainst(HttpReply::json(200, std::string(R"({"token":)") + c.tokenJson + "}"));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(juce::JSON::parse(r.text)["token"].toString(), c.expected);
    }
}

TEST_F(AccountOutcomesTest, RegistrationReportsTheServiceErrorsOnOneLine)
{
    const struct
    {
        std::string body;
        bool ok;
        juce::String expected;
    } cases[] = {
        {R"({"token":"Bearer t","refresh_token":"r"})", true, tokenAnswer("Bearer t", "r")},
        {R"({"errors":{"email":["Enter a valid email."],"password":["Too short.","Too common."]}})", false,
         "email: Enter a valid email.; password: Too short., Too common."},
        {R"({"email":["Taken."]})", false, "email: Taken."},
        {R"({"detail":"Closed","error":"ignored"})", false, "Closed"},
        {R"({"error":"Nope"})", false, "Nope"},
        {"{}", false, "Signup failed"},
        {"not json", false, "Signup failed"},
        {R"({"message":"Welcome"})", false, "message: Welcome"}, // no token: not signed up
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        server.on("POST", "/api/v1/authentication/auth/register/", HttpReply::json(400, c.body));
        const auto r = call([this](auto done) { auth.registerAccount("a@b.c", "pw", "Ann", done); });
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.text, c.expected);
        EXPECT_TRUE(events.empty());
    }

    home.set("TESSALY_API_BASE_URL", tessaly::test::LocalHttpServer::closedBaseUrl());
    const auto r = call([this](auto done) { auth.registerAccount("a@b.c", "pw", "Ann", done); });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "Network error");
}

TEST_F(AccountOutcomesTest, RefreshNeedsATokenInTheAnswer)
{
    const struct
    {
        int status;
        std::string body;
        bool ok;
        juce::String expected;
    } cases[] = {
        {200, R"({"token":"Bearer new","refresh_token":"r2"})", true, tokenAnswer("new", "r2")},
        {200, R"({"token":"new"})", true, tokenAnswer("new", "")},
        {200, R"({"access":"new"})", false, "Failed to refresh token"},
        {401, R"({"detail":"Token is blacklisted"})", false, "Failed to refresh token"},
        {503, R"({"detail":"Service unavailable"})", false, AuthTaskDispatcher::refreshNotAnswered},
        {429, "{}", false, AuthTaskDispatcher::refreshNotAnswered},
        {200, "[]", false, "Failed to refresh token"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        server.on("POST", "/api/v1/authentication/auth/refresh/", HttpReply::json(c.status, c.body));
        const auto r = call([this](auto done) { auth.refreshToken("r1", done); });
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.text, c.expected);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].event, c.ok ? AuthEvent::TokenRefreshed : AuthEvent::TokenRefreshFailed);
        if (c.ok)
            EXPECT_EQ(events[0].payload["token"].toString(), "new");
        else
            EXPECT_TRUE(events[0].payload.isVoid());
    }
}

TEST_F(AccountOutcomesTest, TokenCheckTellsARefusalFromAnUnreachableService)
{
    const struct
    {
        const char* name;
        int status;
        std::string body;
        TokenCheck::Outcome expected;
    } cases[] = {
        {"profile", 200, R"({"email":"a@b.c"})", TokenCheck::Outcome::accepted},
        {"expired token", 401, R"({"detail":"Token expired"})", TokenCheck::Outcome::refused},
        {"error member", 200, R"({"error":"invalid"})", TokenCheck::Outcome::refused},
        {"not an object", 200, "<html></html>", TokenCheck::Outcome::refused},
        {"server error", 503, "<html>Maintenance</html>", TokenCheck::Outcome::unreachable},
        {"no connection", -1, "", TokenCheck::Outcome::unreachable},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.status < 0)
            home.set("TESSALY_API_BASE_URL", tessaly::test::LocalHttpServer::closedBaseUrl());
        else
            server.on("GET", "/api/v1/profile/", HttpReply::json(c.status, c.body));

        events.clear();
        Captured<TokenCheck> check;
        auth.validateToken("tok", [&check](TokenCheck verdict) { check.set(verdict); });
        ASSERT_TRUE(check.waitFor());
        tessaly::test::pumpFor(20);
        EXPECT_EQ(check[0].outcome, c.expected);
        EXPECT_EQ(static_cast<bool>(check[0]), c.expected == TokenCheck::Outcome::accepted);
        EXPECT_EQ(eventKinds(), c.expected == TokenCheck::Outcome::refused
                                    ? std::vector<AuthEvent>{AuthEvent::TokenInvalid}
                                    : std::vector<AuthEvent>{});
    }
}

TEST_F(AccountOutcomesTest, ProfileArrivesOnTheMessageThreadWithTheParsedAnswer)
{
    const struct
    {
        int status;
        std::string body;
        bool ok;
        bool isObject;
    } cases[] = {
        {200, R"({"email":"a@b.c","full_name":"Ann"})", true, true},
        {401, R"({"detail":"Expired"})", false, true},
        {500, "<html>oops</html>", false, false},
        {-1, "", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        if (c.status < 0)
            home.set("TESSALY_API_BASE_URL", tessaly::test::LocalHttpServer::closedBaseUrl());
        else
            server.on("GET", "/api/v1/profile/", HttpReply::json(c.status, c.body));

        Captured<std::pair<bool, juce::var>> profile;
        std::vector<bool> onMessageThread;
        auth.getProfile("tok", [&](bool ok, juce::var answer) {
            onMessageThread.push_back(juce::MessageManager::getInstance()->isThisTheMessageThread());
            profile.set({ok, answer});
        });
        ASSERT_TRUE(profile.waitFor());
        EXPECT_EQ(onMessageThread, std::vector<bool>{true});
        EXPECT_EQ(profile[0].first, c.ok);
        EXPECT_EQ(profile[0].second.getDynamicObject() != nullptr, c.isObject);
        if (c.isObject)
        {
            EXPECT_EQ(juce::JSON::toString(profile[0].second, true),
                      juce::JSON::toString(juce::JSON::parse(c.body), true));
        }
    }
}

TEST_F(AccountOutcomesTest, EventsPrecedeCallbacksAndEmptyCallbacksStillSend)
{
    server.on("POST", "/api/v1/authentication/auth/login/", HttpReply::json(200, R"({"token":"t"})"));
    server.on("POST", "/api/v1/authentication/auth/refresh/", HttpReply::json(400, "{}"));
    server.on("GET", "/api/v1/profile/", HttpReply::json(401, R"({"detail":"no"})"));

    // Order as seen on the message thread: the callback posts its mark there.
    std::vector<std::string> order;
    auth.events.addListener(
        &order, [&order](AuthEvent e, juce::var) { order.push_back("event " + std::to_string(static_cast<int>(e))); });
    std::atomic<int> onMessageThread{0};
    const auto mark = [&order, &onMessageThread](const char* name) {
        return [&order, &onMessageThread, name](auto&&...) {
            if (juce::MessageManager::getInstance()->isThisTheMessageThread())
                ++onMessageThread;
            juce::MessageManager::callAsync([&order, name] { order.push_back(name); });
        };
    };
    auth.login("a@b.c", "pw", mark("login"));
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return order.size() == 2; }));
    auth.refreshToken("r", mark("refresh"));
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return order.size() == 4; }));
    auth.validateToken("t", mark("check"));
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return order.size() == 6; }));
    EXPECT_EQ(order, (std::vector<std::string>{"event 5", "login", "event 2", "refresh", "event 3", "check"}));
    EXPECT_EQ(onMessageThread.load(), 0); // these callbacks run on the pool thread
    auth.events.removeListener(&order);

    // No callbacks at all: every request is still sent, every event still raised.
    events.clear();
    server.clearRequests();
    auth.login("a@b.c", "pw", {});
    auth.refreshToken("r", {});
    auth.validateToken("t", {});
    auth.registerAccount("a@b.c", "pw", "Ann", {});
    auth.getProfile("t", {});
    ASSERT_TRUE(server.waitForRequests(5, 10000));
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return events.size() == 3; }));
    tessaly::test::pumpFor(50);
    std::vector<AuthEvent> kinds = eventKinds();
    std::sort(kinds.begin(), kinds.end(),
              [](AuthEvent a, AuthEvent b) { return static_cast<int>(a) < static_cast<int>(b); });
    EXPECT_EQ(kinds, (std::vector<AuthEvent>{AuthEvent::TokenRefreshFailed, AuthEvent::TokenInvalid,
                                             AuthEvent::LoginSucceeded}));
}

TEST_F(AccountOutcomesTest, NoConnectionGivesTheNetworkFailureOfEachCall)
{
    home.set("TESSALY_API_BASE_URL", tessaly::test::LocalHttpServer::closedBaseUrl());

    auto r = call([this](auto done) { auth.login("a@b.c", "pw", done); });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "Network error");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].payload["errorMessage"].toString(), "Network error");

    r = call([this](auto done) { auth.refreshToken("r", done); });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, AuthTaskDispatcher::refreshNotAnswered) << "no answer may pass: the refresh token may be good";
    EXPECT_TRUE(AuthTaskDispatcher::refreshFailureIsPassing(r.text));
    EXPECT_EQ(eventKinds(), std::vector<AuthEvent>{AuthEvent::TokenRefreshFailed});
}
}
