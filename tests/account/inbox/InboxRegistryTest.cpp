// The inbox registry against the loopback server with its clock injected: the fetch throttle and
// its in-flight guard, failures, signing out, an account change while a fetch runs, the merge and
// its order, the local items, the marks and replies.

#include "tests/account/InboxTestSupport.h"
#include "tests/support/Gate.h"

#include <algorithm>

using namespace tessaly::test;

namespace
{
// Adds nothing to the fixture; its name gives these tests a suite of their own.
class InboxRegistryTest : public InboxTest
{};

// Reads the saved file and not the registry's memory, so a test can tell a stored mark from one
// that would be lost on restart.
juce::var cacheOnDisk(const Inbox::Registry& inbox)
{
    return juce::JSON::parse(inbox.cacheFile().loadFileAsString());
}
} // namespace

// ---- refresh -----------------------------------------------------------------------------------

TEST_F(InboxRegistryTest, ConstructionNeitherFetchesNorNotifiesAndTheFirstRefreshFetchesWithTheEscapedQuery)
{
    // The space and the ampersand must arrive as %20 and %26; a raw ampersand would end the locale
    // and start another query parameter.
    locale = "pt BR&x";
    auto& inbox = makeInbox();
    // Requests and notifications may arrive through the message loop, so it has to run for a while
    // before their absence means anything.
    pumpFor(50);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(listenerCalls, 0);
    EXPECT_TRUE(inbox.isTimerRunning());
    // Six hours in milliseconds: 6 * 60 * 60 * 1000.
    EXPECT_EQ(inbox.getTimerInterval(), 21600000);

    refreshAndWait();
    const auto sent = fetches();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, "/api/v1/inbox/?locale=pt%20BR%26x&product=Tessaly&app_version=0.9.26");
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer test-token");
}

TEST_F(InboxRegistryTest, UnforcedRefreshesFetchAtMostOncePerMinuteOfTheInjectedClock)
{
    auto& inbox = makeInbox();
    refreshAndWait();
    ASSERT_EQ(fetches().size(), 1u);
    // The injected clock stands still unless a test moves it, so the start of the fetch and its
    // completion carry the same time.
    const auto began = inbox.lastFetchStartMs;
    EXPECT_EQ(began, nowMs);
    EXPECT_EQ(inbox.lastFetchMs, nowMs);

    // The time is counted in milliseconds from the start of the latest fetch, and fetchesAfter is
    // the running total including the fetch made before the loop.
    struct Step
    {
        juce::int64 after;
        bool force;
        size_t fetchesAfter;
    };
    const Step steps[] = {
        {59999, false, 1}, // only notifies
        {60000, false, 2}, // the throttle has run out
        {1, true, 3},      // forced: at once
    };
    for (const auto& step : steps)
    {
        // The first step starts no fetch, so lastFetchStartMs stays put and the second step lands
        // exactly 60000 after the first fetch. That fetch then moves the base for the forced step.
        nowMs = inbox.lastFetchStartMs + step.after;
        const auto calls = listenerCalls;
        refreshAndWait(step.force);
        EXPECT_EQ(fetches().size(), step.fetchesAfter) << step.after;
        EXPECT_GT(listenerCalls, calls) << "every refresh notifies";
    }

    // The timer's tick is an unforced refresh.
    nowMs += 10;
    // The clock is now 10 ms past the start of the forced fetch, well inside the minute, so the
    // total stays at 3.
    inbox.timerCallback();
    pumpFor(50);
    EXPECT_EQ(fetches().size(), 3u);
}

