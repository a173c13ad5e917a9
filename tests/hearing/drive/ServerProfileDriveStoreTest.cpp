/*
 * Covers the drive store, a JSON array file whose entries hold a profile id, a source and a drive.
 * Most tests write the file's raw text, call the store and then compare either the value it reads
 * back or the whole file. In the expected lists an entry is written as "uuid|source|drive", with
 * an empty part for a missing source and "#" for an element that is no object. The file is the
 * state that the calls share, so the last tests update it from several threads and from two
 * processes at once. Those use fork and waitpid and need a POSIX system.
 */
#include "tests/hearing/drive/DriveTestSupport.h"

#include "services/cloud/ServerProfileDriveStore.h"
#include "common/StoredFile.h"

#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace drivetest;
namespace store = ServerProfileDriveStore;

namespace
{

struct CanonicalCase
{
    const char* id;
    const char* source;
    const char* expected;
};

class CanonicalProfileIdTest : public ::testing::TestWithParam<CanonicalCase>
{};

TEST_P(CanonicalProfileIdTest, GivesThePrefixedTrimmedId)
{
    const auto& c = GetParam();
    EXPECT_EQ(store::canonicalProfileId(c.id, c.source), juce::String(c.expected)) << c.id << " / " << c.source;
}

// The id is trimmed first, and a blank one stays empty instead of becoming a bare prefix. A prefix
// already there is kept with its own case, whatever the source says. Otherwise the source "anon"
// in any case gives "anon-" and everything else gives "srv-"; the source is not trimmed, so "
// anon" ends up as a server id.
INSTANTIATE_TEST_SUITE_P(
    Ids, CanonicalProfileIdTest,
    ::testing::Values(CanonicalCase{"  abc-123 \t", "server", "srv-abc-123"},
                      CanonicalCase{"0123abcd", "ANON", "anon-0123abcd"},
                      CanonicalCase{"0123abcd", "Anon", "anon-0123abcd"}, CanonicalCase{"SRV-abc", "anon", "SRV-abc"},
                      CanonicalCase{" Anon-xyz ", "server", "Anon-xyz"}, CanonicalCase{"abc", "", "srv-abc"},
                      CanonicalCase{"abc", "mobile", "srv-abc"}, CanonicalCase{"abc", " anon", "srv-abc"},
                      CanonicalCase{"", "server", ""}, CanonicalCase{"   ", "anon", ""}));

// A store holding every kind of element: typed and untyped entries of both sources, a source in
// upper case, a non-object element and a third source.
const char* const kMixedStore = R"([
  {"uuid": "srv-a", "source": "server", "drive_db": 1},
  {"uuid": "anon-b", "source": "anon", "drive_db": 2},
  {"uuid": "c", "drive_db": 3},
  {"uuid": "ANON-d", "drive_db": 4},
  {"uuid": "srv-e", "source": "SERVER", "drive_db": 5},
  7,
  {"uuid": "f", "source": "mobile", "drive_db": 6}
])";

struct ReplaceCase
{
    // Also used as the suffix of the generated test name, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    const char* source;
    std::map<juce::String, double> drives;
    std::vector<std::string> expected;
};

// HomeFixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second test base.
class ReplaceEntriesForSourceTest : public HomeFixture, public ::testing::WithParamInterface<ReplaceCase>
{};

TEST_P(ReplaceEntriesForSourceTest, KeepsOtherSourcesAndAppendsInKeyOrder)
{
    const auto& c = GetParam();
    writeStore(kMixedStore);
    ASSERT_TRUE(store::replaceEntriesForSource(c.source, c.drives));
    EXPECT_EQ(storeEntries(), c.expected);
}

