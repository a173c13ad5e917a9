// The re-clean's scan: which presets and slots are flagged, where a slot's CSV is found (and
// never outside lib/profile), the order of entries, the dialog rows and the scan cache.

#include "services/migration/ProfileBlobReclean.h"
#include "common/DetachedThread.h"
#include "common/FileTimes.h"
#include "common/FolderWalk.h"
#include "common/PathConstants.h"
#include "tests/migration/MigrationFixtures.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <unistd.h>

namespace
{
using namespace Migration;
using namespace migrationtest;
namespace Reclean = Migration::ProfileBlobReclean;

ProfilePoints withLeft(ProfilePoints points, size_t index, float value)
{
    points.left[index] = value;
    return points;
}

ProfilePoints withFrequency(ProfilePoints points, size_t index, float value)
{
    points.frequencies[index] = value;
    return points;
}

ProfilePoints firstPoints(ProfilePoints points, size_t count)
{
    points.frequencies.resize(count);
    points.left.resize(count);
    points.right.resize(count);
    return points;
}

const Attributes presetIdentity{{"preset_uuid", "0a1b2c3d-0000-4000-8000-000000000001"}, {"name", "Warm"}};

// The judgement of one slot, as one table: blob, CSV, slot attributes and what the scan makes of it.
TEST(ProfileBlobRecleanScan, WhichSlotsNeedARefresh)
{
    struct Case
    {
        const char* what;
        Slot slot;
        const char* csvPath;     // written under lib/profile; null: none
        juce::String csvContent; // used when csvPath is set
        Attributes root = presetIdentity;
        Attributes eq = {};
        bool listed = false;
        bool csvMissing = false;
        bool selfCleanable = false;
    };
    const auto clean = cleanPoints();
    const auto raw = rawPoints();
    const std::vector<Case> cases{
        {"raw blob, no CSV, cleanable from itself",
         {"User/a.csv", blobOf(raw)},
         nullptr,
         {},
         presetIdentity,
         {},
         true,
         true,
         true},
        {"raw blob with a clean CSV",
         {"User/a.csv", blobOf(raw)},
         "User/a.csv",
         csvText(clean),
         presetIdentity,
         {},
         true,
         false,
         false},
        {"no preset_uuid is never listed", {"User/a.csv", blobOf(raw)}, nullptr, {}, {{"name", "Warm"}}},
        {"already re-cleaned",
         {"User/a.csv", blobOf(raw)},
         nullptr,
         {},
         presetIdentity,
         {{"reclean_migration", "2026-10-profile-blob-reclean-v1"}}},
        {"a factory preset", {"User/a.csv", blobOf(raw)}, nullptr, {}, {{"preset_uuid", "f-1"}, {"isFactory", "1"}}},
        {"a server reference wins over the path", {"User/a.csv", blobOf(raw), "", "avg-7"}, nullptr, {}},
        {"factory profile path", {"Factory/flat.csv", blobOf(raw)}, nullptr, {}},
        {"exactly 130 is not raw", {"User/a.csv", blobOf(withLeft(clean, 2, 130.0f))}, nullptr, {}},
        {"130.01 is raw",
         {"User/a.csv", blobOf(withLeft(clean, 2, 130.01f))},
         nullptr,
         {},
         presetIdentity,
         {},
         true,
         true,
         true},
        {"blob matches its CSV", {"User/a.csv", blobOf(clean)}, "User/a.csv", csvText(clean)},
        {"0.26 dB apart agrees",
         {"User/a.csv", blobOf(withLeft(clean, 0, 0.5f))},
         "User/a.csv",
         csvText(withLeft(clean, 0, 0.76f))},
        {"0.27 dB apart disagrees",
         {"User/a.csv", blobOf(withLeft(clean, 0, 0.5f))},
         "User/a.csv",
         csvText(withLeft(clean, 0, 0.77f)),
         presetIdentity,
         {},
         true,
         false,
         false},
        {"0.5 Hz apart agrees", {"User/a.csv", blobOf(withFrequency(clean, 2, 1000.5f))}, "User/a.csv", csvText(clean)},
        {"0.75 Hz apart disagrees",
         {"User/a.csv", blobOf(withFrequency(clean, 2, 1000.75f))},
         "User/a.csv",
         csvText(clean),
         presetIdentity,
         {},
         true,
         false,
         false},
        {"a different number of points disagrees",
         {"User/a.csv", blobOf(firstPoints(clean, 5))},
         "User/a.csv",
         csvText(clean),
         presetIdentity,
         {},
         true,
         false,
         false},
        {"a header-only CSV holds no data",
         {"User/a.csv", blobOf(raw)},
         "User/a.csv",
         "freqReducedClean,rightResultsClean,leftResultsClean\n",
         presetIdentity,
         {},
         true,
         true,
         true},
        {"short rows are ignored", {"User/a.csv", blobOf(clean)}, "User/a.csv", "header\n1000,20\n2000,,30\n"},
        {"a blob that does not decode", {"User/a.csv", "776.garbage"}, nullptr, {}},
        {"a missing account CSV falls back to the synced copy",
         {"Server/account/b.csv", blobOf(withLeft(clean, 1, 60.0f))},
         "Server/synced/b.csv",
         csvText(clean),
         presetIdentity,
         {},
         true,
         false,
         false},
        {"... also written with backslashes",
         {"Server\\account\\b.csv", blobOf(withLeft(clean, 1, 60.0f))},
         "Server/synced/b.csv",
         csvText(clean),
         presetIdentity,
         {},
         true,
         false,
         false},
        {"an id token the CSV's name lacks means no CSV",
         {"User/p [id=77]/x.csv", blobOf(raw)},
         "User/p [id=77]/x.csv",
         csvText(clean),
         presetIdentity,
         {},
         true,
         true,
         true},
    };
    for (const auto& c : cases)
    {
        tessaly::test::TempHome home;
        if (c.csvPath != nullptr)
            writeFile(profileLibrary().getChildFile(c.csvPath), c.csvContent);
        writeFullPreset("Warm.xml", c.root, c.slot, nullptr, c.eq);
        const auto entries = Reclean::scanUncached();
        ASSERT_EQ(entries.size(), c.listed ? 1u : 0u) << c.what;
        if (!c.listed)
            continue;
        EXPECT_TRUE(entries[0].needsRefresh[0]) << c.what;
        EXPECT_FALSE(entries[0].needsRefresh[1]) << c.what;
        EXPECT_EQ(entries[0].csvMissing[0], c.csvMissing) << c.what;
        EXPECT_EQ(entries[0].selfCleanable[0], c.selfCleanable) << c.what;
    }
}

TEST(ProfileBlobRecleanScan, AnIdTokenInTheCsvsNameKeepsTheCsv)
{
    tessaly::test::TempHome home;
    writeCsv("User/c [id=77].csv", cleanPoints());
    writeCsv("User/d.csv", cleanPoints());
    EXPECT_EQ(Reclean::resolveProfileCsv("User/c [id=77].csv").getFileName(), "c [id=77].csv");
    writeFullPreset("Warm.xml", presetIdentity, {"User/c [id=77].csv", blobOf(rawPoints())});
    const auto entries = Reclean::scanUncached();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].profiles[0].hasCsvData); // the token matches: the CSV counts
}

