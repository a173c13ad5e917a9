#pragma once
// The test engine's fixture: HOME in a temporary folder with the stand-in stimulus sets, the web
// service's base address on a local HTTP server with a signed-in session (SetupServiceFixture), and
// a hearing-test processor whose first stimulus load (row 0, 69 stimuli) has run. Helpers write the
// calibration arrays and state properties the way the setup does, and set a stimulus up.

#include "processor/hearingtest/Sounds.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "services/hearing/engine/TestParameterAccess.h"
#include "services/hearing/engine/TestTwoData.h"
#include "services/hearing/engine/TestTwoEngine.h"
#include "net/AppState.h"
#include "tests/hearing/StandInStimuli.h"
#include "tests/hearing/setup/SetupServiceFixture.h"

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace enginetest
{
namespace Ids = TessalyTestParameterIds;
using namespace tessaly::test;

/** One frequency of the calibration arrays. */
struct Calibration
{
    int frequency = 1000;
    float maximumOutput = 100.0f;
    float maximumGain = 1.0f;
    float startLevel = 40.0f;
    float adjustmentFactor = 0.0f;
};

inline juce::var object(std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [name, value] : members)
        o->setProperty(name, value);
    return juce::var(o);
}

/** The member names of a JSON object, in their order. */
inline juce::StringArray memberNames(const juce::var& value)
{
    juce::StringArray names;
    if (auto* o = value.getDynamicObject())
        for (const auto& member : o->getProperties())
            names.add(member.name.toString());
    return names;
}

/** The distinct frequencies of a row of the stimulus matrix, ascending. */
inline std::set<int> frequenciesOfRow(size_t row)
{
    std::set<int> frequencies;
    const auto matrix = Sounds::buildFDSampleDataMatrix();
    for (const auto& entry : matrix[row])
        frequencies.insert(SimpleHearingTestSampler::frequencyFromDisplayName(entry.displayName));
    return frequencies;
}

/** The three calibration arrays for the rows, keyed by the preferred spellings. */
inline std::vector<std::pair<const char*, juce::var>>
calibrationArrays(const std::vector<Calibration>& rows, const char* outputsName = "maximum_outputs_original")
{
    juce::Array<juce::var> outputs, starts, factors;
    for (const auto& row : rows)
    {
        outputs.add(object(
            {{"frequency", row.frequency}, {"maximum_output", row.maximumOutput}, {"maximum_gain", row.maximumGain}}));
        starts.add(object({{"frequency", row.frequency}, {"starting_db_value", row.startLevel}}));
        factors.add(object({{"frequency", row.frequency}, {"adjustment_factor", row.adjustmentFactor}}));
    }
    return {{outputsName, outputs}, {"frequencies_decibels", starts}, {"adjustment_factors", factors}};
}

class EngineFixture : public setuptest::SetupServiceFixture
{
public:
    EngineFixture()
    {
        hearingtest::stimuli::writeMonoSet(44100);
        hearingtest::stimuli::writeMonoSet(48000);
        makeProcessor();
    }

    ~EngineFixture() override { AppState::getInstance().setOffline(false); }

    /** A new processor; waits for its first stimulus load. */
    void makeProcessor()
    {
        processor.reset();
        processor = std::make_unique<TessalyProcessor>();
        waitForLoad(69);
    }

    /** Waits until the processor holds a stimulus row of that many entries (posted reloads). */
    void waitForLoad(int count)
    {
        ASSERT_TRUE(pumpUntil([&] { return processor->loadedSampleCount.load() == count; }))
            << "loaded " << processor->loadedSampleCount.load();
    }

    juce::AudioProcessorValueTreeState& tree() { return processor->getTree(); }
    TestTwoEngine& engine() { return *processor->getTestEngine(); }
    TestParameterAccess params() { return TestParameterAccess(tree()); }

    void set(const char* id, float plainValue) { params().writeNotifying(id, plainValue); }
    float raw(const char* id) { return params().raw(id); }
    int integer(const char* id) { return params().integer(id); }
    bool flag(const char* id) { return params().flag(id); }

