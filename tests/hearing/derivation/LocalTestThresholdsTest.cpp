/*
 * Checks how a hearing test file becomes three parallel lists of frequencies, left and right
 * thresholds, and how those lead to loss figures and a starting drive. Parsing reads cleaned
 * results, or cleans raw answers when there are none, fills gaps and extends the upper band by
 * age. The loss metrics compare the mean of both ears with the reference levels, and the median
 * loss in the speech band then selects a drive tier. Unusable input must leave empty lists or zero
 * metrics behind, never values from an earlier call.
 */
#include "services/hearing/drive/LocalVeziRozozaGenerator.h"
#include "tests/hearing/derivation/DerivationTestSupport.h"

#include <cmath>

using LVR = LocalVeziRozozaGenerator;
using namespace derivationtest;

namespace
{
class LocalTestThresholds : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
    // Initialised from home, so it has to stay declared after it.
    juce::File folder = home.root.getChildFile("tests");

    juce::File write(const juce::String& name, const juce::var& root)
    {
        return writeRaw(folder.getChildFile(name), juce::JSON::toString(root));
    }

    // Writes into the fixture's own members, so a second call in the same test overwrites the
    // first result.
    bool parse(const juce::File& file) { return LVR::parseLocalTestFile(file, frequencies, left, right, testName); }

    // Builds a JSON object from name and value pairs; the returned var owns the reference-counted
    // DynamicObject.
    static juce::var object(std::initializer_list<std::pair<const char*, juce::var>> members)
    {
        auto* o = new juce::DynamicObject();
        for (const auto& [k, v] : members)
            o->setProperty(k, v);
        return juce::var(o);
    }

    // Deliberately not empty: a parser that appended to its outputs or left them alone would be
    // caught by these old values.
    std::vector<float> frequencies{1.0f}, left{1.0f}, right{1.0f};
    juce::String testName = "stale";
};
} // namespace

TEST_F(LocalTestThresholds, ReadsCleanedResultsPerFrequencyAndFillsAMissingEar)
{
    // The entries are out of frequency order and mix the case of the ear names; the parser has to
    // sort the points and ignore case.
    juce::Array<juce::var> entries;
    entries.add(entry(2000, "right", 31.0));
    entries.add(entry(1000, "LEFT", 20.0));
    entries.add(entry(1000, "right", 22.0));
    entries.add(entry(2000, "left", 30.0));
    entries.add(entry(6000, "left", 44.0));        // one ear only: the other takes its value
    entries.add(entry(1000, "left", 21.0));        // a later entry replaces an earlier one
    entries.add(entry(3000, "centre", 99.0));      // unknown ear: no point
    entries.add(entry(4000, "left", juce::var())); // null: no answer
    entries.add(juce::var("not an object"));
    const auto file =
        write("My test.json", object({{"results_clean", entries}, {"user_heard_data", juce::Array<juce::var>()}}));

    ASSERT_TRUE(parse(file));
    EXPECT_EQ(testName, "My test");
    // 3000 and 4000 Hz drop out because neither has a usable answer, while 6000 Hz stays on the
    // strength of one ear.
    EXPECT_EQ(frequencies, (std::vector<float>{1000, 2000, 6000}));
    EXPECT_EQ(left, (std::vector<float>{21, 30, 44}));
    EXPECT_EQ(right, (std::vector<float>{22, 31, 44}));
}

TEST_F(LocalTestThresholds, ValuesThatAreNotNumbersAreNoAnswers)
{
    juce::Array<juce::var> entries;
    entries.add(entry(1000, "left", juce::var("NaN")));
    entries.add(entry(1000, "right", 25.0));
    entries.add(entry(2000, "left", juce::var("inf")));
    entries.add(entry(2000, "right", juce::var("nan")));
    const auto file = write("nan.json", object({{"results_clean", entries}}));

    ASSERT_TRUE(parse(file));
    // At 1000 Hz the left answer is unusable and takes the right ear's 25; at 2000 Hz both are
    // unusable, so the whole point goes.
    EXPECT_EQ(frequencies, (std::vector<float>{1000}));
    EXPECT_EQ(left, (std::vector<float>{25}));
    EXPECT_EQ(right, (std::vector<float>{25}));
    for (float v : left)
        EXPECT_TRUE(std::isfinite(v));
}