// An entry without a source belongs to the side its id prefix names: "ANON-d" is anonymous, while
// "c" counts as a server entry. The non-object element goes with the server entries too, so
// replacing "server" drops srv-a, c, srv-e and the 7. Sources are compared without case but stored
// as given, hence "anon-0123|ANON|7". New entries follow the order of the raw keys, not of the
// finished ids, which is why srv-y stands before srv-x.
INSTANTIATE_TEST_SUITE_P(
    Sources, ReplaceEntriesForSourceTest,
    ::testing::Values(
        ReplaceCase{"ServerByEmptyMap", "server", {}, {"anon-b|anon|2", "ANON-d||4", "f|mobile|6"}},
        // Keys in code-point order ("srv-y" < "x" < "z"), each in canonical form; an empty key is skipped.
        ReplaceCase{
            "ServerByMap",
            "server",
            {{"z", 1.0}, {"srv-y", 2.0}, {"", 3.0}, {"x", 4.5}},
            {"anon-b|anon|2", "ANON-d||4", "f|mobile|6", "srv-y|server|2", "srv-x|server|4.5", "srv-z|server|1"}},
        ReplaceCase{"AnonInUpperCase",
                    "ANON",
                    {{"0123", 7.0}},
                    {"srv-a|server|1", "c||3", "srv-e|SERVER|5", "#", "f|mobile|6", "anon-0123|ANON|7"}},
        ReplaceCase{"ThirdSource",
                    "mobile",
                    {},
                    {"srv-a|server|1", "anon-b|anon|2", "c||3", "ANON-d||4", "srv-e|SERVER|5", "#"}}),
    [](const auto& info) { return std::string(info.param.name); });

class ServerProfileDriveStoreTest : public HomeFixture
{};

TEST_F(ServerProfileDriveStoreTest, LivesInTheProductDataFolder)
{
    EXPECT_EQ(store::storeFile(), home.musicCorvane().getChildFile("product/TESSALY/data/server_profile_drive.json"));
}

// An entry with a bare id and no source is found by either form of the id. The update changes it
// in place: drive_db, note and uuid keep their positions, the unknown member survives, and the
// missing source is added at the end.
TEST_F(ServerProfileDriveStoreTest, BareUuidEntryIsFoundAndRewrittenInCanonicalForm)
{
    writeStore(R"([{"drive_db": 2.5, "note": "kept", "uuid": "u-1"}])");

    double drive = -99.0;
    EXPECT_TRUE(store::readDriveDb("srv-u-1", drive));
    EXPECT_DOUBLE_EQ(drive, 2.5);
    drive = -99.0;
    EXPECT_TRUE(store::readDriveDb(" u-1 ", drive));
    EXPECT_DOUBLE_EQ(drive, 2.5);

    ASSERT_TRUE(store::setDriveDb("u-1", 4.0, "server"));
    const auto root = readJson(store::storeFile());
    ASSERT_EQ(root.size(), 1);
    EXPECT_EQ(keysOf(root[0]), (std::vector<std::string>{"drive_db", "note", "uuid", "source"}));
    EXPECT_EQ(storeEntries(), (std::vector<std::string>{"srv-u-1|server|4"}));
}

// A lookup accepts an entry stored under the canonical id or under the id without its prefix.
// "SRV-bare" therefore finds "bare", but "SRV-abc" stands for "SRV-abc" or "abc" and misses
// "srv-abc". "anon-abc" misses it as well, so the two kinds never answer for each other here.
TEST_F(ServerProfileDriveStoreTest, PrefixedEntryAnswersBareAndPrefixedLookupsCaseSensitively)
{
    writeStore(R"([{"uuid": "srv-abc", "source": "server", "drive_db": 3}, {"uuid": "bare", "drive_db": 4}])");
    double drive = -99.0;
    EXPECT_TRUE(store::readDriveDb("abc", drive));
    EXPECT_DOUBLE_EQ(drive, 3.0);
    EXPECT_TRUE(store::readDriveDb("SRV-bare", drive)); // the prefix is stripped whatever its case
    EXPECT_DOUBLE_EQ(drive, 4.0);
    // Put back to -99 so that the last check shows that failed lookups leave the caller's variable
    // untouched.
    drive = -99.0;
    EXPECT_FALSE(store::readDriveDb("SRV-abc", drive)); // but uuids compare exactly
    EXPECT_FALSE(store::readDriveDb("srv-ABC", drive));
    EXPECT_FALSE(store::readDriveDb("", drive));
    EXPECT_FALSE(store::readDriveDb("anon-abc", drive));
    EXPECT_DOUBLE_EQ(drive, -99.0);
}

