// The profile sync against a local server: the CSV files it writes, how it replaces the synced
// folder, the drive values it records, and what a failure leaves behind.

#include "tests/net/profile_sync/SyncJobFixture.h"

#include "common/PathConstants.h"
#include "services/cloud/ServerProfileDriveStore.h"
#include "net/SyncProfileResult.h"

#include <map>
#include <chrono>
#include <optional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace tessaly::test;

namespace
{
// Whole sync runs are played against scripted answers, and their result, files, drive entries,
// requests and events are compared with what is expected. A run fetches the list of tests, then
// the points of each chosen test, then asks by POST for drives that the list lacks, and replaces
// the old profiles only if no download failed. It gathers its files in a folder of its own beside
// the synced one, so the tests also look for left-over folders. sync() pumps until the callback
// has come, which means that answers and seeded files must be in place before it is called.
constexpr const char* listPath = "/api/v1/hearing-test/test/";
// cleanPath() adds one test's id to this; onPrefix() takes it bare where all tests get the same
// points.
constexpr const char* cleanPrefix = "/api/v1/hearing-test/data/hearing-test-clean/";

std::string cleanPath(int id)
{
    return cleanPrefix + std::to_string(id) + "/";
}

juce::File syncedFolder()
{
    return PathConstants::CloudSync::getSyncedProfileDirectory();
}
// The folder every run once downloaded into, and the runs' own folders beside it.
juce::File tempFolder()
{
    return PathConstants::CloudSync::getServerDirectory().getChildFile("synced.__sync_tmp");
}
// The wildcard matches the bare name of tempFolder() as well as names with a suffix, such as
// "synced.__sync_tmp-123-1". The search stays in the server folder and does not go deeper.
juce::Array<juce::File> runFolders()
{
    return PathConstants::CloudSync::getServerDirectory().findChildFiles(juce::File::findDirectories, false,
                                                                         "synced.__sync_tmp*");
}

// The number of a process that has ended.
int endedProcess()
{
    const pid_t child = ::fork();
    // _exit() ends the child without running exit handlers or flushing buffers copied from the
    // test process, which could otherwise print its output twice.
    if (child == 0)
        ::_exit(0);
    // Collects the child. Until then it stays in the process table as a zombie, and a look-up of
    // its number would still find it.
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<int>(child);
}

// "uuid" -> ("source", drive) of every entry of the drive store.
std::map<std::string, std::pair<std::string, double>> driveEntries()
{
    std::map<std::string, std::pair<std::string, double>> entries;
    // Held until the function returns, so no other holder of the lock can change the store while
    // it is being read.
    const juce::ScopedLock sl(ServerProfileDriveStore::lock());
    const auto array = ServerProfileDriveStore::loadRootArray();
    // Null when the store holds no array, which gives an empty map. Should a uuid occur twice, the
    // later entry is the one kept.
    if (const auto* items = array.getArray())
        for (const auto& item : *items)
            entries[item.getProperty("uuid", "").toString().toStdString()] = {
                item.getProperty("source", "").toString().toStdString(),
                static_cast<double>(item.getProperty("drive_db", 0.0))};
    return entries;
}

class ProfileSyncTest : public SyncJobFixture
{
protected:
    std::optional<SyncProfileResult> sync(bool completedOnly = true)
    {
        std::optional<SyncProfileResult> result;
        int calls = 0;
        network().syncProfiles(completedOnly, [&](const SyncProfileResult& r) {
            result = r;
            ++calls;
        });
        // ASSERT cannot be used in a function that returns a value. A timeout is recorded here,
        // and the empty result then ends the test at the caller's ASSERT_TRUE.
        EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }));
        pumpFor(30);
        // Checked after some more pumping, so a second delivery is caught as well as a missing
        // one.
        EXPECT_EQ(calls, 1);
        return result;
    }

    // Files of an earlier sync and of the user's own, beside the profiles a run brings.
    void seedSyncedFolder()
    {
        // A successful run removes this one. The text file and the nested CSV stay, which shows
        // that the replacement is limited to CSV files at the top level.
        writeFile(syncedFolder().getChildFile("old.csv"), "stale\n");
        writeFile(syncedFolder().getChildFile("notes.txt"), "keep me\n");
        writeFile(syncedFolder().getChildFile("nested/inner.csv"), "nested\n");
    }

    // One entry for each way of telling the origin: the source "server", the source "anon", and an
    // empty source that has to be judged by the uuid. A successful run keeps the second alone.
    void seedDriveStore()
    {
        writeFile(ServerProfileDriveStore::storeFile(), R"([{"uuid":"srv-old","source":"server","drive_db":1},)"
                                                        R"({"uuid":"anon-abc","source":"anon","drive_db":2},)"
                                                        R"({"uuid":"srv-legacy","source":"","drive_db":3}])");
    }

    std::vector<NetworkEvent> eventKinds() const
    {
        std::vector<NetworkEvent> kinds;
        for (const auto& e : events)
            kinds.push_back(e.event);
        return kinds;
    }
};
}

