#pragma once
// One hearing test as the listener takes it, from its setup to its result: the one typed object
// the hearing-test views talk to. The hearing-test processor owns one session for its lifetime
// (made by the registration, TessalyProcessor::setTestSessionMaker); the session owns the level
// procedure (TestTwoEngine) and reaches the test's state only through its store
// (HearingTestStore), the one place where that state is named.
//
// What the session owns:
//  - the run state, typed (its members `test`, which the store maps to the processor's parameters):
//    whether the test is active, its position, its breaks and parts, and the test's settings; the
//    views read them through state(), progress(), sampleInfo() and setting(), change them only
//    through the intents below, and no view names a parameter;
//  - the run: whether the test runs, its presentation loop (one tone window at a time, counted by
//    the processor's audio thread; the next tone at once after a miss, 600 ms after a Heard answer
//    evaluated 150 ms after the press), the answer of the open window, the breaks, the end of part
//    one and the conclusion;
//  - the heard answers, kept as they come: a local test's file takes each new answer at once;
//  - saving (the breaks, SAVE & EXIT, the conclusion), resuming a saved test, and the result: a
//    local test's result is computed when the test ends and kept, typed (HearingTestResult), for the
//    results screen (localResult) and the personal sound (resultOf);
//  - the editor's resets between tests (leave, clearForNewSetup, clearAfterReturnHome).
// Views send it intents (start, pause, heard, resume from a break, save and exit, conclude, start
// part two, restart, audition, the settings and the audition's ear, the resets) and follow its typed
// notices (Listener, SettingsListener); they keep no run state of their own. The session's store and
// setup stay its own: a view reaches the test's stored state and the setup's steps through the
// hearing test's model (HearingTestModel::store, HearingTestModel::setup), and the session itself
// through HearingTestModel::session.
//
// The loop runs while a screen presents it or, with none attached, on its own (a test driven
// without a view). A screen attaches itself (attachScreen) with its clock and scheduler; it
// answers completed windows only while it is shown. When the screen goes, the loop stops.
//
// Message thread only; saves run on threads of their own and answer here.

#include "common/Liveness.h"
#include "services/hearing/engine/HearingTestSetup.h"
#include "services/hearing/engine/HearingTestStore.h"
#include "services/hearing/engine/ResumeSetupCore.h"
#include "services/hearing/engine/TestClaims.h"
#include "services/hearing/engine/TestSetting.h"
#include "services/hearing/results/OfflineResults.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

class ResumeSetupCore;
class TessalyProcessor;
class TestTwoEngine;

class HearingTestSession : private juce::AudioProcessorValueTreeState::Listener
{
public:
    /** The delayed calls and the clock of the loop. */
    struct Timing
    {
        /** Runs the call after about ms milliseconds on the message thread. */
        std::function<void(int ms, std::function<void()> call)> callAfterDelay;
        /** Seconds of a monotonic clock. */
        std::function<double()> nowSeconds;
        /** How long the conclusion waits before it reports the test id. */
        int concludeDelayMs = 1000;

        /** juce::Timer::callAfterDelay and the high-resolution millisecond counter, both run at
            the pace set last: every delay divided by it, the clock multiplied by it. */
        static Timing real();
        /** How many times faster than a listener's clock the sessions and screens set up after
            this call run (1 unless the application's test driver plays a whole test in seconds;
            at most 100). The tone windows count the device's samples, so a device that renders
            faster shortens them in step. Message thread. */
        static void setPace(double timesFaster);
        static double pace() noexcept;
    };

    /** A break of the test: the BreakpointModal type it shows. */
    enum class Break
    {
        none = 0,
        first = 1,
        second = 2,
        third = 3
    };

    /** Where the test stands. */
    struct Position
    {
        int fdSampleNumber = 0;
        int frequencyHz = 0;
        bool rightEar = true;
        float levelDb = 0.0f;
        float maximumOutputDb = 0.0f;
        bool partTwo = false;
        int frequencySelectionIndex = 0;
    };

    struct RunState
    {
        /** The test runs, or waits at a break (the parameter isTestActive). */
        bool active = false;
        /** The loop presents tones. */
        bool looping = false;
        /** Started at least once since the session began. */
        bool everStarted = false;
        /** A saved test taken up again: a start keeps its restored position. */
        bool resuming = false;
        /** The break that stands; its type, even one outside 1 to 3, is breakType. */
        bool breakStanding = false;
        int breakType = 0;
        /** The standing break offers to conclude the test now (the halfway break of part one). */
        bool concludeOffered = false;
        bool partOneDone = false;
        bool finished = false;
        /** A tone window is open and no Heard answer waits. */
        bool toneWindowOpen = false;
        Position position;
    };

