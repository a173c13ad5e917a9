/*
 * Checks how a drive value gets from a local hearing test's JSON into its file and into the shared
 * drive store. The first tests cover the pure steps: reading a stored drive and turning a median
 * loss into one. The folder tests then find files by anonymous id, rebuild the store's anon
 * entries and update a file in place. The seeding tests run the whole path, where a drive comes
 * from the listener's edit, a stored forecast, the thresholds or a base preset. The fixtures with
 * files give each test a temporary home, so the folder and the store start out empty.
 */
#include "tests/hearing/drive/DriveTestSupport.h"

#include "services/hearing/drive/LocalHearingTestDriveSettings.h"
#include "services/cloud/ServerProfileDriveStore.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "common/PathConstants.h"

using namespace drivetest;
namespace drive = LocalHearingTestDriveSettings;

namespace
{

// The value counts only where found is true; the other cases put 0.0 there and the test ignores
// it.
struct StoredDriveCase
{
    const char* json;
    bool found;
    double value;
};

class StoredDriveFromJsonTest : public ::testing::TestWithParam<StoredDriveCase>
{};

TEST_P(StoredDriveFromJsonTest, ReadsOnlyAPresentNonNullDriveOfAnObject)
{
    const auto& c = GetParam();
    // -99 is a marker no case contains: if it is still there after a failed read, the output
    // argument wasn't touched.
    double value = -99.0;
    EXPECT_EQ(drive::readStoredDriveDbFromJson(parse(c.json), value), c.found) << c.json;
    EXPECT_DOUBLE_EQ(value, c.found ? c.value : -99.0) << c.json;
}

// A numeric text counts as a number, so "4.5" reads as 4.5, while null counts as absent. A
// forecast doesn't stand in for a drive, and an array root is refused even when its element has
// one.
INSTANTIATE_TEST_SUITE_P(Roots, StoredDriveFromJsonTest,
                         ::testing::Values(StoredDriveCase{R"({"drive_db": 3.25})", true, 3.25},
                                           StoredDriveCase{R"({"drive_db": 2})", true, 2.0},
                                           StoredDriveCase{R"({"drive_db": "4.5"})", true, 4.5},
                                           StoredDriveCase{R"({"drive_db": null})", false, 0.0},
                                           StoredDriveCase{R"({"forecast_drive_db": 1})", false, 0.0},
                                           StoredDriveCase{R"([{"drive_db": 1}])", false, 0.0},
                                           StoredDriveCase{"not json", false, 0.0}));

struct TierCase
{
    float median;
    float expected;
};

// The curve is made of straight pieces that meet at 9, 14 and 19, and is held at 0 below 0 and at
// 11 above 24. For a median of 11.5 the second piece gives 3.5 + (11.5 - 9) * 3 / 5 = 5.0.
class ThresholdTierDriveTest : public ::testing::TestWithParam<TierCase>
{};

TEST_P(ThresholdTierDriveTest, FollowsTheFourSegments)
{
    EXPECT_NEAR(drive::thresholdTierDriveDb(GetParam().median), GetParam().expected, 1.0e-5f) << GetParam().median;
}

// The middle of each piece is tested as well as its ends, and 13.99 next to 14.0 shows there is no
// jump at that joint. NaN compares false with every limit, so its result of 0 needs a case of its
// own.
INSTANTIATE_TEST_SUITE_P(Medians, ThresholdTierDriveTest,
                         ::testing::Values(TierCase{-5.0f, 0.0f}, TierCase{0.0f, 0.0f}, TierCase{4.5f, 1.75f},
                                           TierCase{9.0f, 3.5f}, TierCase{11.5f, 5.0f}, TierCase{13.99f, 6.494f},
                                           TierCase{14.0f, 6.5f}, TierCase{16.5f, 7.35f}, TierCase{19.0f, 8.2f},
                                           TierCase{21.5f, 9.6f}, TierCase{24.0f, 11.0f}, TierCase{60.0f, 11.0f},
                                           TierCase{std::numeric_limits<float>::quiet_NaN(), 0.0f}));

class LocalTestFolderTest : public HomeFixture
{};

TEST_F(LocalTestFolderTest, FindsOnlyJsonObjectFilesDirectlyInTheFolder)
{
    // Ids that must not be found differ from those that must: anon-2 lies inside a folder named
    // d.json and anon-3 in a .txt file. The array in c.json repeats anon-1, but only the object in
    // a.json may answer for it.
    const auto a = writeTest("a.json", R"({"anon_profile_id": "anon-1", "drive_db": 2.5})");
    writeTest("b.json", "this is { not json");
    writeTest("c.json", R"([{"anon_profile_id": "anon-1"}])");
    writeTest("d.json/e.json", R"({"anon_profile_id": "anon-2", "drive_db": 1})");
    writeTest("f.txt", R"({"anon_profile_id": "anon-3", "drive_db": 1})");
    const auto g = writeTest("g.json", R"({"anon_profile_id": "anon-4"})");
    const char bom[] = "\xEF\xBB\xBF{\"anon_profile_id\": \"anon-5\"}";
    const auto h = testsFolder().getChildFile("h.json");
    // Written as raw bytes so that the byte order mark reaches the file unchanged; the - 1 leaves
    // out the terminating zero of the array.
    ASSERT_TRUE(h.replaceWithData(bom, sizeof(bom) - 1));

    // Listing goes by name and kind alone, so b and c count although no id can be read from them.
    EXPECT_EQ(TessalyLocalTestFile::listFiles().size(), 5); // a, b, c, g, h: no folder, no .txt
    EXPECT_EQ(drive::findTestFileForAnonProfile("anon-5"), h);

    EXPECT_EQ(drive::findTestFileForAnonProfile("anon-1"), a);
    EXPECT_EQ(drive::findTestFileForAnonProfile("anon-4"), g);
    // Ids match exactly: another case or a trailing space is enough to miss. An empty id finds no
    // file, which is reported as a default juce::File.
    for (const char* missing : {"anon-2", "anon-3", "ANON-1", "anon-1 ", ""})
        EXPECT_EQ(drive::findTestFileForAnonProfile(missing), juce::File()) << missing;

    double value = 0.0;
    EXPECT_TRUE(drive::readStoredDriveDbForAnonProfile("anon-1", value));
    EXPECT_DOUBLE_EQ(value, 2.5);
    EXPECT_FALSE(drive::readStoredDriveDbForAnonProfile("anon-4", value)); // found, but no drive
    EXPECT_FALSE(drive::readStoredDriveDbForAnonProfile("anon-2", value));
}

TEST_F(LocalTestFolderTest, MissingFolderHoldsNoFiles)
{
    // Asks for folder() directly, since the helper testsFolder() would create the folder.
    EXPECT_FALSE(TessalyLocalTestFile::folder().exists());
    EXPECT_TRUE(TessalyLocalTestFile::listFiles().isEmpty());
    EXPECT_EQ(drive::findTestFileForAnonProfile("anon-1"), juce::File());
}

TEST_F(LocalTestFolderTest, DuplicateIdsFindTheFirstListedAndCacheTheLastListed)
{
    writeTest("one.json", R"({"anon_profile_id": "anon-dup", "drive_db": 1})");
    writeTest("two.json", R"({"anon_profile_id": "anon-dup", "drive_db": 2})");
    writeTest("three.json", R"({"anon_profile_id": "anon-dup", "drive_db": 3})");

    // The order of a directory listing isn't fixed, so the test takes whatever order it gets and
    // compares with its first and last file rather than with names.
    const auto listed = TessalyLocalTestFile::listFiles();
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(drive::findTestFileForAnonProfile("anon-dup"), listed.getFirst());

    drive::rebuildAnonymousProfileDriveCache();
    double expected = 0.0, cached = 0.0;
    // The drives 1, 2 and 3 differ, so the cached value tells which file won. A rebuild writes the
    // files in listed order and the last one replaces the others, whereas the search stops at the
    // first.
    ASSERT_TRUE(drive::readStoredDriveDbFromJson(readJson(listed.getLast()), expected));
    ASSERT_TRUE(ServerProfileDriveStore::readDriveDb("anon-dup", cached));
    EXPECT_DOUBLE_EQ(cached, expected);
}

TEST_F(LocalTestFolderTest, RebuildReplacesOnlyTheAnonEntries)
{
    // anon-untyped has no source yet must go too, so the source alone doesn't decide which entries
    // a rebuild drops.
    writeStore(R"([
      {"uuid": "srv-s1", "source": "server", "drive_db": 9},
      {"uuid": "anon-stale", "source": "anon", "drive_db": 8},
      {"uuid": "anon-untyped", "drive_db": 7}
    ])");
    writeTest("a.json", R"({"anon_profile_id": "anon-a", "drive_db": 2})");
    writeTest("b.json", R"({"anon_profile_id": "anon-b"})");
    writeTest("c.json", R"({"anon_profile_id": "anon-c", "drive_db": null})");
    writeTest("d.json", R"({"anon_profile_id": "", "drive_db": 4})");
    writeTest("e.json", R"({"anon_profile_id": "0123", "drive_db": 5.5})");
    writeTest("f.json", "{ broken");