TEST_F(ProfileSyncTest, WritesEachProfileAsOrderedCsvAndReplacesTheSyncedFolder)
{
    seedSyncedFolder();
    seedDriveStore();
    // The first of three folders found before the run. This one and the folder of an ended process
    // must be cleared; the folder of a running process must not.
    writeFile(tempFolder().getChildFile("left-over.csv"), "from an interrupted run");
    const auto ended = PathConstants::CloudSync::getServerDirectory().getChildFile(
        "synced.__sync_tmp-" + juce::String(endedProcess()) + "-1");
    writeFile(ended.getChildFile("p1.csv"), "from a run whose process was killed");
    // Another process of the listener in the middle of its own run.
    const auto running = PathConstants::CloudSync::getServerDirectory().getChildFile(
        "synced.__sync_tmp-" + juce::String(::getppid()) + "-1");
    // The parent's number is used because that process is running and is not this one.
    writeFile(running.getChildFile("p1.csv"), "another process's download");

    // Test 1 brings its drive along and test 2 does not, so a single derivation request, for id 2,
    // is expected. The string at the end is no test and is passed over without a warning.
    server.on("GET", listPath, HttpReply::json(200, R"([
        {"id": 1, "is_completed": true, "is_active": true, "profile_csv_filename": "reports/p1.csv",
         "test_id": "aaa", "drive_db": 3.5},
        {"id": 2, "is_completed": true, "profile_csv_filename": "p2.csv", "test_id": "bbb"},
        "not an object"
    ])"));
    // Points arrive unsorted, repeated and partly unusable. "Left" with a capital counts as the
    // left ear, and a null heard_db counts as no value, so at 1234567 the right ear has nothing of
    // its own.
    server.on("GET", cleanPath(1), HttpReply::json(200, R"([
        {"frequency": 1000, "ear": "left", "heard_db": 10},
        {"frequency": 1000, "ear": "right", "heard_db": 12.5},
        {"frequency": 250, "ear": "left", "heard_db": 5},
        {"frequency": 4000, "ear": "right", "heard_db": 0.1234567},
        {"frequency": 1234567, "ear": "Left", "heard_db": 20},
        {"frequency": 1234567, "ear": "right", "heard_db": null},
        {"frequency": 500, "ear": "center", "heard_db": 40},
        {"frequency": 2000, "ear": "right", "heard_db": 7},
        {"frequency": 2000, "ear": "right", "heard_db": 9},
        {"frequency": 8000, "heard_db": 3},
        17
    ])"));
    server.on("GET", cleanPath(2), HttpReply::json(200, "[]"));
    server.on("POST", "/api/v1/hearing-test-drive/2", HttpReply::json(200, R"({"drive_db": -2.25})"));

    const auto result = sync();
    ASSERT_TRUE(result.has_value());

    EXPECT_TRUE(result->success);
    EXPECT_EQ(result->message, "Synced 2 profile(s)");
    EXPECT_EQ(result->profilesDownloaded, 2);
    EXPECT_EQ(result->profilesFailed, 0);
    EXPECT_TRUE(result->warnings.isEmpty()) << result->warnings.joinIntoString(" | ");

    const auto p1 = syncedFolder().getChildFile("p1.csv");
    const auto p2 = syncedFolder().getChildFile("p2.csv");
    // Rows are sorted by frequency. An ear without a value takes the other's, so 250 gives 5,5.
    // For 2000 the right ear came twice and the later 9 counts. At 500 only "center" was sent,
    // which leaves zeros, while 8000 without any ear gets no row. Six significant digits are
    // written, turning 0.1234567 into 0.123457 and 1234567 into 1.23457e+06.
    EXPECT_EQ(p1.loadFileAsString().toStdString(), "freqReducedClean,rightResultsClean,leftResultsClean\n"
                                                   "250,5,5\n"
                                                   "500,0,0\n"
                                                   "1000,12.5,10\n"
                                                   "2000,9,9\n"
                                                   "4000,0.123457,0.123457\n"
                                                   "1.23457e+06,20,20\n");
    // A test without points still gives a file, with the header line alone, and counts as
    // downloaded.
    EXPECT_EQ(p2.loadFileAsString().toStdString(), "freqReducedClean,rightResultsClean,leftResultsClean\n");
    ASSERT_EQ(result->syncedFiles.size(), 2);
    EXPECT_EQ(result->syncedFiles[0], p1);
    EXPECT_EQ(result->syncedFiles[1], p2);

    // Old profiles go; other kinds of files and sub-folders stay; no temporary folder is left.
    EXPECT_EQ(fileNames(syncedFolder()), (std::vector<std::string>{"notes.txt", "p1.csv", "p2.csv"}));
    EXPECT_TRUE(syncedFolder().getChildFile("nested/inner.csv").existsAsFile());
    EXPECT_EQ(runFolders(), juce::Array<juce::File>{running}) << "only the run of a process still running stays";
    running.deleteRecursively();

    // Every "server" entry (an empty source without "anon-" counts as one) is replaced.
    const auto drives = driveEntries();
    // srv-old and srv-legacy are gone, anon-abc has stayed, and two are new. Their keys are "srv-"
    // followed by the test_id, so "aaa" is found as "srv-aaa".
    EXPECT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives.at("anon-abc"), std::make_pair(std::string("anon"), 2.0));
    EXPECT_EQ(drives.at("srv-aaa"), std::make_pair(std::string("server"), 3.5));
    EXPECT_EQ(drives.at("srv-bbb"), std::make_pair(std::string("server"), -2.25));

    // The order is part of the check: every download comes before the first derivation. Test 1 is
    // absent from the POSTs because the list already gave its drive as 3.5.
    EXPECT_EQ(targets(), (std::vector<std::string>{"GET /api/v1/hearing-test/test/",
                                                   "GET /api/v1/hearing-test/data/hearing-test-clean/1/",
                                                   "GET /api/v1/hearing-test/data/hearing-test-clean/2/",
                                                   "POST /api/v1/hearing-test-drive/2"}));
    const auto derivation = server.requestsTo("POST", "/api/v1/hearing-test-drive/2");
    ASSERT_EQ(derivation.size(), 1u);
    EXPECT_EQ(derivation[0].body, "{}");
    EXPECT_EQ(derivation[0].header("Authorization"), "Bearer test-token");

    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, NetworkEvent::SyncStarted);
    EXPECT_TRUE(events[0].payloadIsVoid);
    EXPECT_EQ(events[1].event, NetworkEvent::SyncSucceeded);
    EXPECT_EQ(events[1].payload, "Synced 2 profile(s)");
}

