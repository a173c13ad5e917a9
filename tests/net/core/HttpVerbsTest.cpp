/*
 * Runs the blocking HTTP calls of NetworkTaskDispatcher, and WebRequest::send beneath the same
 * rules of time-out and answer, against a real server on the loopback address. Most tests register
 * replies on the fixture's server, go through call(), and then compare the returned Outcome with
 * what the server recorded. The base address, the session token and the login flag live outside
 * the dispatcher, so the fixture sets them before each test. A failed connection, a late answer
 * and a truncated one share one result: status 0 or an empty response with "Network connect
 * failed". A 401 is the one status that also ends the session and raises an event.
 */
#include "common/BoundedParse.h"
#include "net/AppState.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TempSession.h"
#include "net/WebRequest.h"
#include "tests/common/TempHome.h"
#include "tests/net/core/NetTestSupport.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <memory>
#include <vector>

namespace
{
using tessaly::test::HttpReply;
using tessaly::test::LocalHttpServer;
using tessaly::test::RecordedRequest;

// del is used because delete is a C++ keyword.
enum class Verb
{
    get,
    post,
    put,
    patch,
    del
};

// Gives the name used both to register server routes and to compare recorded requests. The last
// return is reached only by a value outside the enum.
const char* methodName(Verb verb)
{
    switch (verb)
    {
        case Verb::get: return "GET";
        case Verb::post: return "POST";
        case Verb::put: return "PUT";
        case Verb::patch: return "PATCH";
        case Verb::del: return "DELETE";
    }
    return "";
}

// The default status -1 differs from the 0 that a failed connection reports, so an Outcome that
// was never filled in can be told apart.
struct Outcome
{
    bool ok = false;
    juce::String response;
    int status = -1;
    juce::String error;
};

class HttpVerbsTest : public ::testing::Test
{
protected:
    // TempSession and AppState are reached through static calls and keep their values from one
    // test to the next, so each test starts signed out. A server that did not start fails the test
    // here, before its body runs.
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        TempSession::setToken({});
        AppState::getInstance().setLoggedIn(false);
    }

    // Destroys the dispatcher while the server, the temporary home and JUCE still exist, and
    // leaves no token for the next test.
    void TearDown() override
    {
        dispatcher.reset();
        TempSession::setToken({});
    }

    // Runs one verb and collects its result and out-parameters. The body is passed on for post,
    // put and patch only; get and del ignore it. The 5000 ms default suits replies that come at
    // once, and tests about time pass their own limit.
    Outcome call(Verb verb, const juce::String& path, const juce::String& token, const juce::String& body = "{}",
                 int timeoutMs = 5000)
    {
        // Stale values in the out-parameters, which every call must reset.
        Outcome o{true, "stale", 999, "stale"};
        switch (verb)
        {
            case Verb::get: o.ok = dispatcher->performGet(path, token, o.response, o.status, o.error, timeoutMs); break;
            case Verb::post:
                o.ok = dispatcher->performPost(path, token, body, o.response, o.status, o.error, timeoutMs);
                break;
            case Verb::put:
                o.ok = dispatcher->performPut(path, token, body, o.response, o.status, o.error, timeoutMs);
                break;
            case Verb::patch:
                o.ok = dispatcher->performPatch(path, token, body, o.response, o.status, o.error, timeoutMs);
                break;
            case Verb::del:
                o.ok = dispatcher->performDelete(path, token, o.response, o.status, o.error, timeoutMs);
                break;
        }
        return o;
    }

    // Members are destroyed in reverse order, so JUCE, declared first, goes last.
    juce::ScopedJuceInitialiser_GUI juce;
    tessaly::test::TempHome home;
    LocalHttpServer server;
    std::unique_ptr<NetworkTaskDispatcher> dispatcher = std::make_unique<NetworkTaskDispatcher>();
};

