/*
 * Exercises the help, routing and issue report calls of the network dispatcher against a local
 * HTTP server. Helper methods start a call, pump the message loop until its callback has
 * delivered, and return the value, so the tests read like plain function calls. Replies must be
 * registered with the server before a helper is used, and a new reply for a path replaces the old
 * one. The tests then compare the delivered values with the server's record of requests, including
 * the cases where nothing may be sent.
 */
#include "tests/net/ai/AiCallsFixture.h"

#include "net/NetworkTaskDispatcher.h"

#include <gtest/gtest.h>

using tessaly::test::Delivered;
using tessaly::test::HttpReply;
using tessaly::test::pumpFor;
using tessaly::test::pumpUntil;

namespace
{
const std::string helpPath = "/api/v1/ai/chat/help/";
const std::string routePath = "/api/v1/ai/chat/route/";
const std::string reportPath = "/api/v1/ai/chat/report/";

class AiChatCalls : public tessaly::test::AiCallsFixture
{
protected:
    // Asks a fixed question, which the request body test looks for again. If no answer comes in
    // time the expectation fails and a default response is returned, so front() is never called on
    // an empty list.
    AIChatResponse help(const juce::String& product = "QUOZ", const juce::String& model = "m1")
    {
        Delivered<AIChatResponse> got;
        network().aiHelpChat("How do I save?", product, model, got.sink());
        EXPECT_TRUE(pumpUntil([&] { return got.arrived(); }));
        return got.arrived() ? got.values.front() : AIChatResponse{};
    }

    // The flag ends up in the nested context object of the request, not beside the query.
    AIRouteResult route(bool adjusted = true)
    {
        Delivered<AIRouteResult> got;
        network().aiRouteIntent("make it warmer", adjusted, got.sink());
        EXPECT_TRUE(pumpUntil([&] { return got.arrived(); }));
        return got.arrived() ? got.values.front() : AIRouteResult{};
    }

    // Returns each value the callback received, so comparing with a one-element vector checks both
    // the outcome and that there was exactly one call. The default detail is empty and is then
    // left out of the body.
    std::vector<bool> report(const juce::String& generationId, const juce::String& detail = {})
    {
        std::vector<bool> got;
        network().reportAIIssue(generationId, "user_reported", detail, [&got](bool ok) { got.push_back(ok); });
        EXPECT_TRUE(pumpUntil([&] { return !got.empty(); }));
        // A second callback would arrive in this extra time and make the vector too long.
        pumpFor(50);
        return got;
    }
};
} // namespace

// A 200 status alone is not a success: the body must also hold a non-empty response text. The
// refusing statuses have fixed sentences, and 500 shows the form used for others, with the body
// included.
TEST_F(AiChatCalls, HelpAnswersAndFailuresHaveTheirTexts)
{
    struct Case
    {
        HttpReply reply;
        bool success;
        juce::String error;
        juce::String response;
    };
    // The two 403 rows differ only in the body: "ABUSE" is found whatever its letter case and
    // gives the restriction text, while an empty object gives the general one.
    const std::vector<Case> cases{
        {HttpReply::json(200, R"({"response":"Use Save.","generation_id":"g1"})"), true, "", "Use Save."},
        {HttpReply::json(200, R"({"response":"","safety_blocked":true,"generation_id":"g2"})"), false,
         "Empty or invalid response from AI help service", ""},
        {HttpReply::json(200, "not json"), false, "Empty or invalid response from AI help service", ""},
        {HttpReply::json(403, R"({"detail":"ABUSE detected"})"), false,
         "Your account has been temporarily restricted. Please contact support.", ""},
        {HttpReply::json(403, "{}"), false, "Access denied. Please contact support.", ""},
        {HttpReply::json(429, "{}"), false,
         "Please wait for previous AI requests to complete before starting a new one.", ""},
        {HttpReply::json(503, "{}"), false, "AI service is temporarily unavailable. Please try again later.", ""},
        {HttpReply::json(500, R"({"detail":"boom"})"), false, R"(HTTP 500: {"detail":"boom"})", ""},
    };
    for (const auto& c : cases)
    {
        server.on("POST", helpPath, c.reply);
        const auto r = help();
        // The cases have no names, so the expected error text serves as the label in a failure
        // message.
        SCOPED_TRACE(c.error.toStdString());
        EXPECT_EQ(r.success, c.success);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.response, c.response);
    }

    // A blocked answer still carries what was read.
    server.on("POST", helpPath, HttpReply::json(200, R"({"response":"","safety_blocked":true,"generation_id":"g2"})"));
    const auto blocked = help();
    EXPECT_TRUE(blocked.safety_blocked);
    EXPECT_EQ(blocked.generation_id, "g2");
    // The list is not cleared anywhere in this test, so the check covers the successful, failed
    // and blocked calls together.
    EXPECT_TRUE(events.empty()) << "the chat calls raise no events of their own";
}