TEST_F(ProfileSyncTest, PassesOverTestsAsTheFlagsSayAndDerivesDrivesOnlyForCompletedOnes)
{
    // One list serves both cases, so the flag alone makes the difference. Test 3 is inactive, 0
    // and -4 are not usable ids, 5 is incomplete, 6 has no file name and 7 has only a folder; 8 is
    // usable either way.
    server.on("GET", listPath, HttpReply::json(200, R"([
        {"id": 3, "is_completed": true, "is_active": false, "profile_csv_filename": "inactive.csv"},
        {"id": 0, "is_completed": true, "profile_csv_filename": "zero.csv"},
        {"id": -4, "is_completed": true, "profile_csv_filename": "negative.csv"},
        {"id": 5, "is_completed": false, "profile_csv_filename": "incomplete.csv", "test_id": "inc"},
        {"id": 6, "is_completed": true, "test_id": "nofile"},
        {"id": 7, "is_completed": true, "profile_csv_filename": "dir/", "test_id": "dirname", "drive_db": null},
        {"id": 8, "is_completed": true, "profile_csv_filename": "fine.csv", "test_id": "fine", "drive_db": null}
    ])"));
    server.onPrefix("GET", cleanPrefix, HttpReply::json(200, R"([{"frequency": 125, "ear": "right", "heard_db": 1}])"));
    server.onPrefix("POST", "/api/v1/hearing-test-drive/", HttpReply::json(200, R"({"drive_db": 4})"));

    struct Case
    {
        bool completedOnly;
        std::vector<std::string> expectedTargets;
        std::vector<std::string> expectedFiles;
        std::map<std::string, double> expectedDrives;
    };
    // Tests 6 and 7 are sent for derivation although no file is fetched for them: being completed
    // without a drive is enough, and a null drive_db counts as none. Their answers do not reach
    // the store, which takes drives for downloaded profiles only.
    const std::vector<Case> cases = {
        {true,
         {"GET /api/v1/hearing-test/test/", "GET /api/v1/hearing-test/data/hearing-test-clean/8/",
          "POST /api/v1/hearing-test-drive/6", "POST /api/v1/hearing-test-drive/7",
          "POST /api/v1/hearing-test-drive/8"},
         {"fine.csv"},
         {{"srv-fine", 4.0}}},
        // Incomplete tests are downloaded too, but never sent for derivation (their drive stays -1).
        {false,
         {"GET /api/v1/hearing-test/test/", "GET /api/v1/hearing-test/data/hearing-test-clean/5/",
          "GET /api/v1/hearing-test/data/hearing-test-clean/8/", "POST /api/v1/hearing-test-drive/6",
          "POST /api/v1/hearing-test-drive/7", "POST /api/v1/hearing-test-drive/8"},
         {"fine.csv", "incomplete.csv"},
         {{"srv-fine", 4.0}, {"srv-inc", -1.0}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.completedOnly ? "completed only" : "all tests");
        // targets() must show the requests of this turn alone.
        server.clearRequests();
        const auto result = sync(c.completedOnly);
        ASSERT_TRUE(result.has_value());

        EXPECT_TRUE(result->success);
        // Tests 3, 0 and -4 are left out silently; 6 and 7 leave a warning each. "dir/" counts as
        // missing because nothing follows its last slash.
        EXPECT_EQ(result->warnings, juce::StringArray({"Skipping test id=6 (missing profile_csv_filename)",
                                                       "Skipping test id=7 (missing profile_csv_filename)"}));
        EXPECT_EQ(result->message, "Synced " + juce::String((int) c.expectedFiles.size()) + " profile(s) (2 warnings)");
        EXPECT_EQ(targets(), c.expectedTargets);
        EXPECT_EQ(fileNames(syncedFolder()), c.expectedFiles);

        std::map<std::string, double> drives;
        for (const auto& [uuid, entry] : driveEntries())
            drives[uuid] = entry.second;
        EXPECT_EQ(drives, c.expectedDrives);
    }
}

TEST_F(ProfileSyncTest, FailuresOfTheListLeaveProfilesAndDrivesAsTheyWere)
{
    struct Case
    {
        const char* name;
        HttpReply reply;
        std::string message;
    };
    // An error status is reported with its code and body, except for the 401, which has a text of
    // its own. The list of unusable entries is a proper array, but no element is an object with a
    // positive whole number as id, so it is treated like a garbled answer.
    const std::vector<Case> cases = {
        {"server error", HttpReply::json(503, R"({"detail":"down"})"),
         R"(Failed to fetch hearing tests: HTTP 503: {"detail":"down"})"},
        {"not JSON", HttpReply::text(200, "<html>oops</html>"), "Invalid hearing tests response"},
        {"an object", HttpReply::json(200, R"({"results": []})"), "Invalid hearing tests response"},
        // A list none of whose entries can be used must not wipe what was synced before.
        {"only unusable entries", HttpReply::json(200, R"([1, "x", null, [], {"id": 0}, {"id": [7]}, {"name": "t"}])"),
         "Invalid hearing tests response"},
        {"10 000 levels deep", HttpReply::json(200, std::string(10000, '[') + std::string(10000, ']')),
         "Invalid hearing tests response"},
        {"session expired", HttpReply::json(401, R"({"detail":"expired"})"),
         "Failed to fetch hearing tests: Authentication expired"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The 401 case ends the session, so each turn needs its own token to get as far as the
        // request.
        TempSession::setToken("test-token");
        seedSyncedFolder();
        seedDriveStore();
        // The text itself is compared later, so even a rewrite with the same entries in another
        // form would be noticed.
        const auto storeBefore = ServerProfileDriveStore::storeFile().loadFileAsString();
        events.clear();
        server.on("GET", listPath, c.reply);

        const auto result = sync();
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(result->success);
        EXPECT_EQ(result->message.toStdString(), c.message);
        EXPECT_EQ(result->profilesDownloaded, 0);

        EXPECT_EQ(fileNames(syncedFolder()), (std::vector<std::string>{"notes.txt", "old.csv"}));
        EXPECT_EQ(ServerProfileDriveStore::storeFile().loadFileAsString(), storeBefore);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().event, NetworkEvent::SyncFailed);
        EXPECT_EQ(events.back().payload.toStdString(), c.message);
    }
}

// The run stops before its first request, yet it still announces its start, so listeners see a
// start and a failure as a pair.
TEST_F(ProfileSyncTest, SignedOutSendsNothing)
{
    TempSession::setToken({});
    const auto result = sync();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->success);
    EXPECT_EQ(result->message, "No auth token");
    EXPECT_TRUE(result->warnings.isEmpty());
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(eventKinds(), (std::vector<NetworkEvent>{NetworkEvent::SyncStarted, NetworkEvent::SyncFailed}));
}

