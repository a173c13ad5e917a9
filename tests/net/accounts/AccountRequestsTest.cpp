// What every account, two-factor and browser sign-in call sends: method, path, header lines and
// body, per call and two-factor state, as the local server receives them; and the header blocks
// as text.

#include "net/AuthTaskDispatcher.h"
#include "net/NetworkTaskDispatcher.h"
#include "tests/net/accounts/AccountFixture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <string>

namespace
{
using tessaly::test::Captured;
using tessaly::test::HttpReply;
using tessaly::test::RecordedRequest;

// The header lines are whole text with their own CR LF, so an expected block is made by joining
// them. This one holds what a run with no plug-in wrapper type sends.
constexpr const char* client = "X-Corvane-Client: standalone\r\nX-Corvane-Auth: 2\r\n";
constexpr const char* accept = "Accept: application/json\r\n";
constexpr const char* json = "Content-Type: application/json\r\n";

// Restores JUCE's plug-in wrapper type after a test that sets it.
struct WrapperTypeScope
{
    // The old type is already kept when this body runs, because the member initialiser of previous
    // comes first. Reading it in the body after the assignment would restore the wrong value.
    explicit WrapperTypeScope(juce::AudioProcessor::WrapperType type)
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
    }
    // The wrapper type is a static shared by the whole process, so a type left set here would
    // change the client header in later tests. The destructor also runs when a failed ASSERT
    // leaves the test early.
    ~WrapperTypeScope() { juce::PluginHostType::jucePlugInClientCurrentWrapperType = previous; }

    juce::AudioProcessor::WrapperType previous = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
};

// The body as canonical one-line JSON (member order kept), or the text itself when it is not JSON.
std::string canonicalBody(const std::string& body)
{
    // Text that does not parse gives a void var, and so does an empty body, which is how the GET
    // cases compare "" with "".
    const auto parsed = juce::JSON::parse(juce::String::fromUTF8(body.c_str()));
    // Spacing and escapes no longer matter after the round trip, but member order does: an
    // expected body has to list its members in the order the call writes them.
    return parsed.isVoid() ? body : juce::JSON::toString(parsed, true).toStdString();
}

class AccountRequestsTest : public tessaly::test::AccountFixture
{
public: // the cases' set-up steps reach them through a reference
    AccountRequestsTest()
    {
        // Every call under /api/ gets an answer, so its callback runs even where a case registers
        // nothing. Tests that need another answer register the exact path, which has to win over
        // this prefix.
        server.onPrefix("*", "/api/", HttpReply::json(200, R"({"message":"ok"})"));
        listen(auth);
    }

    /** Logs in against an answer that issues a two-factor challenge, then forgets that request. */
    void issueChallenge(const std::string& challenge)
    {
        // The registration stays after the helper returns, so any later login in the same test is
        // answered with this challenge as well. The contact type comes padded and in capitals, and
        // the cases built on it still expect the challenge to be taken up.
        server.on("POST", "/api/v1/authentication/auth/login/",
                  HttpReply::json(202, R"({"challenge":")" + challenge + R"(","contact_type":" EMAIL "})"));
        Captured<bool> done;
        auth.login("a@b.c", "pw", [&done](bool ok, juce::String) { done.set(ok); });
        // A failed ASSERT leaves only this helper, not the test that called it. Waiting also
        // matters for the next step: clearing before the login was answered could leave its
        // request to be counted later.
        ASSERT_TRUE(done.waitFor());
        server.clearRequests();
    }

    /** A challenge, and its first code request already answered. */
    void useChallenge(const std::string& challenge)
    {
        // The login leaves the dispatcher holding the challenge. The code request below uses up
        // the one call that is answered without going to the server, so the caller's next code
        // request is the one that goes to resend/.
        issueChallenge(challenge);
        Captured<juce::String> first;
        auth.requestLoginTwoFactorCode("a@b.c", [&first](bool, juce::String text) { first.set(text); });
        ASSERT_TRUE(first.waitFor());
        // The text comes from the dispatcher itself; the server's general answer says "ok".
        EXPECT_EQ(first[0], "sent");
    }
};

