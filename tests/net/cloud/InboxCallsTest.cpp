/*
 * Exercises the three inbox calls of the dispatcher, fetchInbox, postInboxSimple and
 * sendInboxReply, over real HTTP against the local server. The helpers turn each asynchronous call
 * into a blocking one by pumping the message loop until the callback has stored its result, and
 * the tests then compare that result with the request the server recorded. The first group covers
 * what the calls share, namely the signed-out result, cancellation and a missing callback, and the
 * later groups take one call each. The session token is shared state: a 401 answer clears it, and
 * later calls then fail without sending anything.
 */
#include "tests/net/cloud/CloudCallFixture.h"

#include "net/InboxMessage.h"
#include "net/NetworkTaskDispatcher.h"

#include <gtest/gtest.h>

using tessaly::test::Delivered;
using tessaly::test::HttpReply;
using tessaly::test::pumpFor;
using tessaly::test::pumpUntil;

namespace
{
// Holds the two arguments of the postInboxSimple callback. It defaults to a failure, so a call
// that never answers cannot pass for a success.
struct SimpleOutcome
{
    bool ok = false;
    juce::String error;
};

class InboxCalls : public tessaly::test::CloudCallFixture
{
protected:
    // Pumps until the first result arrives. On a timeout the expectation fails and a default
    // result is returned, so the caller can go on without reading an empty vector.
    Inbox::FetchResult fetch(const juce::String& locale = "en", const juce::String& product = "Tessaly",
                             const juce::String& version = "0.9.26")
    {
        Delivered<Inbox::FetchResult> got;
        // The sink keeps a pointer to got, so got has to stay alive until the callback has run.
        network().fetchInbox(locale, product, version, got.sink());
        EXPECT_TRUE(pumpUntil([&] { return got.arrived(); }));
        return got.arrived() ? got.values.front() : Inbox::FetchResult{};
    }

    Inbox::FetchResult fetchAnswered(HttpReply reply)
    {
        // Registered by prefix because the fetch adds its parameters as a query. Tests call this
        // repeatedly in one session and rely on the newest reply being the one served.
        server.onPrefix("GET", "/api/v1/inbox/", std::move(reply));
        return fetch();
    }

    SimpleOutcome post(const juce::String& path, const juce::String& body)
    {
        std::vector<SimpleOutcome> got;
        network().postInboxSimple(path, body, [&](bool ok, juce::String error) { got.push_back({ok, error}); });
        EXPECT_TRUE(pumpUntil([&] { return !got.empty(); }));
        return got.empty() ? SimpleOutcome{} : got.front();
    }

    // The product, version and device class are fixed here, and the diagnostics test compares the
    // sent values with these same strings.
    Inbox::ReplyResult reply(const Inbox::Reply& r, const juce::StringArray& pending = {})
    {
        Delivered<Inbox::ReplyResult> got;
        network().sendInboxReply(r, "Tessaly", "0.9.26", "desktop", pending, got.sink());
        EXPECT_TRUE(pumpUntil([&] { return got.arrived(); }));
        return got.arrived() ? got.values.front() : Inbox::ReplyResult{};
    }

    /** The keys of the one reply body the server received, in order, and the parsed body. */
    juce::var sentReply(juce::StringArray& keys)
    {
        const auto sent = server.requestsTo("POST", "/api/v1/inbox/reply");
        // Exactly one reply may have been recorded, so a test that sends several has to call
        // clearRequests() between them. The names are appended to keys, which therefore has to be
        // cleared before it is used again.
        EXPECT_EQ(sent.size(), 1u);
        if (sent.empty())
            return {};
        EXPECT_EQ(sent.front().body.find('\n'), std::string::npos) << "the reply body is one line";
        const auto parsed = juce::JSON::parse(juce::String::fromUTF8(sent.front().body.c_str()));
        if (auto* object = parsed.getDynamicObject())
            for (const auto& property : object->getProperties())
                keys.add(property.name.toString());
        return parsed;
    }
};
} // namespace

