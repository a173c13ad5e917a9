// The soft full-state load: only what the file holds changes on the limiter side, with the lock,
// drive and stage-2 threshold rules; the preset is recorded on the message thread; a file that
// does not load changes nothing and says why.

#include "processor/ProcessorModels.h"
#include "services/presets/PresetService.h"
#include "ui/widgets/PresetStepperDataSource.h"
#include "tests/presets/formats/FormatsTestSupport.h"

#include <cmath>
#include <thread>

using namespace formats;

namespace
{
// One parameter id with its value in plain units rather than normalised ones. The same pair serves
// as input for setPlain and as expectation for plainOf.
struct Setting
{
    const char* id;
    float plain;
};

// Cases in one test share a single processor, so each case has to begin by calling
// setStartingValues; otherwise locks, drive modes and values left by the case before would decide
// its outcome.
class SoftLoad : public FormatsFixture
{
protected:
    /** The values every case starts from, each away from its default. */
    void setStartingValues()
    {
        // The locks and factory_drive_mode are listed so that a case that switched them on is
        // undone before the next one. The three stage-2 thresholds are nonzero and differ from
        // each other, so a reset to 0 shows on each. A parameter newly used in a case's "before"
        // list belongs here too.
        const Setting start[] = {
            {"kneeWidthSimpleLimiter1Slot1", 1.0f},
            {"releaseSimpleLimiter1Slot1", 100.0f},
            {"thresholdLimiter2Slot1", -10.0f},
            {"standardThresholdL2S1", -11.0f},
            {"enhancedThresholdL2S1", -12.0f},
            {"input", 2.0f},
            {"output", -3.0f},
            {"drive", 5.0f},
            {"typeLimiter1Slot1", 1.0f},
            {"macro_knob_0", 0.25f},
            {"input_lock", 0.0f},
            {"drive_lock", 0.0f},
            {"factory_drive_mode", 0.0f},
            {"htProfile0DriveDb", 6.0f},
            {"htProfile1DriveDb", 18.0f},
        };
        for (const auto& s : start)
            setPlain(mainTree(), s.id, s.plain);
        setPlain(*hearingTree(), "htMode", 1.0f); // dual: with the tree, slot 1's drive would count
    }