TEST(ProfileBlobRecleanScan, CsvPathsResolveOnlyInsideTheProfileLibrary)
{
    tessaly::test::TempHome home;
    const auto library = profileLibrary();
    const auto inside = writeCsv("User/a.csv", cleanPoints());
    const auto outside = writeFile(home.home.getChildFile("elsewhere/secret.csv"), csvText(cleanPoints()));
    ASSERT_TRUE(outside.getParentDirectory().createSymbolicLink(library.getChildFile("User/link"), true));

    struct Case
    {
        juce::String path;
        juce::File expected;
    };
    const std::vector<Case> cases{
        {"", {}},
        {"User/a.csv", inside},
        {"User/missing.csv", library.getChildFile("User/missing.csv")}, // the candidate, though absent
        {inside.getFullPathName(), inside},                             // absolute, inside
        {outside.getFullPathName(), {}},                                // absolute, outside
        {"~/elsewhere/secret.csv", {}},
        {"../../../elsewhere/secret.csv", {}},
        {"User/../../../../elsewhere/secret.csv", {}},
        {library.getFullPathName() + "/../../elsewhere/secret.csv", {}},
        {"User/link/secret.csv", {}}, // a link inside that leads out
        {"/etc/passwd", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reclean::resolveProfileCsv(c.path), c.expected) << c.path;
}

TEST(ProfileBlobRecleanScan, BothSlotsWithoutCsvAndOneSelfCleanableIsSelectable)
{
    tessaly::test::TempHome home;
    const Slot cleanable{"User/left.csv", blobOf(rawPoints())};
    auto hopeless = rawPoints();
    hopeless.left = {140, 140, 140, 140, 140, 140}; // every tone unheard: nothing to clean from
    hopeless.right = hopeless.left;
    const Slot stuck{"User/right.csv", blobOf(hopeless)};
    writeFullPreset("Both.xml", presetIdentity, cleanable, &stuck);
    const auto entries = Reclean::scanUncached();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].selfCleanable[0]);
    EXPECT_FALSE(entries[0].selfCleanable[1]);
    const auto items = Reclean::itemsFor(entries);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].selectable);
    EXPECT_STREQ(items[0].detailKey, "migration_reclean_self_clean_subtitle");
}