TEST_F(ProfileSyncTest, OneFailedProfileKeepsTheSyncedFolderAndTheDriveStore)
{
    seedSyncedFolder();
    seedDriveStore();
    const auto storeBefore = ServerProfileDriveStore::storeFile().loadFileAsString();

    // Each entry carries its drive, so no derivation takes place and the two broken downloads are
    // the one cause of the outcome.
    server.on("GET", listPath, HttpReply::json(200, R"([
        {"id": 1, "is_completed": true, "profile_csv_filename": "good.csv", "test_id": "a", "drive_db": 1},
        {"id": 2, "is_completed": true, "profile_csv_filename": "broken.csv", "test_id": "b", "drive_db": 1},
        {"id": 3, "is_completed": true, "profile_csv_filename": "garbled.csv", "test_id": "c", "drive_db": 1}
    ])"));
    server.on("GET", cleanPath(1), HttpReply::json(200, R"([{"frequency": 1000, "ear": "left", "heard_db": 3}])"));
    server.on("GET", cleanPath(2), HttpReply::json(500, "boom"));
    // Valid JSON with status 200, but an object where an array of points is needed; it counts as a
    // failed download like the 500 above.
    server.on("GET", cleanPath(3), HttpReply::json(200, R"({"points": []})"));

    const auto result = sync();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->success);
    EXPECT_EQ(result->profilesDownloaded, 1);
    EXPECT_EQ(result->profilesFailed, 2);
    EXPECT_EQ(result->warnings, juce::StringArray({"Failed to fetch clean data for test id=2: HTTP 500: boom",
                                                   "Invalid clean data format for test id=3",
                                                   "Skipped wipe-and-replace due to download failures"}));
    // The message still counts the good download. What marks the run as failed is the success flag
    // and the SyncFailed event.
    EXPECT_EQ(result->message, "Synced 1 profile(s) (3 warnings)");

    // good.csv was downloaded but does not appear here: the synced folder is replaced with all
    // profiles or not at all.
    EXPECT_EQ(fileNames(syncedFolder()), (std::vector<std::string>{"notes.txt", "old.csv"}));
    EXPECT_EQ(syncedFolder().getChildFile("old.csv").loadFileAsString(), "stale\n");
    EXPECT_EQ(ServerProfileDriveStore::storeFile().loadFileAsString(), storeBefore);
    // The run's own folder is removed after a failure too, together with the profile that did
    // arrive.
    EXPECT_TRUE(runFolders().isEmpty());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().event, NetworkEvent::SyncFailed);
}