    /** What went wrong, for the views to say. */
    enum class Problem
    {
        none,
        stimuliMissing,     // text: the processor's load error, empty when the stimuli are simply not loaded
        invalidNote,        // the position's stimulus is beyond the notes the processor plays
        noOutput,           // no output device is open: the test paused before its next tone
        outputLost,         // the output stopped under a tone: the tone is not counted, the test paused
        saveFailed,         // a save without leaving failed
        saveKept,           // a save without leaving did not reach the service: kept here, sent by itself
        concludeFailed,     // the finished test could not be saved as completed
        testDeleted,        // the test was deleted in another window (or the service has it no more):
                            // the test paused, nothing of it saved; keepAsNewTest or endDeletedTest
        testDeletedUnbegun, // the same for a test whose loop never ran in this window (no answer
                            // given here, nothing to keep): endDeletedTest
        openElsewhere       // the test is being taken in another window: it does not start here
    };

    enum class Notice
    {
        breakCheck,  // a step begins: the standing break (or none) is to be shown
        stepped,     // a step ended: position, readouts and run state may have moved
        started,     // the loop started
        paused,      // the loop stopped
        toneDue,     // a presentation begins (the Heard button lets go)
        answerTaken, // a Heard press was taken for the open window
        breakCleared,
        partOneDone, // part one is done: the part-two choice is offered, the test paused
        concluded,   // text: the finished test's id
        problem
    };

    struct Change
    {
        Notice notice = Notice::stepped;
        Problem problem = Problem::none;
        juce::String text;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void sessionChanged(const Change& change) = 0;
    };

    HearingTestSession(TessalyProcessor& processor, std::unique_ptr<TestTwoEngine> engine);
    /** The session of a processor, its level procedure on the processor's test tree, its sampler
        and its note queue (the processor's session maker). */
    static std::unique_ptr<HearingTestSession> makeFor(TessalyProcessor& processor);
    ~HearingTestSession() override;

    HearingTestSession(const HearingTestSession&) = delete;
    HearingTestSession& operator=(const HearingTestSession&) = delete;

    TestTwoEngine& getEngine() noexcept { return *engine; }

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    /** A screen presents the loop from now on, with its clock and scheduler: completed windows
        reach the session through it, and only while shown() says so. owner names the screen as
        the processor's completion owner. */
    void attachScreen(Listener* screen, const void* owner, Timing timing, std::function<bool()> shown);
    /** The screen goes: when it was the one presenting, the loop stops and the window is reset. */
    void detachScreen(Listener* screen);
    /** Whether an output device is open and plays; without one no tone starts, and a tone whose
        window ends without it is not counted. Empty: always. */
    std::function<bool()> outputAvailable;
    /** The output stopped working (its device was closed, or it no longer delivers): a running
        test pauses and the tone under way is not counted; the level procedure stays where that
        tone stood, and the next start (outputBack, or the listener's play) presents it again as it
        was, where a start after the listener's own pause sets the stimulus up afresh. A standing
        break is left as it is: no tone sounds there, and the tone after it meets the lost output
        at its start. True when it paused a running test. */
    bool outputLost();
    /** Blocks the output has delivered so far (its device's callbacks, counted on from device to
        device); negative while nothing is known of them (a host that owns the output). A window's
        answer (a press, or the window running out) counts only once the output is seen going on
        after it, two blocks at least: the output may have stopped a moment before its loss is
        told (a press after the sound went, a window processed after the cut), and such an answer
        waits, to be left out by the loss as the rest of the tone it cut. Empty: answers count at
        once. */
    std::function<std::int64_t()> outputBlocks;
    /** The output plays again: a test paused by its loss goes on from the tone it cut, once the
        stimuli are loaded again too (a device that closed took them; stimuliLoaded comes after). */
    void outputBack();
    /** The processor loaded the stimuli (not those of a resumed test): the start position is set
        up, unless a tone cut by a lost output waits for these same stimuli (the device that came
        back reloads them); a test paused by the loss goes on once the output plays too. */
    void stimuliLoaded();
    /** Whether the test was paused by a lost output and has not started since. */
    bool isPausedForLostOutput() const noexcept { return pausedForLostOutput; }
    /** The number, as presentationsStarted counts them, of the tone a lost output cut last (not
        counted, presented again; 0: none). */
    int lastCutPresentation() const noexcept { return lastCut; }

