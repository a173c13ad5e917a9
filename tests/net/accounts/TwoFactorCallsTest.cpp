// The two-factor code calls with the challenge a login leaves behind, and the browser sign-in
// calls: device-code sessions, polling, identity links and the shared answer rules.

#include "common/LocaleManager.h"
#include "net/AuthTaskDispatcher.h"
#include "net/NetworkTaskDispatcher.h"
#include "tests/net/accounts/AccountFixture.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using tessaly::test::Captured;
using tessaly::test::HttpReply;
using tessaly::test::RecordedRequest;
using tessaly::test::Reply;
using Social = AuthTaskDispatcher::SocialAuthResult;
using Session = AuthTaskDispatcher::DeviceCodeSession;

// Shared prefix of the two-factor endpoints. suffixes() cuts it off, so the tests can compare
// short names such as "exchange/".
const std::string twoFactor = "/api/v1/authentication/two-factor-authentication/";

// The tests drive one dispatcher, auth, against replies scripted on server. The challenge lives
// inside auth between calls, so what a call does depends on the calls before it; the tests see
// that state only through the path and the Authorization header of the next request.
class TwoFactorCallsTest : public tessaly::test::AccountFixture
{
protected:
    // Expected texts are partly looked up by key and partly literal, so the language is fixed
    // before a test body runs.
    TwoFactorCallsTest() { LocaleManager::getInstance().initialize("en"); }

    // Puts auth into the state of a login that awaits its second factor: a 202 answer carrying a
    // challenge makes login() report TWO_FACTOR_REQUIRED. The challenge is spliced into the JSON
    // as it stands, so it must not need escaping.
    void issueChallenge(const std::string& challenge = "ch-1")
    {
        server.on("POST", "/api/v1/authentication/auth/login/",
                  HttpReply::json(202, R"({"challenge":")" + challenge + R"(","contact_type":"email"})"));
        const auto r = replyOf([this](auto done) { auth.login("a@b.c", "pw", done); });
        ASSERT_EQ(r.text, "TWO_FACTOR_REQUIRED");
        // Drops the login request, so that tests can expect exactly one request after their own
        // call.
        server.clearRequests();
    }

    Reply requestCode()
    {
        return replyOf([this](auto done) { auth.requestLoginTwoFactorCode("a@b.c", done); });
    }
    // Hands the code over unchanged, surrounding spaces included; the tests rely on this to see
    // what the dispatcher does with them.
    Reply verify(const juce::String& code)
    {
        return replyOf([this, code](auto done) { auth.verifyLoginTwoFactorCode("a@b.c", code, done); });
    }

    /** The two-factor suffixes of the requests received since the last clear. */
    std::vector<std::string> suffixes()
    {
        std::vector<std::string> result;
        // A path outside the prefix is kept whole, so a stray request shows up in a comparison
        // instead of being cut to something misleading.
        for (const auto& r : server.requests())
            result.push_back(r.path.substr(r.path.find(twoFactor) == 0 ? twoFactor.size() : 0));
        // Reading also clears: a second call returns only what arrived in between.
        server.clearRequests();
        return result;
    }

    // Sends an empty JSON object and returns the parsed result directly, without a callback. The
    // base URL is asked for on each call, so a change made halfway through a test applies to the
    // next one.
    Social social(const HttpReply& reply)
    {
        server.on("POST", "/api/v1/authentication/oauth/device/token/", reply);
        const juce::var body(new juce::DynamicObject());
        return auth.requestSocialJson(
            AuthTaskDispatcher::getOAuthEndpoint(NetworkTaskDispatcher::getApiBaseUrl(), "device/token/"), &body, {});
    }
};

TEST_F(TwoFactorCallsTest, CodeRequestsAnswerSentOnceThenResendWithTheChallenge)
{
    issueChallenge("ch-1");
    auto r = requestCode();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "sent");
    // The first code request after a login is answered without any HTTP request; only later ones
    // reach "resend/".
    EXPECT_TRUE(suffixes().empty());

    // On success the text is the top-level message, or empty without one. On failure it comes from
    // detail, either its message or the plain string, and a top-level message is not used: the 500
    // row gives the general text, not "ok?". A 200 that is not JSON counts as a failure too.
    const struct
    {
        int status;
        std::string body;
        bool ok;
        juce::String text;
    } answers[] = {
        {200, R"({"message":"Code sent again"})", true, "Code sent again"},
        {200, R"({"sent":true})", true, ""},
        {429, R"({"detail":{"code":"too_many_requests"}})", false,
         LocaleManager::getInstance().getString("twofactor_err_locked")},
        {400, R"({"detail":{"code":"other","message":"Wait a minute"}})", false, "Wait a minute"},
        {400, R"({"detail":"Plain refusal"})", false, "Plain refusal"},
        {500, R"({"message":"ok?"})", false, "2FA request failed"},
        {200, "not json", false, "2FA request failed"},
    };
    // The challenge is issued once, before the loop, so each row also proves that the previous
    // answer, refusals included, left "ch-1" in place.
    for (const auto& a : answers)
    {
        SCOPED_TRACE(a.body);
        server.on("POST", twoFactor + "resend/", HttpReply::json(a.status, a.body));
        r = requestCode();
        EXPECT_EQ(r.ok, a.ok);
        EXPECT_EQ(r.text, a.text);
        const auto sent = server.requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].path, twoFactor + "resend/");
        EXPECT_EQ(sent[0].header("Authorization"), "Bearer ch-1");
        EXPECT_EQ(sent[0].body, "{}");
        server.clearRequests();
    }
}

