/*
 * Runs performFullSync against canned replies for its three stages: profiles, presets, and the
 * mood presets of this device. The fixture records progress steps, results and network events as
 * they arrive, and the tests compare these records with the requests the server saw. A failed
 * profile stage ends the run with success false, while a failure in either later stage only adds a
 * warning. The last tests cover calls that overlap and a dispatcher that is destroyed in the
 * middle of a run.
 */
#include "tests/net/cloud/CloudCallFixture.h"

#include "net/ClientDeviceId.h"
#include "net/NetworkTaskDispatcher.h"

#include <gtest/gtest.h>

using tessaly::test::HttpReply;
using tessaly::test::pumpFor;
using tessaly::test::pumpUntil;

namespace
{
struct Progress
{
    float fraction;
    juce::String text;
};

struct Event
{
    NetworkEvent event;
    juce::var payload;
};

class FullSync : public tessaly::test::CloudCallFixture
{
protected:
    // The order matters: the device id has to be known before moodPath() is registered with the
    // server, because the id is part of that path. The replies set here describe an account with
    // nothing to sync, and a test overrides only the stage it is about.
    FullSync()
    {
        // Each test has its own HOME, so an id cached in the process by an earlier test must not
        // be carried into this one.
        ClientDeviceId::forgetCachedIdForTesting();
        deviceId = ClientDeviceId::getOrCreate();
        listen();

        server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
        server.on("GET", "/api/v1/presets/sync/download", HttpReply::json(200, "{}"));
        server.on("GET", moodPath(), HttpReply::json(200, R"({"presets": []})"));
    }

    ~FullSync() override { ClientDeviceId::forgetCachedIdForTesting(); }

    // Listens on the dispatcher that exists now. A test that replaces the dispatcher gets no
    // events from the new one unless it calls this again.
    void listen()
    {
        network().events.addListener(this, [this](NetworkEvent e, juce::var payload) {
            events.push_back({e, payload});
        });
    }

    std::string moodPath() const { return "/api/v1/devices/by-uuid/" + deviceId.toStdString() + "/mood-presets"; }

    void start(bool withProgress = true)
    {
        // Stays an empty function when no progress is wanted, which performFullSync has to accept.
        std::function<void(float, const juce::String&)> onProgress;
        if (withProgress)
            onProgress = [this](float f, const juce::String& t) { progress.push_back({f, t}); };
        network().performFullSync([this](const FullSyncResult& r) { results.push_back(r); }, onProgress);
    }

    // Starts one run and pumps until its result arrives, for at most ten seconds, then 150 ms more
    // to catch a second completion. The returned reference points into results, so it holds only
    // as long as that vector is not changed.
    const FullSyncResult& runToEnd(bool withProgress = true)
    {
        start(withProgress);
        EXPECT_TRUE(pumpUntil([this] { return !results.empty(); }, 10000));
        pumpFor(150);
        EXPECT_EQ(results.size(), 1u) << "onComplete runs once per run";
        // Gives the reference something lasting to point to when no result came; the expectations
        // above have already failed the test by then.
        static const FullSyncResult none;
        return results.empty() ? none : results.front();
    }

    // Built from request.path, whereas targets() in the base fixture uses request.target, which
    // includes the query.
    std::vector<std::string> paths() const
    {
        std::vector<std::string> result;
        for (const auto& request : server.requests())
            result.push_back(request.method + " " + request.path);
        return result;
    }

    void expectProgress(std::initializer_list<Progress> expected) const
    {
        // Has to be an ASSERT, since the loop indexes progress by position. It leaves only this
        // helper, and the calling test goes on.
        ASSERT_EQ(progress.size(), expected.size());
        size_t i = 0;
        for (const auto& step : expected)
        {
            EXPECT_FLOAT_EQ(progress[i].fraction, step.fraction) << i;
            EXPECT_EQ(progress[i].text, step.text) << i;
            ++i;
        }
    }

    juce::String deviceId;
    std::vector<Progress> progress;
    std::vector<FullSyncResult> results;
    std::vector<Event> events;
};
} // namespace

