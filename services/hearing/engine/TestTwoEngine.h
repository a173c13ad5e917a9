#pragma once
// The adaptive level procedure of the hearing test, its per-stimulus set-up and start positions,
// and the saving of a running test's progress. The hearing-test processor owns one and hands it the
// test parameter tree, the two note hooks that queue note commands for the next audio block, and
// the stimulus sampler; it keeps them for its lifetime.
//
// The engine keeps no state of the procedure itself: every value lives in the test parameters and
// the state tree, and the engine holds only the three calibration tables built from the state's
// calibration arrays. The test screen plays one stimulus (an FD sample number) per presentation
// window and, when the window ends, calls exactly one of the two answer handlers.
//
// Reading and writing parameters (TestParameterAccess): integers and flags are read as the
// parameter's own value; levels, currentFrequency, currentFDSampleNum and the level caps are read
// from the tree's raw-value view. Each write is notifying or value-only as the procedure needs, and
// a value-only write leaves the raw-value view stale on purpose: for instance the recording answer
// writes currentHeardDbCount value-only and the evaluation reads it as the own value.
//
// The heard levels: the test's heard answers (HearingTestStore), one per evaluated stimulus in order
// of evaluation: frequency (Hz), heard level (dB, the frequency's adjustment factor added, 0.1 dB
// steps), gain (linear, relative to the maximum output, at most 1; 0 without a maximum output) and
// ear. A stimulus not heard at the level cap gives 200 dB (part one) or 195 dB (part two) plus the
// factor.
//
// Calibration arrays (root properties, arrays of objects; elements that are not objects are
// skipped, missing keys read as 0):
//   maximum_outputs_original / maximumOutputsOriginal, else maximum_outputs / maximumOutputs:
//       frequency, maximum_output (dB), maximum_gain (linear); the two "original" spellings are
//       lowered by 9 dB from 1001 to 6000 Hz for the enhanced calibration (index 14 and above);
//   frequencies_decibels / frequenciesDecibels: frequency, starting_db_value (dB);
//   adjustment_factors / adjustmentFactors: frequency, adjustment_factor (dB).
//
// Retests: when the last stimulus of a part has been evaluated, every stimulus of the part whose
// heard level (as a hearing level, the reference level taken off) lies more than 20 dB above, or
// more than 20 dB below, all of its neighbouring frequencies of the same ear and the other ear's
// level at its frequency is presented once more, in order, through the same procedure; the new
// level replaces the old entry in place. Only then does the part end. The stimulus being retested is
// the run-time property "level_retest" of the state's "Transient" child, which no saved test
// carries; a start position clears it. A save during a retest is stored under the step code of the
// part's last segment.
//
// Threads: everything but the save's own work runs on the message thread, without locks. A save
// copies what it needs of the state on the message thread (TestProgressSnapshot) and works on that
// copy on its own thread; saves take effect in the order they were asked for.

#include <juce_audio_processors/juce_audio_processors.h>

#include "services/hearing/engine/HearingTestStore.h"
#include "services/hearing/engine/TestParameterAccess.h"

#include <functional>
#include <vector>

class SimpleHearingTestSampler;

class TestTwoEngine
{
public:
    using NoteHook = std::function<void(int fdSampleNumber)>;

    struct MaximumOutput
    {
        int frequency = 0;
        float maximumOutput = 0.0f; // dB, the scale of currentDb
        float maximumGain = 0.0f;   // linear amplitude factor
    };
    struct StartLevel
    {
        int frequency = 0;
        float startLevel = 0.0f;
    };
    struct AdjustmentFactor
    {
        int frequency = 0;
        float factor = 0.0f;
    };

    /** What removeHeardDataForFrequencyEar took back. */
    struct RemovedHeardEntry
    {
        bool found = false;
        int frequency = 0;  // as asked for
        juce::String ear;   // "right" or "left", as asked for
        double heardDb = 0; // the removed entry's heard_db; 0 when nothing was found
    };

    TestTwoEngine(juce::AudioProcessorValueTreeState& parameters, NoteHook noteOnHook, NoteHook noteOffHook,
                  SimpleHearingTestSampler* sampler);
    ~TestTwoEngine();

    TestTwoEngine(const TestTwoEngine&) = delete;
    TestTwoEngine& operator=(const TestTwoEngine&) = delete;

    // ---- the level procedure ---------------------------------------------------------------------

    /** One heard answer for the current stimulus. */
    void handleClickedHeardInternal();
    /** One presentation without an answer. */
    void handleNotClickedHeardInternal();
    /** The evaluation both handlers end with: once enough heard levels are held (two in part one,
        one in part two) it appends the heard level, moves to the next stimulus and raises the
        break or end flags. Does nothing before. */
    void handleHeardDecibelsIfReady();
    /** Takes back the newest heard level of the frequency and ear (exact ear text). */
    RemovedHeardEntry removeHeardDataForFrequencyEar(int frequency, bool isRightEar);

    // ---- set-up and positions --------------------------------------------------------------------

    /** Rebuilds the calibration tables from the state's arrays; a table whose array is missing,
        not an array or without an object keeps what it held. */
    void refreshArraysFromValueTreeIfAvailable();
    /** Sets up the stimulus in currentFDSampleNum as at its first presentation: frequency, level
        caps, start level (capped), and both triggers armed with nothing held. */
    void onCurrentFDSampleNumChanged();
    /** The start position of a test or part: when currentFDSampleNum is 0 or 1, the position of
        lastTestStep (TestStepCode::continuation) in the current part; then the set-up. Called
        after every complete stimulus load unless a saved test is being resumed. */
    void setupInitialTestState();
    /** The state's test id (HearingTestStore::testId). */
    int getCurrentTestIdFromVTS() const;