TEST(ProfileBlobRecleanScan, EntriesSortByProfilePathThenNewestFirstAndBecomeGroupedRows)
{
    tessaly::test::TempHome home;
    const auto raw = blobOf(rawPoints());
    auto write = [&](const juce::String& file, const juce::String& uuid, const juce::String& path,
                     const juce::String& at, Attributes extra = {}) {
        extra.push_back({"preset_uuid", uuid});
        extra.push_back({"client_updated_at", at});
        writeFullPreset(file, extra, {path, raw, path.startsWith("B") ? "Bea [id=9]" : ""});
    };
    write("One.xml", "u-1", "B/bea.csv", "2026-10-01T10:00:00.000Z");
    write("Two.xml", "u-2", "A/ann [id=5].csv", "2026-10-01T09:00:00.000Z", {{"preset_source", "AI_GENERATED"}});
    write("Three.xml", "u-3", "A/ann [id=5].csv", "2026-10-01T11:00:00.000Z", {{"name", "AI Generated 3"}});

    const auto entries = Reclean::scanUncached();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].presetUuid, "u-3");
    EXPECT_EQ(entries[1].presetUuid, "u-2");
    EXPECT_EQ(entries[2].presetUuid, "u-1");

    const auto items = Reclean::itemsFor(entries);
    EXPECT_EQ(items[0].groupKey, "A/ann [id=5].csv");
    EXPECT_EQ(items[0].groupLabel, "ann"); // file name without extension and id token
    EXPECT_EQ(items[2].groupLabel, "Bea"); // the slot name, id token removed
    EXPECT_EQ(items[0].label, "AI Generated 3");
    for (const auto& item : items)
    {
        EXPECT_TRUE(item.preselected);
        EXPECT_TRUE(item.offersCopy);
        EXPECT_STREQ(item.detailKey, "migration_reclean_self_clean_subtitle");
    }
    EXPECT_TRUE(items[0].copyByDefault);
    EXPECT_TRUE(items[1].copyByDefault);
    EXPECT_FALSE(items[2].copyByDefault);
}

TEST(ProfileBlobRecleanScan, RowsOfPresetsWithNothingToCleanFromAreBlocked)
{
    tessaly::test::TempHome home;
    auto hopeless = rawPoints();
    hopeless.left = {140, 140, 140, 140, 140, 140};
    hopeless.right = hopeless.left;
    writeFullPreset("Stuck.xml", presetIdentity, {"User/a.csv", blobOf(hopeless)});
    const auto entries = Reclean::scanUncached();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].selfCleanable[0]);
    const auto items = Reclean::itemsFor(entries);
    EXPECT_FALSE(items[0].selectable);
    EXPECT_STREQ(items[0].disabledReasonKey, "migration_reclean_sync_profiles_first");
    EXPECT_EQ(items[0].detailKey, nullptr);
}

TEST(ProfileBlobRecleanScan, TheCacheHoldsUntilAFileChangesItsTimeOrSize)
{
    tessaly::test::TempHome home;
    Reclean::scanCache() = {};
    const auto file = writeFullPreset("Warm.xml", presetIdentity, {"User/a.csv", blobOf(rawPoints())});
    ASSERT_EQ(Reclean::scan().size(), 1u);
    const auto fingerprint = Reclean::scanCache().fingerprint;
    EXPECT_TRUE(fingerprint.contains("Warm.xml|"));

    // Marked as done without changing size or time: the cache still answers.
    const auto time = FileTimes::modificationTimeMs(file);
    const auto text = file.loadFileAsString();
    file.replaceWithText(text.replace("preset_uuid=\"0a1b", "preset_uuid=\"0a1c"));
    ASSERT_TRUE(FileTimes::setModificationTimeMs(file, time));
    EXPECT_EQ(Reclean::scan()[0].presetUuid, "0a1b2c3d-0000-4000-8000-000000000001");

    // A new time makes the next scan read everything again.
    ASSERT_TRUE(FileTimes::setModificationTimeMs(file, time + 2000));
    EXPECT_EQ(Reclean::scan()[0].presetUuid, "0a1c2c3d-0000-4000-8000-000000000001");

    // A CSV appearing under lib/profile also counts.
    writeCsv("User/a.csv", cleanPoints());
    EXPECT_FALSE(Reclean::scan()[0].csvMissing[0]);
    Reclean::scanCache() = {};
}