// The first entry with a matching id decides, so the 7 in the later srv-n entry is never reached.
// A missing drive_db and an explicit null give the same result.
TEST_F(ServerProfileDriveStoreTest, NullDriveIsFoundButStopsTheSearch)
{
    writeStore(R"([{"uuid": "srv-n"}, 5, {"uuid": "srv-n", "drive_db": 7}, {"uuid": "srv-m", "drive_db": null}])");
    double drive = -99.0;
    EXPECT_FALSE(store::readDriveDb("srv-n", drive));
    EXPECT_FALSE(store::readDriveDb("m", drive));
    EXPECT_DOUBLE_EQ(drive, -99.0);
}

TEST_F(ServerProfileDriveStoreTest, NewEntriesAreAppendedWithKeysInOrderAndNonObjectsStay)
{
    writeStore(R"(["text", {"uuid": "", "drive_db": 1}])");
    ASSERT_TRUE(store::setDriveDb("0123abcd", 1.25, "anon"));
    // Both calls lead to the id "anon-0123abcd", so the array grows from two elements to three and
    // not to four. A blank id is refused below and adds nothing.
    ASSERT_TRUE(store::setDriveDb("anon-0123abcd", 2.75, "anon")); // same profile: updated, not added

    const auto root = readJson(store::storeFile());
    ASSERT_EQ(root.size(), 3);
    EXPECT_EQ(root[0].toString(), "text");
    EXPECT_EQ(keysOf(root[2]), (std::vector<std::string>{"uuid", "source", "drive_db"}));
    EXPECT_EQ(storeEntries()[2], "anon-0123abcd|anon|2.75");

    EXPECT_FALSE(store::setDriveDb("  ", 1.0, "server"));
    EXPECT_EQ(readJson(store::storeFile()).size(), 3);
}

TEST_F(ServerProfileDriveStoreTest, FileIsMultiLineJsonWithCrLfAndNoTemporaryLeftBehind)
{
    ASSERT_TRUE(store::setDriveDb("u", 0.1, "server"));
    const auto text = store::storeFile().loadFileAsString();
    EXPECT_TRUE(text.contains("\r\n  {"));
    // With every CR LF pair taken out, a line feed still left would be one written without its
    // carriage return.
    EXPECT_FALSE(text.replace("\r\n", "").contains("\n"));
    EXPECT_FALSE(text.startsWithChar(0xfeff));
    EXPECT_EQ(store::storeFile()
                  .getParentDirectory()
                  .findChildFiles(juce::File::findFilesAndDirectories, false, "*.tmp")
                  .size(),
              0);
    EXPECT_EQ(store::storeFile()
                  .getParentDirectory()
                  .findChildFiles(juce::File::findFilesAndDirectories, false, "*.json")
                  .size(),
              1);
}

TEST_F(ServerProfileDriveStoreTest, MissingStoreReadsEmptyAndTheFirstWriteCreatesItsFolder)
{
    // Starts non-empty to prove that loading clears it: a missing file is a normal empty store,
    // not a problem to report.
    juce::String problem = "unset";
    const auto root = store::loadRootArray(problem);
    ASSERT_TRUE(root.isArray());
    EXPECT_EQ(root.size(), 0);
    EXPECT_TRUE(problem.isEmpty());

    double drive = 0.0;
    EXPECT_FALSE(store::readDriveDb("srv-x", drive));
    EXPECT_TRUE(store::replaceEntriesForSource("server", {{"x", 1.5}}));
    EXPECT_TRUE(store::readDriveDb("x", drive));
    EXPECT_DOUBLE_EQ(drive, 1.5);
}

// A store that cannot be used reads as empty and says why; the first write keeps the old content
// beside the store instead of destroying it.
class MalformedStoreTest : public HomeFixture, public ::testing::WithParamInterface<const char*>
{};

TEST_P(MalformedStoreTest, IsReportedAndKeptAsideWhenReplaced)
{
    const juce::String original = GetParam();
    writeStore(original);

    juce::String problem;
    const auto root = store::loadRootArray(problem);
    EXPECT_TRUE(root.isArray());
    EXPECT_EQ(root.size(), 0);
    EXPECT_TRUE(problem.isNotEmpty());
    double drive = 0.0;
    EXPECT_FALSE(store::readDriveDb("srv-a", drive));

    ASSERT_TRUE(store::setDriveDb("a", 3.0, "server"));
    EXPECT_EQ(storeEntries(), (std::vector<std::string>{"srv-a|server|3"}));

    const auto aside = store::storeFile().getParentDirectory().findChildFiles(juce::File::findFiles, false,
                                                                              "server_profile_drive.malformed-*.json");
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(aside[0].loadFileAsString(), original);

    // A second write finds a good store and keeps nothing more aside.
    ASSERT_TRUE(store::setDriveDb("b", 4.0, "server"));
    EXPECT_EQ(store::storeFile()
                  .getParentDirectory()
                  .findChildFiles(juce::File::findFiles, false, "server_profile_drive.malformed-*.json")
                  .size(),
              1);
}

