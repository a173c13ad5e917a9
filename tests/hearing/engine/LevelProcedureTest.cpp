// The level procedure: how answers move the level, what the evaluation records, the end of part
// one and of the test, the breaks, and taking an answer back.

#include "tests/hearing/engine/EngineFixture.h"
#include "tests/support/BareAudioProcessor.h"

#include <functional>
#include <optional>
#include <string>

namespace
{
using namespace enginetest;

// Two ways into the engine are used here. The answer tests drive the click handlers and read the
// level that each answer leaves; the evaluation tests plant held levels with hold() and call
// handleHeardDecibelsIfReady() directly, so they don't depend on how the levels came to be held.
// The table tests run their cases on one fixture, so each pass has to reset whatever an earlier
// case may have left behind.
class LevelProcedure : public EngineFixture
{
public:
    /** 'H' a heard answer, 'M' a presentation without one; the level after each. */
    std::vector<float> answer(const std::string& answers)
    {
        std::vector<float> levels;
        for (const char a : answers)
        {
            // Anything but 'H' counts as a miss, so a mistyped letter in a table shows up as a
            // wrong level and not as an error.
            if (a == 'H')
                engine().handleClickedHeardInternal();
            else
                engine().handleNotClickedHeardInternal();
            // Read after the handler, so entry i is the level answer i leads to. The start level
            // itself is not in the list.
            levels.push_back(raw(Ids::currentDb));
        }
        return levels;
    }