TEST_F(TwoFactorCallsTest, TwoRacingCodeRequestsGiveOneSent)
{
    for (int round = 0; round < 5; ++round)
    {
        // A new challenge makes the local "sent" answer available again, so each round starts from
        // the same state.
        issueChallenge("ch-race");
        server.on("POST", twoFactor + "resend/", HttpReply::json(200, R"({"message":"again"})").withDelay(50));
        Captured<juce::String> texts;
        // Both calls are issued without waiting in between. The callbacks write to texts by
        // reference, so it has to stay alive until waitFor(2) has seen both.
        for (int i = 0; i < 2; ++i)
            auth.requestLoginTwoFactorCode("a@b.c", [&texts](bool, juce::String t) { texts.set(t); });
        ASSERT_TRUE(texts.waitFor(2));
        std::vector<juce::String> got{texts[0], texts[1]};
        // Either call may finish first; sorting makes the comparison independent of the order.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, (std::vector<juce::String>{"again", "sent"}));
        // Two local answers would leave this list empty and two resends would give two entries;
        // one entry shows that exactly one call took the "sent" answer.
        EXPECT_EQ(suffixes(), std::vector<std::string>{"resend/"});
    }
}

// After each answer a second verification serves as a probe: it goes to "exchange/" while the
// challenge is still held and to "verify-code/" once it is gone. A wrong or missing code keeps the
// challenge, as does a 200 with an empty token; an expired challenge, other refusals, a server
// error and a real success end it.
TEST_F(TwoFactorCallsTest, VerificationKeepsOrSpendsTheChallengeByItsErrorCode)
{
    const auto expiredText = LocaleManager::getInstance().getString("twofactor_err_expired");
    // A detail object without a message is shown as its own JSON text, as in the "missing code"
    // row. The accepted row shows the stored form: "Bearer acc" becomes "acc", and both tokens are
    // returned as one JSON object.
    const struct
    {
        const char* name;
        int status;
        std::string body;
        bool ok;
        juce::String text;
        const char* nextSuffix; // where the next verification goes
    } cases[] = {
        {"wrong code", 400, R"({"detail":{"code":"code_invalid","message":"Wrong code"}})", false, "Wrong code",
         "exchange/"},
        {"missing code", 400, R"({"detail":{"code":"code_required"}})", false, R"({"code": "code_required"})",
         "exchange/"},
        {"expired challenge", 400, R"({"detail":{"code":"challenge_expired"}})", false, expiredText, "verify-code/"},
        {"other refusal", 403, R"({"detail":"Nope"})", false, "Nope", "verify-code/"},
        {"server error", 500, "", false, "2FA verification failed", "verify-code/"},
        {"accepted without a token", 200, R"({"token":""})", false,
         "Sign-in could not be completed. Please update the app.", "exchange/"},
        {"accepted", 200, R"({"token":"Bearer acc","refresh_token":"ref"})", true,
         R"({"token": "acc", "refresh_token": "ref"})", "verify-code/"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Issued anew for each row, because several rows end the challenge and the others leave
        // one behind.
        issueChallenge("ch-v");
        server.on("POST", twoFactor + "exchange/", HttpReply::json(c.status, c.body));
        const auto r = verify("  123456 ");
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.text, c.text);
        const auto sent = server.requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].path, twoFactor + "exchange/");
        EXPECT_EQ(sent[0].header("Authorization"), "Bearer ch-v");
        server.clearRequests();

        // The result is ignored, since only the path matters here. The requests were cleared just
        // before, so suffixes() sees this call alone.
        verify("1");
        EXPECT_EQ(suffixes(), std::vector<std::string>{c.nextSuffix});
    }
}

