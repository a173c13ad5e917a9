// The re-clean run on fixture trees: legacy copies, new blobs, rewritten CSVs, skips, selections,
// the reload of the active preset, and a save that fails.

#include "services/migration/ProfileBlobReclean.h"
#include "tests/common/ScopedFileSizeLimit.h"
#include "tests/migration/MigrationFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace Migration;
using namespace migrationtest;
namespace Reclean = Migration::ProfileBlobReclean;

// Runs the re-clean over presets and CSVs written to a temporary home, then checks the files left
// behind, the counts, the log lines and the progress steps. The tests go through runAll or
// runOnly, which pass on the fixture's hooks and collect its steps; blobPoints and cleaned supply
// actual and expected values. The scan cache outlives a test, so tests that run again over
// rewritten files clear it between rounds. The uuid here is fixed so that the legacy id derived
// from it can be written out.
constexpr const char* warmUuid = "3F2B8C1E-1A2B-4C3D-9E8F-0123456789AB";

class ProfileBlobRecleanRun : public ::testing::Test
{
protected:
    // Cleared on both sides, so that no entry found under one test's home answers a scan in the
    // next.
    ProfileBlobRecleanRun() { Reclean::scanCache() = {}; }
    ~ProfileBlobRecleanRun() override { Reclean::scanCache() = {}; }

    Result runAll()
    {
        Progress progress;
        progress.onProgress = [this](int done, int total) { steps.emplace_back(done, total); };
        return Reclean::runSelected(progress, Selection{}, hooks);
    }

    // With allItems off the two lists decide: ids names the presets to refresh, copies those that
    // also get a legacy copy. An empty list selects nothing; it does not fall back to everything.
    Result runOnly(std::vector<std::string> ids, std::vector<std::string> copies)
    {
        Selection selection;
        selection.allItems = false;
        selection.itemIds = std::move(ids);
        selection.copyItemIds = std::move(copies);
        Progress progress;
        progress.onProgress = [this](int done, int total) { steps.emplace_back(done, total); };
        return Reclean::runSelected(progress, selection, hooks);
    }

    static ProfilePoints blobPoints(const juce::File& preset, int slot)
    {
        const auto xml = readXml(preset);
        ProfilePoints points;
        auto* eq = xml->getChildByName("EQ_PARAMS");
        // A full preset keeps its slots on the EQ_PARAMS child, an EQ preset on its root. The file
        // must exist and parse.
        const auto* element = eq != nullptr ? eq : xml.get();
        ProfileBlobUtils::decode(element->getStringAttribute("profile" + juce::String(slot) + "_blob"),
                                 points.frequencies, points.left, points.right);
        return points;
    }

    // The expected values come from the re-clean's own cleaning function, so the tests check where
    // cleaned values end up, not the arithmetic behind them.
    static ProfilePoints cleaned(const ProfilePoints& points)
    {
        Reclean::Profile profile;
        profile.frequencies = points.frequencies;
        profile.leftThresholds = points.left;
        profile.rightThresholds = points.right;
        Reclean::cleanIfRaw(profile);
        return {profile.frequencies, profile.leftThresholds, profile.rightThresholds};
    }

    tessaly::test::TempHome home;
    Reclean::Hooks hooks;
    // One (done, total) pair per progress call, piling up over runs until a test clears it.
    std::vector<std::pair<int, int>> steps;
};