TEST_F(LocalTestThresholds, ExtendsTheUpperBandForTheTestTakersAge)
{
    const auto results = resultsClean({1000, 10000, 16000}, {20, 40, 60}, {25, 45, 65});
    const auto file =
        write("t.json", object({{"results_clean", results}, {"profile", object({{"age", 30}, {"gender", "female"}})}}));
    ASSERT_TRUE(parse(file));
    EXPECT_EQ(frequencies, (std::vector<float>{1000, 10000, 11200, 12500, 14000, 16000, 18000, 20000}));
    // Same figures as in the forecast's own test: 40 + (80 - 29) = 91 at 18 kHz and 45 + (88 - 27)
    // = 106 at 20 kHz. That left maps to the first ear and right to the second is what this adds.
    EXPECT_EQ(left[6], 91.0f);
    EXPECT_EQ(right[7], 106.0f);

    // Start values that no correct read would leave in place.
    int age = -1;
    juce::String gender = "x";
    LVR::readOfflineDemographics(juce::JSON::parse(file), age, gender);
    EXPECT_EQ(age, 30);
    EXPECT_EQ(gender, "female");
    // Here profile is a string and not an object. Both outputs must be reset to 0 and empty;
    // keeping 30 and "female" from the call above would apply one listener's age to another.
    LVR::readOfflineDemographics(object({{"profile", "none"}}), age, gender);
    EXPECT_EQ(age, 0);
    EXPECT_EQ(gender, "");
}

TEST_F(LocalTestThresholds, CleansRawHeardAnswersWhenThereAreNoCleanedResults)
{
    juce::Array<juce::var> heard;
    const std::vector<double> f{500, 1000, 2000, 4000, 8000};
    for (size_t i = 0; i < f.size(); ++i)
    {
        heard.add(entry(f[i], "left", 30.0 + (double) i));
        heard.add(entry(f[i], "right", 40.0 + (double) i));
    }
    // Replaces the 44 the loop added for this ear. 150 counts as no answer, and the gap is filled
    // from the same ear's neighbour at 4000 Hz, 43, and not from the left ear's 34.
    heard.add(entry(8000, "right", 150.0)); // the last answer there: not heard
    const auto file = write("raw.json", object({{"user_heard_data", heard}, {"apo_device", false}}));
    ASSERT_TRUE(parse(file));
    EXPECT_EQ(frequencies, (std::vector<float>{500, 1000, 2000, 4000, 8000}));
    EXPECT_EQ(left, (std::vector<float>{30, 31, 32, 33, 34}));
    EXPECT_EQ(right, (std::vector<float>{40, 41, 42, 43, 43})); // filled from 4000 Hz

    // Answers that give no threshold at all.
    const auto none = write("none.json", object({{"user_heard_data", juce::Array<juce::var>{juce::var(1)}}}));
    // A list that is present but yields no threshold is a failure, not an empty success.
    EXPECT_FALSE(parse(none));
}

TEST_F(LocalTestThresholds, RefusesFilesWithoutUsableThresholds)
{
    struct Case
    {
        const char* what;
        juce::File file;
    };
    // The files are written while this list is built, before the loop starts. The cases run from a
    // path that cannot be read, through JSON of the wrong shape, to well-formed lists that hold no
    // answer.
    const std::vector<Case> cases{
        {"missing file", folder.getChildFile("absent.json")},
        {"a folder",
         [&] {
             auto d = folder.getChildFile("dir.json");
             d.createDirectory();
             return d;
         }()},
        {"not JSON", writeRaw(folder.getChildFile("bad.json"), "{ results_clean: [")},
        {"root is an array", writeRaw(folder.getChildFile("array.json"), "[1, 2]")},
        {"neither list", write("none.json", object({{"id", 3}}))},
        {"empty cleaned results", write("empty.json", object({{"results_clean", juce::Array<juce::var>()},
                                                              {"user_heard_data", juce::Array<juce::var>()}}))},
        {"only null answers",
         write("nulls.json", object({{"results_clean", juce::Array<juce::var>{entry(1000, "left", juce::var())}}}))},
    };
    for (const auto& c : cases)
    {
        // Refilled each round so that the emptiness check below proves the parser cleared it on
        // failure; left and right hold old values in the first round only.
        frequencies = {1.0f};
        EXPECT_FALSE(parse(c.file)) << c.what;
        EXPECT_TRUE(frequencies.empty() && left.empty() && right.empty()) << c.what;
    }
}