// Two ways to end up without a drive. The 500 for test 9 leaves a warning and the null for test 10
// does not; both are stored as -1, and neither keeps the profiles from being put in place.
TEST_F(ProfileSyncTest, AFailedDerivationKeepsMinusOneAndStillSucceeds)
{
    server.on("GET", listPath, HttpReply::json(200, R"([
        {"id": 9, "is_completed": true, "profile_csv_filename": "p.csv", "test_id": "t9"},
        {"id": 10, "is_completed": true, "profile_csv_filename": "q.csv", "test_id": "t10"}
    ])"));
    server.onPrefix("GET", cleanPrefix, HttpReply::json(200, "[]"));
    server.on("POST", "/api/v1/hearing-test-drive/9", HttpReply::json(500, "nope"));
    server.on("POST", "/api/v1/hearing-test-drive/10", HttpReply::json(200, R"({"drive_db": null})"));

    const auto result = sync();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->success);
    EXPECT_EQ(result->warnings, juce::StringArray({"Drive derivation failed for test id=9: HTTP 500: nope"}));
    EXPECT_EQ(result->message, "Synced 2 profile(s) (1 warnings)");

    const auto drives = driveEntries();
    EXPECT_EQ(drives.at("srv-t9").second, -1.0);
    EXPECT_EQ(drives.at("srv-t10").second, -1.0);
}