    drive::rebuildAnonymousProfileDriveCache();
    // Only a.json and e.json yield an entry: b has no drive, c has null, d has an empty id and f
    // doesn't parse. The id 0123 gets the prefix anon- on its way into the store, and the kept
    // server entry comes first.
    EXPECT_EQ(storeEntries(), (std::vector<std::string>{"srv-s1|server|9", "anon-0123|anon|5.5", "anon-a|anon|2"}));

    // With the folder gone every anon entry goes; the server entry stays.
    TessalyLocalTestFile::folder().deleteRecursively();
    drive::rebuildAnonymousProfileDriveCache();
    EXPECT_EQ(storeEntries(), (std::vector<std::string>{"srv-s1|server|9"}));
}

TEST_F(LocalTestFolderTest, UpdateChangesOnlyTheWritersMembersInPlace)
{
    const auto file = writeTest("t.json", R"({"id": 7, "drive_db": 1, "title": "x"})");
    const auto status = TessalyLocalTestFile::update(file, [](juce::DynamicObject& root) {
        root.setProperty("drive_db", 2.5);
        root.setProperty("extra", true);
    });
    ASSERT_EQ(status, TessalyLocalTestFile::UpdateStatus::updated);
    const auto root = readJson(file);
    // A changed member keeps its place and a new one is added at the end, so a file's order
    // survives updates.
    EXPECT_EQ(keysOf(root), (std::vector<std::string>{"id", "drive_db", "title", "extra"}));
    EXPECT_DOUBLE_EQ(static_cast<double>(root["drive_db"]), 2.5);
    // Pins the written layout too: CRLF line ends and two spaces of indent.
    EXPECT_TRUE(file.loadFileAsString().contains("\r\n  \"title\": \"x\""));

    const auto broken = writeTest("broken.json", "[1, 2");
    EXPECT_EQ(TessalyLocalTestFile::update(broken, [](juce::DynamicObject&) {}),
              TessalyLocalTestFile::UpdateStatus::notAnObject);
    // A root that isn't an object leaves the file's text exactly as it was, and a missing file
    // isn't created by the attempt.
    EXPECT_EQ(broken.loadFileAsString(), "[1, 2");
    const auto missing = TessalyLocalTestFile::folder().getChildFile("missing.json");
    EXPECT_EQ(TessalyLocalTestFile::update(missing, [](juce::DynamicObject&) {}),
              TessalyLocalTestFile::UpdateStatus::missing);
    EXPECT_FALSE(missing.exists());
}