    // ---- what the views read ---------------------------------------------------------------------
    RunState state() const;
    /** Tones started since the session began. */
    int presentationsStarted() const noexcept { return presentations.load(); }
    /** The presentation window in seconds and in 10 ms ticks, for the current speed. */
    float windowSeconds() const noexcept { return presentationWindowSeconds; }
    int windowTicks() const noexcept;
    /** The step code of a position. */
    int stepCodeFor(int fdSampleNumber, bool partTwo) const;

    /** What the restart flow and the readouts say of a position. */
    struct SampleInfo
    {
        int sampleNum = 0;
        bool partTwo = false;
        int stepCode = 2;
        int segmentIndex = 1;
        bool rightEar = true;
        int frequencyHz = 0;
    };
    SampleInfo sampleInfo(int fdSampleNumber) const;

    /** The per-ear progress of the running part. */
    struct Progress
    {
        std::vector<int> allFrequencies;
        std::vector<int> rightSegment, leftSegment;
        std::vector<int> rightDone, leftDone;
        float leftFill = 0.0f, rightFill = 0.0f;
    };
    Progress progress() const;

    // ---- the run ---------------------------------------------------------------------------------
    /** Starts the loop (a fresh test from its start position, a resumed one where it stands);
        refused with a problem notice when the stimuli are missing or no output is open. */
    void start();
    /** The one way to pause: the loop stops, the window is reset, the test is no longer active.
        No note-off: a sounding tone plays out. */
    void pause();
    /** The Heard button: the tone's note-off; inside an open window the answer is taken. */
    bool heard();
    /** One step of the loop (see the .cpp). */
    void step();
    /** Ends the open window at once, evaluates it and arranges the next tone. */
    void endWindow();

    /** The standing break's Resume: saves without leaving, clears the break, the next tone. */
    void resumeFromBreak();
    /** SAVE & EXIT: note-off, pause, save under the position's code. */
    void saveAndExit(std::function<void(bool saved)> done);
    /** Whether this test's progress is kept on this computer unsent, on its way to the service by
        itself (a save that did not reach it). */
    bool progressKeptUnsent() const;
    /** Whether a save of this test is kept on this computer at all: unsent, or refused for good and
        told by the refusal's own notice. */
    bool progressKeptHere() const;
    /** The id its saves are kept under (0 with no test of the service taken): what a watch of the
        progress kept unsent follows, past the end of the run. */
    int progressTestId() const;
    /** The break's save: as SAVE & EXIT, the break cleared (its type kept). */
    void saveAndExitFromBreak(std::function<void(bool saved)> done);
    /** The halfway break's CONCLUDE TEST NOW: saved as concluded there; onConcluded(id) once it is
        and the host can take it (handedOver), else onFailed. */
    void concludeNow(bool handedOver, std::function<void(const juce::String& testId)> onConcluded,
                     std::function<void()> onFailed);
    /** The end-of-part-one view's conclusion. */
    void concludeAfterPartOne(std::function<void(const juce::String& testId)> onConcluded,
                              std::function<void()> onFailed);
    /** The end-of-part-one view's part-two choice (0 to 6, StandaloneSuccessPartOneView): the
        part's stimuli, its start position; the test stays paused. */
    void startPartTwo(int choice);
    /** "frequencySelectionIndex" 0 to 27 of a part-two choice: + 7 for a pulsed tone (tone types 1
        and 3), + 14 for the enhanced calibration (calibration type 1). */
    static int frequencySelectionIndex(int choice, int toneType, int calibrationType) noexcept;
    /** The start position of the part, set up again (the test screen after the part-two choice). */
    void setUpStartPosition();

    /** The audition sheet: plays the loaded stimulus of the frequency and ear at the level; no
        window starts and nothing is evaluated. */
    void audition(int frequencyHz, bool rightEar, float levelDb);
    /** The audition sheet's ear, announced: the position's ear becomes it. */
    void chooseAuditionEar(bool rightEar);
    /** The position's ear (the audition sheet opens on it). */
    bool auditionEar() const;
    /** Drops a web-service resume's preserved selection (the settings overlay opens). */
    void dropPreservedSelection();