// Only the static builders run here and nothing is sent. The blocks are compared as whole strings,
// so a swapped line or a missing CR LF fails, which the parsed headers in the wire test further
// down would not show.
TEST_F(AccountRequestsTest, HeaderBlocksAreBuiltInTheirOrderWithCrLf)
{
    using Kind = AuthTaskDispatcher::AccountRequest;
    // The base ends in a slash, so the paths joined to it start without one. The builders have to
    // be working from this same base for the addresses to match.
    const std::string base = server.baseUrl();
    const std::string twoFactor = base + "api/v1/authentication/two-factor-authentication/";

    struct Case
    {
        Kind kind;
        // It goes into the Authorization or the Cookie line, depending on the kind; kinds that use
        // none are given an empty one. CR and LF inside it are dropped and the rest is joined, so
        // "rt\r\nX-Evil: 1" becomes "rtX-Evil: 1" within the one Cookie line.
        const char* credential;
        const char* method;
        std::string address;
        std::string headers;
        // No value means a request without a body, as for the profile GET, which differs from the
        // "{}" that refresh and resend send.
        std::optional<std::string> body;
        int redirects;
    };
    // The order of the lines belongs to the kind: login puts Content-Type before Accept,
    // sendLoginCode the other way round, and resendCode has Authorization between them. The
    // profile request carries no client lines, and it alone may follow redirects, up to 5; the
    // POST requests allow 0.
    const Case cases[] = {
        {Kind::profile, "tok", "GET", base + "api/v1/profile/", std::string("Authorization: Bearer tok\r\n") + accept,
         std::nullopt, 5},
        {Kind::profile, "", "GET", base + "api/v1/profile/", std::string("Authorization: Bearer \r\n") + accept,
         std::nullopt, 5},
        {Kind::registerAccount, "", "POST", base + "api/v1/authentication/auth/register/",
         std::string(client) + json + accept, "{\"x\":1}", 0},
        {Kind::login, "", "POST", base + "api/v1/authentication/auth/login/", std::string(client) + json + accept,
         "{\"x\":1}", 0},
        {Kind::refresh, "rt-1", "POST", base + "api/v1/authentication/auth/refresh/",
         std::string(client) + json + accept + "Cookie: refresh_token=rt-1\r\n", "{}", 0},
        {Kind::sendLoginCode, "", "POST", twoFactor + "login-send-code/", std::string(client) + accept + json,
         "{\"x\":1}", 0},
        {Kind::resendCode, "ch-1", "POST", twoFactor + "resend/",
         std::string(client) + accept + "Authorization: Bearer ch-1\r\n" + json, "{}", 0},
        {Kind::verifyCode, "", "POST", twoFactor + "verify-code/", std::string(client) + json + accept, "{\"x\":1}", 0},
        {Kind::exchangeCode, "ch-1", "POST", twoFactor + "exchange/",
         std::string(client) + json + accept + "Authorization: Bearer ch-1\r\n", "{\"x\":1}", 0},
        // A credential cannot add header lines.
        {Kind::refresh, "rt\r\nX-Evil: 1", "POST", base + "api/v1/authentication/auth/refresh/",
         std::string(client) + json + accept + "Cookie: refresh_token=rtX-Evil: 1\r\n", "{}", 0},
    };
    for (const auto& c : cases)
    {
        // Each kind is handed the same body, which shows which of them use it: login passes
        // {"x":1} on, while refresh and resendCode send "{}" regardless and the profile request
        // drops it.
        const auto request = AuthTaskDispatcher::accountRequest(c.kind, c.credential, "{\"x\":1}");
        SCOPED_TRACE(c.address);
        EXPECT_EQ(request.method, juce::String(c.method));
        EXPECT_EQ(request.address, juce::String(c.address));
        EXPECT_EQ(request.headers, juce::String(c.headers));
        // This has to stop the test on a mismatch, since the body is dereferenced just below.
        ASSERT_EQ(request.body.has_value(), c.body.has_value());
        if (c.body)
        {
            EXPECT_EQ(*request.body, juce::String(*c.body));
        }
        EXPECT_EQ(request.timeoutMs, 15000);
        EXPECT_EQ(request.redirectsAllowed, c.redirects);
    }

    // The var shares ownership of the new object by reference count, so nothing has to delete it.
    const juce::var body(new juce::DynamicObject());
    body.getDynamicObject()->setProperty("device_code", "dc");
    // The body pointer chooses the method: an object gives a POST, null gives a GET.
    const auto post = AuthTaskDispatcher::socialRequest("https://x.example/a/", &body, "at");
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.headers, juce::String(client) + accept + json + "Authorization: Bearer at\r\n");
    // Both sides are parsed and written again, so this checks the content only; the next check
    // sees to it that the text sent is on one line.
    EXPECT_EQ(juce::JSON::toString(juce::JSON::parse(*post.body), true), juce::JSON::toString(body, true));
    EXPECT_FALSE(post.body->containsAnyOf("\r\n"));
    EXPECT_EQ(post.timeoutMs, 20000);
    EXPECT_EQ(post.redirectsAllowed, 0);

    // An empty token leaves the Authorization line out altogether, unlike the profile request,
    // which sends "Bearer " with nothing after it.
    const auto get = AuthTaskDispatcher::socialRequest("https://x.example/a/", nullptr, "");
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.headers, juce::String(client) + accept);
    EXPECT_FALSE(get.body.has_value());
}