// ---- the frame: signed out, cancellation, fire-and-forget ----------------------------------

TEST_F(InboxCalls, SignedOutCallsSendNothingAndDeliverTheirNoTokenResultOnce)
{
    TempSession::setToken({});

    Delivered<Inbox::FetchResult> fetched;
    std::vector<SimpleOutcome> posted;
    Delivered<Inbox::ReplyResult> replied;
    network().fetchInbox("en", "Tessaly", "1", fetched.sink());
    network().postInboxSimple("api/v1/inbox/a/read", "{}", [&](bool ok, juce::String e) { posted.push_back({ok, e}); });
    network().sendInboxReply({"", "hello", true}, "Tessaly", "1", "desktop", {}, replied.sink());
    // Even a failure that is known at once goes through the message loop, so a caller never gets
    // its callback while it is still inside the call.
    EXPECT_FALSE(fetched.arrived()) << "nothing is delivered before the call returns";

    ASSERT_TRUE(pumpUntil([&] { return fetched.arrived() && !posted.empty() && replied.arrived(); }));
    // Leaves time for a second delivery, which the size checks below would reveal.
    pumpFor(200);

    ASSERT_EQ(fetched.values.size(), 1u);
    EXPECT_FALSE(fetched.values[0].ok);
    // Marks that a sign-in is needed although no server was asked; the request count at the end
    // proves that.
    EXPECT_TRUE(fetched.values[0].authRequired);
    EXPECT_EQ(fetched.values[0].error, "Authentication required.");
    EXPECT_TRUE(fetched.values[0].messages.empty());

    ASSERT_EQ(posted.size(), 1u);
    EXPECT_FALSE(posted[0].ok);
    EXPECT_EQ(posted[0].error, "Authentication required.");

    ASSERT_EQ(replied.values.size(), 1u);
    EXPECT_FALSE(replied.values[0].ok);
    EXPECT_EQ(replied.values[0].error, "Authentication required.");
    EXPECT_TRUE(replied.values[0].contactId.isEmpty());
    EXPECT_FALSE(replied.values[0].rateLimited);

    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(InboxCalls, CallQueuedBeforeCancellationNeverCallsBackAndLaterCallsRunNormally)
{
    server.onPrefix("GET", "/api/v1/inbox/", HttpReply::json(200, "{}"));

    // Keep all four pool threads busy so that the call stays queued.
    juce::WaitableEvent release;
    // Nothing signals the event, so each blocker ends by its own 300 ms timeout.
    for (int i = 0; i < 4; ++i)
        network().queueTask([&release] { release.wait(300); });

    Delivered<Inbox::FetchResult> cancelled;
    network().fetchInbox("en", "", "", cancelled.sink());
    network().cancelAllTasks();
    // Outlasts the 300 ms of the blockers, so a call that had survived the cancellation would have
    // had time to send its request and would show in the checks below.
    pumpFor(400);
    EXPECT_FALSE(cancelled.arrived());
    EXPECT_EQ(server.requestCount(), 0u);

    // Uses the same dispatcher again: cancelling drops the tasks that were queued but does not
    // shut the dispatcher down.
    const auto after = fetch();
    EXPECT_TRUE(after.ok);
    EXPECT_FALSE(cancelled.arrived());
}

TEST_F(InboxCalls, CallWithoutCallbackStillSendsItsRequest)
{
    server.on("POST", "/api/v1/inbox/x/read", HttpReply::json(200, "{}"));
    network().postInboxSimple("api/v1/inbox/x/read", "{}", {});
    // With no callback to wait for, the request reaching the server is the sign that the call ran.
    EXPECT_TRUE(server.waitForRequests(1, 5000));
    // Lets the answer come back as well, so the path that has nobody to deliver to is also run.
    pumpFor(100);
}

// ---- fetchInbox ----------------------------------------------------------------------------

TEST_F(InboxCalls, FetchPathCarriesTheEscapedLocaleAndOnlyTheParametersThatAreSet)
{
    server.onPrefix("GET", "/api/v1/inbox/", HttpReply::json(200, "{}"));
    struct Case
    {
        const char* locale;
        const char* product;
        const char* version;
        const char* target;
    };
    // The locale is always sent, even when empty, while an empty product or version leaves its
    // parameter out. In the last case the space becomes %20, the ampersand %26 and the slash %2F,
    // so no value can break up the query.
    const Case cases[] = {
        {"en", "Tessaly", "0.9.26", "/api/v1/inbox/?locale=en&product=Tessaly&app_version=0.9.26"},
        {"en", "", "0.9.26", "/api/v1/inbox/?locale=en&app_version=0.9.26"},
        {"", "Tessaly", "", "/api/v1/inbox/?locale=&product=Tessaly"},
        {"", "", "", "/api/v1/inbox/?locale="},
        {"pt BR&x", "a/b", "1.0 beta", "/api/v1/inbox/?locale=pt%20BR%26x&product=a%2Fb&app_version=1.0%20beta"},
    };
    for (const auto& c : cases)
    {
        // Each round must see only its own request, otherwise the size check fails from the second
        // case on.
        server.clearRequests();
        fetch(c.locale, c.product, c.version);
        const auto sent = server.requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "GET");
        EXPECT_EQ(sent[0].target, c.target);
        EXPECT_EQ(sent[0].header("Authorization"), "Bearer test-token");
        EXPECT_EQ(sent[0].header("Accept"), "application/json");
    }
}