    // ---- the settings (the settings sheet and the audition sheet) -------------------------------------
    /** Told when a setting or the frequency selection moved, whoever moved it, on the thread that
        moved it (a view posts what it does to the message thread). */
    using SettingsListener = TestSettingsListener;
    /** Any thread. */
    void addSettingsListener(SettingsListener* listener);
    void removeSettingsListener(SettingsListener* listener);

    /** The setting's item index, 0 to lastIndexOf(setting): its normalised value times the last
        index, rounded and held to the range. */
    int setting(TestSetting setting) const;
    /** The setting's item, announced: the normalised value becomes index / lastIndexOf(setting). */
    void chooseSetting(TestSetting setting, int index);
    /** After a change of tone or calibration: the frequency selection moves to the row of the
        stimulus matrix for them, keeping the part-two choice (7 for a pulsed tone, + 14 for the
        enhanced calibration, + the current row's choice), announced; nothing while a web-service
        resume's preserved selection stands. */
    void followSettingsWithFrequencySelection();
    /** The row of the stimulus matrix for a tone type, a calibration and the current row. */
    static int frequencySelectionFor(int toneType, int calibration, int currentIndex) noexcept;

    // ---- the device (the audition sheet) ----------------------------------------------------------
    /** The installed device's maximum output at a frequency of its table, when it has one. */
    std::optional<float> installedMaximumOutput(int frequencyHz) const;
    /** The name of the device chosen in the setup; empty without one. */
    juce::String chosenDeviceName() const;

    // ---- the saved tests of the home list (the hearing-test editor) --------------------------------
    /** The test chosen on the home list becomes the current test (HearingTestStore::chooseTest). */
    void chooseTest(int testId);
    /** The local test file whose results are shown; an empty File forgets it. */
    void showResultsOfLocalTestFile(const juce::File& localTestFile);
    /** The local test file the state names (may be empty or not absolute). */
    juce::String localTestFilePath() const;
    /** The id of the test whose results were shown last, as text. */
    juce::String lastTestId() const;
    /** The home list as the other views read it: its JSON text, the number of tests, when it was read. */
    void publishSavedTestList(const juce::String& json, int count, juce::int64 loadedAtMs);
    /** The listener's cloud-sync preference as the test state keeps it. */
    void setCloudSyncMode(bool on);

    // ---- leaving the test, starting afresh (the hearing-test editor) ------------------------------
    /** The listener leaves the test's views: the test is no longer active (announced). */
    void leave();
    /** A new setup begins: the processor's sensitive state is purged, then every parameter is set to
        its default inside a change gesture, announced. */
    void clearForNewSetup();
    /** Back home: every service resume silenced, clearForNewSetup, the scoped anonymous test ended,
        the processor released and (at a rate above 0) prepared again at its rate and block size, the
        frequency selection announced afresh (one row up from its default and back, so that whoever
        follows it reloads), and 50 ms later (afterDelay), while stillWanted() holds, the part's first
        and current FD sample numbers announced as 1. */
    void clearAfterReturnHome(std::function<bool()> stillWanted);
    /** Runs a call of clearAfterReturnHome after ms milliseconds on the message thread:
        juce::Timer::callAfterDelay unless a test installs another. */
    std::function<void(int ms, std::function<void()> call)> afterDelay;

    // ---- restarts --------------------------------------------------------------------------------
    enum class Restart
    {
        current,
        prior,
        checkpoint
    };
    struct RestartOffer
    {
        int stepCode = 2;
        bool partTwo = false;
        bool canGoPrior = false;
        bool canRestartCheckpoint = false;
        int currentHz = 0;
        bool currentRightEar = true;
        bool hasExistingResult = false;
        int priorHz = 0;
        bool priorRightEar = true;
        float priorDb = 0.0f;
        bool priorNotHeard = false; // its answer was "not heard" (priorDb is then no level)
    };
    RestartOffer restartOffer() const;
    /** Takes the position back; false when there is nothing before it (prior at the first tone). */
    bool restart(Restart which);

    /** Prior and checkpoint restarts are offered everywhere but at the first sample of a segment. */
    static bool offersPriorAndCheckpoint(int fdSampleNumber, bool partTwo, int frequencySelectionIndex);
    struct RestartTarget
    {
        int fdSampleNumber = 1;
        bool rightEar = true;
    };
    /** The first sample of the position's segment (part one's last sample for FD 32 and above). */
    static RestartTarget checkpointTarget(int fdSampleNumber, bool partTwo, int frequencySelectionIndex);