// On the message thread the profile library is walked beside it: two links of the library to
// itself are walked round by no walk, the first walk's stamps become the cache's, and a CSV that
// appears meanwhile is told when the walk that finds it arrives, after which a scan reads it.
TEST(ProfileBlobRecleanScan, OnTheMessageThreadTheLibraryIsWalkedBesideItAndAChangeIsToldWhenItArrives)
{
    tessaly::test::TempHome home;
    const juce::ScopedJuceInitialiser_GUI gui;
    Reclean::scanCache() = {};
    auto told = std::make_shared<int>(0);
    auto listening = std::make_shared<bool>(true);
    Reclean::whenLibraryChanges([told, listening] {
        ++*told;
        return *listening;
    });
    writeFullPreset("Warm.xml", presetIdentity, {"User/a.csv", blobOf(rawPoints())});
    const auto user = PathConstants::getSharedDirectory().getChildFile("lib/profile/User");
    ASSERT_TRUE(user.createDirectory().wasOk());
    for (const auto* name : {"loop1", "loop2"})
        ASSERT_EQ(::symlink(".", user.getChildFile(name).getFullPathName().toRawUTF8()), 0);
    const int walksBefore = FolderWalk::walksOnMessageThread();
    const auto walked = [] {
        EXPECT_TRUE(DetachedThread::waitUntilIdle(20000));
        tessaly::test::pumpFor(20);
    };

    ASSERT_EQ(Reclean::scan().size(), 1u);
    walked();
    EXPECT_EQ(*told, 0) << "the first walk is the first scan's own";
    EXPECT_TRUE(Reclean::scan()[0].csvMissing[0]);
    walked();

    writeCsv("User/a.csv", cleanPoints());
    EXPECT_TRUE(Reclean::scan()[0].csvMissing[0]) << "the last walk's stamps answer until a new one arrives";
    walked();
    EXPECT_EQ(*told, 1);
    EXPECT_FALSE(Reclean::scan()[0].csvMissing[0]);
    EXPECT_EQ(FolderWalk::walksOnMessageThread(), walksBefore);
    *listening = false;
    Reclean::scanCache() = {};
}

