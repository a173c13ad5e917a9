#pragma once
// Brings a hearing test saved on the web service back into the hearing-test processor so that it
// can be continued: the test's calibration status, its record and its calibration arrays are
// fetched (one request at a time on the hearing-test dispatcher, each waited for at most
// 5000 ms), written into the hearing-test state, the position is set from the stored step, and
// the test engine sets up the first stimulus. Each stage is reported as a localised status text.
//
// Before any of that, the saves of the test kept on this computer are sent (UnsentSaves::settle):
// the test never goes on without the answers an earlier save holds. Sent, or on their way with
// the test's later saves, they let it go on from the latest step they hold; refused, the listener
// is asked first (the missing-answers callback) whether to go on without them.
//
// The test's session starts one per resume of a web-service test (HearingTestSession::
// resumeFromService) and names the latest of each test as the one that reports.
//
// Lifetime: a core is owned through a std::shared_ptr (create). start() hands a reference to its
// thread and to every call it posts, so a core lives until all of them have ended, whoever drops
// their own reference first. Posted calls touch the processor only while it exists
// (TessalyProcessor::getLiveness); the status and completion callbacks belong to the caller, which
// guards its own views.
//
// Threads: performSetupSteps on the core's own thread, the requests on the dispatcher's worker,
// everything else on the message thread. The background sequence never touches the state.

#include "common/Liveness.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class TessalyProcessor;
namespace juce
{
class AudioProcessorValueTreeState;
}

class ResumeSetupCore : public std::enable_shared_from_this<ResumeSetupCore>
{
public:
    struct CalibrationData
    {
        bool success = false;
        bool apo = false;
        int oneKhzDb = 0;
    };

    using StatusCallback = std::function<void(const juce::String&)>;
    using CompletionCallback = std::function<void()>;

    /** The answers of the test that the service refused and that are kept here. */
    struct MissingAnswers
    {
        int answers = 0;
        int status = 0;
    };
    /** Asked on the message thread; answer(true) goes on without them, answer(false) leaves the
        resume where it is. */
    using MissingAnswersCallback = std::function<void(const MissingAnswers&, std::function<void(bool goOn)> answer)>;

    static std::shared_ptr<ResumeSetupCore> create(StatusCallback onStatus, CompletionCallback onComplete,
                                                   TessalyProcessor* processor, int testId, int storedStep);

    /** Who is asked when the test would go on without answers kept here; set before start. With
        none, the resume stops there ("resume_setup_missing_answers"). */
    void setMissingAnswersCallback(MissingAnswersCallback callback) { missingCallback = std::move(callback); }

    /** Launches the core's thread running performSetupSteps; returns at once. A core runs once. */
    void start();
    /** The background sequence: the saves kept here, calibration status, record, preparation, then
        the posted restoration. Stops at the first failure with its status text. */
    void performSetupSteps();

    /** The three requests; each counts as failed without a token, a 2xx answer and its wait. */
    CalibrationData fetchCalibrationData();
    juce::var fetchTestDetails();
    juce::var fetchTestPreparationData();

    /** Posts the status callback with the text to the message thread. */
    void updateStatusAsync(const juce::String& text);

    /** Message thread: the arrays, the test's identity and settings into the state and parameters. */
    void populateVTSWithCompleteTestData(const juce::var& record, const juce::var& preparation,
                                         const CalibrationData& calibration);
    /** Message thread: the position from the stored step, the engine's set-up, the completion. */
    void continueSetupOnMessageThread();

    /** The calibration status of an answer body (usable only for a JSON object; an APO device
        needs a numeric one_khz_db_volume, rounded half to even). */
    static CalibrationData calibrationFromAnswer(bool succeeded, const juce::var& answer);

    /** Drops the preserved frequency selection a preparation left ("preserveFSI" with
        "toneTypeOverride" and "calibrationOverride", on a copy put back whole); a state without
        "preserveFSI" stays as it is. Message thread. */
    static void dropPreservedSelection(juce::AudioProcessorValueTreeState& tree);

    /** True once the thread and every call the core posted have ended, or it never started. */
    bool isFinished() const noexcept { return pendingWork.load() == 0; }

private:
    ResumeSetupCore(StatusCallback onStatus, CompletionCallback onComplete, TessalyProcessor* processor, int testId,
                    int storedStep);

    /** One GET under the API base address, as the three requests make it; its status is kept
        (0 for none). */
    juce::var fetchJson(const juce::String& path, bool& succeeded);
    /** After a stage that failed: true when the service does not have the test (its record is
        answered 404), as when it was deleted in another window; then that is told. */
    bool toldGone();
    /** Posts the call with a reference to this core; it runs only while the processor exists. */
    void postWhileProcessorAlive(std::function<void(ResumeSetupCore&)> call);
    /** The sequence from the calibration status on. */
    void performRemoteSteps();
    /** Message thread: asks whether to go on without the answers kept here. */
    void askAboutMissing(const MissingAnswers& missing, const juce::StringArray& names);

    StatusCallback statusCallback;
    CompletionCallback completionCallback;
    MissingAnswersCallback missingCallback;
    TessalyProcessor* processor;
    const int testId;
    // The card's step, or the later one the saves kept here hold: set on the core's thread before
    // anything is posted that reads it.
    int storedStep;
    /** The status of the last request (the core's thread only). */
    int lastStatus = 0;
    Liveness::Watch processorAlive;
    std::atomic<int> pendingWork{0};
    std::atomic<bool> started{false};
};