// The header line has to follow the wrapper type at the time of each call, so a value worked out
// once and kept would fail from the third row on.
TEST_F(AccountRequestsTest, ClientKindFollowsThePluginWrapperType)
{
    const struct
    {
        juce::AudioProcessor::WrapperType type;
        const char* kind;
    } cases[] = {
        {juce::AudioProcessor::wrapperType_Undefined, "standalone"},
        {juce::AudioProcessor::wrapperType_Standalone, "standalone"},
        {juce::AudioProcessor::wrapperType_VST3, "aax"},
        {juce::AudioProcessor::wrapperType_AAX, "aax"},
    };
    for (const auto& c : cases)
    {
        // It ends with each pass, so every row starts again from the type the test found.
        WrapperTypeScope scope(c.type);
        EXPECT_EQ(AuthTaskDispatcher::clientHeaderLine(),
                  juce::String("X-Corvane-Client: ") + c.kind + "\r\nX-Corvane-Auth: 2\r\n");
    }

    // Inside a plug-in the login says so on the wire.
    WrapperTypeScope scope(juce::AudioProcessor::wrapperType_VST3);
    Captured<bool> done;
    auth.login("a@b.c", "pw", [&done](bool ok, juce::String) { done.set(ok); });
    ASSERT_TRUE(done.waitFor());
    // Checked with ASSERT because the next line indexes the first request.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("X-Corvane-Client"), "aax");
}

