/*
 * Tests how a recommended drive in dB is designed from a preset and hearing thresholds, and how
 * that drive is written into a local test record. The first tests pass presets and threshold lists
 * straight to computeIrDriveFromVeziRozozaPreset and check the returned magnitude range, scale and
 * drive. The DriveRow tests write a JSON record to the tests folder, let persistLocalDriveRow
 * merge a hand-made derivation into it, then read back the record and ServerProfileDriveStore. The
 * fixture never runs the design itself, so the two groups can fail independently.
 */
#include "common/PathConstants.h"
#include "params/onyr_param_table.h"
#include "services/hearing/drive/LocalVeziRozozaGenerator.h"
#include "services/cloud/ServerProfileDriveStore.h"
#include "tests/hearing/derivation/DerivationTestSupport.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <regex>
#include <thread>

using LVR = LocalVeziRozozaGenerator;
using namespace derivationtest;

namespace
{
// A base preset whose band families all weigh the correction fully, so that the designed
// correction follows the hearing loss.
std::unique_ptr<juce::XmlElement> fullWeightPreset()
{
    auto preset = presetWithEq({});
    auto* eq = preset->getChildByName("EQ_PARAMS");
    const double edges[] = {250, 1000, 4000, 8000, 16000};
    for (const char* family : {"Ref", "Htb", "MsM", "MsS", "LrP", "LrL", "LrR", "Cr"})
    {
        const juce::String f(family);
        for (int k = 0; k < 5; ++k)
            eq->setAttribute("cvBandFreq" + f + juce::String(k), edges[k]);
        for (int i = 0; i < 6; ++i)
        {
            // The name is joined from family, band and parameter: Ref, band 2, parameter 1 gives
            // bandParamRefB2P1. A misspelt name raises no error here; the band would simply count
            // as absent, and absent attributes are read as 0.
            eq->setAttribute("bandParam" + f + "B" + juce::String(i) + "P0", 1.0);
            eq->setAttribute("bandParam" + f + "B" + juce::String(i) + "P1", 0.5);
            eq->setAttribute("bandParam" + f + "B" + juce::String(i) + "P2", 0.5);
        }
    }
    return preset;
}

// Holds only for a spread above zero: 12 dB gives scale 2 and drive 12, 30 dB gives scale 5 and
// drive 20. A zero spread has its own result (scale 0.5, drive 3) and must not be passed here. The
// ASSERT leaves only this helper, so the calling test goes on to its next checks.
void expectStatedRelations(const LVR::IrDriveDerivation& d)
{
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_TRUE(d.error.isEmpty());
    EXPECT_FLOAT_EQ(d.scaleFactor, d.magnitudeRangeDb / 6.0f);
    EXPECT_FLOAT_EQ(d.recommendedDriveDb, std::min(d.magnitudeRangeDb, 20.0f));
}
} // namespace