TEST_F(TwoFactorCallsTest, VerifiedTokensAreFoundInEveryShapeOfAnswer)
{
    // The tokens may be top-level members or sit inside a string under "token", which may itself
    // be JSON or use single quotes. In the last row both places hold a refresh token and the outer
    // one wins: "R-member", not "R5". A missing refresh token comes back empty.
    const struct
    {
        std::string body;
        const char* access;
        const char* refresh;
    } cases[] = {
        {R"({"access_token":"A1","refresh_token":"R1"})", "A1", "R1"},
        {R"({"access_token":"A2"})", "A2", ""},
        {R"({"token":"{\"access_token\":\"A3\",\"refresh_token\":\"R3\"}"})", "A3", "R3"},
        {R"({"token":"{'token': 'A4', 'refresh_token': 'R4'}"})", "A4", "R4"},
        {R"({"token":"{\"access_token\":\"A5\",\"refresh_token\":\"R5\"}","refresh_token":"R-member"})", "A5",
         "R-member"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        // Without a challenge the code goes to "verify-code/" as entered.
        server.on("POST", twoFactor + "verify-code/", HttpReply::json(200, c.body));
        const auto r = verify(" 42 ");
        ASSERT_TRUE(r.ok);
        const auto answer = juce::JSON::parse(r.text);
        EXPECT_EQ(answer["token"].toString(), c.access);
        EXPECT_EQ(answer["refresh_token"].toString(), c.refresh);
        const auto sent = server.requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(juce::JSON::parse(juce::String(sent[0].body))["verification_code"].toString(), " 42 ");
        server.clearRequests();
    }

    // From here on nothing reaches the server, so this has to stay at the end. No challenge was
    // issued in this test, which is why requestCode() tries the network instead of answering
    // "sent".
    home.set("TESSALY_API_BASE_URL", tessaly::test::LocalHttpServer::closedBaseUrl());
    EXPECT_EQ(verify("1").text, "Network error");
    EXPECT_EQ(requestCode().text, "Network error");
}

