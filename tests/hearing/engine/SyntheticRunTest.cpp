// A whole local hearing test taken by a synthetic listener: part one, part two with choice 1, a save
// at every break, and a resume from the first save.

#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "tests/hearing/engine/EngineFixture.h"
#include "tests/hearing/engine/TestRunHarness.h"

#include <set>

namespace
{
using namespace enginetest;

constexpr int localId = 2612345;

/** Thresholds between 20 and 64 dB; three ear-frequency pairs the listener never hears. */
float listenerThreshold(int frequency, bool rightEar)
{
    if ((frequency == 16000 && rightEar) || (frequency == 20000 && !rightEar) || (frequency == 750 && !rightEar))
        return 150.0f;
    return 20.0f + static_cast<float>((frequency / 100 + (rightEar ? 7 : 0)) % 45);
}

float factorOf(int frequency)
{
    switch ((frequency / 25) % 3)
    {
        case 0: return 1.5f;
        case 1: return -0.5f;
        default: return 0.0f;
    }
}

class SyntheticRun : public EngineFixture
{
public:
    SyntheticRun()
    {
        // Every frequency of the rows of part one and of choice 1, as the device calibration
        // stores them: 100 dB maximum output, unity gain, a start level of 40 dB.
        std::set<int> frequencies;
        const auto matrix = Sounds::buildFDSampleDataMatrix();
        for (const size_t row : {size_t{0}, size_t{1}})
            for (const auto& entry : matrix[row])
                frequencies.insert(SimpleHearingTestSampler::frequencyFromDisplayName(entry.displayName));
        std::vector<Calibration> rows;
        for (const int frequency : frequencies)
            rows.push_back({frequency, 100.0f, 1.0f, 40.0f, factorOf(frequency)});

        testFile = startLocalTest(localId, rows);
    }

