// The server drive refresh: the snapshot of a test list as a table, the cache rewrite, and the
// derivation passes against the local server with the waits injected.

#include "services/cloud/ServerProfileDriveStore.h"
#include "services/hearing/profiles/ServerProfileDriveRefresh.h"
#include "tests/hearing/profiles/ProfileServicesFixture.h"

#include <gtest/gtest.h>

using namespace profiletest;

namespace
{
// An absent drive gives hasDriveDb false and driveDb 0.0, so 0.0 by itself does not mean that a
// drive is missing.
HearingTestInfo info(int id, const char* uuid, bool completed, const char* csv, std::optional<double> drive,
                     bool reclean = false)
{
    HearingTestInfo t;
    t.id = id;
    t.name = juce::String("Test ") + juce::String(id);
    t.testId = uuid;
    t.isCompleted = completed;
    t.profileCsvFilename = csv;
    t.hasDriveDb = drive.has_value();
    t.driveDb = drive.value_or(0.0);
    t.driveNeedsReclean = reclean;
    return t;
}

class DriveRefresh : public ProfileServicesFixture
{
protected:
    DriveRefresh()
    {
        // The requested wait is only noted, and the call is posted to the message loop at once, so
        // a 1500 ms wait costs no time. Posting it instead of calling it directly keeps the
        // continuation asynchronous; it runs while awaitResult pumps.
        ServerProfileDriveRefresh::setScheduler([this](int ms, std::function<void()> call) {
            waits.push_back(ms);
            juce::MessageManager::callAsync(std::move(call));
        });
    }

    // The scheduler is static and its lambda holds this, so it has to go before waits is
    // destroyed. This body also runs before the base destructor pumps the loop, so a refresh that
    // continues there cannot reach the dead fixture.
    ~DriveRefresh() override { ServerProfileDriveRefresh::setScheduler(nullptr); }

    // Starts a refresh and pumps until its callback has come. Results are collected in a vector
    // instead of a single value, so that a second callback is counted; the further 30 ms give one
    // time to arrive. Without any callback in 15 seconds the expectations fail and a default
    // Result is returned, as front() on an empty vector is undefined.
    ServerProfileDriveRefresh::Result awaitResult(const std::function<void(ServerProfileDriveRefresh::Callback)>& start)
    {
        std::vector<ServerProfileDriveRefresh::Result> got;
        start([&got](ServerProfileDriveRefresh::Result r) { got.push_back(std::move(r)); });
        EXPECT_TRUE(pumpUntil([&] { return !got.empty(); }, 15000));
        pumpFor(30);
        EXPECT_EQ(got.size(), 1u) << "exactly one Result";
        return got.empty() ? ServerProfileDriveRefresh::Result{} : got.front();
    }

    std::vector<int> waits;
};
} // namespace

TEST(ServerDriveSnapshot, WhatAListYields)
{
    const juce::Array<HearingTestInfo> list{
        info(1, "u1", true, "a.csv", 6.0),           // complete with a drive
        info(2, "u2", true, "b.csv", std::nullopt),  // missing drive: derived, cached at -1
        info(3, "u3", true, "c.csv", 5.0, true),     // re-clean flag: derived again
        info(4, "u4", true, "", std::nullopt),       // no CSV: derived but not cached
        info(5, "u5", false, "e.csv", std::nullopt), // not completed: listed only
        info(0, "u6", true, "f.csv", 1.0),           // id below 1: skipped
        info(7, "", true, "g.csv", 1.0),             // no test_id: skipped
        info(2, "u2b", true, "h.csv", std::nullopt), // the same id again: derived once
        info(8, "u1", true, "a.csv", 7.0),           // the same test_id again: overwrites
    };
    std::map<juce::String, double> drives;
    const auto r = ServerProfileDriveRefresh::detail::snapshotOf(list, drives);
    EXPECT_TRUE(r.ok);
    std::vector<std::string> keys;
    for (const auto& [k, v] : r.tests)
        keys.push_back(k.toStdString());
    // Entries are keyed by test_id, not by id: u2 and u2b both stay although they share id 2,
    // while the two u1 rows become one.
    EXPECT_EQ(keys, (std::vector<std::string>{"u1", "u2", "u2b", "u3", "u4", "u5"}));
    // The last u1 row wins as a whole: id 8 with 7.0 replaces id 1 with 6.0.
    EXPECT_EQ(r.tests.at("u1").id, 8);
    EXPECT_EQ(r.tests.at("u1").driveDb, 7.0);
    EXPECT_FALSE(r.tests.at("u5").hasDrive);
    // Missing ids keep the order of the list. Id 2 stands once for its two rows, id 3 is there for
    // its flag although it has 5.0, and id 5 is left out because its test is not completed.
    EXPECT_EQ(r.missingTestIds, (juce::Array<int>{2, 3, 4}));
    // The table for the cache follows other rules than the missing ids: u4 is absent for want of a
    // CSV name, and u3 keeps its old 5.0 while it waits to be derived again.
    EXPECT_EQ(drives, (std::map<juce::String, double>{{"u1", 7.0}, {"u2", -1.0}, {"u2b", -1.0}, {"u3", 5.0}}));
}