TEST_F(FullSync, RunsProfilesThenPresetsThenThisDevicesMoodPresetsWithProgressAndEvents)
{
    start();
    // Nothing has been pumped yet, so whatever is recorded at this point was reported
    // synchronously by performFullSync.
    ASSERT_EQ(progress.size(), 1u) << "the first step is reported inside the call";
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().event, NetworkEvent::SyncStarted);
    EXPECT_TRUE(events.front().payload.isVoid());

    ASSERT_TRUE(pumpUntil([this] { return !results.empty(); }, 10000));
    pumpFor(150);
    ASSERT_EQ(results.size(), 1u);
    const auto& r = results.front();

    // Comparing the whole list proves both the order of the stages and that no stage sends an
    // additional request when there is nothing to sync.
    EXPECT_EQ(paths(), (std::vector<std::string>{"GET /api/v1/hearing-test/test/", "GET /api/v1/presets/sync/download",
                                                 "GET " + moodPath()}));
    expectProgress({{0.1f, "Syncing profiles..."}, {0.5f, "Syncing presets..."}, {0.8f, "Syncing mood presets..."}});

    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.message, "Synced 0 profile(s)");
    EXPECT_EQ(r.profilesDownloaded, 0);
    EXPECT_EQ(r.profilesUploaded, 0);
    EXPECT_EQ(r.profilesFailed, 0);
    EXPECT_EQ(r.presetsDownloaded, 0);
    EXPECT_EQ(r.presetsUploaded, 0);
    EXPECT_EQ(r.presetsDeleted, 0);
    EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.joinIntoString(" | ");
    EXPECT_TRUE(r.moodPresetsDownloaded);

    // 4, 5 (profile summary), 4 ("presets"), the preset sync's own, 0 and 1 of the mood presets.
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(events[1].event, NetworkEvent::SyncSucceeded);
    EXPECT_EQ(events[1].payload.toString(), "Synced 0 profile(s)");
    EXPECT_EQ(events[2].event, NetworkEvent::SyncStarted);
    EXPECT_EQ(events[2].payload.toString(), "presets");
    // Counted from the end because the number of events from the preset sync itself is left open.
    // With the minimum of five events this is index 3, just after the "presets" event checked
    // above.
    const auto& begun = events[events.size() - 2];
    EXPECT_EQ(begun.event, NetworkEvent::RequestStarted);
    EXPECT_EQ(begun.payload.toString(), "fetchDeviceMoodPresets");
    EXPECT_EQ(events.back().event, NetworkEvent::RequestSucceeded);
    EXPECT_EQ(events.back().payload.toString(), "Device mood presets downloaded");
}

TEST_F(FullSync, SignedOutStartEndsAfterTheProfileStageWithItsMessage)
{
    // Undoes the sign-in made by the base fixture, so the profile stage fails before anything is
    // sent.
    TempSession::setToken({});
    const auto& r = runToEnd();

    expectProgress({{0.1f, "Syncing profiles..."}});
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.message, "No auth token");
    EXPECT_TRUE(r.warnings.isEmpty());
    EXPECT_FALSE(r.moodPresetsDownloaded);
    EXPECT_EQ(server.requestCount(), 0u);

    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, NetworkEvent::SyncStarted);
    EXPECT_EQ(events[1].event, NetworkEvent::SyncFailed);
    EXPECT_EQ(events[1].payload.toString(), "No auth token");
}

TEST_F(FullSync, FailedProfileSyncEndsTheRunAndDropsOnlyWarningsNamingBothMovedAndLegacy)
{
    // Four completed profiles are listed. The downloads of 1, 2 and 3 fail with different texts
    // and 4 succeeds, which gives the counts of one downloaded and three failed below.
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, R"([
        {"id": 1, "is_completed": true, "profile_csv_filename": "a.csv", "test_id": "t1", "drive_db": 1},
        {"id": 2, "is_completed": true, "profile_csv_filename": "b.csv", "test_id": "t2", "drive_db": 1},
        {"id": 3, "is_completed": true, "profile_csv_filename": "c.csv", "test_id": "t3", "drive_db": 1},
        {"id": 4, "is_completed": true, "profile_csv_filename": "d.csv", "test_id": "t4", "drive_db": 1}])"));
    server.on("GET", "/api/v1/hearing-test/data/hearing-test-clean/1/", HttpReply::text(500, "Moved to Legacy store"));
    server.on("GET", "/api/v1/hearing-test/data/hearing-test-clean/2/", HttpReply::text(500, "Moved elsewhere"));
    server.on("GET", "/api/v1/hearing-test/data/hearing-test-clean/3/", HttpReply::text(500, "moved legacy"));
    server.on("GET", "/api/v1/hearing-test/data/hearing-test-clean/4/", HttpReply::json(200, "[]"));

    const auto& r = runToEnd();

    expectProgress({{0.1f, "Syncing profiles..."}});
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.profilesDownloaded, 1);
    // The failure whose warning is dropped still counts, so the number of failures can be higher
    // than the number of download warnings.
    EXPECT_EQ(r.profilesFailed, 3);
    EXPECT_EQ(r.presetsDownloaded, 0);
    EXPECT_FALSE(r.moodPresetsDownloaded);
    EXPECT_TRUE(r.message.startsWith("Synced 1 profile(s)")) << r.message;

    // The match is case-sensitive and needs both words: "Moved to Legacy store" is dropped, but
    // "Moved elsewhere" and "moved legacy" stay. Three failures less one dropped, plus the
    // wipe-and-replace note, make the three warnings expected next.
    for (const auto& w : r.warnings)
        EXPECT_FALSE(w.contains("Moved") && w.contains("Legacy")) << w;
    ASSERT_EQ(r.warnings.size(), 3) << r.warnings.joinIntoString(" | ");
    EXPECT_TRUE(r.warnings[0].contains("Moved elsewhere"));
    EXPECT_TRUE(r.warnings[1].contains("moved legacy"));
    EXPECT_EQ(r.warnings[2], "Skipped wipe-and-replace due to download failures");

    for (const auto& path : paths())
        EXPECT_EQ(path.find("/api/v1/presets/"), std::string::npos) << "no preset stage: " << path;
}

