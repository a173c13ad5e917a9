/*
 * Runs the GET and PUT calls of three hearing services against a local test server and checks that
 * they treat replies, failures and waits alike. A table of named functions gives the calls one
 * signature, and most tests loop over it. The calls share one worker queue, so a call that gave up
 * leaves its job behind, and tests drain the worker before they count requests or start the next
 * case. The last tests cover what is particular to one call: sign-in, redirects and the check of
 * the test preparation.
 */
#include "services/hearing/setup/AutoEqService.h"
#include "services/hearing/setup/HearingTestService.h"
#include "services/hearing/setup/UserHeadphoneService.h"
#include "tests/hearing/setup/SetupServiceFixture.h"

#include <chrono>
#include <functional>
#include <thread>

namespace
{
using namespace setuptest;

using CallFunction = std::function<bool(const juce::URL&, juce::String&, int&, juce::String&)>;

// Pairs a call with the name that a failing check prints through SCOPED_TRACE.
struct NamedCall
{
    const char* name;
    CallFunction run;
    bool isPut = false;
};

// The order is part of the contract: the three GETs come first and the PUT is at index 3, and the
// header and signed-out tests pick calls by these positions. The lambdas add the wait of 5000 ms
// that two functions take as an extra argument, and the PUT's body travels inside the URL.
std::vector<NamedCall> everyCall()
{
    return {{"AutoEqService::performGet", &AutoEqService::performGet},
            {"HearingTestService::performGet",
             [](const juce::URL& url, juce::String& response, int& status, juce::String& error) {
                 return HearingTestService::performGet(url, response, status, error, 5000);
             }},
            {"UserHeadphoneService::detail::performGet", &UserHeadphoneService::detail::performGet},
            {"HearingTestService::performPut",
             [](const juce::URL& url, juce::String& response, int& status, juce::String& error) {
                 return HearingTestService::performPut(url.withPOSTData("{\"step\": 3}"), response, status, error,
                                                       5000);
             },
             true}};
}

// What a call hands back, kept alive beyond the call so a late job would be seen writing here.
struct Outputs
{
    // The starting values differ from what a failed call must leave, so an output that the call
    // did not set shows up as true, -1 or "stale".
    bool result = true;
    juce::String response = "stale";
    int status = -1;
    juce::String error = "stale";
};

class HearingTestCalls : public SetupServiceFixture
{
protected:
    /** One case of a table: the reply on method and path, with the server reachable or not. */
    void arrange(const std::string& method, const std::string& path, bool serverUp, const HttpReply& reply)
    {
        // Forgets the requests of earlier cases, so a count of 1 belongs to this case alone.
        server.clearRequests();
        server.on(method, path, reply);
        if (serverUp)
            pointAtServer();
        else
            pointAtClosedPort();
    }

    // Each call gets new outputs, so nothing from an earlier case can pass for a result.
    Outputs call(const NamedCall& named, const juce::String& path = "api/v1/x/")
    {
        Outputs out;
        out.result = named.run(HearingTestRequest::apiUrl(path), out.response, out.status, out.error);
        return out;
    }
};
}

TEST_F(HearingTestCalls, EveryCallMapsTheServersRepliesToTheSameResults)
{
    struct Case
    {
        const char* label;
        bool serverUp;
        HttpReply reply;
        bool result;
        int status;
        const char* response;
        const char* error;
    };
    // Any error status gives "HTTP", the status and the body as its error text, and the body is
    // also handed back as the response. Without a server there is no status, so it is 0. An empty
    // body with 204 still counts as success.
    const Case cases[] = {
        {"200 with a body", true, HttpReply::json(200, "{\"a\": 1}"), true, 200, "{\"a\": 1}", ""},
        {"204 with an empty body", true, HttpReply::text(204, ""), true, 204, "", ""},
        {"404 not found", true, HttpReply::text(404, "not found"), false, 404, "not found", "HTTP 404: not found"},
        {"401 is no special case", true, HttpReply::text(401, "expired"), false, 401, "expired", "HTTP 401: expired"},
        {"no server", false, {}, false, 0, "", "Network connect failed"},
    };

    for (const auto& named : everyCall())
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(named.name) + ": " + c.label);
            // The method "*" lets the same reply serve the GETs and the PUT.
            arrange("*", "/api/v1/x/", c.serverUp, c.reply);

            const auto out = call(named);
            EXPECT_EQ(out.result, c.result);
            EXPECT_EQ(out.status, c.status);
            EXPECT_EQ(out.response, c.response);
            EXPECT_EQ(out.error, c.error);
            EXPECT_EQ(TempSession::getToken(), signedInToken) << "the line never clears the token";
            if (c.serverUp)
            {
                // Exactly one request also shows that a failed call is not sent again.
                EXPECT_EQ(server.requestCount(), 1u);
            }
        }
}