    /** Holds heard levels for the current stimulus as the handlers would have. */
    void hold(float first, float second, int count)
    {
        set(Ids::currentHeardDb1, first);
        set(Ids::currentHeardDb2, second);
        set(Ids::currentHeardDbCount, static_cast<float>(count));
    }
};

// Each case sets up one stimulus, plays a string of answers and compares the level after every
// one, since a wrong step in the middle can still end at the right level. The expected levels show
// the steps: 5 dB down after a first heard answer in part one, 24 dB down for the large drop, and
// 3, 4, then 8 dB up for misses that follow a heard answer.
TEST_F(LevelProcedure, AnswersMoveTheLevelAsTheProcedureSays)
{
    struct Case
    {
        const char* label;
        // As the tables fill it, the second value is the maximum output, the fourth the start
        // level and the fifth the factor added to a recorded level. Where the fifth is left out,
        // the expected results add nothing.
        Calibration calibration;
        bool partTwo;
        // The climb stops at the lower of this and the maximum output: 100 and 104 cap at 100, 100
        // and 95 cap at 95.
        float safety;
        std::string answers;
        // One level per letter of answers; the two lengths are compared before the levels are.
        std::vector<float> levels;
        // Runs on the state the answers left and may go on answering. It stays empty where the
        // levels alone prove the case.
        std::function<void(LevelProcedure&)> check;
    };
    const std::vector<Case> cases{
        {"two heard answers from 30 dB",
         {0, 100, 1, 30},
         false,
         104,
         "HH",
         {25, 6},
         [](LevelProcedure& t) {
             // The first answer goes from 30 to 25. The second would go to 25 - 24 = 1, which is
             // lifted to the lowest level, 6.
             EXPECT_EQ(t.integer(Ids::currentHeardDbCount), 0) << "the 24 dB drop forgets the held level";
             EXPECT_FALSE(t.flag(Ids::willTriggerTooHigh));
             EXPECT_FALSE(t.flag(Ids::willTriggerTooLow));
             EXPECT_TRUE(t.heardData().isEmpty());
         }},
        {"a first heard answer keeps its level",
         {0, 100, 1, 30},
         false,
         104,
         "H",
         {25},
         [](LevelProcedure& t) {
             // The level held is the one that was heard, 30, and not the 25 that is presented
             // next.
             EXPECT_FLOAT_EQ(t.raw(Ids::currentHeardDb1), 30.0f);
             EXPECT_EQ(t.integer(Ids::currentHeardDbCount), 1);
             EXPECT_TRUE(t.flag(Ids::willTriggerTooHigh));
         }},
        {"climbing from 50 dB steps 18", {0, 130, 1, 50}, false, 120, "MM", {50, 68}, {}},
        {"climbing from 70 dB steps 15", {0, 130, 1, 70}, false, 120, "MM", {70, 85}, {}},
        {"climbing from 80 dB steps 13", {0, 130, 1, 80}, false, 120, "MM", {80, 93}, {}},
        {"climbing from 100 dB steps 9", {0, 130, 1, 100}, false, 120, "MM", {100, 109}, {}},
        {"part one: the first miss at the start level is presented again",
         {0, 100, 1, 40},
         false,
         104,
         "MH",
         {40, 35},
         [](LevelProcedure& t) {
             // The miss leaves the level at 40 and holds nothing. Hearing the repeat then counts
             // like a first heard answer: 40 is held and the level goes 5 dB down.
             EXPECT_FLOAT_EQ(t.raw(Ids::currentHeardDb1), 40.0f);
             EXPECT_EQ(t.integer(Ids::currentHeardDbCount), 1);
         }},
        {"part one: heard at the repeat of a miss 5 dB below the first level, the level drops 24 dB",
         {0, 100, 1, 40},
         false,
         104,
         "HMH",
         {35, 35, 11},
         [](LevelProcedure& t) {
             // The miss at 35 only repeats it. The heard repeat gives 35 - 24 = 11 and drops the
             // held 40, just as two heard answers in a row would.
             EXPECT_EQ(t.integer(Ids::currentHeardDbCount), 0);
             EXPECT_FALSE(t.flag(Ids::willTriggerTooHigh));
         }},
        {"after a heard answer misses step 3, 4, then 8",
         {0, 100, 1, 40},
         false,
         104,
         "HMMMMM",
         {35, 35, 38, 42, 50, 58},
         [](LevelProcedure& t) {
             // The first miss repeats 35, the next ones climb 35 + 3 = 38, 38 + 4 = 42, 42 + 8 =
             // 50 and 50 + 8 = 58.
             EXPECT_FALSE(t.flag(Ids::willTriggerTooHigh));
             EXPECT_EQ(t.integer(Ids::currentHeardDbCount), 1) << "the first level is kept";
             t.answer("H");
             // 58 is 18 dB above the held 40, too far apart to pair with it, so it becomes the new
             // first level and is checked 5 dB lower, at 53.
             EXPECT_FLOAT_EQ(t.raw(Ids::currentDb), 53.0f) << "58 takes the place of 40, heard once";
             t.answer("M");
             ASSERT_EQ(t.heardData().size(), 1);
             EXPECT_DOUBLE_EQ(static_cast<double>(t.lastHeard()["heard_db"]), 58.0)
                 << "not heard 5 dB under it: 58 stands alone";
         }},
        {"part one: a first level heard once is no threshold when the climb reaches the cap",
         {0, 100, 1, 80},
         false,
         104,
         "HMMMMMM",
         {75, 75, 78, 82, 90, 98, 100},
         [](LevelProcedure& t) {
             // The last step, 98 + 8 = 106, was cut to the cap of 100. This miss at the cap ends
             // the stimulus, and the held 80, heard once only, gives way to the unheard value 200.
             t.answer("M");
             ASSERT_EQ(t.heardData().size(), 1);
             EXPECT_DOUBLE_EQ(static_cast<double>(t.lastHeard()["heard_db"]), 200.0);
         }},
        {"part two: the first heard answer drops 24 dB",
         {0, 100, 1, 50},
         true,
         104,
         "H",
         {26},
         [](LevelProcedure& t) {
             // Part two has no 5 dB check after the first heard answer: 50 - 24 = 26 at once, with
             // nothing counted as held.
             EXPECT_FALSE(t.flag(Ids::willTriggerTooHigh));
             EXPECT_EQ(t.integer(Ids::currentHeardDbCount), 0);
         }},
        {"part one: unheard at the cap gives 200 plus the factor",
         {0, 100, 1, 95, 1.5f},
         false,
         104,
         "MM",
         {95, 100},
         [](LevelProcedure& t) {
             // Reaching the cap raises the flag but ends nothing yet; the stimulus is recorded
             // only after one more miss, at the cap itself.
             EXPECT_TRUE(t.flag(Ids::maxDbReached));
             t.answer("M");
             ASSERT_EQ(t.heardData().size(), 1);
             // 200 + 1.5 = 201.5. That lies above the maximum output of 100, so the gain is held
             // at 1.
             EXPECT_DOUBLE_EQ(static_cast<double>(t.lastHeard()["heard_db"]), 201.5);
             EXPECT_DOUBLE_EQ(static_cast<double>(t.lastHeard()["gain"]), 1.0);
         }},
        {"part two: unheard at the cap gives 195 plus the factor",
         {0, 100, 1, 95, 1.5f},
         true,
         104,
         "MM",
         {95, 100},
         [](LevelProcedure& t) {
             // The same miss at the cap as in part one, recorded 5 dB lower: 195 + 1.5 = 196.5.
             t.answer("M");
             ASSERT_EQ(t.heardData().size(), 1);
             EXPECT_DOUBLE_EQ(static_cast<double>(t.lastHeard()["heard_db"]), 196.5);
         }},
        {"the cap is the safety level when that is lower",
         {0, 100, 1, 90},
         false,
         95,
         "MM",
         {90, 95},
         [](LevelProcedure& t) { EXPECT_TRUE(t.flag(Ids::maxDbReached)); }},
        {"part two: heard answers after the drop drop on down to the lowest level",
         {0, 100, 1, 50},
         true,
         104,
         "HHHMM",
         {26, 6, 6, 6, 9},
         [](LevelProcedure& t) {
             // 50 - 24 = 26, then 26 - 24 = 2 is lifted to 6. The third heard answer is at 6,
             // where no further drop is possible, so 6 is held and presented again.
             EXPECT_TRUE(t.heardData().isEmpty()) << "a heard answer at the lowest level waits for its repeat";
             // The first miss at the repeat leaves 6 in place, the second gives it up and climbs 3
             // dB to 9.
             EXPECT_FLOAT_EQ(t.raw(Ids::currentHeardDb1), 0.0f) << "two misses at the repeats forget it";
         }},
        {"part two: the first miss at the start level is presented again",
         {0, 100, 1, 50},
         true,
         104,
         "MMH",
         {50, 68, 44},
         {}},
        {"part two: a heard answer after a miss counts when it is heard again",
         {0, 100, 1, 50, 1.5f},
         true,
         104,
         "HMMMH",
         {26, 29, 33, 41, 41},
         [](LevelProcedure& t) {
             // After the drop a heard answer only proposes its level: 41 is held with a count of 0
             // and presented again before it may be recorded.
             EXPECT_TRUE(t.heardData().isEmpty());
             EXPECT_FLOAT_EQ(t.raw(Ids::currentHeardDb1), 41.0f);
             EXPECT_EQ(t.integer(Ids::currentHeardDbCount), 0);
             t.answer("H");
             ASSERT_EQ(t.heardData().size(), 1);
             // 41 - 5 + 1.5 = 37.5. 41 is only 9 dB under the 50 heard before the drop, so no
             // check 5 dB higher comes in between.
             EXPECT_DOUBLE_EQ(static_cast<double>(t.lastHeard()["heard_db"]), 37.5);
             // This 41 is the position after 40 and has nothing to do with the level of 41 dB.
             EXPECT_EQ(static_cast<int>(t.raw(Ids::currentFDSampleNum)), 41);
         }},
        {"part two: a held level heard on two of three presentations counts",
         {0, 100, 1, 50},
         true,
         104,
         "HMMMHM",
         {26, 29, 33, 41, 41, 41},
         [](LevelProcedure& t) {
             // Heard, then missed: one of each, so neither outcome is settled and the level stays
             // at 41.
             EXPECT_TRUE(t.heardData().isEmpty());
             EXPECT_FLOAT_EQ(t.raw(Ids::currentHeardDb1), 41.0f) << "one miss: presented a third time";
             t.answer("H");
             // The third presentation decides, two heard against one missed, and 41 - 5 = 36 is
             // recorded.
             ASSERT_EQ(t.heardData().size(), 1);
             EXPECT_DOUBLE_EQ(static_cast<double>(t.lastHeard()["heard_db"]), 36.0);
         }},
        {"part two: two misses at the repeats go on climbing",
         {0, 100, 1, 50},
         true,
         104,
         "HMMHMMH",
         {26, 29, 33, 33, 33, 41, 41},
         [](LevelProcedure& t) {
             // 33 was heard once and then missed twice, so it is forgotten and the climb resumes
             // with 33 + 8 = 41. The heard answer there starts a new proposal, which again needs
             // its repeat.
             EXPECT_TRUE(t.heardData().isEmpty());
             t.answer("H");
             ASSERT_EQ(t.heardData().size(), 1);
             EXPECT_DOUBLE_EQ(static_cast<double>(t.lastHeard()["heard_db"]), 36.0);
         }},
        {"part two: a level confirmed 12 dB or more under the level heard before the drop is checked 5 dB "
         "higher",
         {0, 100, 1, 50, 1.5f},
         true,
         104,
         "HMMHH",
         {26, 29, 33, 33, 38},
         [](LevelProcedure& t) {
             // 33 is confirmed at its repeat but lies 17 dB under the 50 heard before the drop. It
             // is therefore not recorded yet; 33 + 5 = 38 is presented first.
             EXPECT_TRUE(t.heardData().isEmpty());
             t.answer("M");
             EXPECT_FLOAT_EQ(t.raw(Ids::currentDb), 38.0f) << "one miss at the check: presented again";
             t.answer("H");
             ASSERT_EQ(t.heardData().size(), 1);
             // The level at the check only vouches for the confirmed one. The result comes from
             // 33, as 33 - 5 + 1.5 = 29.5, and not from 38.
             EXPECT_DOUBLE_EQ(static_cast<double>(t.lastHeard()["heard_db"]), 29.5) << "33 is evaluated";
         }},
        {"part two: two misses at the check forget the confirmed level",
         {0, 100, 1, 50},
         true,
         104,
         "HMMHHMM",
         {26, 29, 33, 33, 38, 38, 46},
         [](LevelProcedure& t) {
             // The second miss at 38 drops the confirmed 33 and climbs 8 dB from the check level,
             // to 46, with nothing recorded.
             EXPECT_TRUE(t.heardData().isEmpty());
             EXPECT_FLOAT_EQ(t.raw(Ids::currentHeardDb1), 0.0f);
         }},
        {"part two: a miss at or above the level heard before the drop is presented again",
         {0, 100, 1, 30},
         true,
         104,
         "HMMMMMMM",
         {6, 9, 13, 21, 29, 37, 37, 45},
         {}},
        {"part one: heard answers after the drop drop on until a miss",
         {0, 100, 1, 60},
         false,
         104,
         "HHHM",
         {55, 31, 7, 10},
         [](LevelProcedure& t) { EXPECT_EQ(t.integer(Ids::currentHeardDbCount), 0); }},
        {"part one: the first level after the drop is kept when it is heard again",
         {0, 100, 1, 40},
         false,
         104,
         "HHMHH",
         {35, 11, 14, 14, 9},
         [](LevelProcedure& t) {
             // 35 - 24 = 11 is missed, 14 is heard and then heard again at its repeat. Only then
             // is 14 counted and the level taken 5 dB down, to 9.
             EXPECT_FLOAT_EQ(t.raw(Ids::currentHeardDb1), 14.0f);
             EXPECT_EQ(t.integer(Ids::currentHeardDbCount), 1);
             // The miss at 9 climbs to 12, and 12 is heard. It lies 2 dB from 14, so both count
             // and their mean, 13, is recorded.
             t.answer("MH");
             ASSERT_EQ(t.heardData().size(), 1) << "a second level within 5 dB of the confirmed first counts";
             EXPECT_DOUBLE_EQ(static_cast<double>(t.lastHeard()["heard_db"]), 13.0) << "14 and 12 kept";
         }},
        {"part one: a second level 5 dB or more above the first takes its place",
         {0, 100, 1, 40},
         false,
         104,
         "HHMHHMMMH",
         {35, 11, 14, 14, 9, 12, 16, 24, 19},
         [](LevelProcedure& t) {
             // The misses climb 9, 12, 16, 24. 24 is 10 dB above the held 14, so it replaces 14
             // and is checked at 19 instead of being averaged with it.
             EXPECT_TRUE(t.heardData().isEmpty());
             EXPECT_FLOAT_EQ(t.raw(Ids::currentHeardDb1), 24.0f);
             t.answer("M");
             ASSERT_EQ(t.heardData().size(), 1) << "not heard 5 dB under it: the level that took the place";
             EXPECT_DOUBLE_EQ(static_cast<double>(t.lastHeard()["heard_db"]), 24.0);
         }},
        {"part one: a second level 5 dB below the first takes its place",
         {0, 100, 1, 45},
         false,
         104,
         "HHMHHHH",
         {40, 16, 19, 19, 14, 9, 6},
         [](LevelProcedure& t) {
             // Each heard answer 5 dB lower replaces the level before it. The last one asks for 9
             // - 5 = 4 and gets the lowest level, 6.
             EXPECT_TRUE(t.heardData().isEmpty());
             EXPECT_FLOAT_EQ(t.raw(Ids::currentHeardDb1), 9.0f) << "19, then 14, then 9 took the place";
             EXPECT_EQ(t.integer(Ids::currentHeardDbCount), 1);
             t.answer("M");
             ASSERT_EQ(t.heardData().size(), 1) << "not heard 5 dB under it: the level that took the place";
             EXPECT_DOUBLE_EQ(static_cast<double>(t.lastHeard()["heard_db"]), 9.0);
         }},
        {"unheard at the cap with one level held keeps the held level",
         {0, 100, 1, 40, 2.0f},
         false,
         104,
         "HHMHHMMMMMMMMMMMMM",
         {35, 11, 14, 14, 9, 12, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 100},
         [](LevelProcedure& t) {
             // The held 14 was heard twice, unlike the 80 heard once further up, so it survives
             // the miss at the cap: 14 + 2 = 16 is recorded and not 202.
             t.answer("M");
             ASSERT_EQ(t.heardData().size(), 1);
             EXPECT_DOUBLE_EQ(static_cast<double>(t.lastHeard()["heard_db"]), 16.0);
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The engine appends to this list, so it is emptied for each case; otherwise the size
        // checks would count entries of earlier cases.
        setProperties({{"user_heard_data", juce::var()}});
        set(Ids::safetyVolumeDb, c.safety);
        stimulusAt(c.partTwo ? 40 : 5, c.calibration, c.partTwo);
        // The first step depends on the start level, so a stimulus that was not set up as asked
        // stops the test here and not at a puzzling level later.
        ASSERT_FLOAT_EQ(raw(Ids::currentDb), c.calibration.startLevel);

        const auto levels = answer(c.answers);
        // Guards the loop below, which indexes both lists with the same i.
        ASSERT_EQ(levels.size(), c.levels.size());
        for (size_t i = 0; i < levels.size(); ++i)
            EXPECT_NEAR(levels[i], c.levels[i], 1.0e-4) << "after answer " << i + 1;
        if (c.check)
            c.check(*this);
    }
}

// Plants held levels and checks the entry made from them. In part one two levels are needed: under
// 5 dB apart they are averaged, otherwise the lower one counts. In part two one level is enough,
// and 5 dB is taken off unless that would go below zero. The factor is added, the sum is rounded
// to one decimal, and the gain follows from the rounded level and the maximum output.
TEST_F(LevelProcedure, TheEvaluationRecordsOneHeardLevelPerStimulus)
{
    struct Case
    {
        const char* label;
        bool partTwo;
        float first, second;
        int count;
        float factor;
        float maximumOutput;
        // The level expected in the entry, or a negative value when no entry may be made.
        double heardDb;
        // 10^((heardDb - maximumOutput) / 20), at most 1. For the first case the mean is 33.5,
        // plus 1.5 gives 35, and 35 - 100 gives the exponent -65 / 20.
        double gain;
    };
    // The two tie cases hit an exact half: 17 - 5 + 0.25 = 12.25 goes down to 12.2, and 17.5 - 5 +
    // 0.25 = 12.75 goes up to 12.8. Rounding halves upward would give 12.3 for the first.
    const std::vector<Case> cases{
        {"close levels give their mean", false, 32, 35, 2, 1.5f, 100, 35.0, std::pow(10.0, -65.0 / 20.0)},
        {"levels 5 dB or more apart give the lower", false, 30, 40, 2, 1.5f, 100, 31.5, std::pow(10.0, -68.5 / 20.0)},
        {"part two takes 5 dB off", true, 12, 0, 1, 0.0f, 100, 7.0, std::pow(10.0, -93.0 / 20.0)},
        {"part two keeps a level that would go negative", true, 4, 0, 1, 0.0f, 100, 4.0, std::pow(10.0, -96.0 / 20.0)},
        {"ties round to even", true, 17, 0, 1, 0.25f, 100, 12.2, std::pow(10.0, -87.8 / 20.0)},
        {"ties round to even upward", true, 17.5f, 0, 1, 0.25f, 100, 12.8, std::pow(10.0, -87.2 / 20.0)},
        {"a level above the maximum output has gain 1", false, 110, 110, 2, 0.0f, 100, 110.0, 1.0},
        {"one level is not enough in part one", false, 30, 0, 1, 0.0f, 100, -1.0, 0.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        setProperties({{"user_heard_data", juce::var()}});
        stimulusAt(c.partTwo ? 40 : 5, {0, c.maximumOutput, 1, 40, c.factor}, c.partTwo);
        // Taken before the evaluation, which moves on to the next stimulus and its frequency.
        const int frequency = integer(Ids::currentFrequency);
        hold(c.first, c.second, c.count);
        engine().handleHeardDecibelsIfReady();

        if (c.heardDb < 0.0)
        {
            EXPECT_TRUE(heardData().isEmpty());
            // Without an entry the stimulus is not finished, so the position must not move either.
            EXPECT_EQ(static_cast<int>(raw(Ids::currentFDSampleNum)), 5);
            continue;
        }
        ASSERT_EQ(heardData().size(), 1);
        const auto entry = lastHeard();
        // Compares the names together with their order.
        EXPECT_EQ(memberNames(entry), juce::StringArray({"frequency", "heard_db", "gain", "ear"}));
        EXPECT_EQ(static_cast<int>(entry["frequency"]), frequency);
        EXPECT_DOUBLE_EQ(static_cast<double>(entry["heard_db"]), c.heardDb);
        EXPECT_NEAR(static_cast<double>(entry["gain"]), c.gain, 1.0e-6);
        // The ear is read after the position has moved on, so this relies on positions 5 and 6,
        // and 40 and 41, being presented to the same ear.
        EXPECT_EQ(entry["ear"].toString(), flag(Ids::isRightEar) ? "right" : "left");
        // The next stimulus is set up with nothing held.
        EXPECT_EQ(static_cast<int>(raw(Ids::currentFDSampleNum)), (c.partTwo ? 40 : 5) + 1);
        EXPECT_EQ(integer(Ids::currentHeardDbCount), 0);
        EXPECT_TRUE(flag(Ids::willTriggerTooLow));
    }
}

TEST(LevelProcedureWithoutParameters, AMissingParameterReadsAsZeroAndIsNotWritten)
{
    // A tree without currentMaximumOutput: the maximum output reads as 0, so the gain is 0.
    juce::ScopedJuceInitialiser_GUI juceInit;
    // Each tree registers its parameters with its processor. Two owners keep the reference tree
    // and the reduced one from registering the same IDs twice on one processor.
    tessaly::test::BareAudioProcessor owner;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    auto full = TessalyProcessor::createParameterLayout();
    // Exists only so that the ranges and defaults can be copied from the real layout.
    juce::AudioProcessorValueTreeState reference(owner, nullptr, "Reference", std::move(full));
    for (const char* id : TessalyTestParameterIds::all)
    {
        if (juce::String(id) == Ids::currentMaximumOutput)
            continue;
        auto* parameter = reference.getParameter(id);
        // getDefaultValue() is normalised to 0..1, while the parameter constructor expects the
        // value in its own range, hence the conversion.
        layout.add(
            std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{id, 0}, id, parameter->getNormalisableRange(),
                                                        parameter->convertFrom0to1(parameter->getDefaultValue())));
    }
    tessaly::test::BareAudioProcessor bareOwner;
    juce::AudioProcessorValueTreeState tree(bareOwner, nullptr, "Parameters", std::move(layout));
    TestTwoEngine engine(tree, {}, {}, nullptr);
    const TestParameterAccess access(tree);

    engine.onCurrentFDSampleNumChanged(); // writes the maximum output: skipped
    access.writeNotifying(Ids::currentHeardDb1, 50.0f);
    access.writeNotifying(Ids::currentHeardDb2, 50.0f);
    access.writeNotifying(Ids::currentHeardDbCount, 2.0f);
    engine.handleHeardDecibelsIfReady();

    const auto* list = tree.state.getProperty("user_heard_data").getArray();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 1);
    EXPECT_DOUBLE_EQ(static_cast<double>((*list)[0]["heard_db"]), 50.0);
    // A level of 50 above a maximum output of 0 is not treated like a level above a real maximum,
    // which would give gain 1.
    EXPECT_DOUBLE_EQ(static_cast<double>((*list)[0]["gain"]), 0.0);
}

// Position 32 is the last of part one and 33 the first of part two. Both ends raise finishedTest
// and audioCompleted, but only the end of part one moves the position on.
TEST_F(LevelProcedure, TheEndOfPartOneAndOfTheStimuliRaiseTheEndFlags)
{
    // FD 32: the end flags, a note-off for 32, and part two's first stimulus set up without a break.
    stimulusAt(32, {0, 100, 1, 40});
    {
        // Clears notes queued while the stimulus was set up, under the lock that guards the list,
        // so that only the evaluation's own note-off is compared below.
        const juce::SpinLock::ScopedLockType lock(processor->pendingMidiLock);
        processor->pendingMidi.clear();
    }
    set(Ids::isPlaying, 1.0f);
    hold(40, 40, 2);
    engine().handleHeardDecibelsIfReady();

    EXPECT_TRUE(flag(Ids::finishedTest));
    EXPECT_TRUE(flag(Ids::audioCompleted));
    EXPECT_FALSE(flag(Ids::isPlaying));
    EXPECT_TRUE(flag(Ids::isRightEar));
    EXPECT_EQ(pendingNotes(), (std::vector<std::pair<int, int>>{{0x80, 32}}));
    EXPECT_EQ(static_cast<int>(raw(Ids::currentFDSampleNum)), 33);
    EXPECT_EQ(integer(Ids::currentFrequency), frequencyOf(33));
    EXPECT_FALSE(flag(Ids::showingModal));
    EXPECT_FALSE(flag(Ids::isTransitioning));
    EXPECT_EQ(integer(Ids::currentModalType), 0);

    // FD 74, past the loaded row: the entry is kept, the end flags are set, the position stays.
    setProperties({{"user_heard_data", juce::var()}});
    set(Ids::finishedTest, 0.0f);
    set(Ids::audioCompleted, 0.0f);
    set(Ids::currentFDSampleNum, 74.0f);
    // Position 74 is set by hand, so its setup is run by hand too, before the levels are held.
    engine().onCurrentFDSampleNumChanged();
    hold(40, 40, 2);
    engine().handleHeardDecibelsIfReady();
    EXPECT_EQ(heardData().size(), 1);
    EXPECT_TRUE(flag(Ids::finishedTest));
    EXPECT_TRUE(flag(Ids::audioCompleted));
    EXPECT_EQ(static_cast<int>(raw(Ids::currentFDSampleNum)), 74);

    // An ordinary stimulus raises none of them.
    set(Ids::finishedTest, 0.0f);
    set(Ids::audioCompleted, 0.0f);
    // The flags were cleared just above, so if they are found set after position 20, this
    // evaluation has set them.
    stimulusAt(20, {0, 100, 1, 40});
    hold(40, 40, 2);
    engine().handleHeardDecibelsIfReady();
    EXPECT_FALSE(flag(Ids::finishedTest));
    EXPECT_FALSE(flag(Ids::audioCompleted));
}

// A break belongs to the stimulus that comes next: evaluating 9 sets up 10 and opens a break of
// type 1. Where the breaks fall in part two depends on the frequency selection, so the table
// covers several indices, each with neighbours that have no break.
TEST_F(LevelProcedure, BreaksComeAtTheSegmentStartsWithTheirTypeAndEar)
{
    struct Case
    {
        int frequencySelectionIndex;
        bool partTwo;
        int evaluated;
        int type; // 0: no break
        bool rightEar;
    };
    const std::vector<Case> cases{
        {0, false, 2, 0, true},   {0, false, 9, 1, false}, {0, false, 12, 0, false}, {0, false, 16, 2, true},
        {0, false, 24, 3, false}, {0, true, 42, 1, false}, {0, true, 52, 2, true},   {0, true, 60, 3, false},
        {0, true, 45, 0, false},  {1, true, 36, 2, false}, {1, true, 38, 0, false},  {23, true, 40, 2, false},
        {20, true, 46, 2, true},
    };

    // The cases of one index stand together, so a new row is loaded only when the index changes.
    int loadedIndex = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "index " << c.frequencySelectionIndex << " FD " << c.evaluated);
        if (c.frequencySelectionIndex != loadedIndex)
        {
            set(Ids::frequencySelectionIndex, static_cast<float>(c.frequencySelectionIndex));
            // Part two starts at position 33, so the size waited for is 33 plus the part-two count
            // of this index.
            waitForLoad(33 + TestTwoData::TOTAL_PART_TWO_SAMPLES[static_cast<size_t>(c.frequencySelectionIndex)]);
            loadedIndex = c.frequencySelectionIndex;
        }
        set(Ids::showingModal, 0.0f);
        set(Ids::currentModalType, 0.0f);
        set(Ids::isTransitioning, 0.0f);
        set(Ids::isRightEar, c.rightEar ? 0.0f : 1.0f); // the other ear, to see the break set it
        // Without a break the ear has to stay as it is, so it starts out at the expected value;
        // with one it starts out wrong, and only the break can put it right.
        if (c.type == 0)
            set(Ids::isRightEar, c.rightEar ? 1.0f : 0.0f);
        stimulusAt(c.evaluated, {0, 100, 1, 40}, c.partTwo);
        hold(40, 40, 2);
        engine().handleHeardDecibelsIfReady();

        EXPECT_EQ(static_cast<int>(raw(Ids::currentFDSampleNum)), c.evaluated + 1);
        EXPECT_EQ(flag(Ids::showingModal), c.type != 0);
        EXPECT_EQ(flag(Ids::isTransitioning), c.type != 0);
        EXPECT_EQ(integer(Ids::currentModalType), c.type);
        EXPECT_EQ(flag(Ids::isRightEar), c.rightEar);
    }
}