    /** Normalised values of every tree but the main one. */
    std::map<std::string, float> otherTrees()
    {
        std::map<std::string, float> values;
        // Keys carry their tree as a prefix. rfind with position 0 can match only at the start of
        // the key, so this drops keys beginning with "main/" and keeps one that merely contains
        // that text further on.
        for (const auto& [key, value] : statetest::pictureOf(*processor).values)
            if (key.rfind("main/", 0) != 0)
                values[key] = value;
        return values;
    }
};

TEST_F(SoftLoad, AppliesOnlyWhatTheFileHoldsUnderTheLockDriveAndThresholdRules)
{
    // One preset file and its outcome: "children" and "rootAttributes" become the file's text,
    // "before" adjusts the main tree first, and "expected" lists just the ids worth checking,
    // including those that must not have moved.
    struct Case
    {
        const char* label;
        juce::String children; // the PARAM elements
        juce::String rootAttributes;
        std::vector<Setting> before; // set after the starting values
        std::vector<Setting> expected;
    };
    // The value is passed as text, not as a number, so that a case can also write entries such as
    // "loud" or "nan" into the file.
    auto param = [](const char* id, const char* value) {
        return juce::String("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
    };

    // Where a value must stay, the file offers a different one, so an unwanted write would show:
    // the locked input is offered 7 and keeps 2, the locked drive is offered 9 and keeps 5, and
    // macro_knob_0 is offered 0.9 and keeps 0.25. The two factory cases spell isFactory as "1" and
    // "yes"; both have to count as true.
    const std::vector<Case> cases = {
        {"absent stage-2 thresholds become 0, other absent ids keep their values",
         param("kneeWidthSimpleLimiter1Slot1", "2.5"),
         {},
         {},
         {{"kneeWidthSimpleLimiter1Slot1", 2.5f},
          {"thresholdLimiter2Slot1", 0.0f},
          {"standardThresholdL2S1", 0.0f},
          {"enhancedThresholdL2S1", 0.0f},
          {"releaseSimpleLimiter1Slot1", 100.0f},
          {"input", 2.0f},
          {"drive", 5.0f}}},
        {"present stage-2 thresholds apply",
         param("thresholdLimiter2Slot1", "-5") + param("standardThresholdL2S1", "-6")
             + param("enhancedThresholdL2S1", "-7"),
         {},
         {},
         {{"thresholdLimiter2Slot1", -5.0f}, {"standardThresholdL2S1", -6.0f}, {"enhancedThresholdL2S1", -7.0f}}},
        {"a locked meter value stays, an unlocked one applies",
         param("input", "7") + param("output", "4"),
         {},
         {{"input_lock", 1.0f}},
         {{"input", 2.0f}, {"output", 4.0f}}},
        {"the drive lock declines the drive", param("drive", "9"), {}, {{"drive_lock", 1.0f}}, {{"drive", 5.0f}}},
        {"a user preset's drive applies", param("drive", "4"), {}, {}, {{"drive", 4.0f}}},
        {"a factory drive is scaled without the hearing-correction tree (slot 1 not weighed in)",
         param("drive", "4"),
         "isFactory=\"1\"",
         {{"factory_drive_mode", 2.0f}},
         {{"drive", 4.0f}}},
        {"a neutral factory drive is 0",
         param("drive", "4"),
         "isFactory=\"yes\"",
         {{"factory_drive_mode", 1.0f}},
         {{"drive", 0.0f}}},
        {"the later of two equal ids wins",
         param("kneeWidthSimpleLimiter1Slot1", "1.5") + param("kneeWidthSimpleLimiter1Slot1", "3"),
         {},
         {},
         {{"kneeWidthSimpleLimiter1Slot1", 3.0f}}},
        {"an id without a value is ignored",
         "<PARAM id=\"kneeWidthSimpleLimiter1Slot1\"/><PARAM value=\"3\"/>"
             + param("releaseSimpleLimiter1Slot1", "250"),
         {},
         {},
         {{"kneeWidthSimpleLimiter1Slot1", 1.0f}, {"releaseSimpleLimiter1Slot1", 250.0f}}},
        {"values clamp into range, choices take their index, the tag is not examined",
         param("kneeWidthSimpleLimiter1Slot1", "99") + "<ANY id=\"typeLimiter1Slot1\" value=\"2\"/>",
         {},
         {},
         {{"kneeWidthSimpleLimiter1Slot1", 20.0f}, {"typeLimiter1Slot1", 2.0f}}},
        {"ids outside the full-state list and grandchildren are ignored",
         param("macro_knob_0", "0.9") + "<GROUP>" + param("releaseSimpleLimiter1Slot1", "300") + "</GROUP>",
         {},
         {},
         {{"macro_knob_0", 0.25f}, {"releaseSimpleLimiter1Slot1", 100.0f}}},
        {"a value that is not a number reads as 0, nan is passed over",
         param("output", "loud") + param("kneeWidthSimpleLimiter1Slot1", "nan"),
         {},
         {},
         {{"output", 0.0f}, {"kneeWidthSimpleLimiter1Slot1", 1.0f}}},
    };

    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        setStartingValues();
        for (const auto& s : c.before)
            setPlain(mainTree(), s.id, s.plain);
        // Taken after the case's own settings and right before the load, so that a difference
        // found afterwards comes from the load alone.
        const auto others = otherTrees();

        // The counter gives each case its own file. Empty rootAttributes leave just a space before
        // the closing bracket, which is still well-formed XML.
        const auto file = writeFile(programHome().root.getChildFile("scratch/case" + juce::String(++n) + ".xml"),
                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FULL_STATE_PRESET " + c.rootAttributes
                                        + ">" + c.children + "</FULL_STATE_PRESET>");
        // An empty string means success; a failed load returns its reason as text.
        EXPECT_EQ(PresetService::loadFullStatePresetSoft(file, mainTree()), "");
        for (const auto& e : c.expected)
            EXPECT_NEAR(plainOf(mainTree(), e.id), e.plain, 1.0e-4f) << e.id;
        EXPECT_EQ(otherTrees(), others) << "the other trees never change";
    }
}

TEST_F(SoftLoad, RecordsThePresetAtOnceOnTheMessageThread)
{
    auto& state = mainTree().state;
    // Set beforehand so that a load that cleared the flag would be noticed below.
    state.setProperty("currentPresetDirty", true, nullptr);

    // The message loop is not run anywhere in this test, so the properties checked after each load
    // must have been set before the call returned. A record that was merely queued would fail
    // here.
    const auto named = writeFullState("Warm.xml", {{"kneeWidthSimpleLimiter1Slot1", 2.0}}, "name=\"Warm and round\"");
    EXPECT_EQ(PresetService::loadFullStatePresetSoft(named, mainTree()), "");
    EXPECT_EQ(state["currentPresetName"].toString(), "Warm and round");
    EXPECT_EQ(state["currentPresetCategory"].toString(), "FULL_STATE");
    EXPECT_EQ(state["currentPresetFilePath"].toString(), named.getFullPathName());
    EXPECT_TRUE(static_cast<bool>(state["currentPresetDirty"])) << "the dirty flag is not touched";

    // Without a "name" the file name is shown, id token included; the stepper's entry forwards.
    const auto unnamed =
        writeFullState("Punch [id=251007c6-5b3c-4da2-980b-b01c1d944be7].xml", {{"kneeWidthSimpleLimiter1Slot1", 3.0}});
    // This call goes through the stepper and takes the tree from the processor's models, yet the
    // results are read through mainTree(): both have to lead to the same state. The name recorded
    // by the first load must be replaced as well.
    EXPECT_EQ(PresetStepperDataSource::loadPresetSoft(unnamed, processor->models().parameters), "");
    EXPECT_EQ(state["currentPresetName"].toString(), "Punch [id=251007c6-5b3c-4da2-980b-b01c1d944be7]");
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "kneeWidthSimpleLimiter1Slot1"), 3.0f);
}