// An empty array is a valid answer that says there are no tests, unlike a list whose entries are
// all unusable, which fails and changes nothing.
TEST_F(ProfileSyncTest, AnEmptyListEmptiesTheSyncedProfilesAndTheServerDrives)
{
    seedSyncedFolder();
    seedDriveStore();
    server.on("GET", listPath, HttpReply::json(200, "[]"));

    const auto result = sync();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->success);
    EXPECT_EQ(result->message, "Synced 0 profile(s)");
    EXPECT_EQ(fileNames(syncedFolder()), (std::vector<std::string>{"notes.txt"}));
    const auto drives = driveEntries();
    // Both server entries are gone, the one with an empty source included; the anonymous one does
    // not come from the service and stays.
    EXPECT_EQ(drives.size(), 1u);
    EXPECT_EQ(drives.count("anon-abc"), 1u);
}

TEST_F(ProfileSyncTest, NamesFromTheServiceStayInsideTheSyncedFolder)
{
    // Each name tries a different way out of the folder, and the last two lead to the same file.
    // Drives are given so that no derivation request is needed.
    server.on("GET", listPath, HttpReply::json(200, R"([
        {"id": 1, "is_completed": true, "profile_csv_filename": "../../../../escape.csv", "drive_db": 0},
        {"id": 2, "is_completed": true, "profile_csv_filename": "~", "drive_db": 0},
        {"id": 3, "is_completed": true, "profile_csv_filename": "..", "drive_db": 0},
        {"id": 4, "is_completed": true, "profile_csv_filename": "same.csv", "drive_db": 0},
        {"id": 5, "is_completed": true, "profile_csv_filename": "x/same.csv", "drive_db": 0}
    ])"));
    // Tests 2 and 3 get no answer here, because their names are rejected before anything is
    // downloaded for them.
    server.on("GET", cleanPath(1), HttpReply::json(200, "[]"));
    server.on("GET", cleanPath(4), HttpReply::json(200, R"([{"frequency": 1, "ear": "left", "heard_db": 4}])"));
    server.on("GET", cleanPath(5), HttpReply::json(200, R"([{"frequency": 1, "ear": "left", "heard_db": 5}])"));

    const auto result = sync();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->success);
    // "~" is a name, but not one that may be used, while ".." leaves no name at all; hence the two
    // different texts.
    EXPECT_EQ(result->warnings, juce::StringArray({"Skipping test id=2 (unsafe profile_csv_filename)",
                                                   "Skipping test id=3 (missing profile_csv_filename)"}));

    EXPECT_EQ(fileNames(syncedFolder()), (std::vector<std::string>{"escape.csv", "same.csv"}));
    EXPECT_FALSE(PathConstants::getSharedDirectory().getChildFile("escape.csv").exists());
    EXPECT_FALSE(home.root.getChildFile("escape.csv").exists());

    // The later download of a repeated name wins, and the synced file is listed once per test.
    EXPECT_EQ(result->profilesDownloaded, 3);
    // Test 4 brought the value 4 and test 5 the value 5. The row 1,5,5 is that of test 5, whose
    // left value also fills the column of the missing right ear.
    EXPECT_EQ(syncedFolder().getChildFile("same.csv").loadFileAsString(),
              "freqReducedClean,rightResultsClean,leftResultsClean\n1,5,5\n");
    // The size is asserted first because the next lines read by index. Entry 0 belongs to
    // escape.csv, the file of test 1.
    ASSERT_EQ(result->syncedFiles.size(), 3);
    EXPECT_EQ(result->syncedFiles[1], syncedFolder().getChildFile("same.csv"));
    EXPECT_EQ(result->syncedFiles[2], syncedFolder().getChildFile("same.csv"));
}