TEST_F(InboxRegistryTest, ARefreshWhileAFetchRunsStartsNothingAndOnlyNotifies)
{
    // The gate holds the server's answer back, so the fetch is certain to be running while the
    // further refreshes are made.
    Gate gate;
    server.onPrefix("GET", "/api/v1/inbox/", [&gate](const RecordedRequest&) {
        gate.enterAndWait();
        return HttpReply::json(200, inboxAnswer({messageJson("held")}));
    });
    auto& inbox = makeInbox();
    inbox.refresh(false);
    // The flag is set before refresh() returns; no message loop has run yet.
    EXPECT_TRUE(inbox.fetchInFlight);
    ASSERT_TRUE(gate.waitForEntered(1));

    const auto calls = listenerCalls;
    // Forcing skips the throttle but not the in-flight guard, so both calls only add a
    // notification each.
    inbox.refresh(true);
    inbox.refresh(false);
    EXPECT_EQ(listenerCalls, calls + 2);
    gate.openNow();
    ASSERT_TRUE(pumpUntil([&] { return !inbox.fetchInFlight; }));
    // Leaves time for a second fetch to appear, in case one of the two refreshes had been queued
    // instead of dropped.
    pumpFor(50);
    EXPECT_EQ(fetches().size(), 1u);
    EXPECT_EQ(displaySlugs(), std::vector<juce::String>{"held"});
}

TEST_F(InboxRegistryTest, AFailedFetchKeepsTheMessagesAndTheCacheAndRecordsItsError)
{
    server.onPrefix("GET", "/api/v1/inbox/", HttpReply::json(200, inboxAnswer({messageJson("kept")})));
    auto& inbox = makeInbox();
    refreshAndWait();
    const auto cached = inbox.cacheFile().loadFileAsString();
    ASSERT_TRUE(cached.contains("kept"));
    const auto fetchedAt = inbox.lastFetchMs;

    // Registering the same method and prefix again replaces the earlier answer.
    server.onPrefix("GET", "/api/v1/inbox/", HttpReply::json(503, R"({"detail": "Down for maintenance"})"));
    // Lets the throttle run out; otherwise the unforced refresh would not reach the failing server
    // at all.
    nowMs += 60000;
    refreshAndWait();
    // The text comes from the "detail" field of the error body.
    EXPECT_EQ(inbox.lastError, "Down for maintenance");
    EXPECT_EQ(displaySlugs(), std::vector<juce::String>{"kept"});
    EXPECT_EQ(inbox.cacheFile().loadFileAsString(), cached);
    // This is the time of the last successful fetch, so a failure must not move it, unlike
    // lastFetchStartMs, which the throttle measures from.
    EXPECT_EQ(inbox.lastFetchMs, fetchedAt);

    server.onPrefix("GET", "/api/v1/inbox/", HttpReply::json(200, inboxAnswer({})));
    // Forced, because the clock has not moved since the failed fetch began.
    refreshAndWait(true);
    EXPECT_TRUE(inbox.lastError.isEmpty()) << "a success clears the error";
    EXPECT_TRUE(inbox.displayMessages.empty());
}

TEST_F(InboxRegistryTest, SignedOutNothingIsFetchedAndTheServerMessagesLeaveMemoryButNotTheFile)
{
    server.onPrefix("GET", "/api/v1/inbox/", HttpReply::json(200, inboxAnswer({messageJson("mine")})));
    auto& inbox = makeInbox();
    refreshAndWait();
    ASSERT_EQ(inbox.serverMessages.size(), 1u);

    signedIn = false;
    server.clearRequests();
    const auto calls = listenerCalls;
    // Forced, so the throttle cannot be the reason that no request is sent.
    inbox.refresh(true);
    pumpFor(50);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(inbox.serverMessages.empty());
    EXPECT_TRUE(inbox.displayMessages.empty());
    EXPECT_EQ(listenerCalls, calls + 1);
    // This refresh must not save: a save while signed out writes an empty message list and would
    // wipe the file.
    EXPECT_TRUE(inbox.cacheFile().loadFileAsString().contains("mine"));
}