TEST(HearingLossMetrics, AgainstTheReferenceLevels)
{
    // On the reference grid: every loss 10 dB.
    const auto grid = gridFrequencies();
    // Both ears get the same list, so averaging them changes nothing and each loss is exactly the
    // 10 dB put in.
    const auto t = gridThresholds([](double) { return 10.0; });
    auto m = LVR::computeHearingLossMetrics(grid, t, t);
    EXPECT_NEAR(m.maxLossDb, 10.0f, 1e-4);
    EXPECT_NEAR(m.meanLossDb, 10.0f, 1e-4);
    EXPECT_NEAR(m.medianSpeechLossDb, 10.0f, 1e-4);

    // Off the grid: 1500 Hz takes the level interpolated in log frequency between 1400 and 2000 Hz.
    const double k = (std::log10(1500.0) - std::log10(1400.0)) / (std::log10(2000.0) - std::log10(1400.0));
    const double ref1500 = 9.268206644502827 + k * (4.829575032695148 - 9.268206644502827);
    const std::vector<float> f{500, 1000, 1500, 4000, 8000};
    // Written as reference level plus loss, so the means can be read off: 4 and 6 give 5 at 500
    // Hz, 2 and 4 give 3 at 4000 Hz, 50 and 40 give 45 at 8000 Hz. At 1500 Hz the ears are 40 and
    // 30, hence the 35 used below.
    const std::vector<float> l{(float) (10.531740808147264 + 4), (float) (8.518437775716636 + 10), 40.0f,
                               (float) (0.7372039253525049 + 2), (float) (18.728181147367252 + 50)};
    const std::vector<float> r{(float) (10.531740808147264 + 6), (float) (8.518437775716636 + 10), 30.0f,
                               (float) (0.7372039253525049 + 4), (float) (18.728181147367252 + 40)};
    m = LVR::computeHearingLossMetrics(f, l, r);
    const double loss1500 = 35.0 - ref1500;
    // Losses 5, 10, loss1500 (~27.3), 3, 45; speech band 500..4000: 3, 5, 10, 27.3 -> median 7.5.
    EXPECT_NEAR(m.maxLossDb, 45.0f, 1e-3);
    // Mean and maximum use all five points, 8000 Hz included; only the median is limited to the
    // speech band.
    EXPECT_NEAR(m.meanLossDb, (5 + 10 + loss1500 + 3 + 45) / 5.0, 1e-3);
    // Four points lie in the band, an even count, so the median is the mean of the middle two: (5
    // + 10) / 2.
    EXPECT_NEAR(m.medianSpeechLossDb, 7.5f, 1e-3);

    // No frequency within 500..4000 Hz: median 0.
    m = LVR::computeHearingLossMetrics({8000, 12000}, {60, 60}, {60, 60});
    // A median of 0 can therefore also mean that nothing was measured in the speech band, as the
    // positive maximum shows.
    EXPECT_EQ(m.medianSpeechLossDb, 0.0f);
    EXPECT_GT(m.maxLossDb, 0.0f);

    // Empty lists and lists of unequal length give zeros throughout and are not cut to the
    // shortest.
    for (const auto& bad :
         {LVR::computeHearingLossMetrics({}, {}, {}), LVR::computeHearingLossMetrics({1000, 2000}, {10}, {10, 20})})
    {
        EXPECT_EQ(bad.maxLossDb, 0.0f);
        EXPECT_EQ(bad.meanLossDb, 0.0f);
        EXPECT_EQ(bad.medianSpeechLossDb, 0.0f);
    }
}

TEST(DriveTier, TiersAndStartingDrives)
{
    struct Case
    {
        float median, coin;
        int tier;
        float drive;
    };
    // Drive rises linearly within a tier: 3.5 * m / 9 below 9, 3.5 + 3 * (m - 9) / 5 from 9, 6.5 +
    // 1.7 * (m - 14) / 5 from 14. For example, 11.5 gives 3.5 + 3 * 2.5 / 5 = 5. Just below a
    // limit a low coin moves the listener up a tier, at that tier's starting drive: 8.5 gives 3.5
    // with coin 0.3, but about 3.31 with 0.8. Farther away the coin has no effect, as 16 with 0.1
    // shows.
    for (const Case& c :
         {Case{-5, 0.9f, 1, 0.0f}, Case{0, 0.1f, 1, 0.0f}, Case{4.5f, 0.1f, 1, 1.75f}, Case{8.5f, 0.3f, 2, 3.5f},
          Case{8.5f, 0.8f, 1, 3.5f * 8.5f / 9.0f}, Case{9, 0.1f, 2, 3.5f}, Case{11.5f, 0.1f, 2, 5.0f},
          Case{13.9f, 0.2f, 3, 6.5f}, Case{13.9f, 0.7f, 2, 3.5f + 3.0f * 4.9f / 5.0f},
          Case{16, 0.1f, 3, 6.5f + 1.7f * 0.4f}, Case{18.5f, 0.1f, 4, 8.2f}, Case{18.5f, 0.9f, 3, 6.5f + 1.7f * 0.9f},
          Case{19, 0.1f, 4, 8.2f}, Case{30, 0.1f, 4, 11.0f}})
    {
        // The coin is passed in and not drawn inside, which makes the choice near a limit
        // repeatable here.
        const auto t = LVR::chooseDriveTier(c.median, c.coin);
        EXPECT_EQ(t.tier, c.tier) << "median " << c.median << " coin " << c.coin;
        EXPECT_NEAR(t.driveDb, c.drive, 1e-5) << "median " << c.median << " coin " << c.coin;
    }
}