TEST_F(ProfileSyncTest, RunsStartedTogetherDoNotMixTheirFiles)
{
    server.on("GET", listPath, HttpReply::json(200, R"([
        {"id": 1, "is_completed": true, "profile_csv_filename": "a.csv", "drive_db": 0},
        {"id": 2, "is_completed": true, "profile_csv_filename": "b.csv", "drive_db": 0}
    ])"));
    // The delay stretches each download, which gives the three runs time to overlap.
    server.onPrefix("GET", cleanPrefix,
                    HttpReply::json(200, R"([{"frequency": 1, "ear": "left", "heard_db": 2}])").withDelay(50));

    std::vector<SyncProfileResult> results;
    for (int i = 0; i < 3; ++i)
        network().syncProfiles(true, [&](const SyncProfileResult& r) { results.push_back(r); });
    // Three runs with delayed answers may take a while, so the limit is set explicitly.
    ASSERT_TRUE(pumpUntil([&] { return results.size() == 3; }, 20000));

    for (const auto& r : results)
    {
        // If two runs shared a download folder, one could clear or move files that another still
        // needs, and that would show as a failed run or a wrong count.
        EXPECT_TRUE(r.success) << r.warnings.joinIntoString(" | ");
        EXPECT_EQ(r.profilesDownloaded, 2);
    }
    EXPECT_EQ(fileNames(syncedFolder()), (std::vector<std::string>{"a.csv", "b.csv"}));
    EXPECT_TRUE(runFolders().isEmpty());
}

TEST_F(ProfileSyncTest, AnExpiredSessionMidRunEndsTheSessionButTheRunFinishesWithItsOwnToken)
{
    seedSyncedFolder();
    server.on("GET", listPath, HttpReply::json(200, R"([
        {"id": 1, "is_completed": true, "profile_csv_filename": "first.csv", "test_id": "a", "drive_db": 1},
        {"id": 2, "is_completed": true, "profile_csv_filename": "second.csv", "test_id": "b"}
    ])"));
    // The session expires at the first download. The run goes on to test 2 and its derivation,
    // which is why both are given answers.
    server.on("GET", cleanPath(1), HttpReply::json(401, R"({"detail":"expired"})"));
    server.on("GET", cleanPath(2), HttpReply::json(200, "[]"));
    server.on("POST", "/api/v1/hearing-test-drive/2", HttpReply::json(200, R"({"drive_db": 2})"));

    const auto result = sync();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->success);
    EXPECT_EQ(result->profilesFailed, 1);
    EXPECT_EQ(result->profilesDownloaded, 1);
    ASSERT_FALSE(result->warnings.isEmpty());
    // The first warning is the one about the download; others may follow it, so the size of the
    // list is not checked.
    EXPECT_EQ(result->warnings[0], "Failed to fetch clean data for test id=1: Authentication expired");

    // The session is over, but the later requests of the run still carried the run's token.
    EXPECT_TRUE(TempSession::getToken().isEmpty());
    // Both requests were sent after the 401. "*" is given in place of a method, as one is a GET
    // and the other a POST.
    for (const auto& target : {cleanPath(2), std::string("/api/v1/hearing-test-drive/2")})
    {
        const auto sent = server.requestsTo("*", target);
        ASSERT_EQ(sent.size(), 1u) << target;
        EXPECT_EQ(sent[0].header("Authorization"), "Bearer test-token");
    }
    // One download failed, so second.csv is not put in place although it arrived.
    EXPECT_EQ(fileNames(syncedFolder()), (std::vector<std::string>{"notes.txt", "old.csv"}));
    // Searched for, since its place among the other events does not matter here.
    EXPECT_NE(std::find_if(events.begin(), events.end(),
                           [](const RecordedEvent& e) { return e.event == NetworkEvent::AuthenticationExpired; }),
              events.end());
}