TEST_F(InboxRegistryTest, AnAnswerForTheAccountAFetchBeganWithNeverReachesAnotherAccount)
{
    // Has to come before makeInbox(), since the session file decides the account key and with it
    // the name of the cache file.
    signInAs("first@example.com");
    Gate gate;
    server.onPrefix("GET", "/api/v1/inbox/", [&gate](const RecordedRequest&) {
        gate.enterAndWait();
        return HttpReply::json(200, inboxAnswer({messageJson("first-only")}));
    });
    auto& inbox = makeInbox();
    // Copied now, because cacheFile() follows the account and will name another file after the
    // switch.
    const auto firstCache = inbox.cacheFile();
    inbox.refresh(false);
    ASSERT_TRUE(gate.waitForEntered(1));

    // Another account signs in while the first one's answer is on its way.
    signInAs("second@example.com");
    // The held request stays inside the old handler and still answers "first-only"; the new
    // handler serves requests that arrive from here on.
    server.onPrefix("GET", "/api/v1/inbox/", HttpReply::json(200, inboxAnswer({messageJson("second-only")})));
    // Unforced, with the clock unmoved and the first fetch still held: a change of account
    // overrides both the throttle and the in-flight guard.
    inbox.refresh(false);
    EXPECT_NE(inbox.cacheFile(), firstCache);
    // The flag now stands for the second account's fetch. The first one is still waiting at the
    // gate and must not keep it set.
    ASSERT_TRUE(pumpUntil([&] { return !inbox.fetchInFlight; })) << "the new account fetches at once";
    EXPECT_EQ(displaySlugs(), std::vector<juce::String>{"second-only"});

    gate.openNow();
    ASSERT_TRUE(server.waitForRequests(2, 5000));
    // Gives the late answer time to be delivered, so that the checks below see it dropped and not
    // merely delayed.
    pumpFor(500);
    EXPECT_EQ(displaySlugs(), std::vector<juce::String>{"second-only"});
    EXPECT_FALSE(inbox.cacheFile().loadFileAsString().contains("first-only"));
    EXPECT_FALSE(firstCache.existsAsFile()) << "the late answer is not saved for its own account either";
}

// ---- merge and order ---------------------------------------------------------------------------

TEST_F(InboxRegistryTest, DisplayOrderAndTheMigrationMessagesThatStandForLocalItems)
{
    // One migration that a server message will stand for, one that gets its own local item, and a
    // silent one that must not show up anywhere.
    addMigration("m-covered", 3, true);
    addMigration("m-local", 2);
    addMigration("m-silent", 5, false, Migration::AutoSilent);
    auto& inbox = makeInbox();

    auto message = [](const char* slug, juce::int64 publishMs, int priority, bool read, bool dismissed) {
        auto m = serverMessage(slug, publishMs, priority);
        m.read = read;
        m.dismissed = dismissed;
        return m;
    };
    // An action kind of 1 with a migration's id as target ties a server message to that migration.
    // Its publish time of 50 puts it behind "normal-old" at 100.
    auto migrationMessage = serverMessage("about-covered", 50);
    migrationMessage.actionKind = 1;
    migrationMessage.actionTarget = "m-covered";

    // The order here is the server order. "equal-a" shares the time 200 with "normal-new" and
    // comes later, so it shows whether ties are kept stable.
    inbox.serverMessages = {
        message("read-important", 900, 1, true, false),
        message("normal-old", 100, 0, false, false),
        message("normal-new", 200, 0, false, false),
        message("important-new", 300, 1, false, false),
        message("dismissed", 999, 1, false, true),
        message("equal-a", 200, 0, false, false),
        migrationMessage,
    };
    // The messages were assigned directly, past the fetch that would otherwise lead to a merge.
    inbox.merge();

    struct Row
    {
        const char* slug;
        int pendingCount;
        bool blocked;
    };
    // The sort goes by active before read or dismissed, then important before normal, then newer
    // first. The last two rows are both important, so 999 comes before 900.
    const Row rows[] = {
        {"important-new", 0, false}, // active, important
        {"local:m-local", 2, false}, // active, important (every local item), publish time 0
        {"normal-new", 0, false},    // active, normal, newer first ...
        {"equal-a", 0, false},       // ... equal times keep the server order
        {"normal-old", 0, false},
        {"about-covered", 3, true}, // takes the pending count and blocked state of its migration
        {"dismissed", 0, false},    // read or dismissed after every active one, important first
        {"read-important", 0, false},
    };
    // Eight rows: the seven server messages and the one local item that no server message covers.
    ASSERT_EQ(inbox.displayMessages.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        const auto& shown = inbox.displayMessages[i];
        EXPECT_EQ(shown.slug, rows[i].slug) << i;
        EXPECT_EQ(shown.pendingCount, rows[i].pendingCount) << rows[i].slug;
        EXPECT_EQ(shown.blocked, rows[i].blocked) << rows[i].slug;
    }
    EXPECT_TRUE(std::none_of(inbox.displayMessages.begin(), inbox.displayMessages.end(), [](const Inbox::Message& m) {
        return m.slug == "local:m-covered";
    })) << "the server message hides its migration's local item";
    // Hiding the local item does not take its migration off the pending list, so "m-covered" is
    // still reported. The silent one is left out.
    EXPECT_EQ(inbox.pendingMigrationIds(), juce::StringArray({"m-covered", "m-local"}));
}