    /** State-tree properties, changed on a copy that is put back whole. */
    void setProperties(const std::vector<std::pair<const char*, juce::var>>& properties)
    {
        auto copy = tree().copyState();
        for (const auto& [name, value] : properties)
            copy.setProperty(name, value, nullptr);
        tree().replaceState(copy);
    }

    void setCalibration(const std::vector<Calibration>& rows) { setProperties(calibrationArrays(rows)); }

    /** A new local test as the setup leaves it: its file with the id, the calibration rows and the
        state naming both, then the start position of part one. Returns the file. */
    juce::File startLocalTest(int id, const std::vector<Calibration>& rows)
    {
        auto file = TessalyLocalTestFile::folder().getChildFile("anonymous-test-20260312-101500.json");
        file.getParentDirectory().createDirectory();
        auto* root = new juce::DynamicObject();
        for (const auto& [name, value] :
             std::vector<std::pair<const char*, juce::var>>{{"id", id},
                                                            {"mode", "anonymous"},
                                                            {"createdAt", "2026-03-12T10:15:00.000+01:00"},
                                                            {"name", ""},
                                                            {"email", ""},
                                                            {"age", 30},
                                                            {"gender", "female"},
                                                            {"device", "Stand-in Headphones"},
                                                            {"deviceSource", "Calibrated headphones"},
                                                            {"oneKhzDbVolume", 112},
                                                            {"userHeadphoneUuid", ""}})
            root->setProperty(name, value);
        EXPECT_TRUE(TessalyLocalTestFile::writeRoot(file, juce::var(root)));

        auto properties = calibrationArrays(rows);
        properties.push_back({"local_test_file", file.getFullPathName()});
        properties.push_back({"currentTestId", id});
        setProperties(properties);
        set(Ids::currentFDSampleNum, 0.0f);
        set(Ids::lastTestStep, 0.0f);
        engine().setupInitialTestState();
        return file;
    }

    /** The frequency of a loaded stimulus. */
    int frequencyOf(int fdSampleNumber) { return processor->sampler.getSampleFrequency(fdSampleNumber); }

    /** Calibrates the frequency of the stimulus and sets that stimulus up as its first presentation. */
    void stimulusAt(int fdSampleNumber, Calibration calibration, bool partTwo = false)
    {
        calibration.frequency = frequencyOf(fdSampleNumber);
        setCalibration({calibration});
        set(Ids::isPartTwo, partTwo ? 1.0f : 0.0f);
        set(Ids::currentFDSampleNum, static_cast<float>(fdSampleNumber));
        engine().onCurrentFDSampleNumChanged();
    }

    juce::Array<juce::var> heardData()
    {
        const auto* list = tree().state.getProperty("user_heard_data").getArray();
        return list != nullptr ? *list : juce::Array<juce::var>();
    }

    juce::var lastHeard()
    {
        const auto list = heardData();
        return list.isEmpty() ? juce::var() : list.getLast();
    }

    /** saveTestProgress, waiting for its outcome and for every job of the hearing-test dispatcher;
        the outcome must come exactly once. */
    std::optional<bool> save(int stepCode)
    {
        std::optional<bool> outcome;
        int calls = 0;
        engine().saveTestProgress(stepCode, [&](bool saved) {
            outcome = saved;
            ++calls;
        });
        EXPECT_TRUE(pumpUntil([&] { return outcome.has_value(); }, 10000));
        EXPECT_TRUE(drainWorker());
        pumpFor(20);
        EXPECT_EQ(calls, 1);
        return outcome;
    }

    /** The note commands queued for the next audio block, as (status byte, note) pairs. */
    std::vector<std::pair<int, int>> pendingNotes()
    {
        std::vector<std::pair<int, int>> notes;
        const juce::SpinLock::ScopedLockType lock(processor->pendingMidiLock);
        for (const auto event : processor->pendingMidi)
            notes.emplace_back(event.data[0], event.data[1]);
        return notes;
    }

    std::unique_ptr<TessalyProcessor> processor;
};
} // namespace enginetest
