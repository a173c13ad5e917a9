/*
 * Takes a saved web-service test up again at its stored step. A background thread first settles
 * the saves still kept on this device, then requests the calibration, the test's record and its
 * preparation in that order. The results go to the message thread, which fills the tree and the
 * parameters, sets the engine up and reports completion. Threads and queued calls hold a shared
 * pointer to the object, and pendingWork counts them while they are outstanding. A failed request
 * ends the run with a status text and without the completion callback.
 */
#include "services/hearing/engine/ResumeSetupCore.h"

#include "common/BoundedParse.h"
#include "common/DetachedThread.h"
#include "common/LocaleManager.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "services/cloud/SavedTestListRequest.h"
#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "services/hearing/engine/HearingTestStore.h"
#include "services/hearing/engine/TestParameterAccess.h"
#include "services/hearing/engine/TestProgressUpload.h"
#include "services/hearing/engine/TestStepCode.h"
#include "services/hearing/engine/TestTwoEngine.h"
#include "services/hearing/setup/HearingTestRequest.h"
#include "services/hearing/setup/HearingTestService.h"
#include "net/TempSession.h"
#include "net/UnsentSaves.h"

#include <juce_events/juce_events.h>

#include <cmath>

namespace Ids = TessalyTestParameterIds;

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

void ResumeSetupCore::dropPreservedSelection(juce::AudioProcessorValueTreeState& tree)
{
    HearingTestStore(tree).dropPreservedSelection();
}

std::shared_ptr<ResumeSetupCore> ResumeSetupCore::create(StatusCallback onStatus, CompletionCallback onComplete,
                                                         TessalyProcessor* processor, int testId, int storedStep)
{
    // The object must belong to a shared_ptr before start runs, because start and the posting
    // methods call shared_from_this.
    return std::shared_ptr<ResumeSetupCore>(
        new ResumeSetupCore(std::move(onStatus), std::move(onComplete), processor, testId, storedStep));
}

// The processor is held as a plain pointer, so a liveness watch is taken here while it still
// exists. Calls queued through postWhileProcessorAlive ask the watch before they use the pointer.
ResumeSetupCore::ResumeSetupCore(StatusCallback onStatus, CompletionCallback onComplete, TessalyProcessor* processor,
                                 int testId, int storedStep)
    : statusCallback(std::move(onStatus)), completionCallback(std::move(onComplete)), processor(processor),
      testId(testId), storedStep(storedStep),
      processorAlive(processor != nullptr ? processor->getLiveness() : Liveness::Watch())
{
}

void ResumeSetupCore::start()
{
    // The exchange lets one caller through even when two arrive at once; a later start does
    // nothing.
    if (started.exchange(true))
        return;
    // Counted before the launch, so the count cannot read 0 while the thread is starting. The
    // thread lowers it at its end, or the failed launch does.
    ++pendingWork;
    auto self = shared_from_this();
    if (!DetachedThread::launch([self] {
            self->performSetupSteps();
            --self->pendingWork;
        }))
        --pendingWork;
}

void ResumeSetupCore::updateStatusAsync(const juce::String& status)
{
    ++pendingWork;
    auto self = shared_from_this();
    juce::MessageManager::callAsync([self, status] {
        if (self->statusCallback)
            self->statusCallback(status);
        --self->pendingWork;
    });
}

// Runs the call on the message thread, or drops it when the processor has gone by then. The count
// goes down in both cases.
void ResumeSetupCore::postWhileProcessorAlive(std::function<void(ResumeSetupCore&)> call)
{
    ++pendingWork;
    auto self = shared_from_this();
    juce::MessageManager::callAsync([self, call = std::move(call)] {
        if (self->processorAlive.isAlive())
            call(*self);
        --self->pendingWork;
    });
}

void ResumeSetupCore::performSetupSteps()
{
    // The saves of the test kept here first: sent now, or carried by its later saves, or the
    // listener asked before the test goes on without them.
    // Signed out, nothing can go: the resume meets that at its first request.
    const auto key = TestProgressUpload::saveKey(testId);
    if (TempSession::getToken().isNotEmpty() && UnsentSaves::holdsAny(key))
    {
        updateStatusAsync(text("resume_setup_sending_kept"));
        const auto settled = UnsentSaves::settle(key, TempSession::getToken(), storedStep);
        // The larger step wins: a kept step of 23 moves a resume from 20 to 23, while 18 leaves it
        // at 20. The member is changed before the later steps are posted, so the message thread
        // positions the test by the raised value.
        if (settled.keptStep > storedStep)
            storedStep = settled.keptStep; // the record update that never arrived, or just did
        // The background thread ends here and the question goes to the message thread. The run
        // continues from the answer in askAboutMissing; any other result goes straight on to the
        // requests.
        if (settled.result == UnsentSaves::Settled::Result::missing)
        {
            const MissingAnswers missing{settled.missingAnswers, settled.status};
            postWhileProcessorAlive(
                [missing, names = settled.names](ResumeSetupCore& core) { core.askAboutMissing(missing, names); });
            return;
        }
    }
    performRemoteSteps();
}