class SeedForecastTest : public HomeFixture
{};

TEST_F(SeedForecastTest, UnusableFilesAreReportedAndLeftAlone)
{
    const auto folder = testsFolder();
    EXPECT_EQ(drive::seedForecastIfMissing(folder.getChildFile("none.json"), "profile_load").error,
              "Local hearing test JSON does not exist");
    const auto sub = folder.getChildFile("sub.json");
    // A folder carrying a .json name is reported just like a file that isn't there.
    sub.createDirectory();
    EXPECT_EQ(drive::seedForecastIfMissing(sub, "profile_load").error, "Local hearing test JSON does not exist");

    // Valid JSON with the wrong root, a text cut short and an empty file all end in the same
    // error. Each round overwrites bad.json, so the text compared is that of the current round.
    for (const char* text : {"[1, 2, 3]", "{ half", ""})
    {
        const auto file = writeTest("bad.json", text);
        const auto result = drive::seedForecastIfMissing(file, "profile_load");
        EXPECT_EQ(result.error, "Local hearing test JSON could not be parsed") << text;
        EXPECT_FALSE(result.seeded);
        EXPECT_EQ(file.loadFileAsString(), text);
    }

    const juce::String noThresholds = R"({"anon_profile_id": "anon-n", "name": "x"})";
    const auto file = writeTest("nothresholds.json", noThresholds);
    const auto result = drive::seedForecastIfMissing(file, "profile_load");
    EXPECT_EQ(result.error, "Local hearing test thresholds are unavailable");
    EXPECT_FALSE(result.hasDrive);
    EXPECT_EQ(file.loadFileAsString(), noThresholds);
    // Covers the whole test: none of the failed attempts above may have created the store.
    EXPECT_FALSE(ServerProfileDriveStore::storeFile().exists());
}

