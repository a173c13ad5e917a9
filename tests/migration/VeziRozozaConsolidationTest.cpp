// The pure-theory consolidation on a fixture folder of full presets.

#include "services/migration/VeziRozozaConsolidation.h"
#include "services/presets/PresetDeletions.h"
#include "tests/migration/MigrationFixtures.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace Migration;
using namespace migrationtest;

// Writes full presets with chosen times, sources and profiles into a temporary home and checks
// which of them the consolidation treats as duplicates. A scan picks the pure-theory presets and
// gives each a profile key, the duplicates are all but the newest under one key, and a run deletes
// those and records their uuids. Some tests call the scan and the duplicate search directly, which
// deletes nothing; the first goes through the definition as the program would.
class VeziRozozaConsolidationTest : public ::testing::Test
{
protected:
    /** A pure-theory preset for a profile; at is an ISO 8601 time or empty. */
    static juce::File preset(const juce::String& file, const juce::String& at, const juce::String& ref,
                             const juce::String& path = {}, Attributes extra = {}, const Attributes& eq = {})
    {
        // Derived from the file name, so Older.xml gets uuid-Older.xml and a test can name the
        // uuid it expects among the recorded deletions.
        extra.push_back({"preset_uuid", "uuid-" + file});
        if (at.isNotEmpty())
            extra.push_back({"client_updated_at", at});
        // A source given by the test, even an empty one, keeps the default out. The cases that are
        // judged by their name depend on this.
        bool hasSource = false;
        for (const auto& [name, value] : extra)
            hasSource = hasSource || name == "preset_source";
        if (!hasSource)
            extra.push_back({"preset_source", "vezi_rozoza"});
        Slot slot;
        slot.path = path;
        slot.ref = ref;
        return writeFullPreset(file, extra, slot, nullptr, eq);
    }

    // A set, because the order in which the folder is scanned is not part of what these tests
    // check.
    static std::set<juce::String> names(const std::vector<VeziRozozaConsolidation::Entry>& entries)
    {
        std::set<juce::String> out;
        for (const auto& entry : entries)
            out.insert(entry.file.getFileName());
        return out;
    }

    tessaly::test::TempHome home;
    Definition definition = VeziRozozaConsolidation::makeDefinition({}, {});
};

TEST_F(VeziRozozaConsolidationTest, TheOlderPresetOfAProfileIsDeletedAndRecorded)
{
    const auto older = preset("Older.xml", "2026-10-01T10:00:00.000Z", "P1");
    preset("Newer.xml", "2026-10-01T11:00:00.000Z", "P1");
    // Counts the presets to delete, not those scanned: two share P1 and one of them stays.
    EXPECT_EQ(definition.detect(), 1);

    Progress progress;
    std::vector<std::pair<int, int>> steps;
    // No total is set on this Progress, so the 1 the callback receives as total comes from the run
    // itself.
    progress.onProgress = [&](int done, int total) { steps.emplace_back(done, total); };
    const auto result = definition.run(progress);
    EXPECT_EQ(result.migrated, 1);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(result.skipped + result.failed + result.copies, 0);
    EXPECT_EQ(result.log, (std::vector<std::string>{"removed duplicate Older.xml (avg:P1)"}));
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_FALSE(older.exists());
    // Only the deleted preset is recorded; the uuid of the one that stays must not appear here.
    EXPECT_EQ(PresetDeletionManifest::readDeletedUuids(), (std::set<juce::String>{"uuid-Older.xml"}));
    EXPECT_EQ(definition.detect(), 0);

    // Nothing left: no counts, no progress.
    steps.clear();
    const auto again = definition.run(progress);
    EXPECT_EQ(again.migrated + again.failed, 0);
    EXPECT_FALSE(again.changed);
    EXPECT_TRUE(steps.empty());
}