void ResumeSetupCore::askAboutMissing(const MissingAnswers& missing, const juce::StringArray& names)
{
    // Without anyone to ask, the run stops as if the listener had declined.
    if (!missingCallback)
    {
        if (statusCallback)
            statusCallback(text("resume_setup_missing_answers"));
        return;
    }
    // The open question counts as pending work until it is answered, so the receiver of the
    // callback has to call the answer function.
    ++pendingWork;
    auto self = shared_from_this();
    missingCallback(missing, [self, names, answered = std::make_shared<std::atomic<bool>>(false)](bool goOn) {
        // The flag is shared by all copies of the answer function. A second answer would otherwise
        // lower the count twice or start the requests again.
        if (answered->exchange(true))
            return;
        if (!goOn)
        {
            if (self->statusCallback)
                self->statusCallback(text("resume_setup_missing_answers"));
            --self->pendingWork;
            return;
        }
        // The answer may arrive on the message thread, which the requests would block, so the work
        // moves to a new thread. The named saves are dealt with before the first request.
        if (!DetachedThread::launch([self, names] {
                UnsentSaves::goOnWithout(names);
                self->performRemoteSteps();
                --self->pendingWork;
            }))
            --self->pendingWork;
    });
}

void ResumeSetupCore::performRemoteSteps()
{
    updateStatusAsync(text("resume_setup_checking_calibration"));
    const auto calibration = fetchCalibrationData();
    if (!calibration.success)
    {
        // toldGone judges by the status the failed request left in lastStatus, so it has to run
        // before any other request. The general text is used only when it has not already reported
        // the test as gone.
        if (!toldGone())
            updateStatusAsync(text("resume_setup_failed_calibration"));
        return;
    }

    updateStatusAsync(text("resume_setup_fetching_details"));
    const auto record = fetchTestDetails();
    if (record.isVoid() || record.isUndefined())
    {
        if (!toldGone())
            updateStatusAsync(text("resume_setup_failed_details"));
        return;
    }

    updateStatusAsync(text("resume_setup_fetching_arrays"));
    const auto preparation = fetchTestPreparationData();
    if (preparation.isVoid() || preparation.isUndefined())
    {
        if (!toldGone())
            updateStatusAsync(text("resume_setup_failed_arrays"));
        return;
    }

    updateStatusAsync(text("resume_setup_restoring_state"));
    // Both steps run in one queued call, so no other message comes between filling the tree and
    // positioning the test. The tree is filled first because the engine setup follows in the
    // second step.
    postWhileProcessorAlive([record, preparation, calibration](ResumeSetupCore& core) {
        core.populateVTSWithCompleteTestData(record, preparation, calibration);
        core.continueSetupOnMessageThread();
    });
}

// Requests one resource of this test, with the test id and a slash added to the path. A failed
// request returns void. The caller learns the outcome from succeeded, and toldGone learns it from
// lastStatus.
juce::var ResumeSetupCore::fetchJson(const juce::String& path, bool& succeeded)
{
    succeeded = false;
    // Cleared first, so a 404 from an earlier request is not taken for this one. Signed out, it
    // stays 0 and toldGone answers false.
    lastStatus = 0;
    if (TempSession::getToken().isEmpty())
        return {};
    juce::String body, error;
    int status = 0;
    succeeded = HearingTestService::performGet(HearingTestRequest::apiUrl(path + juce::String(testId) + "/"), body,
                                               status, error, HearingTestRequest::defaultTimeoutMs);
    lastStatus = status;
    return succeeded ? BoundedParse::parseJson(body) : juce::var();
}

bool ResumeSetupCore::toldGone()
{
    // Only the test's own record says that the test is not there: another request of it may be
    // answered 404 for a test that is (no calibration of its own).
    constexpr int notFound = 404;
    if (lastStatus != notFound)
        return false;
    bool succeeded = false;
    // This request overwrites lastStatus, so the check below judges the record's own answer and no
    // longer the one that failed first.
    fetchJson(SavedTestListRequest::path(), succeeded);
    if (succeeded || lastStatus != notFound)
        return false;
    updateStatusAsync(text("resume_setup_test_gone"));
    return true;
}

// Success stays false until the last step, so each early return reports a failure. An answer
// without apo_device succeeds without a level, but with it set a numeric level is required.
ResumeSetupCore::CalibrationData ResumeSetupCore::calibrationFromAnswer(bool succeeded, const juce::var& answer)
{
    CalibrationData data;
    if (!succeeded || answer.getDynamicObject() == nullptr)
        return data;
    data.apo = static_cast<bool>(answer.getProperty("apo_device", false));
    if (data.apo)
    {
        const auto& level = answer.getProperty("one_khz_db_volume", {});
        if (!(level.isInt() || level.isInt64() || level.isDouble()))
            return data;
        // In the default rounding mode 70.5 becomes 70 and 71.5 becomes 72.
        data.oneKhzDb = static_cast<int>(std::nearbyint(static_cast<double>(level))); // ties to even
    }
    data.success = true;
    return data;
}

ResumeSetupCore::CalibrationData ResumeSetupCore::fetchCalibrationData()
{
    bool succeeded = false;
    const auto answer = fetchJson("api/v1/hearing-test/test/apo-calibration-data/", succeeded);
    return calibrationFromAnswer(succeeded, answer);
}