TEST_F(AiChatCalls, HelpSendsOnlyTheKeysItHas)
{
    server.on("POST", helpPath, HttpReply::json(200, R"({"response":"ok"})"));
    help("QUOZ", "m1");
    // An empty product or model is left out of the body altogether and not sent as an empty
    // string.
    help("", "");
    const auto sent = server.requestsTo("POST", helpPath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(keysOf(sent[0].body), juce::StringArray({"query", "product", "model_code"}));
    EXPECT_EQ(parsed(sent[0].body)["query"].toString(), "How do I save?");
    EXPECT_EQ(keysOf(sent[1].body), juce::StringArray({"query"}));
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer test-token");
}

// Success depends on the intent being one of the three known words, but the fields that were read
// are delivered in either case. A caller therefore has to look at success before acting on the
// intent.
TEST_F(AiChatCalls, RoutingKnowsThreeIntentsAndDeliversWhatItReadEitherWay)
{
    struct Case
    {
        std::string body;
        bool success;
        juce::String intent;
    };
    // The comparison of intents is case-sensitive: "Adjust" is a failure, yet the word itself is
    // still delivered. An array as the root and an object without an intent fail with an empty
    // intent.
    const std::vector<Case> cases{
        {R"({"intent":"adjust","scope":"eq","prompt_version":"p3","feedback":"good","dual_pass":true,)"
         R"("confidence":0.875,"source":"llm","reason":"asks for warmth"})",
         true, "adjust"},
        {R"({"intent":"help"})", true, "help"},
        {R"({"intent":"tutorial"})", true, "tutorial"},
        {R"({"intent":"Adjust","scope":"eq"})", false, "Adjust"},
        {R"(["adjust"])", false, ""},
        {R"({})", false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        server.on("POST", routePath, HttpReply::json(200, c.body));
        const auto r = route();
        EXPECT_EQ(r.success, c.success);
        EXPECT_EQ(r.intent, c.intent);
        EXPECT_EQ(r.error,
                  c.success ? juce::String() : juce::String("Empty or invalid response from AI route service"));
    }

    // Reuses the first case, the only one with the full set of fields.
    server.on("POST", routePath, HttpReply::json(200, cases[0].body));
    const auto full = route();
    EXPECT_EQ(full.scope, "eq");
    EXPECT_EQ(full.prompt_version, "p3");
    EXPECT_EQ(full.feedback, "good");
    EXPECT_TRUE(full.dual_pass);
    // 0.875 is seven eighths and exact in binary, so the conversion to float loses nothing.
    EXPECT_FLOAT_EQ(full.confidence, 0.875f);
    EXPECT_EQ(full.source, "llm");
    EXPECT_EQ(full.reason, "asks for warmth");

    server.on("POST", routePath, HttpReply::json(200, R"({"intent":"Adjust","scope":"eq"})"));
    // The scope survives although "Adjust" is refused.
    EXPECT_EQ(route().scope, "eq");
    server.on("POST", routePath, HttpReply::json(200, R"({"intent":"help"})"));
    // A missing dual_pass reads as false.
    EXPECT_FALSE(route().dual_pass);

    // Routing gives the HTTP layer's text, also for the statuses the help call names.
    server.on("POST", routePath, HttpReply::json(503, "down"));
    EXPECT_EQ(route().error, "HTTP 503: down");
}

TEST_F(AiChatCalls, TheRouteBodyNestsItsContext)
{
    server.on("POST", routePath, HttpReply::json(200, R"({"intent":"help"})"));
    route(true);
    const auto sent = server.requestsTo("POST", routePath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(keysOf(sent[0].body), juce::StringArray({"query", "context"}));
    const auto body = parsed(sent[0].body);
    EXPECT_EQ(body["query"].toString(), "make it warmer");
    // The nested value is read through two lookups; a flag sent at the top level would leave this
    // one void and so false.
    EXPECT_TRUE(static_cast<bool>(body["context"]["has_adjusted_this_session"]));
    EXPECT_EQ(body["context"]["platform"].toString(), "desktop");
}

TEST_F(AiChatCalls, AReportSendsItsKeysAndAnEmptyIdSendsNothing)
{
    server.on("POST", reportPath, HttpReply::json(201, "{}"));
    // 201 counts as success, so the call does not insist on 200.
    EXPECT_EQ(report("g-1"), std::vector<bool>{true});
    EXPECT_EQ(report("g-2", "wrong answer"), std::vector<bool>{true});
    const auto sent = server.requestsTo("POST", reportPath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(keysOf(sent[0].body), juce::StringArray({"generation_id", "reason"}));
    EXPECT_EQ(parsed(sent[0].body)["reason"].toString(), "user_reported");
    EXPECT_EQ(keysOf(sent[1].body), juce::StringArray({"generation_id", "reason", "detail"}));

    // Resets the server's record, so that the count at the end covers only the two reports that
    // follow: none for the empty id and one for "g-3".
    server.clearRequests();
    EXPECT_EQ(report(""), std::vector<bool>{false});
    server.on("POST", reportPath, HttpReply::json(500, "{}"));
    // Here a request was sent and refused. The caller gets the same plain false as for the empty
    // id and cannot tell the two apart.
    EXPECT_EQ(report("g-3"), std::vector<bool>{false});
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(AiChatCalls, SignedOutOrCancelledCallsSendNothing)
{
    TempSession::setToken({});
    // No replies are registered in this test. The three calls fail on the missing token before any
    // request is made, and still call back.
    EXPECT_EQ(help().error, "Not logged in");
    EXPECT_EQ(route().error, "Not logged in");
    EXPECT_EQ(report("g"), std::vector<bool>{false});
    EXPECT_EQ(server.requestCount(), 0u);

    // Jobs still queued when the tasks are cancelled never call back.
    TempSession::setToken("test-token");
    // It is never signalled, so a job waiting on it holds its worker until the 300 ms are over.
    juce::WaitableEvent holdPool;
    // Queued first to occupy the workers, so that the calls below are still waiting when they are
    // cancelled. This holds as long as the pool has no more than four workers; with a larger pool
    // the number has to grow.
    for (int i = 0; i < 4; ++i)
        network().queueTask([&holdPool] { holdPool.wait(300); });
    int calls = 0;
    network().aiHelpChat("q", "", "", [&](const AIChatResponse&) { ++calls; });
    network().aiRouteIntent("q", false, [&](const AIRouteResult&) { ++calls; });
    network().reportAIIssue("g", "r", "", [&](bool) { ++calls; });
    network().cancelAllTasks();
    // Pumps the loop so that a callback posted despite the cancel would run and be counted.
    pumpFor(200);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(server.requestCount(), 0u);
}