TEST_F(InboxCalls, FetchReadsEveryMessageFieldLenientlyAndSkipsNonObjects)
{
    // Mixes types on purpose: counts given as text, a numeric slug, names with odd case and
    // spacing, and list elements that are not objects. Of the six elements three are objects, so
    // three messages are expected.
    const auto answer = R"({
        "unread_count": "2", "server_time": "2026-12-19T09:00:00Z",
        "messages": [
            {"slug": "welcome", "title": "Hello", "body": "Body text", "signature": "The team",
             "priority": "  IMPORTANT ", "action_kind": "Link", "action_target": "https://x.example/",
             "locale": "de", "locale_fallback": true, "publish_at": "2026-01-02T03:04:05Z",
             "read_at": "", "dismissed_at": "2026-01-03T00:00:00Z", "migration_runs": "3"},
            42, "text", null,
            {"slug": "plain", "priority": "urgent", "read_at": null, "publish_at": ""},
            {"slug": 17, "action_kind": " migration "}
        ]})";
    const auto result = fetchAnswered(HttpReply::json(200, answer));

    ASSERT_TRUE(result.ok);
    EXPECT_FALSE(result.authRequired);
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_EQ(result.unreadCount, 2);
    EXPECT_EQ(result.serverTime, "2026-12-19T09:00:00Z");
    ASSERT_EQ(result.messages.size(), 3u) << "the number, text and null elements are skipped";

    const auto& first = result.messages[0];
    EXPECT_EQ(first.origin, 0);
    EXPECT_EQ(first.slug, "welcome");
    EXPECT_EQ(first.title, "Hello");
    EXPECT_EQ(first.body, "Body text");
    EXPECT_EQ(first.signature, "The team");
    // The priority is trimmed and compared without regard to case, so "  IMPORTANT " gives 1. The
    // unknown word "urgent" in the second message gives 0.
    EXPECT_EQ(first.priority, 1);
    EXPECT_EQ(first.actionKind, 3);
    EXPECT_EQ(first.actionTarget, "https://x.example/");
    EXPECT_EQ(first.locale, "de");
    EXPECT_TRUE(first.localeFallback);
    // The timestamp is compared with JUCE's own parsing, and the check after it makes sure that
    // both sides are not simply 0 from a failed parse.
    EXPECT_EQ(first.publishMs, juce::Time::fromISO8601("2026-01-02T03:04:05Z").toMilliseconds());
    EXPECT_GT(first.publishMs, 0);
    EXPECT_TRUE(first.read) << "an empty read_at is present and not null";
    // The dismissal is likewise taken from the presence of a timestamp in dismissed_at.
    EXPECT_TRUE(first.dismissed);
    EXPECT_FALSE(first.acted);
    EXPECT_EQ(first.migrationRuns, 3);
    EXPECT_EQ(first.pendingCount, 0);
    EXPECT_FALSE(first.blocked);

    const auto& second = result.messages[1];
    EXPECT_EQ(second.slug, "plain");
    EXPECT_EQ(second.priority, 0);
    EXPECT_EQ(second.actionKind, 0);
    EXPECT_FALSE(second.read) << "read_at null is not read";
    // An empty publish_at gives 0 milliseconds and does not cause the message to be skipped.
    EXPECT_EQ(second.publishMs, 0);
    EXPECT_TRUE(second.title.isEmpty());

    // A numeric slug is kept as its text.
    EXPECT_EQ(result.messages[2].slug, "17");
    EXPECT_EQ(result.messages[2].actionKind, 1);
}