const std::vector<Verb> allVerbs{Verb::get, Verb::post, Verb::put, Verb::patch, Verb::del};

TEST(NetworkBaseAddressTest, NormalisesTheConfiguredAddress)
{
    struct Case
    {
        const char* configured;
        const char* expected;
    };
    const Case cases[] = {
        {"  HTTP://api.example.com/v2  ", "https://api.example.com/v2/"},
        {"http://localhost:8080", "http://localhost:8080/"},
        {"http://127.0.0.1:9000/", "http://127.0.0.1:9000/"},
        {"http://[::1]:9000", "http://[::1]:9000/"},
        // A loopback name elsewhere in the address does not make the host a loopback host.
        {"http://x.example/?127.0.0.1", "https://x.example/?127.0.0.1/"},
        {"http://localhost.example.test/", "https://localhost.example.test/"},
        {"http://user@x.example/localhost", "https://user@x.example/localhost/"},
        {"\thttps://api.example.com", "https://api.example.com/"},
        {"https://api.example.com/", "https://api.example.com/"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NetworkTaskDispatcher::normaliseBaseUrl(c.configured), juce::String(c.expected)) << c.configured;
}

TEST_F(HttpVerbsTest, BaseAddressIsReadAtEveryCall)
{
    // The dispatcher is a member built before SetUp sets the address, so a match here shows that
    // the address was not captured at construction.
    EXPECT_EQ(dispatcher->getApiBaseUrl(), juce::String(server.baseUrl()));

    LocalHttpServer second;
    ASSERT_TRUE(second.isRunning());
    second.on("GET", "/api/v1/ping", HttpReply::json(200, "{}"));
    // From here on the same dispatcher must reach the second server, and the first one must see no
    // request.
    home.set("TESSALY_API_BASE_URL", second.baseUrl());
    EXPECT_TRUE(call(Verb::get, "api/v1/ping", "").ok);
    EXPECT_EQ(second.requestCount(), 1u);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpVerbsTest, EachVerbSendsItsMethodHeadersAndBody)
{
    // "*" stands for any method, so a single route serves all five verbs.
    server.onPrefix("*", "/api/v1/", HttpReply::json(200, R"({"ok":true})"));
    // Holds one two-byte and one three-byte UTF-8 sequence, so a change of encoding on the way
    // would alter the bytes compared below.
    const juce::String body = juce::String::fromUTF8("{\"name\": \"Kl\xc3\xa4nge \xe2\x99\xab\", \"n\": 3}");

    for (const auto verb : allVerbs)
    {
        for (const auto& token : {juce::String("tok-123"), juce::String()})
        {
            SCOPED_TRACE(std::string(methodName(verb)) + (token.isEmpty() ? " without token" : " with token"));
            // Each pass expects exactly one recorded request, so those of earlier passes are
            // dropped.
            server.clearRequests();
            // The slash before the query and the query itself must reach the server unchanged.
            const auto o = call(verb, "api/v1/things/7/?locale=de&product=x", token, body);
            EXPECT_TRUE(o.ok);
            EXPECT_EQ(o.status, 200);
            EXPECT_EQ(o.response, R"({"ok":true})");
            EXPECT_TRUE(o.error.isEmpty());

            const auto received = server.requests();
            ASSERT_EQ(received.size(), 1u);
            const auto& r = received.front();
            EXPECT_EQ(r.method, methodName(verb));
            EXPECT_EQ(r.target, "/api/v1/things/7/?locale=de&product=x");
            EXPECT_EQ(r.header("Accept"), "application/json");

            // call() got a body for each verb, but performGet and performDelete have no parameter
            // for it, so the server must see none.
            const bool sendsBody = verb == Verb::post || verb == Verb::put || verb == Verb::patch;
            if (sendsBody)
            {
                EXPECT_EQ(r.header("Content-Type"), "application/json");
                EXPECT_EQ(r.body, body.toStdString());
            }
            else
            {
                EXPECT_TRUE(r.body.empty());
            }

            // Of the ten passes (five verbs, each with and without a token) only the get without a
            // token leaves the header out.
            if (verb == Verb::get && token.isEmpty())
            {
                EXPECT_FALSE(r.hasHeader("Authorization"));
            }
            else
            {
                ASSERT_TRUE(r.hasHeader("Authorization"));
                // An empty token still sends the line, with nothing after "Bearer".
                EXPECT_EQ(juce::String(r.header("Authorization")).trim(),
                          token.isEmpty() ? juce::String("Bearer") : "Bearer " + token);
            }
        }
    }
}

TEST_F(HttpVerbsTest, TokenCannotAddHeaderLines)
{
    server.on("GET", "/api/v1/me", HttpReply::json(200, "{}"));
    const auto o = call(Verb::get, "api/v1/me", "abc\r\nX-Injected: 1\r\n");
    EXPECT_TRUE(o.ok);
    const auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_FALSE(received[0].hasHeader("X-Injected"));
    // Both line breaks are removed and the rest is kept, so the text that would have been a second
    // header line stays part of the token value.
    EXPECT_EQ(received[0].header("Authorization"), "Bearer abcX-Injected: 1");
}

// A 2xx status succeeds with an empty error text. The other rows fail with "HTTP <status>: "
// followed by the body, so a 503 without a body leaves the text ending in a space. The response
// holds the body in both cases, which lets a caller read the details of a failure.
TEST_F(HttpVerbsTest, StatusDecidesTheOutcomeAndTheErrorText)
{
    struct Case
    {
        Verb verb;
        int status;
        const char* body;
        bool ok;
        const char* error;
    };
    const Case cases[] = {
        {Verb::get, 200, R"([{"id":1}])", true, ""},
        {Verb::post, 201, R"({"id":2})", true, ""},
        {Verb::del, 204, "", true, ""},
        {Verb::get, 404, R"({"detail":"Not found."})", false, R"(HTTP 404: {"detail":"Not found."})"},
        {Verb::put, 409, "conflict", false, "HTTP 409: conflict"},
        {Verb::patch, 429, "slow down", false, "HTTP 429: slow down"},
        {Verb::post, 500, "oops", false, "HTTP 500: oops"},
        {Verb::get, 503, "", false, "HTTP 503: "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(methodName(c.verb)) + " " + std::to_string(c.status));
        // Registers the same path again for each row; the latest registration is the one that
        // answers.
        server.on(methodName(c.verb), "/api/v1/status", HttpReply::json(c.status, c.body));
        const auto o = call(c.verb, "api/v1/status", "tok");
        EXPECT_EQ(o.ok, c.ok);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.response, juce::String(c.body));
        EXPECT_EQ(o.error, juce::String(c.error));
    }
    EXPECT_EQ(TempSession::getToken(), juce::String()) << "no status but 401 touches the session";
}