// All cases run in order against one dispatcher, and nothing between them resets its two-factor
// state. The cases without a challenge therefore have to stand before the first one whose setup
// issues a challenge, and so does the plain login case, whose answer that setup replaces.
TEST_F(AccountRequestsTest, EachCallSendsItsMethodPathHeadersAndBody)
{
    struct Case
    {
        const char* name;
        // An empty function, written {} in the table, means no preparation and is skipped by the
        // loop.
        std::function<void(AccountRequestsTest&)> setup; // brings the two-factor state
        std::function<void(AuthTaskDispatcher&, Captured<int>&)> call;
        const char* method;
        std::string path;                           // empty: no request at all
        std::map<std::string, std::string> headers; // "" as value: the header is absent
        std::string body;
    };

    // The variadic lambda fits every callback signature and ignores the results: these cases check
    // what was sent, not what came back. It holds the Captured by reference, so that object has to
    // outlive the call.
    const auto done = [](Captured<int>& c) { return [&c](auto&&...) { c.set(1); }; };
    const std::map<std::string, std::string> clientLines{{"X-Corvane-Client", "standalone"}, {"X-Corvane-Auth", "2"}};
    // Only headers listed in a case are checked, so one that must be absent has to be named with
    // "". As insert keeps keys already there, a client header given in extra would win over the
    // usual one.
    const auto with = [&clientLines](std::map<std::string, std::string> extra, bool withClient = true) {
        if (withClient)
            extra.insert(clientLines.begin(), clientLines.end());
        return extra;
    };
    const auto challenge = [](AccountRequestsTest& t) { t.issueChallenge("ch-9"); };
    const std::string twoFactor = "/api/v1/authentication/two-factor-authentication/";
    // In a link body an empty password is left out but an empty nonce is kept. The client id goes
    // only together with an authorization code: "cid" without a code is dropped, and a code
    // without an id is sent alone.
    const std::string oauth = "/api/v1/authentication/oauth/";

    // The challenge decides both address and body of a verification: without one, " 123456 " goes
    // to verify-code/ as typed along with the email; with one, only the trimmed "123456" goes to
    // exchange/. For a device code, an empty provider becomes "any", an empty client "standalone",
    // and a blank label is left out.
    const Case cases[] = {
        {"getProfile",
         {},
         [&](auto& a, auto& c) { a.getProfile("tok", done(c)); },
         "GET",
         "/api/v1/profile/",
         with({{"Authorization", "Bearer tok"}, {"Accept", "application/json"}, {"X-Corvane-Client", ""}}, false),
         ""},
        {"getProfile without token",
         {},
         [&](auto& a, auto& c) { a.getProfile("", done(c)); },
         "GET",
         "/api/v1/profile/",
         with({{"Authorization", "Bearer"}}, false),
         ""},
        {"validateToken",
         {},
         [&](auto& a, auto& c) { a.validateToken("tok", done(c)); },
         "GET",
         "/api/v1/profile/",
         with({{"Authorization", "Bearer tok"}, {"Accept", "application/json"}}, false),
         ""},
        {"registerAccount",
         {},
         [&](auto& a, auto& c) { a.registerAccount("a@b.c", "s3cret", "Ann Lee", done(c)); },
         "POST",
         "/api/v1/authentication/auth/register/",
         with({{"Content-Type", "application/json"}, {"Accept", "application/json"}, {"Authorization", ""}}),
         R"({"email":"a@b.c","password":"s3cret","confirm_password":"s3cret","full_name":"Ann Lee"})"},
        {"login",
         {},
         [&](auto& a, auto& c) { a.login("a@b.c", "p\"w", done(c)); },
         "POST",
         "/api/v1/authentication/auth/login/",
         with({{"Content-Type", "application/json"}, {"Accept", "application/json"}, {"Authorization", ""}}),
         R"({"email":"a@b.c","password":"p\"w"})"},
        {"refreshToken",
         {},
         [&](auto& a, auto& c) { a.refreshToken("rt-1", done(c)); },
         "POST",
         "/api/v1/authentication/auth/refresh/",
         with({{"Cookie", "refresh_token=rt-1"}, {"Content-Type", "application/json"}, {"Authorization", ""}}),
         "{}"},
        {"code request without challenge",
         {},
         [&](auto& a, auto& c) { a.requestLoginTwoFactorCode("a@b.c", done(c)); },
         "POST",
         (twoFactor + "login-send-code/"),
         with({{"Authorization", ""}}),
         R"({"email":"a@b.c"})"},
        {"verification without challenge",
         {},
         [&](auto& a, auto& c) { a.verifyLoginTwoFactorCode("a@b.c", " 123456 ", done(c)); },
         "POST",
         (twoFactor + "verify-code/"),
         with({{"Authorization", ""}}),
         R"({"email":"a@b.c","verification_code":" 123456 "})"},
        {"first code request after a challenge",
         challenge,
         [&](auto& a, auto& c) { a.requestLoginTwoFactorCode("a@b.c", done(c)); },
         nullptr,
         "",
         {},
         ""},
        {"second code request after a challenge", [](AccountRequestsTest& t) { t.useChallenge("ch-9"); },
         [&](auto& a, auto& c) { a.requestLoginTwoFactorCode("a@b.c", done(c)); }, "POST", (twoFactor + "resend/"),
         with({{"Authorization", "Bearer ch-9"}, {"Content-Type", "application/json"}}), "{}"},
        {"verification with challenge", challenge,
         [&](auto& a, auto& c) { a.verifyLoginTwoFactorCode("a@b.c", " 123456 ", done(c)); }, "POST",
         (twoFactor + "exchange/"), with({{"Authorization", "Bearer ch-9"}}), R"({"code":"123456"})"},
        {"device code with defaults",
         {},
         [&](auto& a, auto& c) { a.startDeviceCode("", "", "   ", done(c)); },
         "POST",
         (oauth + "device/code/"),
         with({{"Authorization", ""}, {"Content-Type", "application/json"}}),
         R"({"provider_hint":"any","client":"standalone"})"},
        {"device code with a long label",
         {},
         [&](auto& a, auto& c) {
             // The label is trimmed first and then cut to 100 characters. Cutting the 152
             // characters first would leave two spaces and 98 letters, and the expected 100
             // letters would not match.
             a.startDeviceCode("google", "aax", "  " + juce::String::repeatedString("L", 150), done(c));
         },
         "POST",
         (oauth + "device/code/"),
         with({}),
         R"({"provider_hint":"google","client":"aax","device_label":")" + std::string(100, 'L') + "\"}"},
        {"device token",
         {},
         [&](auto& a, auto& c) { a.pollDeviceToken("dc-1", done(c)); },
         "POST",
         (oauth + "device/token/"),
         with({{"Authorization", ""}}),
         R"({"device_code":"dc-1"})"},
        {"link with everything",
         {},
         [&](auto& a, auto& c) { a.linkIdentity("at-1", "apple", "idt", "n1", "pw", "code", "cid", done(c)); },
         "POST",
         (oauth + "link/"),
         with({{"Authorization", "Bearer at-1"}}),
         R"({"provider":"apple","identity_token":"idt","nonce":"n1","password":"pw","authorization_code":"code","client_id":"cid"})"},
        {"link with a code but no client id",
         {},
         [&](auto& a, auto& c) { a.linkIdentity("", "apple", "idt", "", "", "code", "", done(c)); },
         "POST",
         (oauth + "link/"),
         with({{"Authorization", ""}}),
         R"({"provider":"apple","identity_token":"idt","nonce":"","authorization_code":"code"})"},
        {"link with a client id but no code",
         {},
         [&](auto& a, auto& c) { a.linkIdentity("at-1", "google", "idt", "n", "", "", "cid", done(c)); },
         "POST",
         (oauth + "link/"),
         with({}),
         R"({"provider":"google","identity_token":"idt","nonce":"n"})"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.setup)
            c.setup(*this);
        // Drops the request of the case before, so the count of one below belongs to this call
        // alone.
        server.clearRequests();

        Captured<int> called;
        c.call(auth, called);
        // The callback is awaited even where no request is expected: the call still has to report
        // back, and only then does an empty list mean that nothing was sent.
        ASSERT_TRUE(called.waitFor());

        const auto received = server.requests();
        // Such a case has a null method and there is no received request to look at, so it must
        // not reach the comparisons below.
        if (c.path.empty())
        {
            EXPECT_TRUE(received.empty());
            continue;
        }
        ASSERT_EQ(received.size(), 1u);
        const auto& r = received[0];
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.path, c.path);
        for (const auto& [name, value] : c.headers)
        {
            // Values are trimmed because an empty token is sent as "Bearer " while the table says
            // "Bearer".
            if (value.empty())
                EXPECT_FALSE(r.hasHeader(name)) << name;
            else
                EXPECT_EQ(juce::String(r.header(name)).trim(), juce::String(value)) << name;
        }
        EXPECT_EQ(canonicalBody(r.body), canonicalBody(c.body));
    }
}