    /** The test id of a state (HearingTestStore::testIdOf). */
    static int testIdFromState(const juce::ValueTree& state);

    const std::vector<MaximumOutput>& getMaximumOutputs() const noexcept { return maximumOutputs; }
    const std::vector<StartLevel>& getStartLevels() const noexcept { return startLevels; }
    const std::vector<AdjustmentFactor>& getAdjustmentFactors() const noexcept { return adjustmentFactors; }

    // ---- saving ------------------------------------------------------------------------------------

    /** Saves the progress under the step code: into the local test file for a local test
        (AnonymousTestMode::isLocalTest), else to the web service. Returns at once; the callback
        gets the outcome exactly once, on the message thread. Refused (false, nothing written or
        sent, lastTestStep unchanged) for a web-service test while signed out and for any test
        without a test id. Otherwise lastTestStep takes the code before the save starts. */
    void saveTestProgress(int stepCode, std::function<void(bool)> callback);

    /** A local test's answers as they come: its progress written into its file under the code
        (the save's own rules), without a callback and without changing lastTestStep. Nothing for
        a web-service test or a test without an id. */
    void keepLocalProgress(int stepCode);

    /** The conclusion: finishedTest is set (notifying) whatever follows; then the progress is saved
        as completed under the code, refused and reported as saveTestProgress does. */
    void concludeTest(int stepCode, std::function<void(bool)> callback);

    /** The save job that saveTestProgress and the conclusion share: snapshots the state now, then
        on a thread of its own, after every save asked for earlier has ended, writes the local file
        (local) or sends the progress with the token; posts the outcome to the callback. */
    void startSaveJob(int storedStep, bool completed, bool local, const juce::String& bearerToken,
                      std::function<void(bool)> callback);

    /** Blocking, never on the message thread: sends the progress of the state as it is now
        (TestProgressUpload::send); true without sending for a local test. Takes its snapshot on
        the calling thread, so the message thread must not change the test meanwhile; the save
        job snapshots on the message thread instead. */
    bool performTestAPI(int testId, int storedStep, bool completed, const juce::String& bearerToken);

    // ---- note commands -----------------------------------------------------------------------------

    /** Queue a note-on / note-off for an FD sample number (the hooks the processor installed). */
    void startNote(int fdSampleNumber) const;
    void stopNote(int fdSampleNumber) const;

private:
    /** saveTestProgress and concludeTest: the refusals, lastTestStep and the save job. */
    void saveUnderCode(int stepCode, bool completed, std::function<void(bool)> callback);
    /** The code a save stores: during a retest, the part's last segment's. */
    int savedCodeFor(int stepCode, bool completed) const;

    /** The first FD sample number from 0 to 74 without a loaded stimulus; 75 when all have one. */
    int firstUnloadedSample() const;
    float adjustmentFactorOf(int frequency) const;
    /** Past the drop, a heard level held as currentHeardDb1 (count 0) until its repeat is heard. */
    bool awaitsRepeat() const;
    /** The level cap of the current stimulus: the maximum output lowered by the maximum gain, at
        most the safety level. */
    float levelCap() const;

    /** Part one: the level kept as currentHeardDb1 is the stimulus's first heard answer, heard
        once. Kept in the state's run-time child; the per-stimulus set-up clears it. */
    bool firstLevelUnconfirmed() const;
    void setFirstLevelUnconfirmed(bool unconfirmed);
    /** The held level was not heard at its first repeat and is presented a third time. Kept in the
        state's run-time child; the per-stimulus set-up clears it. */
    bool repeatMissed() const;
    void setRepeatMissed(bool missed);

    /** Levels of the current stimulus kept in the state's run-time child; the per-stimulus set-up
        clears them. 0 when none. */
    enum class RunTimeLevel
    {
        dropFrom,    // "level_drop_from": the level whose heard answer caused the last 24 dB drop
        check,       // "level_check": part two, the confirmed level checked 5 dB higher (negative
                     // after one miss at the check)
        missRepeated // "level_miss_repeated": part two, the level of the last miss presented again
    };
    float transientLevel(RunTimeLevel which) const;
    void setTransientLevel(RunTimeLevel which, float level);

    // ---- retests (TestTwoEngineRetest.cpp) ---------------------------------------------------------
    /** The FD sample number being retested; 0 when none. Kept in the state's run-time child. */
    int retestMarker() const;
    void setRetestMarker(int fdSampleNumber);
    /** The first and last FD sample numbers of the running part. */
    int firstSampleOfPart() const;
    int lastSampleOfPart() const;
    /** The ear of an FD sample number of the running part. */
    bool rightEarOf(int fdSampleNumber) const;
    /** The next stimulus of the running part after the FD sample number whose heard level stands
        out from its neighbours; 0 when there is none. */
    int nextRetest(int afterFdSampleNumber) const;
    /** Marks the stimulus as retested and sets it up as at its first presentation. */
    void startRetest(int fdSampleNumber);
    /** Raises the break signals when the new position starts a segment of the running part. */
    void raiseBreakAt(int fdSampleNumber);

    juce::AudioProcessorValueTreeState& parameters;
    TestParameterAccess access;
    HearingTestStore store;
    NoteHook noteOnHook;
    NoteHook noteOffHook;
    SimpleHearingTestSampler* sampler;

    std::vector<MaximumOutput> maximumOutputs;
    std::vector<StartLevel> startLevels;
    std::vector<AdjustmentFactor> adjustmentFactors;
};