TEST_F(HttpVerbsTest, UnauthorisedClearsTheSessionAndRaisesOneEventPerCall)
{
    server.onPrefix("*", "/api/v1/", HttpReply::json(401, R"({"detail":"Token expired"})"));

    std::vector<NetworkEvent> events;
    std::vector<bool> onMessageThread;
    // Only its address is used, as the key under which the listener is added and later removed.
    int owner = 0;
    dispatcher->events.addListener(&owner, [&](NetworkEvent e, juce::var payload) {
        events.push_back(e);
        onMessageThread.push_back(juce::MessageManager::getInstance()->isThisTheMessageThread());
        EXPECT_TRUE(payload.isVoid());
    });

    for (const auto verb : allVerbs)
    {
        SCOPED_TRACE(methodName(verb));
        events.clear();
        onMessageThread.clear();
        // The previous pass cleared the token and the login flag, so both are set again for each
        // verb.
        TempSession::setToken("secret-token");
        AppState::getInstance().setLoggedIn(true);

        Outcome o;
        // The call runs off the message thread, as a worker would make it, so the event has to
        // travel to the message thread. o is read right after, which relies on the helper
        // returning only when the work is done.
        tessaly::test::runOffMessageThread([&] { o = call(verb, "api/v1/me", TempSession::getToken()); });
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.status, 401);
        // A 401 has a fixed text in place of the "HTTP 401: " form, while the response still
        // carries the server's body.
        EXPECT_EQ(o.error, "Authentication expired");
        EXPECT_EQ(o.response, R"({"detail":"Token expired"})");
        // The token must be gone as soon as the call returns. The login flag may follow later, so
        // it is waited for in the pump below.
        EXPECT_TRUE(TempSession::getToken().isEmpty());

        ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !events.empty() && !AppState::getInstance().isLoggedIn(); }));
        // The first event has arrived; a second one from the same call would turn up in this time.
        tessaly::test::pumpFor(50);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], NetworkEvent::AuthenticationExpired);
        EXPECT_TRUE(onMessageThread[0]);
    }
    // The listener refers to local variables of this test, and the dispatcher lives on until
    // TearDown, so the entry must go before they do.
    dispatcher->events.removeListener(&owner);
}