TEST_F(InboxRegistryTest, LocalItemsAreMadeFromThePendingMigrationsShownToTheListener)
{
    addMigration("2026-01-a", 4, true);
    addMigration("2026-02-untitled", 1, false, Migration::AutoVisible, nullptr, nullptr);
    addMigration("2026-03-silent", 9, false, Migration::AutoSilent);
    auto& inbox = makeInbox();

    ASSERT_EQ(inbox.localItems.size(), 2u);
    // The items follow the order in which the migrations were added.
    const auto& first = inbox.localItems[0];
    EXPECT_EQ(first.origin, 1);
    EXPECT_EQ(first.slug, "local:2026-01-a");
    // The title key is looked up in the English texts that the fixture loads.
    EXPECT_EQ(first.title, "Refresh hearing profiles in presets");
    // The pending count of 4 is filled into the translated description.
    EXPECT_TRUE(first.body.startsWith("4 presets")) << first.body;
    EXPECT_EQ(first.priority, 1);
    EXPECT_EQ(first.actionKind, 1);
    EXPECT_EQ(first.actionTarget, "2026-01-a");
    EXPECT_EQ(first.pendingCount, 4);
    EXPECT_TRUE(first.blocked);

    const auto& untitled = inbox.localItems[1];
    EXPECT_EQ(untitled.title, "2026-02-untitled") << "no title key: the id";
    EXPECT_TRUE(untitled.body.isEmpty()) << "no description key: no body";
    EXPECT_FALSE(untitled.blocked);

    // A change of the pending list reaches the inbox and its listeners.
    pendingCounts["2026-01-a"] = 0;
    const auto calls = listenerCalls;
    // Changing the map has no effect until detection runs again. The inbox is not refreshed here,
    // so the change has to reach it from the migration registry.
    migrations.refreshDetectionHere();
    EXPECT_GT(listenerCalls, calls);
    // The item list has changed, so the references taken above must not be used from here on.
    ASSERT_EQ(inbox.localItems.size(), 1u);
    EXPECT_EQ(inbox.localItems[0].slug, "local:2026-02-untitled");
}

// ---- marks and replies -------------------------------------------------------------------------

