// The engine's set-up: calibration tables, the per-stimulus set-up, start positions, step codes,
// part-two segments, stimulus labels and the test id.

#include "services/hearing/engine/TestStepCode.h"
#include "services/hearing/engine/TestTwoFrequencies.h"
#include "tests/hearing/engine/EngineFixture.h"

#include <cmath>

namespace
{
using namespace enginetest;
using Segment = TestTwoFrequencies::SegmentInfo;

// Adds the choice of a matrix row and a readable form of the maximum-output table to the engine
// fixture.
class EngineSetup : public EngineFixture
{
public:
    // Changing the index makes the processor load another row, and the tests read frequencies from
    // the loaded one, so the call returns only when the expected number of entries is there.
    // Entries 0 to 32 precede part two in each row; index 1 has 8 more, which makes 41. An
    // unchanged index starts no load.
    void selectIndex(int index)
    {
        if (integer(Ids::frequencySelectionIndex) == index)
            return;
        set(Ids::frequencySelectionIndex, static_cast<float>(index));
        waitForLoad(33 + TestTwoData::TOTAL_PART_TWO_SAMPLES[static_cast<size_t>(index)]);
    }

    // Keeps the table's own order, so comparing the result checks the order of the entries as well
    // as their values.
    std::vector<float> tableOutputs()
    {
        std::vector<float> outputs;
        for (const auto& entry : engine().getMaximumOutputs())
            outputs.push_back(entry.maximumOutput);
        return outputs;
    }
};

// An output of 100 inside the band becomes 91, and each edge is tested from both sides: 1000,
// 1001, 6000 and 6001 Hz give 100, 91, 91 and 100. The lowering needs both an enhanced index and
// one of the two original spellings.
TEST_F(EngineSetup, TheEnhancedCalibrationLowersOnlyTheOriginalMidBandOutputs)
{
    // The band is 1001 to 6000 Hz: the enhanced stimuli lie from 1400 to 6000 Hz, and 1000 Hz has
    // no enhanced form.
    const auto outputs = [](int firstFrequency) {
        juce::Array<juce::var> list;
        // The frequency passed in goes last, where back() finds it. It tells the arrays apart when
        // two are stored: 500 comes from the original one, 2000 from the other.
        for (const int frequency : {1000, 1001, 6000, 6001, firstFrequency})
            list.add(object({{"frequency", frequency}, {"maximum_output", 100.0}, {"maximum_gain", 1.0}}));
        // An entry that is no object has to be skipped: six entries go in and five come out.
        list.add(juce::var("not an object"));
        return list;
    };
    struct Case
    {
        const char* label;
        int index;
        std::vector<std::pair<const char*, juce::var>> properties;
        std::vector<float> expected;
    };
    const std::vector<Case> cases{
        {"enhanced, original outputs", 14, {{"maximum_outputs_original", outputs(500)}}, {100, 91, 91, 100, 100}},
        {"enhanced, the other original spelling",
         21,
         {{"maximumOutputsOriginal", outputs(500)}},
         {100, 91, 91, 100, 100}},
        {"standard, original outputs", 13, {{"maximum_outputs_original", outputs(500)}}, {100, 100, 100, 100, 100}},
        {"enhanced, stored outputs", 14, {{"maximum_outputs", outputs(500)}}, {100, 100, 100, 100, 100}},
        {"both spellings: only the original is read",
         14,
         {{"maximum_outputs_original", outputs(500)}, {"maximum_outputs", outputs(2000)}},
         {100, 91, 91, 100, 100}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // setProperties() only adds or overwrites, so an array from an earlier case would survive
        // under its other spelling. All four names are therefore removed before the case's own are
        // set.
        auto copy = tree().copyState();
        for (const char* name :
             {"maximum_outputs_original", "maximumOutputsOriginal", "maximum_outputs", "maximumOutputs"})
            copy.removeProperty(name, nullptr);
        for (const auto& [name, value] : c.properties)
            copy.setProperty(name, value, nullptr);
        tree().replaceState(copy);
        // The index has to be in place before the refresh, which decides by it whether to lower
        // the outputs.
        selectIndex(c.index);

        engine().refreshArraysFromValueTreeIfAvailable();
        engine().refreshArraysFromValueTreeIfAvailable(); // rebuilt each time, never lowered twice
        EXPECT_EQ(tableOutputs(), c.expected);
        EXPECT_EQ(engine().getMaximumOutputs().back().frequency, 500);
    }

    // A missing or empty array keeps the tables as they were.
    setProperties({{"maximum_outputs_original", juce::Array<juce::var>()}, {"frequencies_decibels", juce::var()}});
    engine().refreshArraysFromValueTreeIfAvailable();
    // Five is what the last case left; a refresh that took the empty array at its word would leave
    // none.
    EXPECT_EQ(tableOutputs().size(), 5u);
}

// The start level is capped by the lower of the safety level and the maximum output corrected by
// the gain in decibels. With an output of 100 and a gain of 0.5 the cap is 100 - 6.02 = 93.98,
// below the safety level of 95, so a start of 110 becomes 93.98 and maxDbReached is set.
TEST_F(EngineSetup, TheSetUpCapsTheStartLevelAndArmsTheProcedure)
{
    struct Case
    {
        const char* label;
        int fd;
        bool calibrated;
        Calibration calibration;
        float safety;
        float level;
        bool maxDbReached;
    };
    // The frequency of 0 in each calibration is a placeholder: stimulusAt() replaces it with that
    // of the stimulus.
    const std::vector<Case> cases{
        {"the gain lowers the cap", 5, true, {0, 100, 0.5f, 110}, 95, 100.0f + 20.0f * std::log10(0.5f), true},
        {"the safety level caps", 5, true, {0, 100, 1, 110}, 90, 90, true},
        {"a start below the cap stands", 5, true, {0, 100, 1, 40}, 104, 40, false},
        {"no maximum-output entry caps at 0", 5, false, {0, 100, 1, 40}, 95, 0, true},
    };

    for (const auto& c : cases)
    {
        // The values set next are deliberately not those expected afterwards, so the checks show
        // that the set-up itself resets the counters and arms the triggers.
        SCOPED_TRACE(c.label);
        set(Ids::safetyVolumeDb, c.safety);
        set(Ids::nonHeardStep, 3);
        set(Ids::willTriggerTooLow, 0);
        set(Ids::currentHeardDbCount, 2);
        if (c.calibrated)
        {
            stimulusAt(c.fd, c.calibration);
        }
        else
        {
            // The only entry lies 1 Hz beside the stimulus, so the table is filled but has no
            // match. An empty array would not do, since the refresh would then keep the table of
            // the previous case. stimulusAt() cannot be used because it calibrates the stimulus's
            // own frequency.
            setCalibration({{frequencyOf(c.fd) + 1, 100, 1, 40, 0}});
            set(Ids::currentFDSampleNum, static_cast<float>(c.fd));
            engine().onCurrentFDSampleNumChanged();
        }

        EXPECT_NEAR(raw(Ids::currentDb), c.level, 0.006);
        EXPECT_EQ(flag(Ids::maxDbReached), c.maxDbReached);
        EXPECT_EQ(integer(Ids::currentFrequency), frequencyOf(c.fd));
        EXPECT_TRUE(flag(Ids::willTriggerTooLow));
        EXPECT_TRUE(flag(Ids::willTriggerTooHigh));
        EXPECT_EQ(integer(Ids::nonHeardStep), 0);
        EXPECT_EQ(integer(Ids::currentHeardDbCount), 0);
        // Without an entry there is no output or gain to compare with.
        if (c.calibrated)
        {
            EXPECT_FLOAT_EQ(raw(Ids::currentMaximumOutput), c.calibration.maximumOutput);
            EXPECT_FLOAT_EQ(raw(Ids::currentMaximumGain), c.calibration.maximumGain);
        }
    }

    // The 1 kHz stimuli set the ear: FD 1 is the right ear, FD 0 and 2 the left.
    for (const int fd : {0, 1, 2})
    {
        set(Ids::baselineCompleted, 0);
        // baselineCompleted was cleared just before, so finding it set shows that this very
        // stimulus completed the baseline.
        stimulusAt(fd, {0, 100, 1, 40});
        EXPECT_EQ(flag(Ids::isRightEar), fd == 1) << fd;
        EXPECT_TRUE(flag(Ids::baselineCompleted));
    }
}

// A position of 0 or 1 counts as not started, and the step code then picks the segment: at index 5
// the codes 7 to 10 stand for the four segments of part two, and code 8 starts at 41. A position
// further on stands, as 40 does with code 4. Index 1 has two segments only, so its codes 9 and 10
// begin part two again at 33.
TEST_F(EngineSetup, AStartPositionContinuesAtTheSavedSegment)
{
    struct Case
    {
        int index;
        bool partTwo;
        int code;
        int current;
        int expected;
        bool rightEar;
    };
    const std::vector<Case> cases{
        {0, false, 0, 0, 1, true},  {0, false, 2, 1, 1, true},   {0, false, 3, 0, 10, false},
        {0, false, 4, 0, 17, true}, {0, false, 5, 0, 25, false}, {0, false, 6, 0, 1, true},
        {0, false, 12, 0, 1, true}, {0, true, 7, 0, 33, true},   {5, true, 8, 0, 41, false},
        {5, true, 9, 0, 49, true},  {5, true, 10, 0, 57, false}, {1, true, 8, 0, 37, false},
        {1, true, 9, 0, 33, true},  {1, true, 10, 1, 33, false}, {0, false, 4, 40, 40, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " code " << c.code << " at " << c.current);
        // The row has to be loaded first, because frequencyOf() below looks the expected stimulus
        // up in it.
        selectIndex(c.index);
        // Only the expected stimulus's frequency is calibrated. A start level of 45 read back
        // later therefore shows that this stimulus was set up, as a frequency without an entry
        // would be capped at 0.
        setCalibration({{frequencyOf(c.expected), 100, 1, 45, 0}});
        set(Ids::isPartTwo, c.partTwo ? 1.0f : 0.0f);
        set(Ids::lastTestStep, static_cast<float>(c.code));
        set(Ids::currentFDSampleNum, static_cast<float>(c.current));
        set(Ids::isRightEar, c.rightEar ? 1.0f : 0.0f);
        engine().setupInitialTestState();

        EXPECT_EQ(static_cast<int>(raw(Ids::currentFDSampleNum)), c.expected);
        // The ear was already set to this value before the call, so the check shows that the
        // set-up does not turn it over.
        EXPECT_EQ(flag(Ids::isRightEar), c.rightEar);
        EXPECT_EQ(integer(Ids::currentFrequency), frequencyOf(c.expected));
        EXPECT_FLOAT_EQ(raw(Ids::currentDb), 45.0f) << "the stimulus is set up";
        // Only a start derived from the code is compared with startingFDSampleNum; the case that
        // resumes at 40 is left out.
        if (c.current <= 1)
        {
            EXPECT_EQ(integer(Ids::startingFDSampleNum), c.expected);
        }
    }
}

// In part one the code follows from the position alone. In part two it depends on the row's
// segments: FD 40 is in the second segment at index 8 and gives 8, while FD 51 at index 17 is in
// the fourth and gives 10. FD 32 lies before part two, so it gives 6 in part one but 2 in part
// two. Index 99 has no row and gives the same code for FD 43 as index 0.
TEST(StepCodes, PositionsAndStoredValuesMapOntoTheCodes)
{
    struct Position
    {
        int fd, index;
        bool partTwo;
        int code;
    };
    for (const auto& p : std::vector<Position>{
             {1, 0, false, 2},  {9, 0, false, 2},  {10, 0, false, 3}, {16, 0, false, 3}, {17, 0, false, 4},
             {24, 0, false, 4}, {25, 0, false, 5}, {31, 0, false, 5}, {32, 0, false, 6}, {40, 0, false, 6},
             {32, 0, true, 2},  {33, 0, true, 7},  {42, 0, true, 7},  {43, 0, true, 8},  {53, 0, true, 9},
             {61, 0, true, 10}, {36, 1, true, 7},  {37, 1, true, 8},  {40, 8, true, 8},  {51, 17, true, 10},
             {43, 99, true, 8}})
        EXPECT_EQ(TestStepCode::fromPosition(p.fd, p.index, p.partTwo), p.code)
            << "FD " << p.fd << " index " << p.index << (p.partTwo ? " part two" : " part one");

    struct Stored
    {
        int index, code, stored;
    };
    // The stored value is the index times 100 plus the code: 27 and 10 give 2710, and reading back
    // splits it into 27 and 10 again. At index 0 the stored value equals the plain code.
    for (const auto& s : std::vector<Stored>{{0, 2, 2}, {27, 10, 2710}, {9, 3, 903}, {21, 12, 2112}})
    {
        EXPECT_EQ(TestStepCode::storedValue(s.index, s.code), s.stored);
        EXPECT_EQ(TestStepCode::codeOfStoredValue(s.stored), s.code);
        EXPECT_EQ(TestStepCode::indexOfStoredValue(s.stored), s.index);
    }
    EXPECT_EQ(TestStepCode::codeOfStoredValue(0), 0);
    // A negative value passes through as the code and gives index 0, as C++ division and remainder
    // by 100 would: both truncate towards zero.
    EXPECT_EQ(TestStepCode::codeOfStoredValue(-3), -3);
    EXPECT_EQ(TestStepCode::indexOfStoredValue(-3), 0);
}

TEST(PartTwoSegments, EveryChoiceSplitsPartTwoIntoAlternatingSegments)
{
    // Turns the segments into plain numbers (start, end, right ear as 1, segment number), which
    // vectors can compare and a failure can print.
    const auto rows = [](const std::vector<Segment>& segments) {
        std::vector<std::vector<int>> out;
        for (const auto& s : segments)
            out.push_back({s.startSample, s.endSample, s.isRightEar ? 1 : 0, s.segment});
        return out;
    };
    EXPECT_EQ(rows(TestTwoFrequencies::getPartTwoSegments(1)),
              (std::vector<std::vector<int>>{{33, 36, 1, 1}, {37, 40, 0, 2}}));
    EXPECT_EQ(rows(TestTwoFrequencies::getPartTwoSegments(20)),
              (std::vector<std::vector<int>>{{33, 39, 1, 1}, {40, 46, 0, 2}, {47, 53, 1, 3}, {54, 60, 0, 4}}));
    // The valid indices are 0 to 27; one outside them gives no segments instead of reading past
    // the tables.
    EXPECT_TRUE(TestTwoFrequencies::getPartTwoSegments(28).empty());
    EXPECT_TRUE(TestTwoFrequencies::getPartTwoSegments(-1).empty());

    const auto matrix = Sounds::buildFDSampleDataMatrix();
    for (int index = 0; index < 28; ++index)
    {
        SCOPED_TRACE(index);
        const auto segments = TestTwoFrequencies::getPartTwoSegments(index);
        // The 28 rows repeat in groups of seven, and the second and third of each group have two
        // segments instead of four: 1, 2, 8, 9 and so on.
        const bool twoSegments = index % 7 == 1 || index % 7 == 2;
        // Stops the test on a wrong count, because the loop below uses the segment number to index
        // the breakpoints.
        ASSERT_EQ(segments.size(), twoSegments ? 2u : 4u);
        // Carries the first sample not yet covered, so each segment has to start right after the
        // previous one, without gap or overlap.
        int next = 33;
        for (size_t k = 0; k < segments.size(); ++k)
        {
            EXPECT_EQ(segments[k].startSample, next);
            EXPECT_EQ(segments[k].segment, static_cast<int>(k) + 1);
            EXPECT_EQ(segments[k].isRightEar, k % 2 == 0);
            if (k > 0)
            {
                // The breakpoints hold the starts of the second and later segments, hence k - 1;
                // the first start is fixed at 33. For index 1 the single breakpoint used is 37.
                EXPECT_EQ(segments[k].startSample, TestTwoData::BREAKPOINTS[static_cast<size_t>(index)][k - 1]);
            }
            // Each segment holds one ear's stimuli.
            for (int fd = segments[k].startSample; fd <= segments[k].endSample; ++fd)
                EXPECT_EQ(matrix[static_cast<size_t>(index)][static_cast<size_t>(fd)].displayName.contains("Right"),
                          segments[k].isRightEar);
            next = segments[k].endSample + 1;
        }
        // The last segment has to end on the row's last entry: at index 1 it ends at 40, and the
        // row has 41 entries.
        EXPECT_EQ(next, static_cast<int>(matrix[static_cast<size_t>(index)].size()));
    }

    // The frequencies of a segment, ascending; the range is clamped to the row.
    EXPECT_EQ(TestTwoFrequencies::getSegmentFrequenciesFromMatrix({33, 36, true, 1}, 1),
              (std::vector<int>{750, 1400, 2500, 3000}));
    // Three stimuli of 1000 Hz give one frequency, as duplicates are merged.
    EXPECT_EQ(TestTwoFrequencies::getSegmentFrequenciesFromMatrix({0, 2, false, 1}, 0), (std::vector<int>{1000}));
    // The end of 500 is cut to the row's last sample, 40, while a start beyond the row, as in the
    // next check, leaves nothing.
    EXPECT_EQ(TestTwoFrequencies::getSegmentFrequenciesFromMatrix({37, 500, false, 2}, 1),
              (std::vector<int>{750, 1400, 2500, 3000}));
    EXPECT_TRUE(TestTwoFrequencies::getSegmentFrequenciesFromMatrix({60, 70, false, 2}, 1).empty());
    EXPECT_TRUE(TestTwoFrequencies::getSegmentFrequenciesFromMatrix({33, 36, true, 1}, 28).empty());
}

// A label without a usable number gives -1, which no real frequency can be. The space in "1000 Hz"
// already breaks the link, and a number too large for an int is refused instead of wrapping round.
// "12kHz" gives 12 and not 12000, since the k is not taken as a factor.
TEST(StimulusLabels, TheFrequencyIsTheNumberDirectlyBeforeHz)
{
    const std::vector<std::pair<std::string, int>> cases{
        {"1000Hz Right", 1000},
        {"125Hz Left Pulsed", 125},
        {"Band 8000Hz", 8000},
        {"1000 Hz", -1},
        {"Hz", -1},
        {"Hz Right", -1},
        {"kHz", -1},
        {"Tone abcHz", -1},
        {"no unit", -1},
        {"", -1},
        {"99999999999Hz", -1},
        {"12kHz", 12},
        {"3525Hz Right Enhanced", 3525},
    };
    for (const auto& [label, frequency] : cases)
        EXPECT_EQ(TestTwoFrequencies::extractFrequencyFromDisplayName(label), frequency) << '"' << label << '"';
}

// Decimals are cut towards zero, so 42.9 gives 42 and -3.7 gives -3, and text counts up to its
// first non-digit, so "17 tests" gives 17. A bool gives 0, although juce::var itself would convert
// true to 1.
TEST_F(EngineSetup, TheTestIdIsReadFromTheStateProperty)
{
    const std::vector<std::pair<juce::var, int>> cases{
        {juce::var("42"), 42}, {juce::var(42.9), 42},
        {juce::var(7), 7},     {juce::var(juce::int64(123456)), 123456},
        {juce::var("abc"), 0}, {juce::var("17 tests"), 17},
        {juce::var(true), 0},  {juce::var(-3.7), -3},
    };
    for (const auto& [value, id] : cases)
    {
        setProperties({{"currentTestId", value}});
        EXPECT_EQ(engine().getCurrentTestIdFromVTS(), id) << value.toString();
    }
    auto copy = tree().copyState();
    copy.removeProperty("currentTestId", nullptr);
    tree().replaceState(copy);
    // A missing property reads as 0, just as unreadable text does, so callers cannot tell the two
    // apart by the id.
    EXPECT_EQ(engine().getCurrentTestIdFromVTS(), 0);
}
}