// What makes the library walk again is what a scan reads: a CSV of the library. A folder linked
// in from elsewhere, whose files change between any two walks, never counts. And a library whose
// CSVs change between any two walks makes one detection for the walk that found it changed and no
// more: a detection made on the spot asks for no walk, and one made later (beside the message
// thread, or by a view it refreshes) asks for a walk that tells nothing; the chain ends there.
TEST(ProfileBlobRecleanScan, AChainOfWalksEndsWithTheDetectionThatAnswersItWhateverTheLibraryHolds)
{
    tessaly::test::TempHome home;
    const juce::ScopedJuceInitialiser_GUI gui;
    Reclean::scanCache() = {};
    writeFullPreset("Warm.xml", presetIdentity, {"User/a.csv", blobOf(rawPoints())});
    writeCsv("User/a.csv", cleanPoints());
    const auto library = PathConstants::getSharedDirectory().getChildFile("lib/profile");
    const auto elsewhere = juce::File::getSpecialLocation(juce::File::tempDirectory)
                               .getChildFile("reclean_elsewhere_" + juce::Uuid().toString());
    ASSERT_TRUE(elsewhere.createDirectory().wasOk());
    const auto changing = elsewhere.getChildFile("changing.csv");
    ASSERT_TRUE(changing.replaceWithText("freqReducedClean,rightResultsClean,leftResultsClean\n"));
    ASSERT_EQ(::symlink(elsewhere.getFullPathName().toRawUTF8(),
                        library.getChildFile("User/linked").getFullPathName().toRawUTF8()),
              0);
    ASSERT_EQ(::symlink(changing.getFullPathName().toRawUTF8(),
                        library.getChildFile("User/changing.csv").getFullPathName().toRawUTF8()),
              0);
    auto told = std::make_shared<int>(0);
    auto listening = std::make_shared<bool>(true);
    auto later = std::make_shared<bool>(false);
    // As the processor's: each news makes a detection, which scans, on the spot or later.
    Reclean::whenLibraryChanges([told, listening, later] {
        if (!*listening)
            return false;
        ++*told;
        if (*later)
            juce::MessageManager::callAsync([] { (void) Reclean::scan(); });
        else
            (void) Reclean::scan();
        return true;
    });
    const auto walked = [] {
        EXPECT_TRUE(DetachedThread::waitUntilIdle(20000));
        tessaly::test::pumpFor(20);
    };
    (void) Reclean::scan();
    walked();
    EXPECT_FALSE(Reclean::folderFingerprint().contains("changing.csv")) << "read by no scan";
    walked();

    // Between any two walks the linked folder's file changes: nothing is news.
    std::atomic<bool> done{false};
    const auto keepChanging = [&done](juce::File file) {
        for (juce::int64 t = 1000000; !done; t += 1000)
        {
            (void) FileTimes::setModificationTimeMs(file, t);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    std::thread outside(keepChanging, changing);
    for (int i = 0; i < 5; ++i)
    {
        (void) Reclean::scan();
        walked();
    }
    *told = 0; // the library of an earlier test in this process may have been news
    for (int i = 0; i < 3; ++i)
    {
        (void) Reclean::scan();
        walked();
    }
    EXPECT_EQ(*told, 0);

    // The library's own CSV changes as often. A detection on the spot: one walk, one detection.
    ASSERT_TRUE(FileTimes::setModificationTimeMs(library.getChildFile("User/a.csv"), 999000));
    std::thread inside(keepChanging, library.getChildFile("User/a.csv"));
    (void) Reclean::scan();
    walked();
    EXPECT_EQ(*told, 1);
    for (int i = 0; i < 5; ++i)
        walked();
    EXPECT_EQ(*told, 1) << "the detection that answered the walk asked for no walk after it";

    // A detection made later asks for a walk: what it finds is not told again.
    *later = true;
    (void) Reclean::scan();
    walked();
    EXPECT_EQ(*told, 1) << "the walk right after a told change tells nothing";
    (void) Reclean::scan();
    walked();
    EXPECT_EQ(*told, 2);
    for (int i = 0; i < 5; ++i)
        walked();
    EXPECT_EQ(*told, 2) << "the walk the later detection asked for told nothing";
    done = true;
    outside.join();
    inside.join();
    *listening = false;
    elsewhere.deleteRecursively();
    Reclean::scanCache() = {};
}

// A host makes the plug-in on its own thread before it lends the plug-in its run loop; JUCE's
// messages then run on a thread of the plug-in's own. The main thread is taken for such a host's
// while alive.
struct AsAHostsThread
{
    AsAHostsThread()
    {
        std::thread([] { juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread(); }).join();
    }
    ~AsAHostsThread() { juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread(); }
};

// On the thread a host makes the plug-in on, the library is not walked either: the fingerprint
// takes the last walk's stamps (or the pending mark), and the walk goes beside.
TEST(ProfileBlobRecleanScan, OnAHostsThreadTheLibraryIsWalkedBesideIt)
{
    tessaly::test::TempHome home;
    const juce::ScopedJuceInitialiser_GUI gui;
    Reclean::scanCache() = {};
    writeCsv("User/made in the host.csv", cleanPoints());
    const int walksBefore = FolderWalk::walksOnMessageThread();
    juce::String fingerprint;
    {
        const AsAHostsThread host;
        ASSERT_FALSE(juce::MessageManager::existsAndIsCurrentThread());
        fingerprint = Reclean::folderFingerprint();
    }
    EXPECT_FALSE(fingerprint.contains("made in the host.csv")) << fingerprint;
    EXPECT_EQ(FolderWalk::walksOnMessageThread(), walksBefore);
    EXPECT_TRUE(DetachedThread::waitUntilIdle(20000));
    tessaly::test::pumpFor(20);
    EXPECT_TRUE(Reclean::folderFingerprint().contains("made in the host.csv")) << "the walk beside arrived";
    EXPECT_TRUE(DetachedThread::waitUntilIdle(20000));
    tessaly::test::pumpFor(20);
    Reclean::scanCache() = {};
}
} // namespace