TEST_F(InboxCalls, FetchAnswerShapes)
{
    struct Case
    {
        const char* body;
        bool ok;
        const char* error;
    };
    // Any JSON object or array at the top level counts as an answer, even one without usable
    // messages. A bare number or string, text that is not JSON and an empty body are refused in
    // spite of status 200. A messages member that is an object and not a list gives no messages,
    // but the fetch still succeeds.
    const Case cases[] = {
        {"[]", true, ""},
        {"{}", true, ""},
        {R"({"messages": null, "unread_count": null})", true, ""},
        {R"({"messages": {"slug": "a"}})", true, ""},
        {"42", false, "Unexpected inbox response."},
        {R"("text")", false, "Unexpected inbox response."},
        {"<html>not json</html>", false, "Unexpected inbox response."},
        {"", false, "Unexpected inbox response."},
    };
    for (const auto& c : cases)
    {
        const auto result = fetchAnswered(HttpReply::text(200, c.body));
        EXPECT_EQ(result.ok, c.ok) << c.body;
        EXPECT_FALSE(result.authRequired) << c.body;
        EXPECT_EQ(result.error, juce::String(c.error)) << c.body;
        EXPECT_TRUE(result.messages.empty()) << c.body;
        EXPECT_EQ(result.unreadCount, 0) << c.body;
        EXPECT_TRUE(result.serverTime.isEmpty()) << c.body;
    }

    // A count out of int's range is clamped (juce::var made -2147483648 of 1e300); one of the
    // wrong type reads as missing.
    const std::pair<const char*, int> counts[] = {
        {R"({"unread_count": 1e300})", 2147483647},
        {R"({"unread_count": -1e300})", -2147483647 - 1},
        {R"({"unread_count": 3000000000})", 2147483647},
        {R"({"unread_count": 7.9})", 7},
        {R"({"unread_count": [1, 2]})", 0},
        {R"({"unread_count": {"n": 3}})", 0},
        {R"({"unread_count": true})", 1},
    };
    // Each of these fetches still succeeds, because a bad count never fails the whole answer. For
    // example, 3000000000 is above the largest int and becomes 2147483647, 7.9 loses its fraction,
    // and an array or object gives 0.
    for (const auto& [body, expected] : counts)
    {
        const auto result = fetchAnswered(HttpReply::json(200, body));
        EXPECT_TRUE(result.ok) << body;
        EXPECT_EQ(result.unreadCount, expected) << body;
    }
}