juce::var ResumeSetupCore::fetchTestDetails()
{
    bool succeeded = false;
    return fetchJson(SavedTestListRequest::path(), succeeded); // the test's own record
}

juce::var ResumeSetupCore::fetchTestPreparationData()
{
    bool succeeded = false;
    return fetchJson("api/v1/hearing-test/test/test-preparation/", succeeded);
}

void ResumeSetupCore::populateVTSWithCompleteTestData(const juce::var& record, const juce::var& preparation,
                                                      const CalibrationData& calibration)
{
    auto& tree = processor->getTree();
    HearingTestStore store(tree);
    if (preparation.getDynamicObject() != nullptr)
    {
        HearingTestStore::ServerRecord server;
        server.preparation = preparation;
        server.deviceOsId = record.getDynamicObject() != nullptr && record.hasProperty("device_os_id")
                                ? static_cast<int>(record.getProperty("device_os_id", 1))
                                : 1;
        // A record without a headphone object leaves the name empty, which keeps the headphone the
        // tree already holds.
        const auto headphone = record.getProperty("headphone", {});
        if (headphone.getDynamicObject() != nullptr)
            server.headphone = headphone.getProperty("manufacturer", {}).toString() + " "
                               + headphone.getProperty("model", {}).toString();
        // Held to 0 to 3: a stored 5 becomes 3, and a missing tone type becomes 0.
        server.toneType = record.getDynamicObject() != nullptr && record.hasProperty("tone_type")
                              ? juce::jlimit(0, 3, static_cast<int>(record.getProperty("tone_type", 0)))
                              : 0;
        // This may be the step raised by the kept saves, not the one the object was created with.
        server.storedStep = storedStep;
        store.restoreServerTest(testId, server);
    }

    const TestParameterAccess access(tree);
    // Read after restoreServerTest, which has just stored this selection from the record's tone
    // type and the stored step.
    const int fsi = store.preservedFrequencySelection();
    const int toneType = store.preservedToneType();
    access.writeValueOnly(Ids::toneType, static_cast<float>(toneType));
    // The calibration type follows from the row of the stimulus matrix: row 13 gives 0, rows 14 to
    // 27 give 1.
    access.writeValueOnly(Ids::calibrationType, fsi >= 14 && fsi <= 27 ? 1.0f : 0.0f);
    access.writeValueOnly(Ids::apoDevice, calibration.apo ? 1.0f : 0.0f);
    access.writeNotifying(Ids::currentTestId, static_cast<float>(testId));
    access.writeValueOnly(Ids::calibrationDataLoaded, 1.0f);
    // For any other device the 1 kHz level keeps the value it had.
    if (calibration.apo)
        access.writeNotifying(Ids::oneKhzDbVolume, static_cast<float>(calibration.oneKhzDb));
}

void ResumeSetupCore::continueSetupOnMessageThread()
{
    if (statusCallback)
        statusCallback(text("resume_setup_calculating_position"));

    // One stored value carries both the frequency selection and the place in the test, and both
    // are taken from it here.
    const int index = TestStepCode::indexOfStoredValue(storedStep);
    const int code = TestStepCode::codeOfStoredValue(storedStep);
    const TestParameterAccess access(processor->getTree());

    auto position = TestStepCode::resumePosition(code, index);
    if (code == TestStepCode::partOneDone)
    {
        // Part one is complete: the test screen offers part two from its end-of-part-one view.
        access.writeNotifying(Ids::finishedTest, 1.0f);
        access.writeNotifying(Ids::audioCompleted, 1.0f);
        // Replaces the computed position with sample 32 on the left ear.
        position = {32, false};
    }

    // Announced before the selection and the position, so a listener that runs on those writes
    // already finds the resume flag set.
    access.writeNotifying(Ids::isResuming, 1.0f);
    access.writeNotifying(Ids::frequencySelectionIndex, static_cast<float>(juce::jlimit(0, 27, index)));
    // Any code from partTwoSegment1 upward counts as part two.
    access.writeNotifying(Ids::isPartTwo, code >= TestStepCode::partTwoSegment1 ? 1.0f : 0.0f);
    access.writeNotifying(Ids::currentFDSampleNum, static_cast<float>(position.fdSampleNumber));
    access.writeNotifying(Ids::isRightEar, position.rightEar ? 1.0f : 0.0f);

    if (statusCallback)
        statusCallback(text("resume_setup_initializing_engine"));
    // The engine is set up after the writes above, so it finds the resumed position in the
    // parameters. Without an engine this step is skipped and completion is still reported.
    if (auto* engine = processor->getTestEngine())
        engine->setupInitialTestState();

    if (statusCallback)
        statusCallback(text("resume_setup_ready"));
    if (completionCallback)
    {
        ++pendingWork;
        auto self = shared_from_this();
        // Posted instead of called, so this method returns before the completion runs. The queued
        // call holds its own copy of the callback.
        juce::MessageManager::callAsync([self, completion = completionCallback] {
            completion();
            --self->pendingWork;
        });
    }
}