TEST_F(ProfileBlobRecleanRun, AnAiPresetWithARawLocalCsvGetsACopyANewBlobAndACleanCsv)
{
    const auto csv = writeCsv("User/alice.csv", rawPoints());
    const auto preset = writeFullPreset("Warm.xml",
                                        {{"preset_uuid", warmUuid},
                                         {"name", "Warm"},
                                         {"version", "7"},
                                         {"preset_source", "ai_generated"},
                                         {"description", "From the assistant"}},
                                        {"User/alice.csv", blobOf(rawPoints()), "Alice"});
    const auto before = preset.loadFileAsString();

    const auto result = runAll();
    const auto legacyName = juce::String("Warm (legacy) [id=9e169551-dd20-5f9c-81a7-efb063c68dcd].xml");
    // The comparison includes the order: the copy, then the CSV, then the preset, whose raw values
    // would be lost if it were overwritten before the copy was made.
    EXPECT_EQ(result.log, (std::vector<std::string>{"kept copy " + legacyName.toStdString(),
                                                    "rewrote raw local profile CSV with cleaned values: alice.csv",
                                                    "refreshed Warm.xml from User/alice.csv (+ legacy copy)"}));
    EXPECT_EQ(result.migrated, 1);
    EXPECT_EQ(result.copies, 1);
    EXPECT_EQ(result.skipped + result.failed, 0);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 1}}));

    // The copy holds the preset as it was, under its derived id.
    const auto copyFile = preset.getSiblingFile(legacyName);
    EXPECT_EQ(Reclean::legacyIdFor(warmUuid), "9e169551-dd20-5f9c-81a7-efb063c68dcd");
    const auto copy = readXml(copyFile);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getStringAttribute("preset_uuid"), "9e169551-dd20-5f9c-81a7-efb063c68dcd");
    EXPECT_EQ(copy->getStringAttribute("name"), "Warm (legacy)");
    // The copy starts its own count at 1, while the preset it was taken from goes from 7 to 8.
    EXPECT_EQ(copy->getStringAttribute("version"), "1");
    EXPECT_EQ(copy->getStringAttribute("description"),
              juce::CharPointer_UTF8("Legacy raw blob \xe2\x80\x94 From the assistant"));
    EXPECT_EQ(copy->getChildByName("EQ_PARAMS")->getStringAttribute("thresholds_source"), "raw_legacy");
    // This mark keeps the copy, whose blob is still raw, out of later scans.
    EXPECT_EQ(copy->getChildByName("EQ_PARAMS")->getStringAttribute("reclean_migration"),
              "2026-10-profile-blob-reclean-v1");
    EXPECT_EQ(blobPoints(copyFile, 0).left, rawPoints().left);
    EXPECT_NE(before, preset.loadFileAsString());

    // The preset carries the cleaned profile and its marks.
    const auto expected = cleaned(rawPoints());
    const auto refreshed = readXml(preset);
    EXPECT_EQ(refreshed->getStringAttribute("version"), "8");
    EXPECT_EQ(refreshed->getChildByName("EQ_PARAMS")->getStringAttribute("thresholds_source"), "clean_v1");
    EXPECT_EQ(blobPoints(preset, 0).left, expected.left);
    EXPECT_EQ(blobPoints(preset, 0).right, expected.right);
    // 130 is the upper edge of a clean value; a threshold above it makes a profile count as raw.
    for (float value : expected.left)
        EXPECT_LE(value, 130.0f);

    // The CSV: CRLF, three columns in the order frequency, right, left.
    const auto text = csv.loadFileAsString();
    EXPECT_TRUE(text.startsWith("freqReducedClean,rightResultsClean,leftResultsClean\r\n"));
    juce::StringArray lines;
    // Splitting at the line feed alone leaves the carriage return on each line for the CRLF check
    // below; trim removes it before the fields are read.
    lines.addTokens(text, "\n", {});
    lines.removeEmptyStrings();
    ASSERT_EQ(lines.size(), static_cast<int>(expected.frequencies.size()) + 1);
    for (int i = 1; i < lines.size(); ++i)
    {
        EXPECT_TRUE(lines[i].endsWith("\r")) << i;
        juce::StringArray fields;
        fields.addTokens(lines[i].trim(), ",", {});
        ASSERT_EQ(fields.size(), 3);
        const auto point = static_cast<size_t>(i - 1);
        EXPECT_FLOAT_EQ(fields[0].getFloatValue(), expected.frequencies[point]);
        // Right comes before left in the file, the reverse of the order in ProfilePoints.
        EXPECT_FLOAT_EQ(fields[1].getFloatValue(), expected.right[point]);
        EXPECT_FLOAT_EQ(fields[2].getFloatValue(), expected.left[point]);
    }

    // Done: neither the preset nor its copy is listed again.
    EXPECT_TRUE(Reclean::scan().empty());
}

TEST_F(ProfileBlobRecleanRun, ServiceCsvsAreNeverRewritten)
{
    // Both spellings name the same file; a check that knew just the forward slash could take the
    // second for a local CSV and rewrite it.
    for (const juce::String path : {"Server/synced/bob.csv", "Server\\synced\\bob.csv"})
    {
        // Bob.xml and its CSV are written anew in each round, possibly with the same size and
        // time, so an old cache entry could hide them.
        Reclean::scanCache() = {};
        const auto csv = writeCsv("Server/synced/bob.csv", rawPoints());
        const auto csvBefore = csv.loadFileAsString();
        const auto preset =
            writeFullPreset("Bob.xml", {{"preset_uuid", "b-1"}, {"name", "Bob"}}, {path, blobOf(rawPoints())});
        const auto result = runAll();
        EXPECT_EQ(result.migrated, 1) << path;
        EXPECT_EQ(result.copies, 0) << path; // not an AI preset
        EXPECT_EQ(csv.loadFileAsString(), csvBefore) << path;
        EXPECT_EQ(blobPoints(preset, 0).left, cleaned(rawPoints()).left) << path;
        preset.deleteFile();
    }
}

