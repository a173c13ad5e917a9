#pragma once
// Brings a hearing test saved on the web service back into the hearing-test processor so that it
// can be continued: the test's calibration status, its record and its calibration arrays are
// fetched (one request at a time on the hearing-test dispatcher, each waited for at most
// 5000 ms), written into the hearing-test state, the position is set from the stored step, and
// the test engine sets up the first stimulus. Each stage is reported as a localised status text.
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

    static std::shared_ptr<ResumeSetupCore> create(StatusCallback onStatus, CompletionCallback onComplete,
                                                   TessalyProcessor* processor, int testId, int storedStep);

    /** Launches the core's thread running performSetupSteps; returns at once. A core runs once. */
    void start();
    /** The background sequence: calibration status, record, preparation, then the posted
        restoration. Stops at the first failure with its status text. */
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

    /** One GET under the API base address, as the three requests make it. */
    juce::var fetchJson(const juce::String& path, bool& succeeded);
    /** Posts the call with a reference to this core; it runs only while the processor exists. */
    void postWhileProcessorAlive(std::function<void(ResumeSetupCore&)> call);

    StatusCallback statusCallback;
    CompletionCallback completionCallback;
    TessalyProcessor* processor;
    const int testId;
    const int storedStep;
    Liveness::Watch processorAlive;
    std::atomic<int> pendingWork{0};
    std::atomic<bool> started{false};
};