TEST_F(SoftLoad, FromABackgroundThreadTheRecordChangesOnlyWhenTheMessageLoopRuns)
{
    // This refers into the tree object, so it must not be read after processor.reset() at the end
    // of the test.
    auto& state = mainTree().state;
    state.setProperty("currentPresetName", "Before", nullptr);
    const auto file = writeFullState("Late.xml", {{"releaseSimpleLimiter1Slot1", 321.0}}, "name=\"Late\"");

    // A placeholder that differs from the empty success text, so the check below cannot pass if
    // the worker never stored a result.
    juce::String error = "not run";
    std::thread worker([&] { error = PresetService::loadFullStatePresetSoft(file, mainTree()); });
    // Joining makes the worker's writes visible to this thread. The loop has not been run since
    // the load, so the queued record is still waiting and the name must read "Before" at this
    // point.
    worker.join();

    EXPECT_EQ(error, "");
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "releaseSimpleLimiter1Slot1"), 321.0f)
        << "values change on the caller's thread";
    EXPECT_EQ(state["currentPresetName"].toString(), "Before");
    EXPECT_FALSE(state.hasProperty("currentPresetCategory"));

    // Running the loop delivers the queued record; all three properties have to be there
    // afterwards.
    tessaly::test::pumpFor(20);
    EXPECT_EQ(state["currentPresetName"].toString(), "Late");
    EXPECT_EQ(state["currentPresetCategory"].toString(), "FULL_STATE");
    EXPECT_EQ(state["currentPresetFilePath"].toString(), file.getFullPathName());

    // A tail still queued when the processor goes runs on the state tree it holds, harmlessly.
    std::thread again([&] { PresetService::loadFullStatePresetSoft(file, mainTree()); });
    again.join();
    // The order matters: the load queues its record, the processor is destroyed, and only then
    // does the loop run. Pumping before the reset would deliver the record while the processor
    // still exists and leave this situation untested. The fixture has no processor from here on,
    // so nothing that needs one can follow.
    processor.reset();
    tessaly::test::pumpFor(20);
}