TEST_F(InboxRegistryTest, ServerMarksArePostedUnderTheEscapedSlugAndSavedInTheCache)
{
    // The slash has to become %2F, or it would split the slug into two path segments.
    server.onPrefix("GET", "/api/v1/inbox/",
                    HttpReply::json(200, inboxAnswer({messageJson("tip/one two"), messageJson("other")})));
    auto& inbox = makeInbox();
    refreshAndWait();
    server.clearRequests();

    // The three flags are the message's whole expected state after the step, not just what the
    // step changes.
    struct Case
    {
        void (Inbox::Registry::*operation)(const juce::String&);
        const char* path; // empty: nothing is posted
        bool read, acted, dismissed;
    };
    // The rows run in order on one message, so the state builds up. Marking as acted leaves it
    // read too, and a second acted mark is posted again, while a repeated read mark is not.
    const Case cases[] = {
        {&Inbox::Registry::markRead, "/api/v1/inbox/tip%2Fone%20two/read", true, false, false},
        {&Inbox::Registry::markRead, "", true, false, false}, // already read
        {&Inbox::Registry::markActed, "/api/v1/inbox/tip%2Fone%20two/acted", true, true, false},
        {&Inbox::Registry::markActed, "/api/v1/inbox/tip%2Fone%20two/acted", true, true, false},
        {&Inbox::Registry::dismiss, "/api/v1/inbox/tip%2Fone%20two/dismiss", true, true, true},
    };
    for (const auto& c : cases)
    {
        server.clearRequests();
        const auto calls = listenerCalls;
        (inbox.*c.operation)("tip/one two");
        // A fixed wait serves both kinds of row, because a request that must not be sent cannot be
        // waited for.
        pumpFor(150);
        const auto sent = server.requests();
        if (juce::String(c.path).isEmpty())
        {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(listenerCalls, calls) << "a mark that changes nothing does not notify";
        }
        else
        {
            ASSERT_EQ(sent.size(), 1u) << c.path;
            EXPECT_EQ(sent[0].method, "POST");
            EXPECT_EQ(sent[0].target, c.path);
            EXPECT_EQ(sent[0].body, "{}");
            EXPECT_EQ(listenerCalls, calls + 1);
        }
        // Looked up by slug, because a read or dismissed message moves behind the active "other"
        // in the display order.
        const auto& shown = *std::find_if(inbox.displayMessages.begin(), inbox.displayMessages.end(),
                                          [](const Inbox::Message& m) { return m.slug == "tip/one two"; });
        EXPECT_EQ(shown.read, c.read);
        EXPECT_EQ(shown.acted, c.acted);
        EXPECT_EQ(shown.dismissed, c.dismissed);
        // The file keeps the server order, so index 0 stays this message however the display is
        // sorted.
        const auto cached = cacheOnDisk(inbox)["messages"][0];
        EXPECT_EQ(static_cast<bool>(cached["read"]), c.read);
        EXPECT_EQ(static_cast<bool>(cached["acted"]), c.acted);
        EXPECT_EQ(static_cast<bool>(cached["dismissed"]), c.dismissed);
    }

    server.clearRequests();
    // An unknown slug is ignored without a request.
    inbox.markRead("no-such-slug");
    pumpFor(100);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(InboxRegistryTest, LocalMarksStayOnThisDeviceAndComeBackReadAndDismissed)
{
    addMigration("m1", 2);
    addMigration("m2", 1);
    addMigration("m3", 1);
    auto& inbox = makeInbox();

    // One local item for each kind of mark, to show that all three are stored the same way.
    inbox.markRead("local:m1");
    inbox.markActed("local:m2");
    inbox.dismiss("local:m3");
    pumpFor(100);
    EXPECT_EQ(server.requestCount(), 0u) << "the service does not know local items";

    // One list holds the slugs whatever the mark was, in ascending order.
    const auto seen = cacheOnDisk(inbox)["local_seen"];
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].toString(), "local:m1");
    EXPECT_EQ(seen[2].toString(), "local:m3");

    // A registry built later (another window, the next start) remembers them.
    inbox.rebuildLocalItems();
    auto again = std::make_unique<Inbox::Registry>(migrations, config());
    // The list does not record which mark was made, so "local:m1", which was only marked read,
    // also comes back dismissed.
    for (const auto* registry : {&inbox, again.get()})
        for (const auto& item : registry->localItems)
        {
            EXPECT_TRUE(item.read) << item.slug;
            EXPECT_TRUE(item.dismissed) << item.slug;
        }
}