TEST_F(HttpVerbsTest, NoConnectionIsReportedWithoutTouchingTheSession)
{
    // An address at which nothing listens, so the connection itself fails and no status is ever
    // received.
    home.set("TESSALY_API_BASE_URL", LocalHttpServer::closedBaseUrl());
    TempSession::setToken("kept");
    AppState::getInstance().setLoggedIn(true);

    for (const auto verb : allVerbs)
    {
        SCOPED_TRACE(methodName(verb));
        const auto o = call(verb, "api/v1/anything", "kept", "{}", 2000);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.status, 0);
        EXPECT_TRUE(o.response.isEmpty());
        EXPECT_EQ(o.error, "Network connect failed");
    }
    // Lets posted work run first, so that a sign-out on its way would be seen by the checks below.
    tessaly::test::pumpFor(20);
    EXPECT_EQ(TempSession::getToken(), "kept") << "being offline is not being signed out";
    EXPECT_TRUE(AppState::getInstance().isLoggedIn());
}

TEST_F(HttpVerbsTest, SlowAnswerPastTheTimeOutFailsToConnect)
{
    // The limits are set apart on purpose: the call may take 1000 ms, the answer comes after 6000
    // ms, and the check at 5000 ms lies between them with room for a slow machine.
    server.on("GET", "/api/v1/slow", HttpReply::json(200, "{}").withDelay(6000));
    const auto start = std::chrono::steady_clock::now();
    const auto o = call(Verb::get, "api/v1/slow", "tok", "", 1000);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, "Network connect failed");
    EXPECT_EQ(o.status, 0);
    EXPECT_LT(elapsed, std::chrono::milliseconds(5000)) << "the call waited for the whole answer";
}

// A process stopped while its request is answered (a debugger, a stopped job, a swap storm) for
// longer than the request's time-out: the answer that arrived meanwhile is taken at the resume, not
// judged timed out unread (a renewal would then ask again with the refresh token it has spent).
TEST_F(HttpVerbsTest, AnAnswerThatArrivedWhileTheProcessWasStoppedIsTaken)
{
    // The timeline, counted roughly from the fork: the request goes out, the child is stopped at
    // 100 ms, the answer is sent at 200 ms, and the child resumes at 2700 ms, well past its 1000
    // ms time-out.
    server.on("POST", "/api/v1/once", HttpReply::json(200, R"({"ok":true})").withDelay(200));
    const auto address = juce::String(server.baseUrl()) + "api/v1/once";
    // Only the calling thread is copied into the child, so the server keeps answering from the
    // parent, which is never stopped.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        WebRequest::Request request;
        request.method = "POST";
        request.address = address;
        request.headers = "Content-Type: application/json";
        request.body = juce::String("{}");
        request.timeoutMs = 1000;
        // The result travels back as the exit code. _exit ends the child without running
        // destructors or exit handlers, which belong to objects the parent still uses.
        const auto answer = WebRequest::send(request);
        ::_exit(answer.connected && answer.status == 200 ? 0 : 1);
    }
    // Long enough for the request to go out, and short enough to stop the child before the answer
    // at 200 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(child, SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(2600)); // past the time-out and libcurl's own
    ::kill(child, SIGCONT);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WIFEXITED is false when a signal ended the child, so a crash fails the check as well.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the answer that had arrived was dropped";
    // The answer must come from the first request, not from a repeated one.
    EXPECT_EQ(server.requestsTo("POST", "/api/v1/once").size(), 1u);
}

