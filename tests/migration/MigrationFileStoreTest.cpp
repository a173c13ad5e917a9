// The migration files: completion records, the log and the shared lock file, in one process.

#include "processor/migration/MigrationFileStore.h"
#include "processor/migration/MigrationRegistry.h"
#include "common/StoredFile.h"
#include "tests/migration/MigrationFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

namespace
{
using namespace Migration;

class MigrationFileStoreTest : public ::testing::Test
{
protected:
    juce::File state() const { return PathConstants::getSharedDirectory().getChildFile("state"); }
    juce::File lock() const { return state().getChildFile("migrations.lock"); }
    juce::File records() const { return state().getChildFile("migrations.json"); }

    static Result resultOf(int migrated, int skipped, int failed)
    {
        Result result;
        result.migrated = migrated;
        result.skipped = skipped;
        result.failed = failed;
        result.copies = 9;
        result.changed = true;
        result.log = {"not stored"};
        return result;
    }

    /** Member names of migrations.json, in file order. */
    std::vector<std::string> recordIds() const
    {
        std::vector<std::string> ids;
        const auto done = FileStore::readDoneLog();
        if (auto* object = done.getDynamicObject())
            for (const auto& property : object->getProperties())
                ids.push_back(property.name.toString().toStdString());
        return ids;
    }

    tessaly::test::TempHome home;
    FileStore store{"Tessaly"};
};

TEST_F(MigrationFileStoreTest, AFirstRunLeavesOneRecordItsLogLinesAndNoLock)
{
    ASSERT_FALSE(state().exists());
    Registry registry;
    registry.store = std::make_shared<FileStore>("Tessaly");
    Definition definition;
    definition.id = "2026-09-soft-column-stale-copies-v1";
    definition.run = [this](Progress&) {
        EXPECT_TRUE(lock().existsAsFile()); // held while the run works
        Result result;
        result.skipped = 2;
        result.log = {"removed stale copy A.xml (v3 already in SOFT_MVP2)",
                      "removed stale copy B.xml (v2 already in SOFT_LEGACY)"};
        return result;
    };
    registry.add(std::move(definition));
    registry.runDefinition(registry.definitions.front(), {}, nullptr);

    EXPECT_TRUE(state().isDirectory());
    EXPECT_FALSE(lock().exists());
    EXPECT_EQ(recordIds(), (std::vector<std::string>{"2026-09-soft-column-stale-copies-v1"}));
    const auto record = FileStore::readDoneLog()["2026-09-soft-column-stale-copies-v1"];
    EXPECT_EQ(record["product"].toString(), "Tessaly");
    EXPECT_EQ(static_cast<int>(record["skipped"]), 2);
    juce::StringArray lines;
    lines.addLines(state().getChildFile("migrations.log").loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(
        "[Tessaly] 2026-09-soft-column-stale-copies-v1: removed stale copy B.xml (v2 already in SOFT_LEGACY)"));
    EXPECT_TRUE(store.isRecordedDone("2026-09-soft-column-stale-copies-v1"));
    EXPECT_FALSE(store.isRecordedDone("2026-09-soft-column-stale-copies"));
}

TEST_F(MigrationFileStoreTest, ARecordIsReplacedInPlace)
{
    store.recordCompletion("first", resultOf(1, 0, 0));
    store.recordCompletion("second", resultOf(2, 0, 0));
    store.recordCompletion("first", resultOf(5, 6, 7));
    EXPECT_EQ(recordIds(), (std::vector<std::string>{"first", "second"}));

    const auto first = FileStore::readDoneLog()["first"];
    EXPECT_EQ(static_cast<int>(first["migrated"]), 5);
    EXPECT_EQ(static_cast<int>(first["skipped"]), 6);
    EXPECT_EQ(static_cast<int>(first["failed"]), 7);
    // Exactly these keys, in this order: copies, changed and the log are not stored.
    std::vector<std::string> keys;
    for (const auto& property : first.getDynamicObject()->getProperties())
        keys.push_back(property.name.toString().toStdString());
    EXPECT_EQ(keys, (std::vector<std::string>{"completedAt", "product", "migrated", "skipped", "failed"}));
    EXPECT_GE(juce::Time::fromISO8601(first["completedAt"].toString()).toMilliseconds(),
              juce::Time::currentTimeMillis() - 60000);

    const auto text = records().loadFileAsString();
    EXPECT_TRUE(text.contains("\r\n"));
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n'));
}

TEST_F(MigrationFileStoreTest, LogLinesCarryTheLocalTimeProductAndText)
{
    const char* savedZone = std::getenv("TZ");
    const std::string saved = savedZone != nullptr ? savedZone : "";
    ::setenv("TZ", "UTC-02", 1); // two hours east of UTC
    ::tzset();

    store.appendLog("2026-10-profile-blob-reclean-v1: refreshed A.xml from User/a.csv");
    store.appendLog("second line");

    if (savedZone != nullptr)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();

    const auto text = state().getChildFile("migrations.log").loadFileAsString().toStdString();
    const std::regex form(
        R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}\+02:00 \[Tessaly\] 2026-10-profile-blob-reclean-v1: )"
        R"(refreshed A\.xml from User/a\.csv\r\n)"
        R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}\+02:00 \[Tessaly\] second line\r\n)");
    EXPECT_TRUE(std::regex_match(text, form)) << text;
}