TEST_F(InboxRegistryTest, ASuccessfulReplyMarksTheAnsweredMessageRead)
{
    server.onPrefix("GET", "/api/v1/inbox/", HttpReply::json(200, inboxAnswer({messageJson("hello")})));
    addMigration("m1", 1);
    auto& inbox = makeInbox();
    refreshAndWait();

    struct Case
    {
        const char* slug;
        int status;
        bool markedRead;
    };
    // The order matters: "hello" has to stay unread through the first two rows for the third to
    // show the change. Its 201 shows that success is not limited to 200.
    const Case cases[] = {
        {"", 200, false},      // a new message answers nothing
        {"hello", 500, false}, // a failure marks nothing
        {"hello", 201, true},
    };
    for (const auto& c : cases)
    {
        // This exact path takes precedence over the fixture's POST prefix, which would answer 200
        // in every row.
        server.on("POST", "/api/v1/inbox/reply", HttpReply::json(c.status, R"({"contact_id": "c1"})"));
        std::vector<Inbox::ReplyResult> results;
        inbox.sendReply({c.slug, "Thanks", true}, [&](Inbox::ReplyResult r) { results.push_back(r); });
        // The result is delivered through the message loop, so sendReply() has to be followed by
        // pumping.
        ASSERT_TRUE(pumpUntil([&] { return !results.empty(); }));
        EXPECT_EQ(results[0].ok, c.status < 300);
        const auto hello = std::find_if(inbox.displayMessages.begin(), inbox.displayMessages.end(),
                                        [](const Inbox::Message& m) { return m.slug == "hello"; });
        ASSERT_NE(hello, inbox.displayMessages.end());
        EXPECT_EQ(hello->read, c.markedRead) << c.slug << " " << c.status;
    }
    const auto replies = server.requestsTo("POST", "/api/v1/inbox/reply");
    // One request per row, so the failed reply was not sent again.
    ASSERT_EQ(replies.size(), 3u);
    const auto body = juce::JSON::parse(juce::String(replies[0].body));
    EXPECT_EQ(body["os"].toString(), Inbox::diagnosticsOperatingSystem());
    // The reply carries the ids of the pending migrations along with the operating system.
    EXPECT_EQ(body["pending_migration_ids"][0].toString(), "m1");
    // The read mark is a request of its own and may still be on its way. Exactly one is expected,
    // from the row that succeeded.
    EXPECT_TRUE(pumpUntil([&] { return server.requestsTo("POST", "/api/v1/inbox/hello/read").size() == 1u; }));
}

TEST_F(InboxRegistryTest, CallbacksArrivingAfterTheRegistryIsGoneDoNothing)
{
    Gate gate;
    server.onPrefix("GET", "/api/v1/inbox/", [&gate](const RecordedRequest&) {
        gate.enterAndWait();
        return HttpReply::json(200, inboxAnswer({messageJson("late")}));
    });
    int replies = 0;
    makeInbox().refresh(false);
    // The message loop must not run between here and the reset, or the reply's callback could
    // arrive while the registry still exists.
    inbox->sendReply({"", "bye", false}, [&](Inbox::ReplyResult) { ++replies; });
    // Makes sure the fetch has reached the server before the registry is destroyed.
    ASSERT_TRUE(gate.waitForEntered(1));
    inbox.reset();
    gate.openNow();
    // The two requests are the held fetch and the reply.
    ASSERT_TRUE(server.waitForRequests(2, 5000));
    // The late answers are delivered here, with no registry left to take them; the caller's reply
    // callback has to be dropped as well.
    pumpFor(200);
    EXPECT_EQ(replies, 0);
}