TEST_F(InboxCalls, FetchFailuresReportTheDetailOrTheVerbTextAndFlagAuthProblems)
{
    struct Case
    {
        int status;
        const char* body;
        bool authRequired;
        const char* error;
    };
    // A usable detail member is shown alone and otherwise the text is "HTTP", the status and the
    // body. An empty detail or an array body takes the second form, while the number 12 is
    // converted to text. 403 sets authRequired but leaves the session in place, since the cases
    // after it still get their answers from the server.
    const Case cases[] = {
        {403, R"({"detail": "Account suspended"})", true, "Account suspended"},
        {403, "forbidden", true, "HTTP 403: forbidden"},
        {400, R"({"detail": ""})", false, R"(HTTP 400: {"detail": ""})"},
        {500, R"(["detail"])", false, R"(HTTP 500: ["detail"])"},
        {503, R"({"detail": 12})", false, "12"},
    };
    for (const auto& c : cases)
    {
        const auto result = fetchAnswered(HttpReply::json(c.status, c.body));
        EXPECT_FALSE(result.ok) << c.status;
        EXPECT_EQ(result.authRequired, c.authRequired) << c.status << " " << c.body;
        EXPECT_EQ(result.error, juce::String(c.error)) << c.status << " " << c.body;
        EXPECT_TRUE(result.messages.empty());
    }
}

TEST_F(InboxCalls, A401EndsTheSessionSoLaterCallsAreSignedOut)
{
    const auto expired = fetchAnswered(HttpReply::json(401, R"({"message": "expired"})"));
    EXPECT_FALSE(expired.ok);
    EXPECT_TRUE(expired.authRequired);
    // The text is fixed for a 401: the "message" member of the body does not appear in it.
    EXPECT_EQ(expired.error, "Authentication expired");
    EXPECT_TRUE(TempSession::getToken().isEmpty());

    // Forgets the fetch that got the 401, so that the final count of 0 speaks only for the post.
    server.clearRequests();
    const auto after = post("api/v1/inbox/a/read", "{}");
    EXPECT_FALSE(after.ok);
    // This is the text of a call that found no token, unlike the "expired" text above, so the
    // second call was stopped locally.
    EXPECT_EQ(after.error, "Authentication required.");
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(InboxCalls, UnreachableServiceIsAConnectFailureNotAnAuthProblem)
{
    // Points the base URL at a port where no server is expected to listen. The change takes effect
    // although the dispatcher already exists, because the address is read later; the fixture's
    // constructor depends on the same thing.
    home.set("TESSALY_API_BASE_URL", "http://127.0.0.1:1/");
    const auto result = fetch();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.authRequired);
    EXPECT_EQ(result.error, "Network connect failed");
    EXPECT_EQ(TempSession::getToken(), "test-token") << "being offline is not being signed out";
}

// ---- postInboxSimple -----------------------------------------------------------------------

TEST_F(InboxCalls, SimplePostSendsTheCallersPathAndBodyAsTheyAre)
{
    // A body that is not JSON shows that success depends on the status and not on what the answer
    // contains.
    server.onPrefix("POST", "/api/v1/inbox/", HttpReply::json(200, "not even json"));

    // The slug is escaped by the caller. Its slash becomes %2F and so does not split the path into
    // another segment.
    const auto slug = juce::URL::addEscapeChars("tip/one two", false);
    EXPECT_TRUE(post("api/v1/inbox/" + slug + "/dismiss", "{}").ok);
    const juce::String report = R"({"device_id":"d","items_migrated":3,"items_copied":1})";
    // The path already contains %20 and must arrive unchanged; a second escaping would turn it
    // into %2520.
    const auto reported = post("api/v1/inbox/migrations/m%201/complete", report);
    EXPECT_TRUE(reported.ok);
    EXPECT_TRUE(reported.error.isEmpty());

    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].target, "/api/v1/inbox/tip%2Fone%20two/dismiss");
    EXPECT_EQ(sent[0].body, "{}");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer test-token");
    EXPECT_EQ(sent[1].target, "/api/v1/inbox/migrations/m%201/complete");
    // The body is compared as text and not as parsed JSON, so any reformatting on the way would
    // fail here.
    EXPECT_EQ(sent[1].body, report.toStdString());
}