TEST_F(ProfileBlobRecleanRun, NoFileOutsideTheProfileLibraryIsEverWritten)
{
    // The values are raw, so this file would be due for a rewrite if one of the paths were
    // followed.
    const auto outside = writeFile(home.home.getChildFile("elsewhere/secret.csv"), csvText(rawPoints()));
    const auto before = outside.loadFileAsString();
    for (const auto& path : {juce::String("~/elsewhere/secret.csv"), outside.getFullPathName(),
                             juce::String("../../../../elsewhere/secret.csv")})
    {
        Reclean::scanCache() = {};
        writeFullPreset("Evil.xml", {{"preset_uuid", "e-1"}, {"name", "Evil"}}, {path, blobOf(rawPoints())});
        const auto result = runAll();
        // The slot names no CSV: the preset is cleaned from its own values.
        EXPECT_EQ(result.log.back(), "refreshed Evil.xml from its own blob values (profile CSV unavailable)") << path;
        EXPECT_EQ(outside.loadFileAsString(), before) << path;
    }
}

TEST_F(ProfileBlobRecleanRun, PresetsWhoseProfileIsNotHereYetAreSkipped)
{
    auto unheard = rawPoints();
    // 140 at all six tones is above the limit of 130 everywhere, so neither the blob nor the CSV
    // has a heard tone to clean from.
    unheard.left = {140, 140, 140, 140, 140, 140};
    unheard.right = unheard.left;
    writeFullPreset("NoCsv.xml", {{"preset_uuid", "n-1"}}, {"User/missing.csv", blobOf(unheard)});
    writeCsv("User/raw.csv", unheard);
    // This blob is clean but disagrees with its CSV, which flags the slot. The CSV cannot be
    // cleaned either, so the preset is skipped and not overwritten.
    writeFullPreset("RawCsv.xml", {{"preset_uuid", "r-1"}}, {"User/raw.csv", blobOf(cleanPoints())});
    const auto result = runAll();
    EXPECT_EQ(result.skipped, 2);
    EXPECT_EQ(result.migrated + result.failed, 0);
    EXPECT_FALSE(result.changed);
    std::vector<std::string> lines = result.log;
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "skipped NoCsv.xml: profile CSV not on this device yet (sync profiles)",
                         "skipped RawCsv.xml: profile CSV still holds raw values; sync profiles and retry"}));
    // Skipped presets count as steps too, so the progress still reaches its total.
    EXPECT_EQ(steps.size(), 2u);
}

TEST_F(ProfileBlobRecleanRun, ASelectionRefreshesOnlyItsPresetsAndCopiesOnlyWhereAsked)
{
    const Slot raw{"User/a.csv", blobOf(rawPoints())};
    const auto one = writeFullPreset("One.xml", {{"preset_uuid", "u-1"}, {"name", "One"}}, raw);
    // Same uuid and name as One.xml, so both files lead to the same legacy id and file name.
    const auto twin = writeFullPreset("One twin.xml", {{"preset_uuid", "u-1"}, {"name", "One"}}, raw);
    const auto two =
        writeFullPreset("Two.xml", {{"preset_uuid", "u-2"}, {"name", "Two"}, {"preset_source", "ai_workspace"}}, raw);
    const auto twoBefore = two.loadFileAsString();

    const auto result = runOnly({"u-1", "gone"}, {"u-1"});
    EXPECT_EQ(result.migrated, 2); // both files of the selected id
    EXPECT_EQ(result.copies, 2);   // the second finds the copy the first wrote
    EXPECT_EQ(std::count(result.log.begin(), result.log.end(),
                         "legacy copy already exists: One (legacy) [id=" + Reclean::legacyIdFor("u-1").toStdString()
                             + "].xml"),
              1);
    // The total counts files, not ids: u-1 stands for two files, and the unknown id adds nothing.
    EXPECT_EQ(steps.back(), std::make_pair(2, 2));
    EXPECT_EQ(two.loadFileAsString(), twoBefore);
    EXPECT_EQ(rootAttribute(one, "version"), "2");
    EXPECT_EQ(rootAttribute(twin, "version"), "2");

    // Nothing selected: nothing happens.
    steps.clear();
    const auto nothing = runOnly({}, {});
    EXPECT_EQ(nothing.migrated + nothing.skipped + nothing.failed + nothing.copies, 0);
    EXPECT_FALSE(nothing.changed);
    EXPECT_TRUE(steps.empty());
}