TEST_F(HearingTestCalls, AReplyLaterThanTheWaitFailsEmptyAndTheLateReplyChangesNothing)
{
    // The limit of 200 ms overrules the 5000 the calls pass in. The reply comes after 900 ms, so a
    // call that waited for it could not stay under the 800 checked below.
    const HearingTestRequest::ScopedWaitLimit shortWait(200);
    server.on("*", "/api/v1/x/", HttpReply::json(200, "{\"late\": true}").withDelay(900));

    for (const auto& named : everyCall())
    {
        SCOPED_TRACE(named.name);
        server.clearRequests();
        const auto started = std::chrono::steady_clock::now();
        const auto out = call(named);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(800));
        EXPECT_FALSE(out.result);
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.response, "");
        // Running out of time for the reply leaves the error empty, unlike running out of time in
        // the queue, which has its own text.
        EXPECT_EQ(out.error, "");

        // The request still goes out and is answered; what it brings back goes nowhere.
        ASSERT_TRUE(drainWorker());
        EXPECT_EQ(server.requestCount(), 1u);
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.response, "");
    }
}

TEST_F(HearingTestCalls, ACallQueuedBehindASlowJobIsTimedFromItsStartOrSaysItNeverStarted)
{
    server.on("*", "/api/v1/x/", HttpReply::json(200, "{\"a\": 1}"));
    struct Case
    {
        const char* label;
        int waitMs;  // the call's own wait, from its job's start
        int queueMs; // the wait for its turn
        bool result;
        const char* error;
        int status;
    };
    // The worker is held 600 ms by the job ahead; the answer itself comes at once.
    const Case cases[] = {
        {"its whole wait after its turn", 300, 0, true, "", 200},
        {"its turn never came", 300, 200, false, HearingTestRequest::queueTimeoutText, 0},
    };
    for (const auto& named : everyCall())
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(named.name) + ": " + c.label);
            // The sleeping job must be the only one ahead of the call, or the times in the table
            // no longer hold.
            ASSERT_TRUE(drainWorker());
            server.clearRequests();
            const HearingTestRequest::ScopedWaitLimit wait(c.waitMs, c.queueMs);
            TYTaskManager::getInstance().getDispatcher().queueTask(
                [] { std::this_thread::sleep_for(std::chrono::milliseconds(600)); });

            const auto out = call(named);
            EXPECT_EQ(out.result, c.result);
            EXPECT_EQ(out.error, c.error);
            EXPECT_EQ(out.status, c.status);
            // A call that gave up still goes out when its turn comes; its answer goes nowhere.
            ASSERT_TRUE(drainWorker());
            EXPECT_EQ(server.requestCount(), 1u);
        }
}

TEST_F(HearingTestCalls, TheServerSeesEachCallsHeadersMethodAndBody)
{
    server.on("*", "/api/v1/x/", HttpReply::json(200, "{}"));
    struct Expected
    {
        const char* name;
        const char* signedIn;  // Authorization line signed in (trimmed), nullptr for none
        const char* signedOut; // the same signed out
    };
    // Signed out, two of the GETs send no Authorization line, while the user headphone call sends
    // "Bearer" with nothing after it.
    const Expected expected[] = {{"AutoEqService::performGet", "Bearer test-token", nullptr},
                                 {"HearingTestService::performGet", "Bearer test-token", nullptr},
                                 {"UserHeadphoneService::detail::performGet", "Bearer test-token", "Bearer"}};

    const auto calls = everyCall();
    for (const bool signedIn : {true, false})
        for (size_t i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(std::string(calls[i].name) + (signedIn ? " signed in" : " signed out"));
            TempSession::setToken(signedIn ? signedInToken : "");
            server.clearRequests();
            ASSERT_TRUE(call(calls[i]).result);

            const auto request = server.requests().at(0);
            EXPECT_EQ(request.method, "GET");
            EXPECT_EQ(request.header("Accept"), "application/json");
            const char* authorization = signedIn ? expected[i].signedIn : expected[i].signedOut;
            // Presence is checked apart from the text, since a missing line and a bare "Bearer"
            // are different results here.
            EXPECT_EQ(request.hasHeader("Authorization"), authorization != nullptr);
            if (authorization != nullptr)
            {
                EXPECT_EQ(juce::String(request.header("Authorization")).trim(), authorization);
            }
        }

    // The loop ends signed out, and a PUT without a token is refused before it is sent, so the
    // token is put back first.
    TempSession::setToken(signedInToken);
    server.clearRequests();
    ASSERT_TRUE(call(calls[3]).result);
    const auto put = server.requests().at(0);
    EXPECT_EQ(put.method, "PUT");
    EXPECT_EQ(put.body, "{\"step\": 3}");
    EXPECT_EQ(put.header("Content-Type"), "application/json");
    EXPECT_EQ(put.header("Accept"), "application/json");
    EXPECT_EQ(put.header("Authorization"), "Bearer test-token");
}