    // ---- the result -----------------------------------------------------------------------------
    /** The result of the local test the state names (its local test file), for the results screen,
        handed to done on the message thread: the one computed when the test ended, while its file is
        as the computation left it; otherwise computed now on a thread of its own (OfflineResults
        reads and writes files and seeds the drive row) and kept. An outcome that failed carries its
        error. Nothing is handed over once the session is gone. */
    void localResult(std::function<void(const OfflineResults::Outcome&)> done);
    /** The result's lists kept in the test's state, and the result itself, typed, for the personal
        sound made from it. Nothing for an outcome that failed. */
    void keepResult(const OfflineResults::Outcome& outcome);
    /** The result kept for the local test file (the hand-over to the personal sound); none when no
        result of that file was kept, as after a restart. */
    std::optional<HearingTestResult> resultOf(const juce::File& testFile) const;

    // ---- resuming ---------------------------------------------------------------------------------
    /** A saved local test taken up again from its file, inline: the test becomes the scoped
        anonymous one, its identity, heard answers, device, calibration and settings are restored
        and its position set from the stored step; then the engine sets up the first stimulus.
        Each stage is reported as a localised text (onStatus); false, with the last report naming
        why, when the file, its device, the listener's age and gender or the calibration is
        missing. */
    bool resumeLocal(const juce::File& file, int testId, int storedStep,
                     const std::function<void(const juce::String&)>& onStatus);

    /** A test saved on the web service taken up again: a preparation (ResumeSetupCore) fetches its
        calibration status, record and arrays, restores them into the test's state and sets the
        position from the stored step; each stage's localised text goes to onStatus and onReady
        follows once the test can go on, both on the message thread. Only the latest preparation of
        a test reports: asking again replaces it, and the replaced one runs to its end in silence.
        The session does not keep a preparation alive: it lives while it runs. Where the test would
        go on without answers kept on this computer that the service refused, onMissing is asked
        first (ResumeSetupCore::MissingAnswersCallback), while the preparation reports. */
    void resumeFromService(int testId, int storedStep, std::function<void(const juce::String&)> onStatus,
                           std::function<void()> onReady, ResumeSetupCore::MissingAnswersCallback onMissing = {});
    /** Every preparation stops reporting (the listener went home). */
    void silenceServiceResumes();
    /** The prepared test begins: its preparation stops reporting, the test is active and a
        preserved frequency selection is dropped. */
    void beginPrepared(int testId);
    /** The reporting preparation of a test while it runs; null when there is none. */
    std::shared_ptr<ResumeSetupCore> serviceResumeOf(int testId) const;

    // ---- one test, one window -------------------------------------------------------------------
    /** Takes the test for this window (its claim, TestClaims): false when another window takes it
        (elsewhere then names who, as far as its claim tells). A test this window took before is
        let go. The test's start takes the test it starts, and refuses it when another holds it. */
    bool takeTest(int testId, bool local, TestClaims::Holder* elsewhere = nullptr);
    /** This window's claim; null while it takes no test. */
    const TestClaims::Claim* takenTest() const noexcept { return claim.get(); }
    /** Lets the test go (its claim ends): the test's end, the way home, a new setup. */
    void letTestGo();
    /** Whether the test this window takes was deleted: marked so beside its claim by the window
        that deleted it, found gone by a save (its service has it no more, its local file is gone). */
    bool takenTestGone() const;
    /** The home's saved tests changed (whoever changed them): when the test this window takes was
        deleted, a test on its way (started, or at a break) pauses and is told once
        (Problem::testDeleted, or testDeletedUnbegun where its loop never ran here); one only
        prepared is let go. */
    void lookForDeletedTest();
    /** The deleted test's answers kept as a new test: one of the account made on the service (with
        the calibrated device named), or a file kept on this computer, and the test's progress saved
        there under the position's step; the new test is this window's from then on. done(true) on
        the message thread once it is saved; done(false, why) leaves the test as it was (still
        deleted, still told), why the box's whole message of the failure (empty where the save of
        the new test failed). */
    void keepAsNewTest(std::function<void(bool kept, const juce::String& error)> done);
    /** The message of a keep on this computer that the folder refused: the folder (one of another
        user's, or where nothing can be saved) and the command that mends it. */
    static juce::String keepRefusedByFolderText(const juce::File& folder, bool foreign);
    /** The deleted test ends here: the test stops, nothing of it is kept or sent, its claim goes. */
    void endDeletedTest();