// A request asked to be waited for once it has gone out (a refresh, whose token the service takes
// once): its answer is taken however late it comes while the connection stays open; a connection
// closed unanswered, a service nobody listens at, and the caller's own stop still end it at once.
TEST_F(HttpVerbsTest, ARequestWaitedForOnceSentEndsOnlyWithItsAnswerItsConnectionOrAStop)
{
    // The late answer comes long after the time-out; every row that is not to wait for it ends well
    // before it comes.
    constexpr int lateMs = 3000;
    server.on("POST", "/api/v1/late", HttpReply::json(200, R"({"ok":true})").withDelay(lateMs));
    // The close comes at 600 ms, twice the 300 ms time-out used below, so a request that waits is
    // still waiting when it happens.
    server.on("POST", "/api/v1/closed", HttpReply::json(200, R"({"ok":true})").withDelay(600).cutAfter(0));
    // waitWhileSent turns the waiting on, stopAfter700Ms installs a stop callback, and answered
    // says whether a 200 is expected. The first two rows differ only in waitWhileSent, so they
    // show its effect alone.
    const struct
    {
        const char* what;
        std::string base, path;
        bool waitWhileSent, stopAfter700Ms, answered;
    } cases[] = {
        {"late, the time-out", server.baseUrl(), "api/v1/late", false, false, false},
        {"late, waited for", server.baseUrl(), "api/v1/late", true, false, true},
        {"closed unanswered", server.baseUrl(), "api/v1/closed", true, false, false},
        {"nobody listens", LocalHttpServer::closedBaseUrl(), "api/v1/late", true, false, false},
        {"stopped by the caller", server.baseUrl(), "api/v1/late", true, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WebRequest::Request request;
        request.method = "POST";
        request.address = juce::String(c.base) + c.path;
        request.headers = "Content-Type: application/json\r\n";
        request.body = juce::String("{}");
        // A tenth of the 3000 ms delay, so a late answer can only be taken by a request that waits
        // past its time-out.
        request.timeoutMs = 300;
        request.waitWhileSent = c.waitWhileSent;
        const auto began = std::chrono::steady_clock::now();
        // 700 ms lies after the time-out and before the late answer, so only the stop can end this
        // row early. The other rows leave the callback unset.
        if (c.stopAfter700Ms)
            request.stopRequested = [began] {
                return std::chrono::steady_clock::now() - began > std::chrono::milliseconds(700);
            };
        const auto answer = WebRequest::send(request);
        const auto tookMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        EXPECT_EQ(answer.connected && answer.status == 200, c.answered);
        // The limit is 2000 ms, a second before the late answer. The row that is answered has no
        // upper limit, since it has to wait.
        if (!c.answered)
            EXPECT_LT(tookMs, lateMs - 1000) << "ended without waiting for the late answer";
    }
}

TEST_F(HttpVerbsTest, AnswerCutOffPartWayIsNotTakenAsSuccess)
{
    // The status line says 200, but the connection ends before the whole body is sent. The call
    // must fail and hand out no part of the body, since a caller could take a fragment for the
    // full answer.
    server.on("GET", "/api/v1/cut", HttpReply::json(200, R"({"items":[1,2,3,4,5,6,7,8,9]})").cutAfter(8));
    const auto o = call(Verb::get, "api/v1/cut", "tok");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, "Network connect failed");
    EXPECT_TRUE(o.response.isEmpty());
}