// The 401 is made by the call itself: the request count of 0 shows that no server gave it.
TEST_F(HearingTestCalls, APutWhileSignedOutIsRefusedAtOnceWithoutARequest)
{
    signOut();
    const auto started = std::chrono::steady_clock::now();
    const auto out = call(everyCall()[3]);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));
    EXPECT_FALSE(out.result);
    EXPECT_EQ(out.status, 401);
    EXPECT_EQ(out.error, "No auth token");
    EXPECT_EQ(out.response, "");
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HearingTestCalls, TheBearerLineDoesNotFollowARedirectToAnotherHost)
{
    // The target is the same server under another host name, so it counts as a different host
    // while both requests land in one record.
    server.on("GET", "/api/v1/moved/", HttpReply::redirect(302, server.baseUrlWithHost("localhost") + "api/v1/here/"));
    server.on("GET", "/api/v1/here/", HttpReply::json(200, "[]"));

    juce::String response, error;
    int status = 0;
    ASSERT_TRUE(
        HearingTestService::performGet(HearingTestRequest::apiUrl("api/v1/moved/"), response, status, error, 5000));
    EXPECT_EQ(response, "[]");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer test-token");
    EXPECT_FALSE(requests[1].hasHeader("Authorization"));
    // Only the Authorization line is dropped on the way; the other header goes along to the new
    // host.
    EXPECT_EQ(requests[1].header("Accept"), "application/json");
}

TEST_F(HearingTestCalls, TheTestPreparationMustBeAJsonObjectOrArray)
{
    struct Case
    {
        const char* label;
        bool serverUp;
        HttpReply reply;
        bool result;
        const char* error;
    };
    // "null" and 42 are valid JSON and are still refused, since only an object or an array will
    // do, even an empty one.
    const Case cases[] = {
        {"not JSON", true, HttpReply::text(200, "<html>"), false, "Invalid test preparation response format"},
        {"null", true, HttpReply::json(200, "null"), false, "Invalid test preparation response format"},
        {"a bare number", true, HttpReply::json(200, "42"), false, "Invalid test preparation response format"},
        {"an empty array", true, HttpReply::json(200, "[]"), true, ""},
        {"an object", true, HttpReply::json(200, "{\"maximum_outputs\": [{\"frequency\": 1000}]}"), true, ""},
        {"a server error", true, HttpReply::text(500, "down"), false, "HTTP 500: down"},
        {"no server", false, {}, false, "Network connect failed"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        arrange("GET", "/api/v1/hearing-test/test/test-preparation/12/", c.serverUp, c.reply);

        juce::var result = "untouched";
        juce::String error;
        EXPECT_EQ(HearingTestService::getTestPreparation(12, result, error), c.result);
        EXPECT_EQ(error, c.error);
        if (c.result)
        {
            // For a juce::var this holds for an array too, so the row with "[]" passes here as
            // well.
            EXPECT_TRUE(result.isObject());
        }
        // Only failures of the connection or the status are held to this; for a body of the wrong
        // format the test makes no demand on the result.
        if (!c.serverUp || juce::String(c.error).startsWith("HTTP"))
        {
            EXPECT_EQ(result, juce::var("untouched")) << "a failed GET leaves the result as it was";
        }
    }

    // The last row of the table pointed the calls at a closed port. The negative id below goes
    // into the path as it is and is not refused beforehand.
    pointAtServer();
    server.on("GET", "/api/v1/hearing-test/test/test-preparation/-3/", HttpReply::json(200, "{}"));
    juce::var result;
    juce::String error;
    EXPECT_TRUE(HearingTestService::getTestPreparation(-3, result, error));
}