// Missing thresholds are an error only when there is no drive either. Here the stored 4.25 is
// reported and copied to the store, but seeded stays false and the file keeps its text.
TEST_F(SeedForecastTest, WithoutThresholdsTheStoredDriveIsReportedAndCached)
{
    const juce::String text = R"({"anon_profile_id": "anon-s", "drive_db": 4.25})";
    const auto file = writeTest("stored.json", text);
    const auto result = drive::seedForecastIfMissing(file, "profile_load");
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_TRUE(result.hasDrive);
    EXPECT_FALSE(result.seeded);
    EXPECT_FLOAT_EQ(result.driveDb, 4.25f);
    EXPECT_EQ(file.loadFileAsString(), text);
    EXPECT_EQ(storeEntries(), (std::vector<std::string>{"anon-s|anon|4.25"}));
}

TEST_F(SeedForecastTest, ThresholdsSeedTheTierDriveIntoFileAndStore)
{
    // Every loss is 11.5, so the median is 11.5 too, and the tier curve turns it into 3.5 + 2.5 *
    // 0.6 = 5.0 for both forecast and drive.
    const auto file = writeTestRecord("seed.json", finishedTest("anon-0123456789abcdef0123456789abcdef", 11.5));
    const auto result = drive::seedForecastIfMissing(file, "completion");

    EXPECT_TRUE(result.error.isEmpty()) << result.error;
    EXPECT_TRUE(result.seeded);
    EXPECT_TRUE(result.hasDrive);
    EXPECT_TRUE(result.hasForecast);
    EXPECT_FALSE(result.hasIrDerivation); // no factory base preset in this home
    EXPECT_NEAR(result.forecastDriveDb, 5.0f, 1.0e-4f);
    EXPECT_NEAR(result.driveDb, 5.0f, 1.0e-4f);
    // The record holds 74 entries, one for each ear at 37 frequencies; the count is of
    // frequencies, not entries.
    EXPECT_EQ(result.frequencyCount, 37);
    EXPECT_EQ(result.band500To4000Count, 10);

    const auto root = readJson(file);
    const auto keys = keysOf(root);
    // Has to stop the test on failure, because the next check reads up to begin() + 5.
    ASSERT_GE(keys.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 5),
              (std::vector<std::string>{"id", "mode", "name", "results_clean", "anon_profile_id"}));
    EXPECT_NEAR(static_cast<double>(root["drive_db"]), 5.0, 1.0e-4);
    // The version names the way the drive was found: threshold_v1 from the thresholds, ir_v1 when
    // a base preset allowed a derivation.
    EXPECT_EQ(root["drive_algorithm_version"].toString(), "threshold_v1");
    EXPECT_EQ(root["drive_extra_metrics"]["seed_source"].toString(), "completion");

    double cached = 0.0;
    ASSERT_TRUE(ServerProfileDriveStore::readDriveDb("anon-0123456789abcdef0123456789abcdef", cached));
    EXPECT_NEAR(cached, 5.0, 1.0e-4);
}