TEST_F(ProfileSyncTest, ARunQueuedBeforeCancellationNeverCallsBackAndALaterOneRuns)
{
    server.on("GET", listPath, HttpReply::json(200, "[]"));
    // Keep every pool thread busy so that the sync waits in the queue.
    server.onPrefix("GET", "/api/v1/devices/", HttpReply::json(500, "busy").withDelay(400));
    // Different device names, but all under the prefix that is answered after 400 ms.
    for (int i = 0; i < 4; ++i)
        network().fetchDeviceMoodPresets("busy-" + juce::String(i), {});
    // Until all four requests have arrived, a pool thread could still be free and start the sync
    // before it is cancelled.
    ASSERT_TRUE(server.waitForRequests(4, 5000));

    int calls = 0;
    network().syncProfiles(true, [&](const SyncProfileResult&) { ++calls; });
    network().cancelAllTasks();
    pumpFor(300);
    EXPECT_EQ(calls, 0);
    // The callback alone would not tell a dropped run from one that ran unheard; the missing list
    // request shows that it did not start.
    EXPECT_TRUE(server.requestsTo("GET", listPath).empty());

    // Cancelling must leave the client able to work. This run goes through, and calls is still 0
    // after it, so the earlier one was dropped and not merely put off.
    const auto later = sync();
    ASSERT_TRUE(later.has_value());
    EXPECT_TRUE(later->success);
    EXPECT_EQ(calls, 0);
}

TEST_F(ProfileSyncTest, DownloadsRemovedUnderARunNeverEmptyTheSyncedFolder)
{
    // Another process of the listener (the application beside a host's plug-in) starts its own
    // sync while this one, its profiles downloaded, waits for a drive: what it clears is not this
    // run's, and downloads that are gone all the same keep the profiles there were.
    seedSyncedFolder();
    server.on("GET", listPath, HttpReply::json(200, R"([
        {"id": 1, "is_completed": true, "profile_csv_filename": "p1.csv", "test_id": "aaa", "drive_db": 1},
        {"id": 2, "is_completed": true, "profile_csv_filename": "p2.csv", "test_id": "bbb"}
    ])"));
    server.on("GET", cleanPath(1), HttpReply::json(200, "[]"));
    server.on("GET", cleanPath(2), HttpReply::json(200, "[]"));
    // Holds the run for 1500 ms after its downloads. The other thread acts about 700 ms from the
    // start, when both files should be there but not yet moved into the synced folder.
    server.on("POST", "/api/v1/hearing-test-drive/2", HttpReply::json(200, R"({"drive_db": 2})").withDelay(1500));
    for (const bool ownFolderToo : {false, true})
    {
        SCOPED_TRACE(ownFolderToo ? "this run's own folder removed" : "the folder once shared removed");
        std::thread other([ownFolderToo] {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            // The test cannot know the suffix of the run's folder, so it removes everything that
            // runFolders() finds.
            if (ownFolderToo)
                for (const auto& folder : runFolders())
                    folder.deleteRecursively();
            else
                tempFolder().deleteRecursively();
        });
        const auto result = sync();
        // Joined before the first ASSERT, because an early return would destroy a thread that can
        // still be joined, and that ends the whole program.
        other.join();
        ASSERT_TRUE(result.has_value());
        // Losing the folder once shared does not matter to the run; losing its own makes it fail.
        EXPECT_EQ(result->success, !ownFolderToo) << result->message;
        const auto names = fileNames(syncedFolder());
        // The second turn starts from what the first one left, p1.csv and p2.csv beside notes.txt,
        // and the failed run may not clear that away.
        if (ownFolderToo)
            EXPECT_FALSE(names.empty()) << "the synced profiles were emptied";
        else
            EXPECT_EQ(names, (std::vector<std::string>{"notes.txt", "p1.csv", "p2.csv"}));
    }
}