TEST_F(SoftLoad, AFileThatDoesNotLoadChangesNothingPostsNothingAndSaysWhy)
{
    auto& state = mainTree().state;
    const auto before = statetest::pictureOf(*processor);

    const auto folder = programHome().root.getChildFile("scratch");
    // A truncated element, text that is not XML, a path that does not exist and a folder: all four
    // must give the same message with the full path.
    const juce::File cases[] = {
        writeFile(folder.getChildFile("broken.xml"), "<FULL_STATE_PRESET><PARAM id=\"drive\" value=\"3\""),
        writeFile(folder.getChildFile("notxml.xml"), "drive = 3"),
        folder.getChildFile("missing.xml"),
        folder,
    };
    for (const auto& file : cases)
    {
        SCOPED_TRACE(file.getFileName());
        juce::String error;
        // Loading on a worker means that a wrongly posted record would sit in the queue. The pump
        // after the loop would deliver it, and the comparison of the two pictures or the name
        // check would then fail.
        std::thread worker(
            [&] { error = PresetStepperDataSource::loadPresetSoft(file, processor->models().parameters); });
        worker.join();
        EXPECT_EQ(error, "Failed to parse XML file: " + file.getFullPathName());
    }
    tessaly::test::pumpFor(20);
    statetest::expectSamePicture(before, statetest::pictureOf(*processor));
    EXPECT_FALSE(state.hasProperty("currentPresetName"));
}
} // namespace

TEST_F(SoftLoad, ReportsWhatItAppliedAndKeptAndRefusesNaNWhenAsked)
{
    struct Case
    {
        const char* label;
        Values values;
        float driveLock;
        PresetService::SoftLoadOptions options;
        juce::String error; // the start of it
        // Traced for the first case: 2 values from the file plus 3 absent thresholds give 5
        // applied. With the drive locked, the 3 thresholds are applied and the drive is the 1
        // kept. A NaN that is passed over counts as neither, and a refused file reports 0 and 0.
        int applied, kept;
        bool recorded;
    };
    // Both options are switched on together; the cases that pass {} run with the defaults.
    auto strict = [] {
        PresetService::SoftLoadOptions o;
        o.refuseNaN = true;
        o.recordOnlyWhenLoaded = true;
        return o;
    }();
    // The three stage-2 thresholds a file lacks are set to 0 and count as applied.
    const std::vector<Case> cases = {
        {"two values and the thresholds",
         {{"kneeWidthSimpleLimiter1Slot1", 2.0}, {"output", -1.0}},
         0.0f,
         {},
         "",
         5,
         0,
         true},
        {"a locked drive is kept", {{"drive", 4.0}}, 1.0f, {}, "", 3, 1, true},
        {"nan passed over by the plain form",
         {{"kneeWidthSimpleLimiter1Slot1", std::nan("")}},
         0.0f,
         {},
         "",
         3,
         0,
         true},
        {"nan refuses the file when asked",
         {{"kneeWidthSimpleLimiter1Slot1", std::nan("")}, {"output", -2.0}},
         0.0f,
         strict,
         "Invalid value for parameter kneeWidthSimpleLimiter1Slot1",
         0,
         0,
         false},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto& state = mainTree().state;
        // Removed each time so that the property's presence tells whether this load recorded the
        // preset, not an earlier one.
        state.removeProperty("currentPresetName", nullptr);
        setPlain(mainTree(), "drive_lock", c.driveLock);
        // The refused file also holds a valid output of -2. Starting from 0 shows that its good
        // values are held back along with the NaN.
        setPlain(mainTree(), "output", 0.0f);
        const auto file = writeFullState("report" + juce::String(++n) + ".xml", c.values, "name=\"Report\"");
        PresetService::SoftLoadReport report;
        const auto error = PresetService::loadFullStatePresetSoft(file, mainTree(), report, c.options);
        // Every text starts with an empty prefix, so this check alone would accept an error where
        // none is expected. The comparison after it closes that gap.
        EXPECT_TRUE(error.startsWith(c.error)) << error;
        EXPECT_EQ(error.isEmpty(), c.error.isEmpty());
        EXPECT_EQ(report.applied, c.applied);
        EXPECT_EQ(report.kept, c.kept);
        EXPECT_EQ(state.hasProperty("currentPresetName"), c.recorded);
        if (!c.error.isEmpty())
        {
            EXPECT_FLOAT_EQ(plainOf(mainTree(), "output"), 0.0f) << "a refused file changes nothing";
        }
    }

    // A file that cannot be read at all still gives the parse error under the strict options, not
    // the message about an invalid value.
    PresetService::SoftLoadReport report;
    const auto missing = programHome().root.getChildFile("scratch/missing.xml");
    EXPECT_TRUE(
        PresetService::loadFullStatePresetSoft(missing, mainTree(), report, strict).startsWith("Failed to parse"));
}
