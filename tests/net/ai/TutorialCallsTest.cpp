/*
 * Runs the tutorial calls of the network dispatcher against a scripted server and checks both the
 * requests sent and the results handed back. The fixture's helpers make each asynchronous call
 * blocking: they start it, pump until the callback arrives and return its first result. A test
 * sets the reply, calls a helper, then reads the recorded requests. Those pile up until cleared,
 * so checks by index or count depend on the calls made before them.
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
struct Listed
{
    bool ok = false;
    juce::Array<TutorialInfo> tutorials;
};

struct Fetched
{
    bool ok = false;
    TutorialDetail detail;
};

class TutorialCalls : public tessaly::test::AiCallsFixture
{
protected:
    // The callback fills a local vector, so the helper has to pump until it has come. If the wait
    // runs out, the expectation fails and a default Listed is returned, which keeps the test from
    // reading an empty vector.
    Listed list(const juce::String& profile)
    {
        std::vector<Listed> got;
        network().listTutorials(profile, [&got](bool ok, juce::Array<TutorialInfo> t) { got.push_back({ok, t}); });
        EXPECT_TRUE(pumpUntil([&] { return !got.empty(); }));
        return got.empty() ? Listed{} : got.front();
    }

    Fetched fetch(const juce::String& id)
    {
        std::vector<Fetched> got;
        network().getTutorial(id, [&got](bool ok, const TutorialDetail& d) { got.push_back({ok, d}); });
        EXPECT_TRUE(pumpUntil([&] { return !got.empty(); }));
        return got.empty() ? Fetched{} : got.front();
    }

    // False alone could mean a refused deletion or a callback that did not come; the expectation
    // on the pump tells the two apart.
    bool remove(const juce::String& id)
    {
        std::vector<bool> got;
        network().deleteTutorial(id, [&got](bool ok) { got.push_back(ok); });
        EXPECT_TRUE(pumpUntil([&] { return !got.empty(); }));
        return !got.empty() && got.front();
    }

    TutorialGenerateResult generate(const juce::var& manifest, const juce::String& profile = {},
                                    const juce::String& editorMode = {}, const juce::String& model = {})
    {
        Delivered<TutorialGenerateResult> got;
        network().generateTutorial("How do I fit?", "1.2.0", manifest, profile, editorMode, model, got.sink());
        EXPECT_TRUE(pumpUntil([&] { return got.arrived(); }));
        return got.arrived() ? got.values.front() : TutorialGenerateResult{};
    }
};
} // namespace

TEST_F(TutorialCalls, ListingAsksForItsProfileEscapedAndReadsTheTutorialsArray)
{
    server.onPrefix(
        "GET", "/api/v1/ai/tutorials/",
        HttpReply::json(200, R"({"tutorials":[{"id":"t1","title":"Fit","step_count":4,"created_at":"2024-05-01"},)"
                             R"({"id":"t2"},"not an object"]})"));
    auto listed = list("");
    EXPECT_TRUE(listed.ok);
    ASSERT_EQ(listed.tutorials.size(), 3);
    EXPECT_EQ(listed.tutorials[0].id, "t1");
    EXPECT_EQ(listed.tutorials[0].step_count, 4);
    EXPECT_EQ(listed.tutorials[0].created_at, "2024-05-01");
    // A missing step_count reads as 0. The plain string in the array still yields an entry, with
    // an empty id, so the size is 3 and not 2.
    EXPECT_EQ(listed.tutorials[1].step_count, 0);
    EXPECT_EQ(listed.tutorials[2].id, "");

    list("onboarding_editor");
    list("a b&c=d");
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 3u);
    // An empty profile leaves the query out altogether. In the last target the space becomes %20,
    // & becomes %26 and = becomes %3D; a raw & would end the value at "a b" and start a second
    // parameter named c.
    EXPECT_EQ(sent[0].target, "/api/v1/ai/tutorials/");
    EXPECT_EQ(sent[1].target, "/api/v1/ai/tutorials/?tutorial_profile=onboarding_editor");
    EXPECT_EQ(sent[2].target, "/api/v1/ai/tutorials/?tutorial_profile=a%20b%26c%3Dd");

    // With status 200 the call is ok even for these bodies, which give an empty list. A caller
    // cannot tell them from a user who has no tutorials.
    for (const auto* body : {"[1,2]", R"({"items":[]})", "not json"})
    {
        server.onPrefix("GET", "/api/v1/ai/tutorials/", HttpReply::json(200, body));
        listed = list("");
        EXPECT_TRUE(listed.ok) << body;
        EXPECT_TRUE(listed.tutorials.isEmpty()) << body;
    }
    server.onPrefix("GET", "/api/v1/ai/tutorials/", HttpReply::json(500, "{}"));
    EXPECT_FALSE(list("").ok);
}

TEST_F(TutorialCalls, FetchingIsOkWhenTheAnswerNamesAnId)
{
    server.onPrefix("GET", "/api/v1/ai/tutorials/",
                    HttpReply::json(200, R"({"id":"t1","script_id":"s","title":"Fit","api_version":"2","step_count":3,)"
                                         R"("script_data":"a text script"})"));
    auto fetched = fetch("t1");
    EXPECT_TRUE(fetched.ok);
    EXPECT_EQ(fetched.detail.api_version, "2");
    EXPECT_EQ(fetched.detail.step_count, 3);
    EXPECT_EQ(fetched.detail.script_data.toString(), "a text script");
    EXPECT_EQ(server.requests().back().target, "/api/v1/ai/tutorials/t1/");

    // An empty id makes the fetch fail despite status 200, yet the other fields are still filled
    // in. Callers must go by ok, not by whether the detail has content.
    server.onPrefix("GET", "/api/v1/ai/tutorials/", HttpReply::json(200, R"({"id":"","title":"Fit"})"));
    fetched = fetch("t1");
    EXPECT_FALSE(fetched.ok);
    EXPECT_EQ(fetched.detail.title, "Fit");
}

TEST_F(TutorialCalls, IdsFromTheServiceGoIntoThePathEscapedOrNotAtAll)
{
    server.onPrefix("*", "/api/v1/ai/tutorials/", HttpReply::json(200, R"({"id":"x"})"));
    fetch("a/b?c");
    EXPECT_TRUE(remove("../t 1"));
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 2u);
    // An id must stay one path segment: a raw slash would add a segment and a raw question mark
    // would start the query. The dots of "../t 1" stay, but with the slash sent as %2F they no
    // longer step to the parent.
    EXPECT_EQ(sent[0].target, "/api/v1/ai/tutorials/a%2Fb%3Fc/");
    EXPECT_EQ(sent[1].target, "/api/v1/ai/tutorials/..%2Ft%201/delete/");
    EXPECT_EQ(sent[1].method, "POST");
    EXPECT_EQ(sent[1].body, "{}");

    server.clearRequests();
    // Escaping leaves dots alone, so "." or ".." would still be a relative path step, and an empty
    // id gives no segment at all. These ids are turned down before sending, but the callback still
    // reports false, or the helpers' waits would fail.
    EXPECT_FALSE(fetch("..").ok);
    EXPECT_FALSE(remove("."));
    EXPECT_FALSE(remove(""));
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(TutorialCalls, DeletingReportsTheStatus)
{
    server.onPrefix("POST", "/api/v1/ai/tutorials/", HttpReply::json(404, R"({"detail":"Not found"})"));
    EXPECT_FALSE(remove("t1"));
    server.onPrefix("POST", "/api/v1/ai/tutorials/", HttpReply::json(204, ""));
    EXPECT_TRUE(remove("t1"));
}

TEST_F(TutorialCalls, GeneratingSendsTheManifestAsAnObjectAndNeedsAnIdAndAScript)
{
    server.on("POST", "/api/v1/ai/tutorials/generate/",
              HttpReply::json(
                  200, R"({"response":"Here","id":"t9","script_id":"s9","title":"Fit","script_data":{"steps":[]},)"
                       R"("generation_id":"g9"})"));
    auto manifest = juce::JSON::parse(R"({"targets":[{"id":"panel.ai"}],"version":2})");
    auto r = generate(manifest, "simple_editor", "simple", "m1");
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.id, "t9");
    EXPECT_EQ(r.generation_id, "g9");
    EXPECT_TRUE(r.script_data.isObject());

    generate("not an object");
    const auto sent = server.requestsTo("POST", "/api/v1/ai/tutorials/generate/");
    ASSERT_EQ(sent.size(), 2u);
    // StringArray compares element by element, so this fixes the order of the keys as well as
    // their names. In the second request the optional texts were empty, and their keys are absent
    // rather than blank.
    EXPECT_EQ(keysOf(sent[0].body), juce::StringArray({"question", "app_version", "tutorial_profile", "editor_mode",
                                                       "manifest", "model_code"}));
    // Compared as text because juce::var compares objects by identity, and these two were parsed
    // separately.
    EXPECT_EQ(juce::JSON::toString(parsed(sent[0].body)["manifest"], true), juce::JSON::toString(manifest, true));
    EXPECT_EQ(keysOf(sent[1].body), juce::StringArray({"question", "app_version", "manifest"}));
    EXPECT_TRUE(parsed(sent[1].body)["manifest"].getDynamicObject() != nullptr);
    EXPECT_EQ(juce::JSON::toString(parsed(sent[1].body)["manifest"], true), "{}");

    struct Case
    {
        HttpReply reply;
        juce::String error;
    };
    // The first four replies have status 200 but lack an id or a script_data object; the array [1]
    // does not count as a script. With safety_blocked set, the service's own response text becomes
    // the error. For 409 the detail gives way to a fixed text, while 500 shows both status and
    // body.
    const std::vector<Case> failures{
        {HttpReply::json(200, R"({"id":"t9","script_data":[1]})"),
         "Empty or invalid response from tutorial generation service"},
        {HttpReply::json(
             200, R"({"id":"t9","script_data":[1],"safety_blocked":true,"response":"I cannot help with that."})"),
         "I cannot help with that."},
        {HttpReply::json(200, R"({"script_data":{}})"), "Empty or invalid response from tutorial generation service"},
        {HttpReply::json(200, "[]"), "Empty or invalid response from tutorial generation service"},
        {HttpReply::json(409, R"({"detail":"anything at all"})"),
         "Tutorial limit reached. Delete existing tutorials to make room."},
        {HttpReply::json(429, "{}"), "Please wait for previous AI requests to complete before starting a new one."},
        {HttpReply::json(500, "oops"), "HTTP 500: oops"},
    };
    for (const auto& c : failures)
    {
        server.on("POST", "/api/v1/ai/tutorials/generate/", c.reply);
        r = generate(manifest);
        EXPECT_FALSE(r.success) << c.error;
        EXPECT_EQ(r.error, c.error);
    }
}

TEST_F(TutorialCalls, SignedOutOrCancelledCallsSendNothing)
{
    TempSession::setToken({});
    EXPECT_FALSE(list("").ok);
    EXPECT_FALSE(fetch("t1").ok);
    EXPECT_FALSE(remove("t1"));
    EXPECT_EQ(generate({}).error, "Not logged in");
    EXPECT_EQ(server.requestCount(), 0u);

    TempSession::setToken("test-token");
    juce::WaitableEvent holdPool;
    for (int i = 0; i < 4; ++i)
        network().queueTask([&holdPool] { holdPool.wait(300); });
    int calls = 0;
    network().listTutorials("", [&](bool, juce::Array<TutorialInfo>) { ++calls; });
    network().getTutorial("t", [&](bool, const TutorialDetail&) { ++calls; });
    network().deleteTutorial("t", [&](bool) { ++calls; });
    network().generateTutorial("q", "1", {}, "", "", "", [&](const TutorialGenerateResult&) { ++calls; });
    // Signed-out calls report a failure through their callbacks; cancelled ones report nothing, so
    // code waiting on them must not count on an answer.
    network().cancelAllTasks();
    pumpFor(200);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(server.requestCount(), 0u);
}