    juce::File testFile;
};

TEST_F(SyntheticRun, AListenerTakesTheWholeTestAndEverySaveKeepsItsProgress)
{
    TestRunHarness harness(*processor, listenerThreshold);
    std::vector<juce::var> savedFiles;
    harness.onSaved = [&](const TestRunHarness::Save&) {
        savedFiles.push_back(TessalyLocalTestFile::readRoot(testFile));
    };

    ASSERT_EQ(static_cast<int>(raw(Ids::currentFDSampleNum)), 1);
    ASSERT_TRUE(harness.runPart()) << "part one did not end";
    EXPECT_EQ(heardData().size(), 32) << "one entry per part-one stimulus";
    EXPECT_FALSE(flag(Ids::isPartTwo));

    harness.startPartTwo(1);
    ASSERT_EQ(static_cast<int>(raw(Ids::currentFDSampleNum)), 33);
    EXPECT_FALSE(flag(Ids::finishedTest));
    ASSERT_TRUE(harness.runPart()) << "part two did not end";
    EXPECT_EQ(static_cast<int>(raw(Ids::currentFDSampleNum)), 41) << "finished after the last stimulus, FD 40";

    // One entry per stimulus, in the order of the row, each within the procedure's bracket.
    const auto heard = heardData();
    ASSERT_EQ(heard.size(), 40);
    for (int k = 0; k < heard.size(); ++k)
    {
        const int fd = k + 1;
        const auto& entry = heard.getReference(k);
        const auto label = processor->sampler.getSampleDisplayName(fd);
        const int frequency = frequencyOf(fd);
        const bool rightEar = label.contains("Right");
        SCOPED_TRACE(testing::Message() << "FD " << fd << " " << label);
        EXPECT_EQ(static_cast<int>(entry["frequency"]), frequency);
        EXPECT_EQ(entry["ear"].toString(), rightEar ? "right" : "left");

        const double threshold = listenerThreshold(frequency, rightEar);
        const double factor = factorOf(frequency);
        const double heardDb = entry["heard_db"];
        const bool partTwo = fd >= 33;
        if (threshold > 100.0)
        {
            EXPECT_DOUBLE_EQ(heardDb, (partTwo ? 195.0 : 200.0) + factor);
            EXPECT_DOUBLE_EQ(static_cast<double>(entry["gain"]), 1.0);
            continue;
        }
        // Part one keeps two heard levels from threshold to 8 dB above it; part two one, less 5 dB.
        const double low = threshold + factor + (partTwo ? -5.0 : 0.0);
        EXPECT_GE(heardDb, low - 0.06);
        EXPECT_LT(heardDb, low + 8.06);
        EXPECT_NEAR(static_cast<double>(entry["gain"]), std::pow(10.0, (heardDb - 100.0) / 20.0), 1.0e-5);
    }

    // The breaks, in order, with their ears; the end-of-part-one view has none.
    EXPECT_EQ(harness.breaks,
              (std::vector<TestRunHarness::Break>{{10, 1, false}, {17, 2, true}, {25, 3, false}, {37, 2, false}}));
    EXPECT_TRUE(flag(Ids::finishedTest));

    // Every save stored its step value, the settings and the heard levels of its moment.
    ASSERT_EQ(harness.saves.size(), 4u);
    ASSERT_EQ(savedFiles.size(), 4u);
    const std::vector<int> stored{3, 4, 5, 108};
    for (size_t i = 0; i < harness.saves.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "save " << i + 1);
        const auto& save = harness.saves[i];
        const auto& file = savedFiles[i];
        EXPECT_TRUE(save.saved);
        EXPECT_EQ(static_cast<int>(file["current_step"]), stored[i]);
        EXPECT_EQ(TessalyLocalTestFile::readProgress(file).stepCode(), save.stepCode);
        EXPECT_FALSE(static_cast<bool>(file["is_completed"]));
        EXPECT_EQ(static_cast<int>(file["id"]), localId);
        EXPECT_EQ(file["device"].toString(), "Stand-in Headphones");
        EXPECT_EQ(memberNames(file["settings"]), juce::StringArray({"tone_type", "calibration_type", "speed_setting",
                                                                    "display_setting", "frequency_selection_index"}));
        EXPECT_EQ(static_cast<int>(file["settings"]["frequency_selection_index"]), i < 3 ? 0 : 1);
        ASSERT_EQ(file["user_heard_data"].size(), save.heardData.size());
        for (int k = 0; k < save.heardData.size(); ++k)
        {
            const auto& written = file["user_heard_data"][k];
            const auto& held = save.heardData[k];
            EXPECT_EQ(memberNames(written), memberNames(held));
            EXPECT_EQ(static_cast<int>(written["frequency"]), static_cast<int>(held["frequency"]));
            EXPECT_EQ(written["ear"].toString(), held["ear"].toString());
            EXPECT_DOUBLE_EQ(static_cast<double>(written["heard_db"]), static_cast<double>(held["heard_db"]));
            EXPECT_NEAR(static_cast<double>(written["gain"]), static_cast<double>(held["gain"]), 1.0e-14);
        }
    }
    EXPECT_EQ(savedFiles[0]["user_heard_data"].size(), 9) << "FD 1 to 9 before the first break";

    // Resuming from the first save continues at FD 10 on the left ear.
    const auto firstSave = TessalyLocalTestFile::readProgress(savedFiles[0]);
    set(Ids::isResuming, 1.0f);
    set(Ids::frequencySelectionIndex, static_cast<float>(firstSave.frequencySelectionIndex()));
    waitForLoad(69);
    set(Ids::isPartTwo, 0.0f);
    set(Ids::currentFDSampleNum, 0.0f);
    set(Ids::lastTestStep, static_cast<float>(firstSave.stepCode()));
    engine().setupInitialTestState();
    EXPECT_EQ(static_cast<int>(raw(Ids::currentFDSampleNum)), 10);
    EXPECT_FALSE(flag(Ids::isRightEar));
    EXPECT_EQ(integer(Ids::currentFrequency), frequencyOf(10));
    EXPECT_FLOAT_EQ(raw(Ids::currentDb), 40.0f);
}
}