TEST_F(VeziRozozaConsolidationTest, WhichPresetsAreScannedAndHowTheyGroup)
{
    // Three for one test profile: two go; one for another path stays.
    preset("T1.xml", "2026-10-01T09:00:00.000Z", "", "User/a.csv");
    preset("T2.xml", "2026-10-01T10:00:00.000Z", "", "User/a.csv");
    preset("T3.xml", "2026-10-01T11:00:00.000Z", "", "User/a.csv");
    preset("Other.xml", "2026-10-01T08:00:00.000Z", "", "User/b.csv");
    // Both a reference and a path: grouped by the reference.
    preset("Both.xml", "2026-10-01T08:00:00.000Z", "P2", "User/a.csv");
    // Sources and names.
    preset("Caps.xml", "2026-10-01T09:00:00.000Z", "P3", "", {{"preset_source", "AVG_VEZI_ROZOZA"}});
    // A source that names something else decides against the preset, even with a matching name.
    // The name counts only when the source is empty, as in Named.xml, and then its case matters,
    // which leaves Lower.xml out.
    preset("Ai.xml", "", "P3", "", {{"preset_source", "ai_generated"}, {"name", "Vezi_Rozoza Warm"}});
    preset("Named.xml", "2026-10-01T10:00:00.000Z", "P3", "", {{"preset_source", ""}, {"name", "Vezi_Rozoza Warm"}});
    preset("Lower.xml", "", "P3", "", {{"preset_source", ""}, {"name", "vezi_rozoza warm"}});
    // Legacy copies of the re-clean are never counted.
    preset("Legacy name.xml", "", "P3", "", {{"name", "Vezi_Rozoza (legacy)"}});
    preset("Legacy mark.xml", "", "P3", "", {}, {{"thresholds_source", "raw_legacy"}});
    // No profile, and a preset in a sub-folder.
    preset("NoProfile.xml", "", "", "");
    writeFile(PathConstants::getSharedQuozFullUserDirectory().getChildFile("sub/Deep.xml"),
              readXml(preset("Deep.xml", "", "P3"))->toString());
    // The helper writes to the top folder, so that copy has to go; otherwise Deep.xml would be
    // scanned there and prove nothing about sub-folders.
    PathConstants::getSharedQuozFullUserDirectory().getChildFile("Deep.xml").deleteFile();
    writeFile(PathConstants::getSharedQuozFullUserDirectory().getChildFile("Broken.xml"), "<QUOZ_FULL_PRESET");

    const auto entries = VeziRozozaConsolidation::scan();
    EXPECT_EQ(names(entries),
              (std::set<juce::String>{"T1.xml", "T2.xml", "T3.xml", "Other.xml", "Both.xml", "Caps.xml", "Named.xml"}));
    for (const auto& entry : entries)
        if (entry.file.getFileName() == "Both.xml")
        {
            // Keyed by its path instead, this 08:00 preset would join T1 to T3 as the oldest and
            // be deleted.
            EXPECT_EQ(entry.profileKey, "avg:P2");
        }

    const auto doomed = VeziRozozaConsolidation::duplicates(entries);
    // T3 at 11:00 outlives T1 and T2, and Named.xml at 10:00 outlives Caps.xml at 09:00. Other.xml
    // and Both.xml are alone under their keys and stay.
    EXPECT_EQ(names(doomed), (std::set<juce::String>{"T1.xml", "T2.xml", "Caps.xml"}));
}

// With equal times the lowest name stays: A is 65, B is 66 and a is 97, so A.xml is kept and the
// others follow in that order. An order that ignores case would put a.xml before B.xml.
TEST_F(VeziRozozaConsolidationTest, TiesAreBrokenByTheFileNameInCodePointOrder)
{
    const juce::String at = "2026-10-01T10:00:00.000Z";
    preset("B.xml", at, "P1");
    preset("a.xml", at, "P1");
    preset("A.xml", at, "P1");
    const auto doomed = VeziRozozaConsolidation::duplicates(VeziRozozaConsolidation::scan());
    // Stops here on a wrong count, because the next lines index into the list.
    ASSERT_EQ(doomed.size(), 2u);
    EXPECT_EQ(doomed[0].file.getFileName(), "B.xml");
    EXPECT_EQ(doomed[1].file.getFileName(), "a.xml");
}

TEST_F(VeziRozozaConsolidationTest, WithoutAUsableTimeTheFileTimeDecides)
{
    const auto old = preset("Old.xml", "not a time", "P1");
    const auto recent = preset("Recent.xml", "", "P1");
    const auto now = juce::Time::currentTimeMillis();
    // Set only after both files are written, since writing gives them a new time. A time that
    // cannot be read and a missing one are treated alike: both fall back to the file's, and the
    // one from an hour ago loses to the one from a minute ago.
    ASSERT_TRUE(FileTimes::setModificationTimeMs(old, now - 3600000));
    ASSERT_TRUE(FileTimes::setModificationTimeMs(recent, now - 60000));
    const auto doomed = VeziRozozaConsolidation::duplicates(VeziRozozaConsolidation::scan());
    ASSERT_EQ(doomed.size(), 1u);
    EXPECT_EQ(doomed[0].file.getFileName(), "Old.xml");
    EXPECT_EQ(doomed[0].updatedAtMs, now - 3600000);
}

} // namespace