TEST_F(MigrationFileStoreTest, ADamagedRecordFileIsKeptAsideAndReplacedByAFreshOne)
{
    for (const char* damaged : {"[]", "not json at all", "42", ""})
    {
        state().deleteRecursively();
        migrationtest::writeFile(records(), damaged);
        EXPECT_FALSE(store.isRecordedDone("x")) << damaged;
        store.recordCompletion("newest", resultOf(1, 2, 3));
        EXPECT_EQ(recordIds(), (std::vector<std::string>{"newest"})) << damaged;

        const auto kept = state().findChildFiles(juce::File::findFiles, false, "migrations.json.damaged-*");
        ASSERT_EQ(kept.size(), 1) << damaged;
        EXPECT_EQ(kept[0].loadFileAsString(), damaged);
    }
    // Nothing is kept aside when there was no file at all.
    state().deleteRecursively();
    store.recordCompletion("newest", resultOf(1, 2, 3));
    EXPECT_EQ(migrationtest::namesIn(state()), (std::vector<std::string>{"migrations.json"}));
}

TEST_F(MigrationFileStoreTest, InAFolderThatRefusesWritesARunLeavesTheRecordsAndTheLogAsTheyWere)
{
    for (const char* records : {"{\"earlier\": {}}", "damaged"})
    {
        SCOPED_TRACE(records);
        StoredFile::forgetHolds();
        state().deleteRecursively();
        migrationtest::writeFile(this->records(), records);
        migrationtest::writeFile(state().getChildFile("migrations.log"), "the listener's\r\n");
        // A write there failed: the folder is held for the session (StoredFile).
        StoredFile::checkFolders({state()});
        StoredFile::writeFailed(this->records());
        ASSERT_TRUE(StoredFile::refusesWrites(state()));

        // A lock its holder left long ago is not taken over: nothing is created nor removed.
        migrationtest::writeFile(lock(), "{}");
        ASSERT_TRUE(lock().setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::days(2)));
        EXPECT_FALSE(store.tryAcquireSharedLock());
        store.appendLog("a line");
        store.recordCompletion("newest", resultOf(1, 0, 0));

        EXPECT_EQ(migrationtest::namesIn(state()),
                  (std::vector<std::string>{"migrations.json", "migrations.lock", "migrations.log"}));
        EXPECT_EQ(lock().loadFileAsString(), "{}");
        EXPECT_EQ(this->records().loadFileAsString(), records);
        EXPECT_EQ(state().getChildFile("migrations.log").loadFileAsString(), "the listener's\r\n");
    }
    StoredFile::forgetHolds();
}

TEST_F(MigrationFileStoreTest, ALockHoldsForTenMinutesEitherSideOfNow)
{
    struct Case
    {
        const char* what;
        juce::int64 offsetMs; // the lock file's time relative to now
        bool takenOver;
    };
    const std::vector<Case> cases{
        {"just written", 0, false},      {"9:59 ago", -599000, false},  {"10:00 ago", -600000, true},
        {"an hour ago", -3600000, true}, {"9:59 ahead", 599000, false}, {"10:01 ahead", 601000, true},
    };
    FileStore other("Other");
    for (const auto& c : cases)
    {
        ASSERT_TRUE(other.tryAcquireSharedLock()) << c.what;
        ASSERT_TRUE(FileTimes::setModificationTimeMs(lock(), juce::Time::currentTimeMillis() + c.offsetMs));
        EXPECT_EQ(store.tryAcquireSharedLock(), c.takenOver) << c.what;
        if (c.takenOver)
        {
            const auto content = juce::JSON::parse(lock());
            EXPECT_EQ(content["product"].toString(), "Tessaly") << c.what;
            EXPECT_TRUE(content["acquiredAt"].toString().isNotEmpty()) << c.what;
            // The old holder no longer owns the file and leaves it alone.
            other.releaseSharedLock();
            EXPECT_TRUE(lock().existsAsFile()) << c.what;
            store.releaseSharedLock();
        }
        else
        {
            store.releaseSharedLock(); // not ours: stays
            EXPECT_TRUE(lock().existsAsFile()) << c.what;
            other.releaseSharedLock();
        }
        EXPECT_FALSE(lock().exists()) << c.what;
    }
}

TEST_F(MigrationFileStoreTest, AFolderInPlaceOfTheLockRefusesEveryRun)
{
    ASSERT_TRUE(lock().createDirectory());
    EXPECT_FALSE(store.tryAcquireSharedLock());
    store.releaseSharedLock();
    EXPECT_TRUE(lock().isDirectory());
    lock().deleteRecursively();
    store.releaseSharedLock(); // nothing to release
    EXPECT_TRUE(store.tryAcquireSharedLock());
    EXPECT_FALSE(store.tryAcquireSharedLock()); // also this process is kept out of a held lock
}

TEST_F(MigrationFileStoreTest, EachProgressStepKeepsALongRunsLockFresh)
{
    ASSERT_TRUE(store.tryAcquireSharedLock());
    const auto nineMinutesAgo = juce::Time::currentTimeMillis() - 540000;
    ASSERT_TRUE(FileTimes::setModificationTimeMs(lock(), nineMinutesAgo));
    store.touchSharedLock();
    EXPECT_GE(FileTimes::modificationTimeMs(lock()), juce::Time::currentTimeMillis() - 5000);

    // A lock taken over from us is not ours to touch.
    ASSERT_TRUE(FileTimes::setModificationTimeMs(lock(), nineMinutesAgo - 120000));
    FileStore successor("Tessaly");
    ASSERT_TRUE(successor.tryAcquireSharedLock());
    ASSERT_TRUE(FileTimes::setModificationTimeMs(lock(), nineMinutesAgo));
    store.touchSharedLock();
    EXPECT_EQ(FileTimes::modificationTimeMs(lock()), nineMinutesAgo);
    successor.releaseSharedLock();
}

} // namespace