TEST_F(ProfileBlobRecleanRun, TheActiveFullPresetIsReloadedButNeverAnEqPreset)
{
    std::vector<juce::File> reloaded;
    // Spaces around the uuid, and lower case against the upper case in the file: the comparison
    // has to overlook both.
    hooks.activePresetUuid = [] { return juce::String("  ") + juce::String(warmUuid).toLowerCase() + " "; };
    hooks.reloadPresetFile = [&](const juce::File& file) { reloaded.push_back(file); };

    const auto full = writeFullPreset("Warm.xml", {{"preset_uuid", warmUuid}}, {"User/a.csv", blobOf(rawPoints())});
    // An EQ preset carries its uuid, slot and marks on the root. It gets the active uuid as well,
    // so the kind of preset alone decides against the reload.
    juce::XmlElement eq("PARAMETERS");
    eq.setAttribute("preset_uuid", warmUuid);
    setSlot(eq, 0, {"User/a.csv", blobOf(rawPoints())});
    const auto eqPreset =
        writeXml(PathConstants::getEQPresetDirectoryRealPath().getChildFile("USER/PROFILE/Warm eq.xml"), eq);

    const auto result = runAll();
    EXPECT_EQ(result.migrated, 2);
    EXPECT_EQ(reloaded, std::vector<juce::File>{full});
    EXPECT_EQ(std::count(result.log.begin(), result.log.end(),
                         "reloaded the active preset so the convolution restarts from the new blob"),
              1);
    EXPECT_EQ(readXml(eqPreset)->getStringAttribute("thresholds_source"), "clean_v1"); // marks on the root
    EXPECT_EQ(readXml(eqPreset)->getStringAttribute("version"), "2");
}

TEST_F(ProfileBlobRecleanRun, ASelfCleanedSlotFillsItsEmptyLocalCsv)
{
    // A header without rows holds no data, so the slot counts as having no CSV. The blob is
    // cleaned from its own values, which then fill the file: one header and six points make the 7
    // lines below.
    const auto csv = writeFile(profileLibrary().getChildFile("User/empty.csv"),
                               "freqReducedClean,rightResultsClean,leftResultsClean\n");
    writeFullPreset("Self.xml", {{"preset_uuid", "s-1"}}, {"User/empty.csv", blobOf(rawPoints())});
    const auto result = runAll();
    EXPECT_EQ(result.log,
              (std::vector<std::string>{"rewrote raw local profile CSV with cleaned values: empty.csv",
                                        "refreshed Self.xml from its own blob values (profile CSV unavailable)"}));
    juce::StringArray lines;
    lines.addLines(csv.loadFileAsString());
    lines.removeEmptyStrings();
    EXPECT_EQ(lines.size(), 7);
}

TEST_F(ProfileBlobRecleanRun, ASaveThatFailsLeavesThePresetAsItWas)
{
    const auto preset =
        writeFullPreset("Big.xml", {{"preset_uuid", "g-1"}, {"name", "Big"}}, {"User/a.csv", blobOf(rawPoints())});
    const auto before = preset.loadFileAsString();
    // The limit bites only if the preset is larger than 1200 bytes; a smaller one would be saved
    // and the test would prove nothing.
    ASSERT_GT(before.getNumBytesAsUTF8(), 1200u);

    // Every file this process writes may hold at most 1200 bytes, root or not; the preset is
    // larger, so its save fails part-way.
    const auto result = [&] {
        // The limit ends with the lambda, so it covers the run and not what the test does
        // afterwards.
        tessaly::test::ScopedFileSizeLimit limit(1200);
        EXPECT_TRUE(limit.active);
        return runAll();
    }();

    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.migrated, 0);
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(result.log,
              (std::vector<std::string>{"failed: could not write " + preset.getFullPathName().toStdString()}));
    // The text is the same as before the run: the save that broke off has not reached the preset
    // itself.
    EXPECT_EQ(preset.loadFileAsString(), before);
    EXPECT_EQ(namesIn(preset.getParentDirectory()), (std::vector<std::string>{"Big.xml"})); // no half-written file left
    // It stays listed for the next run.
    EXPECT_EQ(Reclean::scan().size(), 1u);
}

} // namespace