// Valid JSON that is not an array counts as malformed just like a text that does not parse. The
// first text is cut off after a complete srv-a entry, yet the lookup must fail: nothing is
// salvaged from a broken store.
INSTANTIATE_TEST_SUITE_P(Contents, MalformedStoreTest,
                         ::testing::Values("[{\"uuid\": \"srv-a\", \"drive_db\": 2}", "{}", "\"srv-a\"", "not json"));

TEST_F(ServerProfileDriveStoreTest, AFolderInPlaceOfTheStoreIsLeftWithItsContentAndTheStoreGoesBeside)
{
    // Holds are kept outside the fixture, so they are dropped before and after the test to keep
    // one case's redirected store from reaching another.
    StoredFile::forgetHolds();
    const auto file = store::storeFile();
    file.createDirectory();
    writeRaw(file.getChildFile("inside.txt"), "keep me");

    juce::String problem;
    EXPECT_EQ(store::loadRootArray(problem).size(), 0);
    EXPECT_TRUE(problem.isEmpty()) << "held: the store is the file beside it, which has nothing yet";

    ASSERT_TRUE(store::setDriveDb("a", 1.0, "server"));
    double drive = 0.0;
    ASSERT_TRUE(store::readDriveDb("srv-a", drive));
    EXPECT_EQ(drive, 1.0);
    EXPECT_TRUE(file.isDirectory());
    EXPECT_EQ(file.getChildFile("inside.txt").loadFileAsString(), "keep me");
    EXPECT_EQ(file.getParentDirectory()
                  .findChildFiles(juce::File::findFilesAndDirectories, false, "server_profile_drive.malformed-*")
                  .size(),
              0);
    EXPECT_TRUE(juce::JSON::parse(StoredFile::besideOf(file).loadFileAsString()).isArray());
    StoredFile::forgetHolds();
}

// Every update rewrites a shared array, so two overlapping updates could each save a version
// without the other's entry. The ids are distinct, so 6 threads with 8 writes must leave 48
// entries; thread 2 at step 3, for example, stores 3.5 under "srv-t2-3".
TEST_F(ServerProfileDriveStoreTest, ConcurrentWritersLoseNoEntry)
{
    constexpr int threads = 6, perThread = 8;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                EXPECT_TRUE(store::setDriveDb("t" + juce::String(t) + "-" + juce::String(i), t + i * 0.5, "server"));
        });
    for (auto& w : workers)
        w.join();

    EXPECT_EQ(readJson(store::storeFile()).size(), threads * perThread);
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < perThread; ++i)
        {
            double drive = -1.0;
            EXPECT_TRUE(store::readDriveDb("srv-t" + juce::String(t) + "-" + juce::String(i), drive));
            EXPECT_DOUBLE_EQ(drive, t + i * 0.5);
        }
}

TEST_F(ServerProfileDriveStoreTest, TwoProcessesUpdatingTheStoreLoseNoEntry)
{
    constexpr int perProcess = 30;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // A failed expectation in the child would not reach the parent, so success travels in the exit
    // code. The write stands before "&& ok" so that it still runs after an earlier failure.
    // Leaving through _exit skips the destructors and exit handlers copied from the parent.
    if (child == 0)
    {
        bool ok = true;
        for (int i = 0; i < perProcess; ++i)
            ok = store::setDriveDb("child-" + juce::String(i), i, "server") && ok;
        ::_exit(ok ? 0 : 1);
    }
    for (int i = 0; i < perProcess; ++i)
        EXPECT_TRUE(store::setDriveDb("parent-" + juce::String(i), i, "server"));
    int status = 0;
    // The child must have finished before the entries are counted, or its last writes could be
    // missing from the expected 60.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(readJson(store::storeFile()).size(), 2 * perProcess);
}

} // namespace