TEST_F(FullSync, FailedPresetSyncIsAWarningAndTheMoodPresetsAreStillFetched)
{
    server.on("GET", "/api/v1/presets/sync/download", HttpReply::text(500, "preset store down"));
    const auto& r = runToEnd();

    expectProgress({{0.1f, "Syncing profiles..."}, {0.5f, "Syncing presets..."}, {0.8f, "Syncing mood presets..."}});
    // Success and message come from the profile stage alone, so a broken preset store shows up
    // only in the warnings.
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.message, "Synced 0 profile(s)");
    ASSERT_FALSE(r.warnings.isEmpty());
    EXPECT_TRUE(r.warnings[0].startsWith("Preset sync: ")) << r.warnings[0];
    EXPECT_TRUE(r.warnings[0].contains("preset store down")) << r.warnings[0];
    EXPECT_TRUE(r.moodPresetsDownloaded);
    EXPECT_EQ(server.requestsTo("GET", moodPath()).size(), 1u);
}

TEST_F(FullSync, FailedMoodPresetDownloadIsTheLastWarningAndRunsWithoutProgressToo)
{
    server.on("GET", moodPath(), HttpReply::text(503, "unavailable"));
    const auto& r = runToEnd(false);

    EXPECT_TRUE(progress.empty());
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.message, "Synced 0 profile(s)");
    EXPECT_FALSE(r.moodPresetsDownloaded);
    ASSERT_FALSE(r.warnings.isEmpty());
    // Only the last entry is compared, so warnings from earlier stages would not disturb this
    // check.
    EXPECT_EQ(r.warnings[r.warnings.size() - 1], "Mood preset sync: download failed (non-fatal)");
}

TEST_F(FullSync, CallDuringARunWaitsAndIsServedByTheNextRun)
{
    // The delay keeps the first run in its profile stage while the second call is made.
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]").withDelay(300));

    start();
    start();
    EXPECT_EQ(progress.size(), 2u) << "each call reports its first step at once";
    ASSERT_TRUE(pumpUntil([this] { return results.size() == 2; }, 15000));
    pumpFor(150);
    EXPECT_EQ(results.size(), 2u);
    for (const auto& r : results)
        EXPECT_TRUE(r.success);

    const auto all = paths();
    const std::vector<std::string> oneRun{"GET /api/v1/hearing-test/test/", "GET /api/v1/presets/sync/download",
                                          "GET " + moodPath()};
    std::vector<std::string> twoRuns = oneRun;
    twoRuns.insert(twoRuns.end(), oneRun.begin(), oneRun.end());
    EXPECT_EQ(all, twoRuns) << "the second run starts only after the first has finished";
    // Three steps for each of two runs. Both first steps were already reported inside the calls,
    // so the waiting run adds only its two later steps: 2 + 2 + 2 = 6.
    EXPECT_EQ(progress.size(), 6u);
}

TEST_F(FullSync, RunWhoseDispatcherGoesAwayEndsSilentlyAndDoesNotBlockTheNextRun)
{
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]").withDelay(200));
    start();
    // Makes sure the profile request has reached the server, so the reset hits a run in progress
    // and not a queued one.
    ASSERT_TRUE(server.waitForRequests(1, 5000));

    dispatcher.reset(); // stops the running profile job: its request ends at once
    dispatcher = std::make_unique<NetworkTaskDispatcher>();
    // Longer than the 200 ms reply delay, so a late completion of the abandoned run would be seen
    // here.
    pumpFor(300);
    EXPECT_TRUE(results.empty());

    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
    // Drops the first step of the abandoned run, so that the three steps counted at the end belong
    // to the new run.
    progress.clear();
    const auto& r = runToEnd();
    EXPECT_TRUE(r.success);
    EXPECT_TRUE(r.moodPresetsDownloaded);
    EXPECT_EQ(progress.size(), 3u);
}