TEST_F(HttpVerbsTest, GetFollowsRedirectsButNeverTakesTheTokenToAnotherHost)
{
    server.on("GET", "/api/v1/same", HttpReply::redirect(302, "/api/v1/final"));
    // A relative target is resolved against the path of the request: "next?x=1" from
    // /api/v1/relative/start leads to /api/v1/relative/next with the query x=1.
    server.on("GET", "/api/v1/relative/start", HttpReply::redirect(307, "next?x=1"));
    server.on("GET", "/api/v1/other-host",
              HttpReply::redirect(301, server.baseUrlWithHost("localhost") + "api/v1/final"));
    server.on("GET", "/api/v1/final", HttpReply::json(200, R"({"done":true})"));
    server.on("GET", "/api/v1/relative/next", HttpReply::json(200, R"({"relative":true})"));

    auto o = call(Verb::get, "api/v1/same", "tok");
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.response, R"({"done":true})");
    auto finals = server.requestsTo("GET", "/api/v1/final");
    ASSERT_EQ(finals.size(), 1u);
    EXPECT_EQ(finals[0].header("Authorization"), "Bearer tok") << "same host keeps the token";

    o = call(Verb::get, "api/v1/relative/start", "tok");
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.response, R"({"relative":true})");
    ASSERT_EQ(server.requestsTo("GET", "/api/v1/relative/next").size(), 1u);
    EXPECT_EQ(server.requestsTo("GET", "/api/v1/relative/next")[0].query, "x=1");

    // /api/v1/final was already requested once above; clearing leaves only the requests of the
    // next call.
    server.clearRequests();
    o = call(Verb::get, "api/v1/other-host", "tok");
    EXPECT_TRUE(o.ok);
    finals = server.requestsTo("GET", "/api/v1/final");
    ASSERT_EQ(finals.size(), 1u);
    // The Host header also carries the port, which is cut off before comparing.
    EXPECT_EQ(juce::String(finals[0].header("Host")).upToFirstOccurrenceOf(":", false, false), "localhost");
    EXPECT_FALSE(finals[0].hasHeader("Authorization"));
    // The first request still carried the token, so it was dropped at the change of host and not
    // before.
    EXPECT_EQ(server.requestsTo("GET", "/api/v1/other-host")[0].header("Authorization"), "Bearer tok");
}

TEST_F(HttpVerbsTest, GetFollowsAtMostFiveRedirects)
{
    // /hop/N redirects to /hop/N+1; /hop/5 (five redirects) and /hop/6 (six) end the chains.
    server.onRegex("GET", "/api/v1/hop/[0-9]+", [](const RecordedRequest& r) {
        // The position in the chain is the last path segment and the end comes from the query,
        // which each redirect passes on. With end=5, /hop/0 to /hop/4 redirect and /hop/5 answers
        // 200.
        const int n = std::stoi(r.path.substr(r.path.find_last_of('/') + 1));
        const int end = std::stoi(r.query.substr(r.query.find('=') + 1));
        if (n >= end)
            return HttpReply::json(200, R"({"hops":)" + std::to_string(n) + "}");
        return HttpReply::redirect(302, "/api/v1/hop/" + std::to_string(n + 1)
                                            + "?end=" + r.query.substr(r.query.find('=') + 1));
    });

    auto o = call(Verb::get, "api/v1/hop/0?end=5", "tok");
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.response, R"({"hops":5})");

    // The answer of /hop/5 would be the sixth redirect. It is not followed but returned as the
    // result, so the call fails with its 302 and /hop/6 is never asked for.
    o = call(Verb::get, "api/v1/hop/0?end=6", "tok");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.status, 302);
    EXPECT_TRUE(o.error.startsWith("HTTP 302: "));
    EXPECT_TRUE(server.requestsTo("GET", "/api/v1/hop/6").empty());
}