TEST_F(InboxCalls, SimplePostFailuresCarryTheDetailOrTheVerbText)
{
    server.on("POST", "/api/v1/inbox/a/read", HttpReply::json(404, R"({"detail": "No such message"})"));
    server.on("POST", "/api/v1/inbox/b/read", HttpReply::text(502, "bad gateway"));

    const auto missing = post("api/v1/inbox/a/read", "{}");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, "No such message");

    const auto gateway = post("api/v1/inbox/b/read", "{}");
    EXPECT_FALSE(gateway.ok);
    EXPECT_EQ(gateway.error, "HTTP 502: bad gateway");
}

// ---- sendInboxReply ------------------------------------------------------------------------

TEST_F(InboxCalls, ReplyWithoutDiagnosticsSendsOnlyTheSlugBodyAndFlag)
{
    server.on("POST", "/api/v1/inbox/reply", HttpReply::json(201, R"({"contact_id": 77})"));

    // A pending migration is passed although diagnostics are off, and the key list below proves
    // that it is not sent.
    const auto result = reply({"welcome", "Thanks!", false}, {"m1"});
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.error.isEmpty());
    // The server sends the contact id as a number and the result holds it as text. Status 201
    // counts as success just as 200 does.
    EXPECT_EQ(result.contactId, "77");
    EXPECT_FALSE(result.rateLimited);

    juce::StringArray keys;
    const auto sent = sentReply(keys);
    EXPECT_EQ(keys, juce::StringArray({"message_slug", "body", "include_diagnostics"}));
    EXPECT_EQ(sent["message_slug"].toString(), "welcome");
    EXPECT_EQ(sent["body"].toString(), "Thanks!");
    // Checks the type as well as the value, because a 0 would also convert to false.
    EXPECT_TRUE(sent["include_diagnostics"].isBool());
    EXPECT_FALSE(static_cast<bool>(sent["include_diagnostics"]));
}

TEST_F(InboxCalls, ReplyWithDiagnosticsAddsTheEnvironmentAndPendingMigrations)
{
    server.on("POST", "/api/v1/inbox/reply", HttpReply::json(200, "[]"));

    // The empty slug stands for a message that answers nothing, and the key list below shows that
    // message_slug is then left out and not sent as an empty string.
    const auto result = reply({"", "A new message", true}, {"2026-01-01-a", "2026-02-01-b"});
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.contactId.isEmpty()) << "an array answer has no contact id";

    juce::StringArray keys;
    const auto sent = sentReply(keys);
    EXPECT_EQ(keys, juce::StringArray({"body", "include_diagnostics", "app_version", "product", "os", "device_class",
                                       "pending_migration_ids"}));
    EXPECT_TRUE(static_cast<bool>(sent["include_diagnostics"]));
    EXPECT_EQ(sent["app_version"].toString(), "0.9.26");
    EXPECT_EQ(sent["product"].toString(), "Tessaly");
    // The value depends on the machine running the test, so it only has to be present.
    EXPECT_TRUE(sent["os"].toString().isNotEmpty());
    EXPECT_EQ(sent["device_class"].toString(), "desktop");
    ASSERT_TRUE(sent["pending_migration_ids"].isArray());
    ASSERT_EQ(sent["pending_migration_ids"].size(), 2);
    EXPECT_EQ(sent["pending_migration_ids"][0].toString(), "2026-01-01-a");
    EXPECT_EQ(sent["pending_migration_ids"][1].toString(), "2026-02-01-b");

    // sentReply() expects a single recorded reply and appends to keys, so both are emptied before
    // the second round.
    server.clearRequests();
    reply({"", "again", true});
    keys.clear();
    const auto none = sentReply(keys);
    ASSERT_TRUE(none["pending_migration_ids"].isArray()) << "no pending migrations: an empty array";
    EXPECT_EQ(none["pending_migration_ids"].size(), 0);
}

