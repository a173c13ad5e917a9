// The inline resume of a local test: positions and settings restored from the file, the device
// context rebuilt, and the checks with their exact texts.

#include "common/LocaleManager.h"
#include "hearing/editor/TessalyEditor.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/engine/AnonymousTestMode.h"
#include "hearing/setupviews/GettingSetupFlowView.h"
#include "services/hearing/setup/UserHeadphoneService.h"
#include "tests/hearing/HearingTestFiles.h"
#include "tests/hearing/engine/EngineFixture.h"

namespace
{
using namespace enginetest;

// The explicit Array keeps the nested lists in the test data readable and makes sure that a var
// holding an array comes out.
juce::var array(std::initializer_list<juce::var> values)
{
    return juce::var(juce::Array<juce::var>(values));
}

// One point lies exactly at 1000 Hz, with a raw value of 80. A maximum output of 97 there
// therefore has to come from the test's own 1 kHz level and not straight from this curve.
juce::var response()
{
    return object({{"frequency", array({20, 1000, 16000, 20000})}, {"raw", array({80, 80, 70, 60})}});
}

// The fixture owns a real editor and drives its resume entry point with test files written to
// disk; the outcome is read from the processor's state and the reported statuses.
class OfflineResume : public EngineFixture
{
public:
    OfflineResume()
    {
        LocaleManager::getInstance().loadLocale("en"); // the statuses are shown in the language
        // The editor holds on to the processor of the base fixture, so it is built here, once the
        // base is complete.
        editor = std::make_unique<TessalyEditor>(*processor, nullptr);
    }
    ~OfflineResume() override
    {
        // The editor goes first, while the processor it was built on still exists; the base
        // fixture is torn down only after this body.
        editor.reset();
        // A resume turns the scoped anonymous mode on, so it is turned off again here and does not
        // outlast the test.
        AnonymousTestMode::setScopedAnonymousTestActive(tree(), false);
    }

    // These are the members of a complete test on a calibrated device. There is no 1 kHz level
    // among them, and the resume still succeeds: that level is demanded of community devices.
    static std::vector<std::pair<const char*, juce::var>> calibratedDevice()
    {
        return {{"device", "Sony WH-1000XM5"},
                {"deviceSource", "Calibrated headphones"},
                {"age", 34},
                {"gender", "female"}};
    }

    struct Run
    {
        juce::StringArray statuses;
        bool ready = false;
    };

    // Both callbacks refer to the local run, so everything they report has to arrive while this
    // function is still pumping. What is returned is the state after that wait.
    Run resume(int id, int storedStep)
    {
        Run run;
        editor->offlinePrepareInlineResume(
            id, storedStep, [&run](const juce::String& s) { run.statuses.add(s); }, [&run] { run.ready = true; });
        EXPECT_FALSE(run.ready); // posted, never called inline
        // The callbacks are posted as messages, so nothing would arrive without running the
        // message loop.
        pumpFor(50);
        return run;
    }