TEST_F(HttpVerbsTest, WritesAndDeletesDoNotFollowRedirects)
{
    // The replies match by prefix and for any method, so a followed redirect would be recorded at
    // the target even if the method had changed on the way.
    server.onPrefix("*", "/api/v1/moved", HttpReply::redirect(302, "/api/v1/target").withHeader("X-Why", "moved"));
    server.onPrefix("*", "/api/v1/target", HttpReply::json(200, "{}"));
    for (const auto verb : {Verb::post, Verb::put, Verb::patch, Verb::del})
    {
        SCOPED_TRACE(methodName(verb));
        const auto o = call(verb, "api/v1/moved", "tok");
        EXPECT_FALSE(o.ok);
        // The redirect is reported like any other status outside 2xx, with its number kept for the
        // caller.
        EXPECT_EQ(o.status, 302);
        EXPECT_TRUE(o.error.startsWith("HTTP 302: "));
    }
    EXPECT_TRUE(server.requestsTo("*", "/api/v1/target").empty());
}

// The time-out counts for the whole answer, and a body has a ceiling: an answer that drips in a
// few bytes at a time, one that never ends, and a chain of slow redirects all fail with
// "Network connect failed" by the time-out, and the next call works as usual.
TEST_F(HttpVerbsTest, NoAnswerHoldsACallPastItsTimeOutOrGrowsWithoutBound)
{
    struct Case
    {
        const char* what;
        HttpReply reply;
        int timeoutMs;
        double atMostSeconds;
    };
    // Each row can be ended by one rule only. Bytes every 100 ms never leave the connection idle,
    // so a limit on silence would not help. The fast body has a 60 s time-out but must end within
    // 20 s, which only the size ceiling can do. The last row pauses for 20 s after its first
    // chunk, far beyond its 1.5 s.
    const Case cases[] = {
        {"a few bytes every 100 ms", HttpReply::endless("{\"a\":", 100), 1500, 3.0},
        {"an endless fast body", HttpReply::endless(std::string(64 * 1024, 'x')), 60000, 20.0},
        {"headers, then nothing", HttpReply::chunks({"{", "}"}, 20000), 1500, 3.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        server.on("GET", "/api/v1/hostile", c.reply);
        const auto start = std::chrono::steady_clock::now();
        const auto o = call(Verb::get, "api/v1/hostile", "tok", "", c.timeoutMs);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.error, "Network connect failed");
        // A 200 had already arrived with the headers, but an answer that was not completed reports
        // status 0.
        EXPECT_EQ(o.status, 0);
        EXPECT_TRUE(o.response.isEmpty());
        EXPECT_LT(took.count(), c.atMostSeconds);
    }

    // Redirects share the one deadline.
    server.onPrefix("GET", "/api/v1/slowhop/", [](const RecordedRequest& r) {
        // The hop number is whatever follows the prefix in the path.
        const int n = std::stoi(r.path.substr(std::string("/api/v1/slowhop/").size()));
        return HttpReply::redirect(302, "/api/v1/slowhop/" + std::to_string(n + 1)).withDelay(400);
    });
    const auto start = std::chrono::steady_clock::now();
    // The hops end at 400, 800 and 1200 ms, so a shared limit of 1000 ms runs out during the
    // third. With a fresh limit for each hop none would be late, and the call would end with a 302
    // text at the redirect limit instead.
    const auto hops = call(Verb::get, "api/v1/slowhop/0", "tok", "", 1000);
    EXPECT_EQ(hops.error, "Network connect failed");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));

    server.on("GET", "/api/v1/fine", HttpReply::json(200, R"({"ok":true})"));
    const auto fine = call(Verb::get, "api/v1/fine", "tok");
    EXPECT_TRUE(fine.ok);
    EXPECT_EQ(fine.response, R"({"ok":true})");
}