TEST_F(AccountRequestsTest, PlainHttpIsKeptOnlyForLoopbackHosts)
{
    using Kind = AuthTaskDispatcher::AccountRequest;
    const struct
    {
        std::string configured;
        std::string expectedBase;
    } cases[] = {
        {"http://api.example.test/", "https://api.example.test/"},
        {"HTTP://api.example.test:8080/v2", "https://api.example.test:8080/v2/"},
        {"http://localhost:9/", "http://localhost:9/"},
        {"http://127.0.0.1:9", "http://127.0.0.1:9/"},
        {"http://127.0.0.1.example.test/", "https://127.0.0.1.example.test/"},
    };
    for (const auto& c : cases)
    {
        // The setting changes between rows within one process, so the base has to be read again
        // for each address built.
        home.set("TESSALY_API_BASE_URL", c.configured);
        SCOPED_TRACE(c.configured);
        EXPECT_EQ(AuthTaskDispatcher::accountRequest(Kind::login, {}, "{}").address,
                  juce::String(c.expectedBase) + "api/v1/authentication/auth/login/");
        EXPECT_EQ(auth.twoFactorEndpoint("resend/"),
                  juce::String(c.expectedBase) + "api/v1/authentication/two-factor-authentication/resend/");
    }
    // Here the base is passed in, so the setting left by the last row plays no part.
    EXPECT_EQ(AuthTaskDispatcher::getOAuthEndpoint("https://b.example/", "link/"),
              "https://b.example/api/v1/authentication/oauth/link/");
}