TEST(DriveDerivation, FlatAndSlopingProfiles)
{
    const auto grid = gridFrequencies();

    // A base preset whose families weigh nothing designs a flat correction whatever the loss: 3 dB.
    const auto sloping = gridThresholds([](double f) { return f * 0.001; });
    auto d = LVR::computeIrDriveFromVeziRozozaPreset(presetWithEq({}).get(), grid, sloping, sloping);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.magnitudeRangeDb, 0.0f);
    // The scale still equals the drive divided by 6 (3 / 6 = 0.5), although there is no spread to
    // take it from.
    EXPECT_EQ(d.scaleFactor, 0.5f);
    EXPECT_EQ(d.recommendedDriveDb, 3.0f);

    // A flat loss under a fully weighted preset: a small spread, recommended as it is.
    const auto flat = gridThresholds([](double) { return 10.0; });
    d = LVR::computeIrDriveFromVeziRozozaPreset(fullWeightPreset().get(), grid, flat, flat);
    expectStatedRelations(d);
    EXPECT_LT(d.magnitudeRangeDb, 3.0f);
    // Kept as the baseline for the sloping case, because a constant loss is only required to stay
    // under 3 dB of spread, not to reach zero.
    const float flatRange = d.magnitudeRangeDb;

    // A loss rising with frequency: the spread of the correction is the recommended drive.
    d = LVR::computeIrDriveFromVeziRozozaPreset(fullWeightPreset().get(), grid, sloping, sloping);
    expectStatedRelations(d);
    EXPECT_GT(d.magnitudeRangeDb, flatRange + 3.0f);
    // Staying below 20 dB keeps this case clear of the cap, so the drive checked above is the
    // spread itself.
    EXPECT_LT(d.magnitudeRangeDb, 20.0f);

    // A steeper rise: a larger spread, and above 20 dB the drive stops at 20 while the scale does not.
    const auto steep = gridThresholds([](double f) { return f * 0.004; });
    // At 0.004 dB per Hz the loss is 40 dB at 10 kHz, against 10 dB in the sloping case.
    const auto s = LVR::computeIrDriveFromVeziRozozaPreset(fullWeightPreset().get(), grid, steep, steep);
    expectStatedRelations(s);
    EXPECT_GT(s.magnitudeRangeDb, 20.0f);
    EXPECT_EQ(s.recommendedDriveDb, 20.0f);
    // A scale taken from the capped drive would be 20 / 6, about 3.33. A larger one shows that it
    // comes from the spread before the cap.
    EXPECT_GT(s.scaleFactor, 20.0f / 6.0f);
}

TEST(DriveDerivation, ThresholdsAreCarriedOntoTheDesignGrid)
{
    const auto preset = fullWeightPreset();
    // Thresholds on a straight line in frequency, on the whole grid.
    const auto line = [](double f) { return 20.0 + 0.003 * f; };
    std::vector<float> gridF = gridFrequencies(), gridT;
    for (float f : gridF)
        gridT.push_back((float) line(f));
    const auto reference = LVR::computeIrDriveFromVeziRozozaPreset(preset.get(), gridF, gridT, gridT);
    ASSERT_TRUE(reference.ok);

    // Measured only from 250 to 8000 Hz, unsorted, with a point at 0 Hz and one without a number:
    // the line continues above 8 kHz, 125 Hz takes the 250 Hz value, the bad points are left out.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The order matters below: index 3 is the 0 Hz point and index 5 the 3000 Hz point, and both
    // are overwritten by position.
    std::vector<float> f{8000, 250, 4000, 0, 1000, 3000}, t;
    for (float x : f)
        t.push_back((float) line(x));
    // 500 dB is far off the line, so a design that used the 0 Hz point would miss the expected
    // range.
    t[3] = 500.0f;
    std::vector<float> l = t, r = t;
    // Only the left ear loses its 3000 Hz value. Its neighbours on the line are 23 dB at 1000 Hz
    // and 32 dB at 4000 Hz, and linear interpolation in hertz gives 29 dB at 3000 Hz, the line's
    // own value. The gap therefore must not change the result.
    l[5] = nan;
    const auto partial = LVR::computeIrDriveFromVeziRozozaPreset(preset.get(), f, l, r);
    ASSERT_TRUE(partial.ok);

    std::vector<float> expectedT;
    // Below the lowest measured point the curve is held, not extended: 125 Hz gets line(250) =
    // 20.75 dB instead of 20.375 dB.
    for (float g : gridF)
        expectedT.push_back((float) line(std::max(250.0f, g)));
    const auto expected = LVR::computeIrDriveFromVeziRozozaPreset(preset.get(), gridF, expectedT, expectedT);
    EXPECT_NEAR(partial.magnitudeRangeDb, expected.magnitudeRangeDb, 1e-3);
    // Two flat designs would agree without proving anything, so a zero spread is ruled out.
    EXPECT_NE(partial.magnitudeRangeDb, 0.0f);
}