TEST_F(InboxCalls, ReplyBodyIsCutToItsFirstThousandCharacters)
{
    server.on("POST", "/api/v1/inbox/reply", HttpReply::json(200, "{}"));

    juce::String text;
    // The characters alternate between two bytes and one byte in UTF-8. The first 1000 characters
    // therefore take 500 * 2 + 500 = 1500 bytes, and a limit counted in bytes would cut the text
    // at a different place.
    for (int i = 0; i < 1500; ++i)
        text += (i % 2 == 0) ? juce::String::charToString(0x00e9) : juce::String("x"); // two-byte characters
    reply({"s", text, false});

    juce::StringArray keys;
    const auto sent = sentReply(keys);
    EXPECT_EQ(sent["body"].toString(), text.substring(0, 1000));
    EXPECT_EQ(sent["body"].toString().length(), 1000);
}

TEST_F(InboxCalls, ReplyFailuresReportRateLimitingOnlyFor429)
{
    struct Case
    {
        int status;
        const char* body;
        bool rateLimited;
        const char* error;
    };
    // Only the status decides about rateLimited, and the body only supplies the text. The 401 has
    // an empty body and still gives its fixed message.
    const Case cases[] = {
        {429, R"({"detail": "Too many replies"})", true, "Too many replies"},
        {429, "slow down", true, "HTTP 429: slow down"},
        {500, R"({"detail": "Server error"})", false, "Server error"},
        {401, "", false, "Authentication expired"},
    };
    for (const auto& c : cases)
    {
        // A 401 clears the token, so it is set again in each round; the table then works in any
        // order.
        TempSession::setToken("test-token");
        server.on("POST", "/api/v1/inbox/reply", HttpReply::json(c.status, c.body));
        const auto result = reply({"s", "hi", false});
        EXPECT_FALSE(result.ok) << c.status;
        EXPECT_EQ(result.rateLimited, c.rateLimited) << c.status;
        EXPECT_EQ(result.error, juce::String(c.error)) << c.status;
        EXPECT_TRUE(result.contactId.isEmpty());
    }
}

// Answers built to hurt the JSON reader on the pool thread (the stack, or minutes of work) are
// refused: the call delivers its failure at once and the dispatcher keeps working.
TEST_F(InboxCalls, HostileAnswersAreRefusedQuicklyAndTheNextCallStillWorks)
{
    const auto repeated = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    // Builds 2000 objects of 50 members each, named from k0_0 to k1999_49, so the answer holds
    // 100000 different names and none repeats.
    std::string manyNames = "{\"messages\":[";
    for (int o = 0; o < 2000; ++o)
    {
        manyNames += (o > 0 ? ",{" : "{");
        for (int i = 0; i < 50; ++i)
            manyNames += (i > 0 ? ",\"k" : "\"k") + std::to_string(o) + "_" + std::to_string(i) + "\":0";
        manyNames += "}";
    }
    manyNames += "]}";
    // Two answers nest 10000 levels deep, one with arrays and one with objects. The last one is
    // short, but its integer has 30 digits, more than a 64-bit integer can hold.
    const std::string answers[] = {
        "{\"messages\":" + repeated("[", 10000) + repeated("]", 10000) + "}",
        repeated("{\"a\":", 10000) + "1" + repeated("}", 10000),
        manyNames,
        "{\"unread_count\": 123456789012345678901234567890}",
    };
    for (const auto& answer : answers)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto result = fetchAnswered(HttpReply::json(200, answer));
        // Only the first 40 characters go into the failure message, since the answers can be very
        // long.
        EXPECT_FALSE(result.ok) << answer.substr(0, 40);
        EXPECT_EQ(result.error, "Unexpected inbox response.");
        // The limit covers the whole round trip, building the reply included, so it is generous;
        // it is there to catch a parse that takes far longer.
        EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - start, 3000.0);
    }
    // An ordinary answer through the same dispatcher shows that the refusals left its worker
    // threads usable.
    const auto fine = fetchAnswered(HttpReply::json(200, R"({"unread_count": 2, "messages": []})"));
    EXPECT_TRUE(fine.ok);
    EXPECT_EQ(fine.unreadCount, 2);
}