TEST_F(TwoFactorCallsTest, BrowserSignInAnswersBecomeResults)
{
    // The error code is the error string if there is one, then the code in detail, then "http_"
    // with the status. The message prefers detail, then the error string, then "HTTP" with the
    // status. So detail c1/m1 with error "slow_down" gives the code "slow_down" and the message
    // "m1". A 200 fails if it has an error string or an empty token, but succeeds when the token
    // is absent altogether.
    const struct
    {
        const char* name;
        int status;
        std::string body;
        bool success;
        const char* errorCode;
        const char* message;
    } cases[] = {
        {"empty token", 200, R"({"token":""})", false, "http_200", "HTTP 200"},
        {"no token, no error", 200, R"({"email":"  A@B.C "})", true, "", ""},
        {"detail list", 400, R"({"detail":["first","second"]})", false, "http_400", "first, second"},
        {"detail object", 403, R"({"detail":{"code":"identity_taken","message":"Already linked"}})", false,
         "identity_taken", "Already linked"},
        {"error object is ignored", 400, R"({"error":{"x":1}})", false, "http_400", "HTTP 400"},
        {"pending", 400, R"({"error":"authorization_pending"})", false, "authorization_pending",
         "authorization_pending"},
        {"error string replaces the detail code", 400,
         R"({"detail":{"code":"c1","message":"m1"},"error":"slow_down","interval":9})", false, "slow_down", "m1"},
        {"accepted with an error string", 200, R"({"error":"expired_token"})", false, "expired_token", "expired_token"},
        {"not json", 502, "<html></html>", false, "http_502", "HTTP 502"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto r = social(HttpReply::json(c.status, c.body));
        EXPECT_EQ(r.success, c.success);
        EXPECT_EQ(r.httpStatus, c.status);
        EXPECT_EQ(r.errorCode, c.errorCode);
        EXPECT_EQ(r.message, c.message);
    }
    // The address is trimmed but keeps its case, unlike the contact type and approvedVia below,
    // which are also lowercased.
    EXPECT_EQ(social(HttpReply::json(200, R"({"email":"  A@B.C "})")).email, "A@B.C");
    // The parsed answer is kept on a refusal too, so a caller can read the interval that comes
    // with "slow_down".
    EXPECT_EQ(static_cast<int>(social(HttpReply::json(400, R"({"error":"slow_down","interval":9})")).json["interval"]),
              9);

    const auto approved = social(HttpReply::json(
        200,
        R"({"token":"Bearer T","refresh_token":"R","two_factor_auth_contact_type":" EMAIL ","user":{"email":" u@x.example "},"approved_via":" Browser "})"));
    EXPECT_TRUE(approved.success);
    EXPECT_EQ(approved.token, "T");
    EXPECT_EQ(approved.refreshToken, "R");
    EXPECT_EQ(approved.contactType, "email");
    EXPECT_EQ(approved.email, "u@x.example");
    EXPECT_EQ(approved.approvedVia, "browser");

    home.set("TESSALY_API_BASE_URL", tessaly::test::LocalHttpServer::closedBaseUrl());
    // The scripted 200 is never delivered, because the base URL now points at a closed port.
    // Status 0 and a void json tell this case from any real answer.
    const auto offline = social(HttpReply::json(200, "{}"));
    EXPECT_FALSE(offline.success);
    EXPECT_EQ(offline.httpStatus, 0);
    EXPECT_EQ(offline.errorCode, "network_error");
    EXPECT_EQ(offline.message, "Network error");
    EXPECT_TRUE(offline.json.isVoid());
}

TEST_F(TwoFactorCallsTest, DeviceCodeSessionsClampTheirTimesAndPollingSetsTheContactKind)
{
    // An interval of 0 is raised to 1 and a lifetime of 10 to 30; absent values become 5 and 300,
    // while 7 and 600 pass unchanged. Only device_code is required: the "kept" row has no user
    // code or address and still succeeds. Without a complete address the plain one takes its
    // place.
    const struct
    {
        const char* name;
        int status;
        std::string body;
        bool ok;
        // Filled by position in the rows, so the values must follow the field order of Session.
        Session session;
        const char* error;
    } cases[] = {
        {"clamped",
         200,
         R"({"device_code":"dc","user_code":"UC-1","verification_uri":"https://v.example/","verification_uri_complete":"https://v.example/?c=UC-1","interval":0,"expires_in":10})",
         true,
         {"dc", "UC-1", "https://v.example/", "https://v.example/?c=UC-1", 1, 30},
         ""},
        {"defaults",
         200,
         R"({"device_code":"dc","user_code":"UC-2","verification_uri":"https://v.example/"})",
         true,
         {"dc", "UC-2", "https://v.example/", "https://v.example/", 5, 300},
         ""},
        {"kept", 201, R"({"device_code":"dc","interval":7,"expires_in":600})", true, {"dc", "", "", "", 7, 600}, ""},
        {"no device code", 200, R"({"user_code":"x"})", false, {}, ""},
        {"refused", 400, R"({"detail":"Unknown provider"})", false, {}, "Unknown provider"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        server.on("POST", "/api/v1/authentication/oauth/device/code/", HttpReply::json(c.status, c.body));
        Captured<std::tuple<bool, Session, juce::String>> got;
        auth.startDeviceCode("apple", "standalone", "Studio Mac", [&got](bool ok, Session s, juce::String e) {
            got.set({ok, s, e});
        });
        // The callback writes to got by reference, so the row must not end before it has run.
        ASSERT_TRUE(got.waitFor());
        const auto& [ok, s, error] = got[0];
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(s.deviceCode, c.session.deviceCode);
        EXPECT_EQ(s.userCode, c.session.userCode);
        EXPECT_EQ(s.verificationUri, c.session.verificationUri);
        EXPECT_EQ(s.verificationUriComplete, c.session.verificationUriComplete);
        EXPECT_EQ(s.intervalSeconds, c.session.intervalSeconds);
        EXPECT_EQ(s.expiresInSeconds, c.session.expiresInSeconds);
        EXPECT_EQ(error, c.error);
    }

    // Polling: pending leaves the contact kind; approval replaces it, also by an empty one.
    issueChallenge();
    // This kind comes from the login's contact_type and is the starting value that the polls below
    // keep or replace.
    ASSERT_EQ(auth.getTwoFactorContactType(), "email");
    const auto poll = [this](const std::string& body, int status) {
        server.on("POST", "/api/v1/authentication/oauth/device/token/", HttpReply::json(status, body));
        Captured<Social> result;
        auth.pollDeviceToken("dc", [&result](Social r) { result.set(r); });
        EXPECT_TRUE(result.waitFor());
        // After a timeout there is no element to read, so a default result is returned and the
        // failed expectation above reports the cause.
        return result.size() > 0 ? result[0] : Social{};
    };
    auto r = poll(R"({"error":"authorization_pending"})", 400);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.errorCode, "authorization_pending");
    EXPECT_EQ(auth.getTwoFactorContactType(), "email");

    r = poll(R"({"token":"T","two_factor_auth_contact_type":"SMS"})", 200);
    EXPECT_TRUE(r.success);
    EXPECT_EQ(auth.getTwoFactorContactType(), "sms");
    // The previous poll left "sms", so an empty kind here shows that an approval without the
    // member clears the old value.
    r = poll(R"({"token":"T"})", 200);
    EXPECT_TRUE(r.success);
    EXPECT_EQ(auth.getTwoFactorContactType(), "");
}
}