TEST_F(DriveRefresh, SnapshotRewritesTheServerEntries)
{
    // One entry of each source: srv-old is not in the service's list and has to go, anon-1 has to
    // survive each rewrite.
    drivetest::writeStore(
        R"([{"uuid":"srv-old","source":"server","drive_db":3},{"uuid":"anon-1","source":"anon","drive_db":2}])");
    server.on("GET", "/api/v1/hearing-test/test/",
              HttpReply::json(200, testListJson({{5, "u5", true, "x.csv", 4.0}, {6, "u6", true, "y.csv"}})));
    auto r = awaitResult([](auto cb) { ServerProfileDriveRefresh::fetchLatestSnapshot(cb); });
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.cacheUpdated);
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.missingTestIds, juce::Array<int>{6});
    // Entries read as uuid, source and drive. The service's u5 is stored as srv-u5, and u6, which
    // has a CSV but no drive, is stored with -1.
    EXPECT_EQ(drivetest::storeEntries(),
              (std::vector<std::string>{"anon-1|anon|2", "srv-u5|server|4", "srv-u6|server|-1"}));

    // An empty list removes every server entry and keeps the rest.
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
    r = awaitResult([](auto cb) { ServerProfileDriveRefresh::fetchLatestSnapshot(cb); });
    // An empty list is a successful answer, unlike the 503 below: it counts as a cache update and
    // clears the server entries.
    EXPECT_TRUE(r.ok && r.cacheUpdated && r.tests.empty());
    EXPECT_EQ(drivetest::storeEntries(), (std::vector<std::string>{"anon-1|anon|2"}));

    // A failed fetch leaves the cache alone.
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(503, "busy"));
    r = awaitResult([](auto cb) { ServerProfileDriveRefresh::fetchLatestSnapshot(cb); });
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.cacheUpdated);
    EXPECT_EQ(r.error, "profile_browser_drive_refresh_fetch_error_message");
    EXPECT_EQ(drivetest::storeEntries(), (std::vector<std::string>{"anon-1|anon|2"}));
}

TEST_F(DriveRefresh, DerivationPasses)
{
    struct Case
    {
        const char* label;
        int passes;
        std::vector<ServiceTest> list;
        int deriveStatus;
        // One fetch comes first and one more follows each pass that derived something. With 2
        // passes and ids 4 and 9 missing: fetch, two POSTs, wait, fetch, two POSTs, wait, fetch,
        // which makes 3 fetches, 4 POSTs and 2 waits.
        std::size_t fetches;
        std::vector<std::string> derived; // POST targets in order
        std::vector<int> waits;
        // Taken from the last fetched list. The fake list stays the same within a case, so an id
        // remains missing even where its derivation was answered with 200.
        juce::Array<int> stillMissing;
    };
    const std::vector<Case> cases{
        {"nothing missing ends after one fetch, without a wait",
         2,
         {{1, "u1", true, "a.csv", 4.0}},
         200,
         1,
         {},
         {},
         {}},
        {"0 passes is a plain snapshot", 0, {{1, "u1", true, "a.csv"}}, 200, 1, {}, {}, {1}},
        {"an id listed twice is derived once per pass",
         1,
         {{4, "u4", true, "a.csv"}, {4, "u4b", true, "b.csv"}},
         200,
         2,
         {"POST /api/v1/hearing-test-drive/4"},
         {1500},
         {4}},
        {"every derivation failing: 2 passes end after three fetches and two waits",
         2,
         {{4, "u4", true, "a.csv"}, {9, "u9", true, "b.csv", 2.0, true}},
         500,
         3,
         {"POST /api/v1/hearing-test-drive/4", "POST /api/v1/hearing-test-drive/9", "POST /api/v1/hearing-test-drive/4",
          "POST /api/v1/hearing-test-drive/9"},
         {1500, 1500},
         {4, 9}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // All cases share one server and one waits vector; without clearing both, the counts of
        // earlier cases would be added to this one.
        server.clearRequests();
        waits.clear();
        server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, testListJson(c.list)));
        server.onPrefix("POST", "/api/v1/hearing-test-drive/", HttpReply::json(c.deriveStatus, R"({"drive_db":5})"));
        const auto r = awaitResult([&](auto cb) { ServerProfileDriveRefresh::refreshWithDerivation(c.passes, cb); });
        // Holds for the case with status 500 too: ok speaks of the list fetch, not of the
        // derivations.
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(server.requestsTo("GET", "/api/v1/hearing-test/test/").size(), c.fetches);
        std::vector<std::string> derived;
        for (const auto& q : server.requests())
            if (q.method == "POST")
                derived.push_back(q.method + " " + q.target);
        EXPECT_EQ(derived, c.derived);
        EXPECT_EQ(waits, c.waits);
        EXPECT_EQ(r.missingTestIds, c.stillMissing);
    }
}

TEST_F(DriveRefresh, AFailedFetchEndsTheRefreshAtOnce)
{
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(500, "down"));
    const auto r = awaitResult([](auto cb) { ServerProfileDriveRefresh::refreshWithDerivation(2, cb); });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "profile_browser_drive_refresh_fetch_error_message");
    // Two passes were allowed, yet the failed fetch is not tried again and no derivation is sent.
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_TRUE(waits.empty());
}