// A NUL byte in an answer: the body is its text up to the NUL, so the scan in front of the JSON
// reader and the reader itself see the same bytes, and the hostile cases (a '-' before a NUL and
// 200 000 brackets, NULs in strings, after a bracket, inside a member name) fail to read with a
// clear error instead of reaching JUCE's recursive reader. Streamed lines drop the zero bytes,
// and a line beyond the line cap ends the stream as no answer.
TEST_F(HttpVerbsTest, NulBytesInAnswersNeverReachTheReaderUnscanned)
{
    const std::string deep(200000, '[');
    // The lengths are given explicitly because a std::string built from a plain literal would stop
    // at its first NUL. Adding deep puts 200000 open brackets behind the NUL, where a scan that
    // stops there would miss them.
    const std::string bodies[] = {
        std::string("[-\0,", 4) + deep,    std::string("[-\0", 3) + std::string(25, '9') + "]",
        std::string("[\"\0\"]", 5) + deep, std::string("[\0", 2) + deep,
        std::string("{\"ke\0y\": 1}", 11),
    };
    for (const auto& body : bodies)
    {
        SCOPED_TRACE(body.substr(0, 12));
        server.on("GET", "/api/v1/nul", HttpReply::json(200, body));
        // The transfer itself succeeds; refusing the text is left to BoundedParse below.
        const auto o = call(Verb::get, "api/v1/nul", "tok");
        ASSERT_TRUE(o.ok);
        // The response ends where the first NUL stood: "[-" followed by a NUL gives 2 bytes.
        EXPECT_EQ((size_t) o.response.getNumBytesAsUTF8(), body.find('\0'));
        juce::var parsed;
        const auto read = BoundedParse::parseJson(o.response, parsed);
        EXPECT_TRUE(read.failed());
        EXPECT_TRUE(read.getErrorMessage().isNotEmpty());
        // A failed read must leave no partial value behind.
        EXPECT_TRUE(parsed.isVoid());
    }

    server.on("POST", "/api/v1/stream",
              HttpReply::ndjson({std::string("{\"a\"\0: 1}", 9), std::string("[-\0", 3) + std::string(30, '9') + "]"}));
    std::vector<juce::String> lines;
    juce::String response, error;
    int status = 0;
    // The line callback returns true to ask for more lines.
    const auto ended = dispatcher->performPostStream(
        "api/v1/stream", "tok", "{}", 5000, {},
        [&](const juce::String& line) {
            lines.push_back(line);
            return true;
        },
        response, status, error);
    EXPECT_EQ(ended, NetworkTaskDispatcher::StreamEnd::ended);
    // Streamed lines are treated differently from a whole body: only the zero byte is dropped and
    // the text after it stays, so the first line becomes valid JSON again.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "{\"a\": 1}");
    EXPECT_TRUE(BoundedParse::parseJson(lines[1]).isVoid()) << "the zero byte is gone, the 30 digits are refused";

    server.on("POST", "/api/v1/stream",
              HttpReply::ndjson({"{}", std::string(WebRequest::maxLineBytes + 10, 'x'), "{}"}));
    // response, status and error are reused by the second call, but lines is only appended to and
    // has to be emptied here.
    lines.clear();
    const auto tooLong = dispatcher->performPostStream(
        "api/v1/stream", "tok", "{}", 20000, {},
        [&](const juce::String& line) {
            lines.push_back(line);
            return true;
        },
        response, status, error);
    EXPECT_EQ(tooLong, NetworkTaskDispatcher::StreamEnd::connectFailed);
    // Only the "{}" before the long line was delivered; neither the long line nor the "{}" after
    // it reaches the callback.
    EXPECT_EQ(lines.size(), 1u);
}
}