TEST_F(AccountRequestsTest, ProfileRedirectsNeverCarryTheBearerToAnotherHost)
{
    // The target is the same server under another host name, so both hops are recorded in one
    // place while the client sees a change of host. This needs the ordinary base URL to use a name
    // other than localhost.
    server.on("GET", "/api/v1/profile/",
              HttpReply::redirect(302, server.baseUrlWithHost("localhost") + "api/v1/moved/"));
    server.on("GET", "/api/v1/moved/", HttpReply::json(200, R"({"email":"a@b.c"})"));

    Captured<bool> profile;
    auth.getProfile("tok", [&profile](bool ok, juce::var) { profile.set(ok); });
    ASSERT_TRUE(profile.waitFor());
    EXPECT_TRUE(profile[0]);

    Captured<bool> check;
    // The verdict is stored as a bool, which is true for an accepted token.
    auth.validateToken("tok", [&check](AuthTaskDispatcher::TokenCheck verdict) { check.set(verdict); });
    ASSERT_TRUE(check.waitFor());
    EXPECT_TRUE(check[0]);

    // One request comes from getProfile and one from validateToken, so both ways of reading the
    // profile are covered.
    const auto moved = server.requestsTo("GET", "/api/v1/moved/");
    ASSERT_EQ(moved.size(), 2u);
    for (const auto& r : moved)
    {
        EXPECT_FALSE(r.hasHeader("Authorization"));
        // The Host header may carry the port, so "localhost:9" is cut to "localhost" before
        // comparing.
        EXPECT_EQ(juce::String(r.header("Host")).upToFirstOccurrenceOf(":", false, false), "localhost");
    }
    // The first hop still has to carry the token; otherwise its absence after the redirect would
    // prove nothing.
    for (const auto& r : server.requestsTo("GET", "/api/v1/profile/"))
        EXPECT_EQ(r.header("Authorization"), "Bearer tok");
}
}