TEST_F(SeedForecastTest, StoredForecastIsUsedInPlaceOfTheMedian)
{
    // A loss of 30 would give the curve's top value of 11.0, so a result of 7.25 can only come
    // from the stored forecast.
    auto root = finishedTest("anon-f", 30.0);
    root.getDynamicObject()->setProperty("forecast_drive_db", 7.25);
    const auto result = drive::seedForecastIfMissing(writeTestRecord("forecast.json", root), "profile_load");
    EXPECT_TRUE(result.seeded);
    EXPECT_FLOAT_EQ(result.forecastDriveDb, 7.25f);
    EXPECT_FLOAT_EQ(result.driveDb, 7.25f);
}

TEST_F(SeedForecastTest, KeepsADriveTheListenerEdited)
{
    auto root = finishedTest("anon-edited", 11.5);
    root.getDynamicObject()->setProperty("drive_db", 12.0);
    // The user_edited flag marks the drive as the listener's. Seeding must keep both the 12.0 and
    // the members of this object.
    root.getDynamicObject()->setProperty("drive_extra_metrics",
                                         parse(R"({"user_edited": true, "edit_source": "profile_browser"})"));
    const auto file = writeTestRecord("edited.json", root);

    const auto result = drive::seedForecastIfMissing(file, "profile_load");
    EXPECT_TRUE(result.error.isEmpty()) << result.error;
    // seeded is true even though the drive stays the same, as the forecast is still worked out
    // beside it: 5.0 from the median of 11.5.
    EXPECT_TRUE(result.seeded);
    EXPECT_FLOAT_EQ(result.driveDb, 12.0f);
    EXPECT_NEAR(result.forecastDriveDb, 5.0f, 1.0e-4f);

    const auto written = readJson(file);
    EXPECT_DOUBLE_EQ(static_cast<double>(written["drive_db"]), 12.0);
    EXPECT_TRUE(static_cast<bool>(written["drive_extra_metrics"]["user_edited"]));
    EXPECT_EQ(written["drive_extra_metrics"]["edit_source"].toString(), "profile_browser");
    double cached = 0.0;
    ASSERT_TRUE(ServerProfileDriveStore::readDriveDb("anon-edited", cached));
    // The store must receive the edited 12.0 and not the forecast of 5.0, or the two places would
    // disagree.
    EXPECT_DOUBLE_EQ(cached, 12.0);
}

TEST_F(SeedForecastTest, WithABasePresetTheDerivedDriveIsSeeded)
{
    // This file is what makes a derivation possible; it has to be written before seeding, which
    // looks for it in the factory folder of the temporary home.
    writeRaw(PathConstants::getSharedQuozFullFactoryDirectory().getChildFile("0_START.xml"),
             R"(<?xml version="1.0" encoding="UTF-8"?>
<FULL_PRESET name="Start" isFactory="1">
  <EQ_PARAMS firSize="2048" globCorrUp="0.5" globCorrDown="0.5" maxCorrDb="24"/>
  <LIMITER_PARAMS drive="0"/>
</FULL_PRESET>)");
    const auto file = writeTestRecord("ir.json", finishedTest("anon-ir", 20.0));

    const auto result = drive::seedForecastIfMissing(file, "profile_load");
    ASSERT_TRUE(result.error.isEmpty()) << result.error;
    // Stops here if there was no derivation, since the figures compared below would then mean
    // nothing.
    ASSERT_TRUE(result.hasIrDerivation);
    EXPECT_TRUE(result.seeded);
    EXPECT_GE(result.irRecommendedDriveDb, 0.0f);
    EXPECT_LE(result.irRecommendedDriveDb, 20.0f);
    // The derived drive takes precedence over the tier curve, which would give 8.2 + 0.56 = 8.76
    // for a median of 20.
    EXPECT_FLOAT_EQ(result.driveDb, result.irRecommendedDriveDb);
    // The factor is the magnitude range divided by 6, so a range of 12 dB would give 2.0; without
    // a range it falls back to 0.5.
    EXPECT_NEAR(result.driveScaleFactor, result.irMagnitudeRangeDb > 0.0f ? result.irMagnitudeRangeDb / 6.0f : 0.5f,
                1.0e-5f);

    const auto root = readJson(file);
    EXPECT_EQ(root["drive_algorithm_version"].toString(), "ir_v1");
    EXPECT_NEAR(static_cast<double>(root["drive_db"]), result.irRecommendedDriveDb, 1.0e-4);
}

} // namespace