    std::unique_ptr<TessalyEditor> editor;
};

// In these rows the hundreds of the stored step are the frequency index and the last two digits
// the place within it: 903 is index 9, step 3. Steps 2 and 3 are part one, right then left; 8 and
// 9 are part two, left then right.
TEST_F(OfflineResume, TheStoredStepAndSettingsPlaceTheTest)
{
    struct Case
    {
        int stored;
        juce::var settings;
        int index;
        bool partTwo;
        int fd;
        bool right;
        int start;
        int tone;
        int calibration;
    };
    // Speed and display are the same in each use; the tone, the calibration and the index are what
    // the cases vary.
    const auto settings = [](int tone, int calibration, int index) {
        return object({{"tone_type", tone},
                       {"calibration_type", calibration},
                       {"speed_setting", 2},
                       {"display_setting", 1},
                       {"frequency_selection_index", index}});
    };
    // The sample number depends on the index as well as on the step: 309 and 109 share step 9 but
    // continue at 45 and 33. Without stored types the tone becomes 1, and the calibration is 0 at
    // index 7 but 1 at 14 and 25. In the last row the index of 25 from the step wins over the 99
    // in the settings.
    const Case cases[] = {
        {903, settings(2, 0, 9), 9, false, 10, false, 1, 2, 0},
        {309, settings(0, 0, 3), 3, true, 45, true, 33, 0, 0},
        {109, settings(0, 0, 1), 1, true, 33, true, 33, 0, 0},
        {1408, juce::var(), 14, true, 43, false, 33, 0, 1},
        // Pulsed without stored settings: a pulsed tone, not pulsed noise.
        {702, juce::var(), 7, false, 1, true, 1, 1, 0},
        {2502, object({{"frequency_selection_index", 99}}), 25, false, 1, true, 1, 1, 1},
    };
    // The id is raised before each write, so the first file is test 2 and no case reads the file
    // of another.
    int id = 1;
    for (const auto& c : cases)
    {
        auto members = calibratedDevice();
        // A void value leaves the member out altogether, so these cases cover a file with no
        // settings at all.
        if (!c.settings.isVoid())
            members.emplace_back("settings", c.settings);
        members.emplace_back("user_heard_data", array({object({{"frequency", 1000}, {"heard_db", 31}})}));
        const auto file = hearingtest::writeLocalTest(++id, members);

        const auto run = resume(id, c.stored);
        // The whole list is compared, so an extra, missing or reordered status fails as well.
        EXPECT_EQ(run.statuses,
                  juce::StringArray({"Loading offline test...", "Decoding resume position...", "Ready to continue!"}))
            << c.stored;
        EXPECT_TRUE(run.ready) << c.stored;
        EXPECT_EQ(integer(Ids::frequencySelectionIndex), c.index) << c.stored;
        EXPECT_EQ(flag(Ids::isPartTwo), c.partTwo) << c.stored;
        EXPECT_EQ(integer(Ids::currentFDSampleNum), c.fd) << c.stored;
        EXPECT_EQ(flag(Ids::isRightEar), c.right) << c.stored;
        EXPECT_EQ(integer(Ids::startingFDSampleNum), c.start) << c.stored;
        EXPECT_EQ(integer(Ids::toneType), c.tone) << c.stored;
        EXPECT_EQ(integer(Ids::calibrationType), c.calibration) << c.stored;
        EXPECT_TRUE(flag(Ids::isResuming));
        EXPECT_EQ(integer(Ids::currentTestId), id);
        // The path has to reach the state, since the results of a local test are later computed
        // from the file it names.
        EXPECT_EQ(tree().state.getProperty("local_test_file").toString(), file.getFullPathName());
        EXPECT_EQ(tree().state.getProperty("deviceOsId").toString(), "1");
        // The one answer in the file must be back in the state, or the answers given before the
        // break would be missing from the results.
        EXPECT_EQ(tree().state.getProperty("user_heard_data").size(), 1);
        EXPECT_TRUE(flag(Ids::calibrationDataLoaded));
        EXPECT_FALSE(flag(Ids::apoDevice));
        EXPECT_TRUE(AnonymousTestMode::isScopedAnonymousTestActive(&tree()));
    }
    // The last three cases store no speed_setting, and the value is still the 2 that the first
    // three stored.
    EXPECT_EQ(integer(Ids::speedSetting), 2);
}

// A community device passes three checks here: a numeric 1 kHz level, then either an index entry
// or a headphone of the listener's own, each with its stored response.
TEST_F(OfflineResume, CommunityDevicesNeedTheirLevelAndAnIndexEntryOrAnOwnHeadphone)
{
    // A missing list or frequency gives -1, which cannot be mistaken for the expected level of 97.
    const auto maximumOutputAt = [this](int frequency) {
        if (const auto* outputs = tree().state.getProperty("maximum_outputs_original").getArray())
            for (const auto& entry : *outputs)
                if (static_cast<int>(entry["frequency"]) == frequency)
                    return static_cast<double>(entry["maximum_output"]);
        return -1.0;
    };
    // The key "1" in this file is the index entry's number; the response of the own headphone is
    // stored under its uuid instead. Both have to be on disk before the resumes below.
    SetupServiceFixture::cal().createDirectory();
    ASSERT_TRUE(TessalyLocalTestFile::writeRoot(SetupServiceFixture::cal().getChildFile("fr_data_0.json"),
                                                object({{"1", response()}})));
    UserHeadphoneService::Cache::dir().createDirectory();
    ASSERT_TRUE(TessalyLocalTestFile::writeRoot(UserHeadphoneService::Cache::responseFile("hp-1"), response()));

    // The extra members come after the common ones, and a repeated key takes the later value: test
    // 3 names the source twice and ends up with "My headphones".
    const auto community = [](std::vector<std::pair<const char*, juce::var>> extra) {
        std::vector<std::pair<const char*, juce::var>> members{
            {"deviceSource", "Community database"}, {"age", 40}, {"gender", "male"}, {"oneKhzDbVolume", 97.0}};
        members.insert(members.end(), extra.begin(), extra.end());
        return members;
    };

    // The index entry is found whatever the letter case.
    hearingtest::writeLocalTest(2, community({{"device", "apple airpods PRO generation 1"}}));
    auto run = resume(2, 402);
    EXPECT_EQ(run.statuses.strings.getLast(), "Ready to continue!");
    EXPECT_TRUE(flag(Ids::apoDevice));
    EXPECT_EQ(params().value(Ids::oneKhzDbVolume), 97.0f);
    // Calibrated from index entry 1's stored response, its point nearest 1 kHz at the test's level.
    EXPECT_EQ(maximumOutputAt(1000), 97.0);

    // An own headphone needs no index entry.
    hearingtest::writeLocalTest(
        3, community({{"device", "My own cans"}, {"deviceSource", "My headphones"}, {"userHeadphoneUuid", "hp-1"}}));
    // This name is not in the index, so success here shows that the uuid alone led to the stored
    // response.
    run = resume(3, 402);
    EXPECT_EQ(run.statuses.strings.getLast(), "Ready to continue!");
    EXPECT_EQ(tree().state.getProperty("selectedDeviceSource").toString(), "My headphones");
    EXPECT_EQ(maximumOutputAt(1000), 97.0);

    struct Case
    {
        int id;
        std::vector<std::pair<const char*, juce::var>> members;
        juce::String last;
    };
    // Each row breaks one requirement. In test 5 the level is the text "97", which replaces the
    // number and does not count as a level; in test 7 an age of 0 counts as no age.
    const Case failures[] = {
        {4, community({{"device", "Nobody Nothing"}}), "Community device not in the offline index: Nobody Nothing"},
        {5, community({{"device", "x"}, {"oneKhzDbVolume", "97"}}), "Offline test file has no 1 kHz level"},
        {6,
         {{"deviceSource", "Calibrated headphones"}, {"age", 30}, {"gender", "f"}},
         "Offline test file has no device name"},
        {7, {{"device", "Sony WH-1000XM5"}, {"age", 0}, {"gender", "f"}}, "Offline test file has no age or gender"},
        {8,
         {{"device", "Unknown Model"}, {"age", 30}, {"gender", "f"}},
         "Could not build calibration for this calibrated device. Missing device rows."},
    };
    // Only the last status is compared, as the reason for stopping is reported last; the ready
    // callback must stay silent.
    for (const auto& c : failures)
    {
        hearingtest::writeLocalTest(c.id, c.members);
        run = resume(c.id, 402);
        EXPECT_EQ(run.statuses.strings.getLast(), c.last) << c.id;
        EXPECT_FALSE(run.ready) << c.id;
    }
    // No file was written for test 99, so the resume ends right after its first status, before any
    // position is decoded.
    run = resume(99, 402);
    EXPECT_EQ(run.statuses, juce::StringArray({"Loading offline test...", "Failed to load offline test"}));
}
} // namespace