// The search runs from the end of the list and needs both the frequency and the exact ear text to
// match. At most one entry goes; the others keep their order.
TEST_F(LevelProcedure, TakingAnAnswerBackRemovesTheNewestMatchingEntryOnly)
{
    auto entry = [](int frequency, double heardDb, const char* ear) {
        return object({{"frequency", frequency}, {"heard_db", heardDb}, {"gain", 0.5}, {"ear", juce::String(ear)}});
    };
    // The list mixes in a plain number, which has to be passed over and kept, and "Left", which
    // stands after the newest real match and would be taken first if case were ignored.
    const juce::Array<juce::var> list{entry(1000, 30, "left"), entry(1000, 31, "right"), juce::var(7),
                                      entry(1000, 32, "left"), entry(1000, 33, "Left"),  entry(2000, 34, "left")};
    setProperties({{"user_heard_data", list}});

    const auto removed = engine().removeHeardDataForFrequencyEar(1000, false);
    EXPECT_TRUE(removed.found);
    EXPECT_EQ(removed.frequency, 1000);
    EXPECT_EQ(removed.ear, "left");
    EXPECT_DOUBLE_EQ(removed.heardDb, 32.0);
    auto remaining = heardData();
    ASSERT_EQ(remaining.size(), 5);
    EXPECT_DOUBLE_EQ(static_cast<double>(remaining[0]["heard_db"]), 30.0);
    // The number 7 still stands at index 2, so 33 has moved from index 4 to 3.
    EXPECT_DOUBLE_EQ(static_cast<double>(remaining[3]["heard_db"]), 33.0) << "\"Left\" is not \"left\"";

    const auto none = engine().removeHeardDataForFrequencyEar(3000, true);
    EXPECT_FALSE(none.found);
    // When nothing matches, the result still names the ear asked for, with a level of 0.
    EXPECT_EQ(none.ear, "right");
    EXPECT_DOUBLE_EQ(none.heardDb, 0.0);
    EXPECT_EQ(heardData().size(), 5);

    setProperties({{"user_heard_data", "not a list"}});
    EXPECT_FALSE(engine().removeHeardDataForFrequencyEar(1000, false).found);
    // A property that is no list is left alone and not replaced by an empty list.
    EXPECT_EQ(tree().state.getProperty("user_heard_data").toString(), "not a list");
}

// The first entry sets the property, which notifies the tree's listeners. Later ones are appended
// to the array the property already holds, and that sends no notification, so a listener can't
// learn of them from the property.
TEST_F(LevelProcedure, TheFirstEntryCreatesTheListAndLaterOnesGrowItSilently)
{
    struct Counter : juce::ValueTree::Listener
    {
        int changes = 0;
        void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& property) override
        {
            if (property.toString() == "user_heard_data")
                ++changes;
        }
    } counter;
    tree().state.addListener(&counter);

    stimulusAt(5, {0, 100, 1, 40});
    hold(40, 40, 2);
    engine().handleHeardDecibelsIfReady();
    EXPECT_EQ(counter.changes, 1);
    hold(50, 50, 2);
    engine().handleHeardDecibelsIfReady();
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(heardData().size(), 2);
    // The tree keeps only a pointer to the counter, so it must be removed before the counter goes
    // out of scope. The checks above are EXPECTs, so a failing one still gets here.
    tree().state.removeListener(&counter);
}
}