    // ---- previews --------------------------------------------------------------------------------
    /** A picture's position: the stimulus set up at the FD sample number of part one, its frequency
        and ear from the stimulus matrix, at the level; not running. */
    void showPosition(int fdSampleNumber, float levelDb);
    /** A picture's break: the break of the type (BreakpointModal's) stands, as the engine leaves it
        at a progress checkpoint. */
    void showStandingBreak(int type);
    /** A picture's message: the test paused before a tone, for no output plays. */
    void showNoOutput();

private:
    void notify(Notice notice, Problem problem = Problem::none, const juce::String& text = {});
    void stop();
    void resetPresentationControl();
    void sendNoteOff(int sampleNumber);
    int clampSampleNumber();
    void startTone();
    void handleCompletion();
    bool pauseWithoutOutput();
    /** Notes where the output stood when the window's answer was given. */
    void markAnswer();
    bool outputWentOnAfterAnswer() const;
    /** The window's answer waits for the output to go on; looked at again shortly. */
    void waitForOutput();
    std::int64_t answerMark = -1;
    bool waitingForOutput = false;
    bool pausedForLostOutput = false;
    int lastCut = 0;
    /** The stimulus row and tone type when the output was lost. */
    std::pair<int, int> cutStimuli;
    void refreshWindowLength();
    void completePartOne();
    void concludeFinished();
    void keepNewAnswers();
    void installCompletion(const void* owner);
    void clearBreakFlags(bool keepType);
    bool presenterShown() const;
    void parameterChanged(const juce::String& parameterId, float newValue) override;
    /** A local test that ended: its result is computed and kept. */
    void computeResultOfEndedTest();
    void computeResult(const juce::String& path);
    void resultComputed(int generation, const OfflineResults::Outcome& outcome, juce::Time modified, juce::int64 size);

    TessalyProcessor& processor;
    std::unique_ptr<TestTwoEngine> engine;
    HearingTestStore store;
    HearingTestSetup setup;
    /** The test's run state and settings, typed; the store maps them to the processor's parameters. */
    const HearingTestStore::Parameters test;
    Timing timing;
    juce::ListenerList<Listener> listeners;
    Listener* screen = nullptr;
    const void* screenOwner = nullptr;
    std::function<bool()> screenShown;
    Liveness alive;
    /** Moves on whenever a screen comes or goes, or the output is lost: calls delayed for another
        screen's loop, or for a window the loss cut, do nothing. */
    int loopGeneration = 0;

    bool looping = false;
    bool everStarted = false;
    int presentationTick = 0;
    float presentationWindowSeconds = 3.1f;
    int lastSpeedIndex = -1;
    int pendingGapTicks = 0;
    bool toneWindowOpen = false;
    bool heardAnswer = false;
    std::size_t answersKept = 0;
    std::atomic<int> presentations{0};
    std::optional<HearingTestResult> keptResult;
    /** The last local result computed, with its file as the computation left it. */
    struct KeptOutcome
    {
        OfflineResults::Outcome outcome;
        juce::String path;
        juce::Time modified;
        juce::int64 size = 0;
    };
    std::optional<KeptOutcome> keptOutcome;
    /** The computation that runs, for whom it runs; the generation names the newest. */
    juce::String computingPath;
    bool computing = false;
    int computeGeneration = 0;
    std::vector<std::function<void(const OfflineResults::Outcome&)>> waitingForResult;
    juce::ListenerList<SettingsListener, juce::Array<SettingsListener*, juce::CriticalSection>> settingsListeners;
    /** The reporting preparation per test id; each keeps itself alive while it runs. */
    std::unordered_map<int, std::weak_ptr<ResumeSetupCore>> serviceResumes;
    /** The test this window takes, and whether its deletion was told. */
    std::unique_ptr<TestClaims::Claim> claim;
    bool deletionTold = false;
    bool takenTestStarted = false; // its loop ran since it was taken here
    bool keepingAsNew = false;
    /** The test the state names, taken for this window; false (told) when another window takes it,
        or it was deleted. */
    bool takeCurrentTest();
    juce::String currentTestKey() const;
};