TEST(DriveDerivation, RefusesWhatItCannotDesign)
{
    const auto grid = gridFrequencies();
    const auto t = gridThresholds([](double) { return 10.0; });
    auto noEq = std::make_unique<juce::XmlElement>("ONYR_FULL_PRESET");
    noEq->createNewChildElement("LIMITER_PARAMS");
    struct Case
    {
        const char* what;
        // Borrowed pointer: noEq and good own the trees and have to outlive the table of cases.
        const juce::XmlElement* preset;
        std::vector<float> f, l, r;
        const char* error;
    };
    const auto good = presetWithEq({});
    const auto badSetting = presetWithEq({{"maxCorrDb", "-3"}});
    const std::vector<Case> cases{
        {"no preset", nullptr, grid, t, t, "Missing Vezi Rozoza preset XML"},
        {"no EQ_PARAMS", noEq.get(), grid, t, t, "Missing EQ_PARAMS in Vezi Rozoza preset XML"},
        {"no frequencies", good.get(), {}, {}, {}, "Invalid local hearing test threshold arrays"},
        {"short left list", good.get(), grid, {1, 2}, t, "Invalid local hearing test threshold arrays"},
        {"short right list", good.get(), grid, t, {}, "Invalid local hearing test threshold arrays"},
    };
    for (const auto& c : cases)
    {
        const auto d = LVR::computeIrDriveFromVeziRozozaPreset(c.preset, c.f, c.l, c.r);
        EXPECT_FALSE(d.ok) << c.what;
        EXPECT_EQ(d.error, c.error) << c.what;
        // A refusal reports a drive of 0, which keeps it distinct from the 3 dB of a valid flat
        // design.
        EXPECT_EQ(d.recommendedDriveDb, 0.0f) << c.what;
    }
    // A setting the kernel cannot take (a negative cap) is refused before the kernel runs.
    const auto d = LVR::computeIrDriveFromVeziRozozaPreset(badSetting.get(), grid, t, t);
    EXPECT_FALSE(d.ok);
    EXPECT_TRUE(d.error.isNotEmpty());
    // Band values the design clamps (not numbers, counts out of range) are designed safely.
    const auto odd = presetWithEq({{"numBandRef", "99"},
                                   {"numBandCr", "-4"},
                                   {"cvBandFreqRef0", "nan"},
                                   {"bandParamRefB0P0", "inf"},
                                   {"firSize", "1"}});
    const auto o = LVR::computeIrDriveFromVeziRozozaPreset(odd.get(), grid, t, t);
    EXPECT_TRUE(o.ok) << o.error;
    // Being ok is not enough here: a NaN or an infinity from the attributes could run through the
    // arithmetic without raising an error.
    EXPECT_TRUE(std::isfinite(o.magnitudeRangeDb));
    // Lower-case tag names are found as well.
    auto lower = std::make_unique<juce::XmlElement>("root");
    // The outer element is called "root", so the lookup must not depend on the name of the
    // preset's top element either.
    lower->createNewChildElement("eq_params");
    EXPECT_TRUE(LVR::computeIrDriveFromVeziRozozaPreset(lower.get(), grid, t, t).ok);
}

