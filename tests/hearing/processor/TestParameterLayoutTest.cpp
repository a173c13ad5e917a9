// The 60 parameters of the hearing-test tree and their atomic mirror.

#include "processor/hearingtest/TessalyProcessor.h"
#include "processor/hearingtest/TessalyTestParameterIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace
{
// Pins the processor's parameter tree against a hand-written table, so that a changed id, name,
// range, default or position fails a test. The test walks the table and the processor's parameter
// list by the same index, then writes through the tree and reads the processor's atomics back
// through readers generated from the production parameter table. The order of the rows therefore
// matters as much as their content. Afterwards it covers the typed conversion of fractional
// values, the round trip of small integers through normalised values, and writes beyond a range.
enum class Kind
{
    Bool,
    Int,
    Float
};

// Ranges and defaults are plain values, not normalised ones. A bool is written as 0 and 1, so the
// same float comparisons serve the three kinds.
struct Expected
{
    const char* id;
    const char* name;
    Kind kind;
    float minimum;
    float maximum;
    float defaultValue;
};

// The parameter table as the hearing-test line knows it, in declaration order.
const Expected expectedParameters[] = {
    {"isPlaying", "Is Playing", Kind::Bool, 0, 1, 0},
    {"volumeDb", "Volume (dB)", Kind::Float, -60, 6, -12},
    {"currentFrequency", "Current Frequency", Kind::Int, 0, 24000, 0},
    {"currentFDSampleNum", "FD Sample Num", Kind::Int, 0, 10000, 0},
    {"currentDb", "Current dB", Kind::Float, -40, 120, 0},
    {"isRightEar", "Is Right Ear", Kind::Bool, 0, 1, 1},
    {"maxDbReached", "Max dB Reached", Kind::Bool, 0, 1, 0},
    {"baselineCompleted", "Baseline Completed", Kind::Bool, 0, 1, 0},
    {"nonHeardStep", "Non-Heard Step", Kind::Int, 0, 1000, 0},
    {"frequencySelectionIndex", "FSI", Kind::Int, 0, 27, 0},
    {"toneType", "Tone Type", Kind::Int, 0, 3, 0},
    {"calibrationType", "Calibration Type", Kind::Int, 0, 1, 0},
    {"speedSetting", "Speed Setting", Kind::Int, 0, 3, 0},
    {"displaySetting", "Display Setting", Kind::Int, 0, 2, 0},
    {"audioModeSetting", "Audio Mode Setting", Kind::Int, 0, 1, 0},
    {"isAudioLoaded", "Audio Loaded", Kind::Bool, 0, 1, 0},
    {"willTriggerTooLow", "Will Trigger Too Low", Kind::Bool, 0, 1, 1},
    {"willTriggerTooHigh", "Will Trigger Too High", Kind::Bool, 0, 1, 1},
    {"audioCompleted", "Audio Completed", Kind::Bool, 0, 1, 0},
    {"showingModal", "Showing Modal", Kind::Bool, 0, 1, 0},
    {"currentHeardDb1", "Heard dB 1", Kind::Float, -40, 220, 0},
    {"currentHeardDb2", "Heard dB 2", Kind::Float, -40, 220, 0},
    {"currentHeardDbCount", "Heard dB Count", Kind::Int, 0, 10, 0},
    {"currentMaximumOutput", "Max Output", Kind::Float, 50, 130, 120},
    {"currentMaximumGain", "Max Gain", Kind::Float, 0, 2, 1},
    {"showWarning", "Show Warning", Kind::Bool, 0, 1, 0},
    {"apoDevice", "APO Device", Kind::Bool, 0, 1, 0},
    {"oneKhzDbVolume", "1kHz Volume (dB)", Kind::Float, 80, 120, 112},
    {"startingFDSampleNum", "Starting FD Sample", Kind::Int, 1, 100, 1},
    {"safetyVolumeDb", "Safety Volume dB", Kind::Float, 80, 120, 104},
    {"isPartTwo", "Is Part Two", Kind::Bool, 0, 1, 0},
    {"lastTestStep", "Last Test Step", Kind::Int, 0, 100, 0},
    {"isResuming", "Is Resuming", Kind::Bool, 0, 1, 0},
    {"encodedStep02", "Encoded Step 02", Kind::Int, 0, 10000, 0},
    {"encodedStep03", "Encoded Step 03", Kind::Int, 0, 10000, 0},
    {"encodedStep04", "Encoded Step 04", Kind::Int, 0, 10000, 0},
    {"encodedStep05", "Encoded Step 05", Kind::Int, 0, 10000, 0},
    {"encodedStep06", "Encoded Step 06", Kind::Int, 0, 10000, 0},
    {"encodedStep07", "Encoded Step 07", Kind::Int, 0, 10000, 0},
    {"encodedStep08", "Encoded Step 08", Kind::Int, 0, 10000, 0},
    {"encodedStep09", "Encoded Step 09", Kind::Int, 0, 10000, 0},
    {"encodedStep10", "Encoded Step 10", Kind::Int, 0, 10000, 0},
    {"breakpoint1", "Breakpoint 1", Kind::Int, 0, 1000, 0},
    {"breakpoint2", "Breakpoint 2", Kind::Int, 0, 1000, 0},
    {"breakpoint3", "Breakpoint 3", Kind::Int, 0, 1000, 0},
    {"rightEar1kHzThreshold", "Right 1kHz Threshold", Kind::Float, -40, 120, 0},
    {"leftEar1kHzThreshold", "Left 1kHz Threshold", Kind::Float, -40, 120, 0},
    {"testCompletionPercent", "Completion Percent", Kind::Float, 0, 100, 0},
    {"currentTestId", "Current Test ID", Kind::Int, 0, 100000000, 0},
    {"deviceOsId", "Device OS ID", Kind::Int, 0, 2, 0},
    {"selectedDeviceId", "Selected Device ID", Kind::Int, 0, 100000000, 0},
    {"serverDataLoaded", "Server Data Loaded", Kind::Bool, 0, 1, 0},
    {"calibrationDataLoaded", "Calibration Loaded", Kind::Bool, 0, 1, 0},
    {"heardButtonPressed", "Heard Button", Kind::Bool, 0, 1, 0},
    {"playButtonPressed", "Play Button", Kind::Bool, 0, 1, 0},
    {"currentModalType", "Current Modal Type", Kind::Int, 0, 3, 0},
    {"finishedTest", "Finished Test", Kind::Bool, 0, 1, 0},
    {"isTransitioning", "Is Transitioning", Kind::Bool, 0, 1, 0},
    {"loopDuration", "Loop Duration", Kind::Float, 1, 10, 3},
    {"isTestActive", "Test Active", Kind::Bool, 0, 1, 0},
};

/** The mirror of every mirrored parameter, read as a float. */
std::map<std::string, std::function<float()>> mirrorReaders(TessalyProcessor& p)
{
    // The lambdas hold a reference to the processor and load the atomic when called. A reader
    // built once sees later changes, but it must not outlive the processor.
    std::map<std::string, std::function<float()>> readers;
// An entry whose mirrored column is 0 expands to nothing, so the processor needs no member of that
// name for this to compile.
#define MIRROR_0(id)
// The parameter id doubles as the name of the processor's atomic member: isPlaying gives a reader
// stored under "isPlaying" that loads p.isPlaying. The cast lets bool, int and float atomics share
// one map, with true read as 1.
#define MIRROR_1(id) readers[#id] = [&p] { return static_cast<float>(p.id.load()); };
// The mirrored column is pasted onto MIRROR_, so it has to be a literal 0 or 1 in the table. The
// macros must be defined before the include, which expands one entry after another in place.
#define TESSALY_TEST_PARAMETER(id, name, kind, minimum, maximum, defaultValue, step, mirrored) MIRROR_##mirrored(id)
#include "processor/hearingtest/TessalyTestParameterTable.inc"
#undef TESSALY_TEST_PARAMETER
#undef MIRROR_1
#undef MIRROR_0
    return readers;
}

class TestParameterLayout : public ::testing::Test
{
protected:
    // Declared before the processor, so JUCE is initialised before the processor is built and shut
    // down only after it is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    TessalyProcessor processor; // the message loop is never run: the posted stimulus loads wait

    // The id must exist in the tree. The check is an EXPECT because gtest's fatal ASSERT macros
    // need a function that returns void.
    juce::RangedAudioParameter& parameter(const char* id)
    {
        auto* p = processor.getTree().getParameter(id);
        EXPECT_NE(p, nullptr) << id;
        return *p;
    }

    // A parameter holds a value from 0 to 1, which its own range turns back into a plain one. With
    // a linear range of -60 to 6, volumeDb at -12 is held as 48 / 66, about 0.727.
    float plain(const char* id) { return parameter(id).convertFrom0to1(parameter(id).getValue()); }

    // Takes the notifying path because that is what tells the listeners. The mirror checks read
    // the atomics straight after this call, with no message loop in between.
    void setPlain(const char* id, float value)
    {
        auto& p = parameter(id);
        p.setValueNotifyingHost(p.convertTo0to1(value));
    }
};

TEST_F(TestParameterLayout, TheSixtyParametersHoldTheirRangesDefaultsMirrorsAndRoundTrips)
{
    const auto& parameters = processor.getParameters();
    // Fatal, because the loop below indexes both lists up to 59.
    ASSERT_EQ(parameters.size(), 60);
    ASSERT_EQ(std::size(expectedParameters), 60u);
    EXPECT_EQ(processor.getTree().state.getType().toString(), "Parameters");

    auto mirrors = mirrorReaders(processor);
    // The 60 entries less the two without a mirror, isTestActive and loopDuration.
    EXPECT_EQ(mirrors.size(), 58u);
    std::set<std::string> ids;
    int bools = 0, ints = 0, floats = 0;
    for (int i = 0; i < 60; ++i)
    {
        const auto& e = expectedParameters[i];
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(parameters[i]);
        ASSERT_NE(p, nullptr);
        SCOPED_TRACE(e.id);
        EXPECT_EQ(p->paramID, e.id);
        // The id list is a separate copy of the order, so its entry at this index has to agree as
        // well.
        EXPECT_EQ(TessalyTestParameterIds::all[static_cast<size_t>(i)], juce::String(e.id));
        EXPECT_EQ(p->getVersionHint(), 0);
        EXPECT_EQ(p->getName(100), e.name);
        // A set refuses a second insert of the same id, so a duplicate shows up here as false.
        EXPECT_TRUE(ids.insert(e.id).second);
        EXPECT_TRUE(p->isAutomatable());
        EXPECT_FALSE(p->isMetaParameter());
        EXPECT_EQ(p->getLabel(), "");

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ(range.start, e.minimum);
        EXPECT_FLOAT_EQ(range.end, e.maximum);
        EXPECT_FLOAT_EQ(range.skew, 1.0f);
        // The declared default and the current value are separate: this line checks the first, the
        // next one that a fresh processor starts there. Both must run before the probe below moves
        // the parameter.
        EXPECT_FLOAT_EQ(p->convertFrom0to1(p->getDefaultValue()), e.defaultValue);
        EXPECT_FLOAT_EQ(plain(e.id), e.defaultValue);

        switch (e.kind)
        {
            case Kind::Bool:
                EXPECT_NE(dynamic_cast<juce::AudioParameterBool*>(p), nullptr);
                ++bools;
                break;
            case Kind::Int:
                EXPECT_NE(dynamic_cast<juce::AudioParameterInt*>(p), nullptr);
                EXPECT_FLOAT_EQ(range.interval, 1.0f);
                ++ints;
                break;
            case Kind::Float:
                EXPECT_NE(dynamic_cast<juce::AudioParameterFloat*>(p), nullptr);
                ++floats;
                break;
        }

        const bool mirrored = juce::String(e.id) != "isTestActive" && juce::String(e.id) != "loopDuration";
        EXPECT_EQ(mirrors.count(e.id), mirrored ? 1u : 0u);
        if (!mirrored)
            continue;
        // Seeded from the tree, then following it with the typed rule.
        EXPECT_FLOAT_EQ(mirrors[e.id](), e.defaultValue);
        // The probe has to differ from the default, or a mirror that never moved would pass. A
        // bool is flipped, so isRightEar goes from 1 to 0; the others take their maximum, so
        // volumeDb goes from -12 to 6.
        const float probe = e.kind == Kind::Bool ? 1.0f - e.defaultValue : e.maximum;
        setPlain(e.id, probe);
        EXPECT_FLOAT_EQ(mirrors[e.id](), probe);
    }
    EXPECT_EQ(bools, 20);
    EXPECT_EQ(ints, 28);
    EXPECT_EQ(floats, 12);

    // A float mirror keeps the fraction, an int mirror truncates.
    setPlain("currentDb", 37.25f);
    EXPECT_FLOAT_EQ(processor.currentDb.load(), 37.25f);
    // Calls the listener directly, because the parameter itself has an interval of 1 and would
    // round 12.9 before the mirror saw it.
    processor.parameterChanged("currentFDSampleNum", 12.9f);
    EXPECT_EQ(processor.currentFDSampleNum.load(), 12);
    // Exactly one half counts as false, where a plain cast from float to bool would give true.
    processor.parameterChanged("isRightEar", 0.5f);
    EXPECT_FALSE(processor.isRightEar.load());
    processor.parameterChanged("noSuchParameter", 3.0f); // changes nothing

    // Stored integers come back from their normalised values the way stimulus loading reads them.
    struct RoundTrip
    {
        const char* id;
        int span;
    };
    // The cast truncates, so a product just under a whole number would lose one: 9 is held as 9 /
    // 27, and multiplying by 27 must not fall below 9. Trying each value up to the span covers the
    // fractions that have no exact float.
    for (const auto [id, span] : {RoundTrip{"frequencySelectionIndex", 27}, RoundTrip{"toneType", 3}})
        for (int value = 0; value <= span; ++value)
        {
            setPlain(id, static_cast<float>(value));
            EXPECT_EQ(static_cast<int>(parameter(id).getValue() * static_cast<float>(span)), value) << id;
        }

    // Out-of-range writes store the nearest bound.
    setPlain("currentFrequency", 30000.0f);
    EXPECT_FLOAT_EQ(plain("currentFrequency"), 24000.0f);
    setPlain("startingFDSampleNum", 0.0f);
    EXPECT_FLOAT_EQ(plain("startingFDSampleNum"), 1.0f);
    // Floats stop holding every integer above 16777216, but 100000000 is 390625 times 256 and so
    // is exact. The upper bound can be compared without a rounding error.
    setPlain("currentTestId", 100000000.0f);
    EXPECT_FLOAT_EQ(plain("currentTestId"), 100000000.0f);
}
} // namespace