TEST(DriveDerivation, BandAttributesAndTheLargeStackThread)
{
    const auto preset = presetWithEq({{"cvBandFreqMsS0", "120"},
                                      {"cvBandFreqMsS4", "9000.5"},
                                      {"bandParamMsSB2P1", "0.75"},
                                      {"bandParamMsSB5P2", "1.5x"}});
    const auto* eq = preset->getChildByName("EQ_PARAMS");
    double freqs[5] = {-1, -1, -1, -1, -1}, params[18];
    // Prefilled with -1 so that an entry the copy skips can be told from one it sets to 0 for an
    // absent attribute.
    std::fill(std::begin(params), std::end(params), -1.0);
    LVR::copyXmlBandFreqs5(eq, ONYR_PARAM_numBandMsS, freqs);
    LVR::copyXmlBandParams18(eq, ONYR_PARAM_numBandMsS, params);
    EXPECT_EQ(freqs[0], 120.0);
    EXPECT_EQ(freqs[1], 0.0);
    EXPECT_EQ(freqs[4], 9000.5);
    // The 18 values are laid out as parameter * 6 + band: bandParamMsSB2P1 lands at index 8 and
    // bandParamMsSB5P2 at index 17.
    EXPECT_EQ(params[1 * 6 + 2], 0.75); // parameter 1 of band 2
    EXPECT_EQ(params[2 * 6 + 5], 1.5);  // leading numeric text
    EXPECT_EQ(params[0], 0.0);

    std::atomic<bool> ran{false};
    juce::String name;
    std::thread::id id;
    // The lambda captures locals by reference and its results are read straight after the call, so
    // runOnLargeStack must not return before the function has finished.
    LVR::runOnLargeStack([&] {
        // Several MiB of stack, more than an ordinary thread has to spare.
        volatile char big[8 * 1024 * 1024];
        // Writing to both ends reaches across the whole 8 MiB, and volatile keeps the compiler
        // from dropping the array. A stack that is too small would crash here rather than fail an
        // expectation.
        big[0] = 1;
        big[sizeof(big) - 1] = 2;
        name = juce::Thread::getCurrentThread() != nullptr ? juce::Thread::getCurrentThread()->getThreadName() : "";
        id = std::this_thread::get_id();
        ran = big[0] + big[sizeof(big) - 1] == 3;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(name, "HC-LargeStack");
    EXPECT_NE(id, std::this_thread::get_id());
    LVR::runOnLargeStack({}); // an empty function is simply not run
}

namespace
{
// Gives each test a home of its own, one record file and ready-made derivations, so that
// persistence is tested without designing a correction.
class DriveRow : public ::testing::Test
{
protected:
    // Must stay the first member: members are built in declaration order, and tests asks for its
    // path while it is being initialised.
    tessaly::test::TempHome home;
    juce::File tests = [] {
        auto f = PathConstants::TessalyData::testsDirFile();
        f.createDirectory();
        return f;
    }();
    const juce::String anonId = "anon-0123456789abcdef0123456789abcdef";

    // Uses one fixed file name, so a loop over cases replaces the previous record and the folder
    // holds a single file.
    juce::File write(const juce::String& json) { return writeRaw(tests.getChildFile("anonymous-test-1.json"), json); }

    // A successful derivation with drive and range set separately. The scale follows from the
    // range alone, so derived(7.5f, 7.5f) has a scale of 1.25.
    static LVR::IrDriveDerivation derived(float drive, float range)
    {
        LVR::IrDriveDerivation d;
        d.ok = true;
        d.recommendedDriveDb = drive;
        d.magnitudeRangeDb = range;
        d.scaleFactor = range / 6.0f;
        return d;
    }

    // Returns the member names in stored order, which lets the tests check where new members are
    // placed. The var has to hold an object, since the pointer is used without a check.
    static std::vector<juce::String> keys(const juce::var& object)
    {
        std::vector<juce::String> out;
        for (const auto& p : object.getDynamicObject()->getProperties())
            out.push_back(p.name.toString());
        return out;
    }
};
} // namespace

TEST_F(DriveRow, WritesTheRowAndStoresTheDrive)
{
    const auto file = write("{\"id\": 7, \"name\": \"Tester\", \"results_clean\": [], \"title\": \"T\"}");
    // Starts with text in it to show that a successful call clears the message.
    juce::String error = "stale";
    ASSERT_TRUE(LVR::persistLocalDriveRow(file, anonId, 4.25f, derived(7.5f, 7.5f), "completion", error));
    EXPECT_TRUE(error.isEmpty());

    const auto root = readJson(file);
    // The four original members come first in their old order, and the six new ones are appended
    // after them.
    EXPECT_EQ(keys(root), (std::vector<juce::String>{"id", "name", "results_clean", "title", "anon_profile_id",
                                                     "forecast_drive_db", "ir_recommended_drive_db", "drive_db",
                                                     "drive_algorithm_version", "drive_extra_metrics"}));
    EXPECT_EQ(root["anon_profile_id"].toString(), anonId);
    EXPECT_EQ((double) root["forecast_drive_db"], 4.25);
    EXPECT_EQ((double) root["ir_recommended_drive_db"], 7.5);
    // With a successful derivation the drive in force is the recommended 7.5, while the 4.25
    // forecast is only recorded beside it.
    EXPECT_EQ((double) root["drive_db"], 7.5);
    EXPECT_EQ(root["drive_algorithm_version"].toString(), "ir_v1");
    const auto m = root["drive_extra_metrics"];
    EXPECT_EQ(m["seed_source"].toString(), "completion");
    EXPECT_EQ(m["seed_algorithm"].toString(), "ir_v1");
    EXPECT_EQ((double) m["legacy_forecast_drive_db"], 4.25);
    EXPECT_FALSE((bool) m["user_edited"]);
    EXPECT_EQ((double) m["ir_magnitude_range_db"], 7.5);
    EXPECT_EQ((double) m["drive_scale_factor"], (double) (7.5f / 6.0f));
    // The time needs milliseconds and a zone, either Z or an offset such as +02:00; a bare local
    // time does not match.
    EXPECT_TRUE(std::regex_match(m["seeded_at"].toString().toStdString(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d))")))
        << m["seeded_at"].toString();

    // Written whole, in the files' text form, with nothing left beside it.
    const auto text = file.loadFileAsString();
    EXPECT_TRUE(text.contains("\r\n"));
    // Once the CR LF pairs are removed no line feed may remain, which rules out mixed line
    // endings.
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n'));
    EXPECT_EQ(tests.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // Counted again with hidden files included, so a leftover temporary file with a hidden name is
    // caught too.
    EXPECT_EQ(tests.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1);

    double stored = 0;
    ASSERT_TRUE(ServerProfileDriveStore::readDriveDb(anonId, stored));
    EXPECT_EQ(stored, 7.5);
}

TEST_F(DriveRow, KeepsADriveTheListenerEdited)
{
    const auto file =
        write("{\"anon_profile_id\": \"" + anonId
              + "\", \"drive_db\": 9.5, \"drive_algorithm_version\": \"threshold_v1\", "
                "\"drive_extra_metrics\": {\"user_edited\": true, \"edit_source\": \"profile_browser\"}}");
    juce::String error;
    // Both new figures, forecast 3 and recommendation 6, differ from the stored 9.5, so the checks
    // below show which one ended up in drive_db.
    ASSERT_TRUE(LVR::persistLocalDriveRow(file, "", 3.0f, derived(6.0f, 6.0f), "profile_load", error));

    const auto root = readJson(file);
    EXPECT_EQ((double) root["drive_db"], 9.5);
    EXPECT_EQ((double) root["forecast_drive_db"], 3.0);
    EXPECT_EQ((double) root["ir_recommended_drive_db"], 6.0);
    // The version changes even though the drive is kept: it names the latest derivation, not the
    // origin of drive_db.
    EXPECT_EQ(root["drive_algorithm_version"].toString(), "ir_v1");
    const auto m = root["drive_extra_metrics"];
    EXPECT_TRUE((bool) m["user_edited"]);
    EXPECT_EQ(m["edit_source"].toString(), "profile_browser");
    // Seeding details are merged into the existing metrics, so edit_source and seed_source stand
    // side by side.
    EXPECT_EQ(m["seed_source"].toString(), "profile_load");
    EXPECT_EQ(keys(m).front(), "user_edited"); // existing members keep their place

    // The store receives the kept drive under the file's own id.
    double stored = 0;
    ASSERT_TRUE(ServerProfileDriveStore::readDriveDb(anonId, stored));
    EXPECT_EQ(stored, 9.5);
}

// A stored drive survives only if it has a value and user_edited is true. The first case has the
// flag but no value, the others a value but no true flag, and all of them end at the 2.5 forecast.
TEST_F(DriveRow, ReplacesADriveThatIsMissingNullOrNotEdited)
{
    struct Case
    {
        const char* what;
        juce::String json;
        float expected;
    };
    const std::vector<Case> cases{
        {"null drive, edited", "{\"drive_db\": null, \"drive_extra_metrics\": {\"user_edited\": true}}", 2.5f},
        {"drive not edited", "{\"drive_db\": 9.5, \"drive_extra_metrics\": {\"user_edited\": false}}", 2.5f},
        {"drive without metrics", "{\"drive_db\": 9.5}", 2.5f},
        {"metrics not an object", "{\"drive_db\": 9.5, \"drive_extra_metrics\": 4}", 2.5f},
    };
    for (const auto& c : cases)
    {
        const auto file = write(c.json);
        juce::String error;
        LVR::IrDriveDerivation failed; // the derivation did not succeed: the tier drive is used
        ASSERT_TRUE(LVR::persistLocalDriveRow(file, "", 2.5f, failed, "completion", error)) << c.what;
        const auto root = readJson(file);
        EXPECT_EQ((double) root["drive_db"], c.expected) << c.what;
        EXPECT_EQ(root["drive_algorithm_version"].toString(), "threshold_v1") << c.what;
        // After a failed derivation the recommendation and its range are left out altogether, not
        // written as 0, so a reader can tell that there was none.
        EXPECT_FALSE(root.hasProperty("ir_recommended_drive_db")) << c.what;
        // Metrics that are absent or a plain number, as in the last two cases, are replaced by an
        // object.
        EXPECT_TRUE(root["drive_extra_metrics"].isObject()) << c.what;
        EXPECT_FALSE(root["drive_extra_metrics"].hasProperty("ir_magnitude_range_db")) << c.what;
        EXPECT_FALSE(root.hasProperty("anon_profile_id")) << c.what;
    }
    // Without any id nothing reaches the store.
    EXPECT_FALSE(ServerProfileDriveStore::storeFile().existsAsFile());
}

TEST_F(DriveRow, RefusesMissingAndUnreadableFilesWithoutTouchingThem)
{
    juce::String error;
    EXPECT_FALSE(LVR::persistLocalDriveRow(tests.getChildFile("absent.json"), anonId, 1.0f, derived(2, 2), "x", error));
    EXPECT_EQ(error, "Local hearing test JSON does not exist");
    EXPECT_FALSE(tests.getChildFile("absent.json").exists());

    // A directory exists but is not a file, and gets the same answer as a missing path.
    EXPECT_FALSE(LVR::persistLocalDriveRow(tests, anonId, 1.0f, derived(2, 2), "x", error));
    EXPECT_EQ(error, "Local hearing test JSON does not exist");

    // An array is valid JSON but has no members to merge a row into, so it is refused like the
    // cut-off object.
    for (const juce::String text : {"{ \"drive_db\": 3,", "[1, 2, 3]", ""})
    {
        const auto file = write(text);
        EXPECT_FALSE(LVR::persistLocalDriveRow(file, anonId, 1.0f, derived(2, 2), "x", error));
        EXPECT_EQ(error, "Local hearing test JSON could not be parsed");
        // The damaged text has to survive byte for byte as far as it can be read back, so that a
        // refusal never costs the listener the record.
        EXPECT_EQ(file.loadFileAsString(), text);
    }
    EXPECT_FALSE(ServerProfileDriveStore::storeFile().existsAsFile());
}
