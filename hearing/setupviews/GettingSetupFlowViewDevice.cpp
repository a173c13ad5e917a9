// The setup's device submission: the chosen device recorded in the local test file and calibrated
// offline, or sent to the web service; the card calibration from the service's preparation; and
// the reset of a device choice for another try.

#include "hearing/setupviews/GettingSetupFlowView.h"

#include "services/hearing/engine/HearingTestSetup.h"
#include "services/hearing/setup/DetachedThread.h"
#include "services/hearing/web/HearingTestWebClient.h"

// Records the chosen device and brings its calibration into the test and onto the card. A local
// test has the device written to its file on a worker thread and is then calibrated on the message
// thread; a server test has the device sent to the web service and its calibration fetched by a
// second request. Both routes report success through announceDeviceSubmitted, which alone sets
// deviceSubmitted, so a failed try leaves that flag as it was. resetDeviceSelectionForRetry takes
// a choice back, from the view as well as from the test.
void GettingSetupFlowView::submitDeviceSelectionAsync(const juce::String& deviceName, const juce::String& deviceSource)
{
    const bool local = isLocalTest();
    // Entry, level, file path and test id are read here on the message thread and handed over as
    // copies, so the workers do not touch the view's members.
    const auto entry = selectedDeviceEntry;
    const int level = referenceLevel;
    const auto testFilePath = hearingTest ? hearingTest->store().localTestFilePath() : juce::String();
    const int testId = hearingTest ? hearingTest->setup().testId() : 0;
    juce::Component::SafePointer<GettingSetupFlowView> view(this);

    if (local)
    {
        DetachedThread::launch([view, deviceName, deviceSource, entry, level, testFilePath] {
            juce::var response; // handed over only when it is an object
            // Only sources that rest on a stored response need the lookup. For the others the
            // response stays void and is passed on like that.
            if (HearingTestSetup::isResponseSource(deviceSource))
                findOfflineFrequencyResponse(entry.uuid, entry.id, response);
            const auto file = HearingTestSetup::localTestFileAt(testFilePath);
            const bool saved =
                HearingTestSetup::writeDeviceToLocalTestFile(file, deviceName, deviceSource, level, &entry.uuid);
            juce::MessageManager::callAsync([view, deviceName, deviceSource, level, response, saved, file] {
                auto* owner = view.getComponent();
                if (owner == nullptr)
                    return;
                if (!saved)
                {
                    // The test file cannot take the device: no test that could be kept exists.
                    if (owner->unifiedSearch != nullptr)
                        owner->unifiedSearch->endSubmitting(false);
                    // Called after the search panel has left its submitting state, because this
                    // opens the error dialog.
                    owner->failLocalCreation(file);
                    return;
                }
                owner->completeLocalDeviceSubmission(deviceName, deviceSource, level, response);
            });
        });
        return;
    }

    if (!hearingTest || testId <= 0)
    {
        // Posted rather than run at once, so the caller gets control back first, as it does on the
        // routes that use a thread.
        juce::MessageManager::callAsync([view] {
            auto* owner = view.getComponent();
            if (owner == nullptr)
                return;
            if (owner->unifiedSearch != nullptr)
                owner->unifiedSearch->endSubmitting(false);
            if (owner->expressPathSelected)
                owner->failExpressPreparation(localised("setup_error_no_test_id_retry"), {});
        });
        return;
    }

    DetachedThread::launch([view, testId, deviceName, deviceSource, entry, level] {
        juce::String error;
        const bool submitted =
            HearingTestWebClient::submitDeviceNow(testId, deviceName, deviceSource, entry, level, error);
        juce::MessageManager::callAsync([view, submitted, error] {
            if (auto* owner = view.getComponent())
                owner->completeServerDeviceSubmission(submitted, error);
        });
    });
}

void GettingSetupFlowView::completeLocalDeviceSubmission(const juce::String& deviceName,
                                                         const juce::String& deviceSource, int level,
                                                         const juce::var& frequencyResponse)
{
    // Without a test there is nothing to calibrate, yet the submission still counts and the card
    // is refreshed.
    if (!hearingTest)
    {
        announceDeviceSubmitted(true);
        return;
    }
    juce::String error;
    // Both failures return before the announcement, so a device whose calibration failed is not
    // marked as submitted, although its name is already in the test file.
    switch (
        hearingTest->setup().adoptLocalDevice(offlineDevice(deviceName), deviceSource, level, frequencyResponse, error))
    {
        case HearingTestSetup::DeviceOutcome::calibratedDeviceFailed: failDeviceCalibration(true, error); return;
        case HearingTestSetup::DeviceOutcome::responseFailed: failDeviceCalibration(false, error); return;
        case HearingTestSetup::DeviceOutcome::calibrated: break;
    }
    announceDeviceSubmitted(true);
}

void GettingSetupFlowView::failDeviceCalibration(bool calibratedDevice, const juce::String& builderError)
{
    if (unifiedSearch != nullptr)
        unifiedSearch->endSubmitting(false);
    // The builder's own text wins, as it says more. The flag just picks the fallback wording for a
    // calibrated or a community device.
    const auto reason = builderError.isNotEmpty()
                            ? builderError
                            : localised(calibratedDevice ? "setup_device_calibration_failed"
                                                         : "setup_device_community_calibration_failed");
    showDeviceResetDialog(localised("setup_device_data_missing_title"),
                          reason + "\n\n" + localised("setup_device_reset_hint"));
}

// Marks the device as submitted and refreshes what depends on it. The local route passes true,
// since the test already holds the calibration; the server route passes false and leaves the card
// to fetchCalibrationDataForCard, whose data is still to come.
void GettingSetupFlowView::announceDeviceSubmitted(bool updateCard)
{
    deviceSubmitted = true;
    updateFinalSubmitButtonState();
    if (unifiedSearch != nullptr && unifiedSearch->getParentComponent() != nullptr)
        unifiedSearch->endSubmitting(true);
    if (updateCard && frequencyResponseCard != nullptr)
    {
        frequencyResponseCard->captionLabel.setText(selectedDeviceName, juce::dontSendNotification);
        frequencyResponseCard->updateFromFrequencyData(hearingTest);
    }
    updateCurrentSummary();
}

void GettingSetupFlowView::completeServerDeviceSubmission(bool succeeded, const juce::String& error)
{
    if (succeeded)
    {
        announceDeviceSubmitted(false);
        if (hearingTest && hearingTest->setup().testId() > 0)
            fetchCalibrationDataForCard();
        return;
    }
    // Checked before the dialogs: here the failure goes to the express card and, if the listener
    // is already waiting for the start, to the offer of a local test.
    if (expressPathSelected)
    {
        failExpressPreparation(localised("setup_error_device_submission_retry"), error);
        return;
    }
    if (unifiedSearch != nullptr)
        unifiedSearch->endSubmitting(false);
    // Recognises the service's answer by its wording, case included. A reworded answer would fall
    // through to the general dialog, which shows the error text and offers no reset.
    if (error.contains("No AutoEQ data found for device"))
        showDeviceResetDialog(localised("setup_device_not_recognized_title"),
                              localised("setup_device_not_recognized_message"));
    else
        showErrorDialog(localised("setup_device_submission_failed_title"),
                        localised("setup_device_submission_failed_message").replace("{error}", error));
}

// Fetches the calibration of a submitted device for display. A failed fetch is dropped without a
// message: the submission stands and the card keeps what it shows.
void GettingSetupFlowView::fetchCalibrationDataForCard()
{
    const auto test = hearingTest;
    const int testId = test ? test->setup().testId() : 0;
    const auto deviceName = selectedDeviceName;
    juce::Component::SafePointer<FrequencyResponseCard> card(frequencyResponseCard);
    DetachedThread::launch([test, testId, deviceName, card] {
        juce::var preparation;
        juce::String error;
        if (!HearingTestWebClient::fetchTestPreparationNow(testId, preparation, error))
            return;
        juce::MessageManager::callAsync([test, deviceName, card, preparation] {
            if (!test || !test->isAlive())
                return; // the processor went, and the card with it
            // Installed before the card is updated, because the card draws from the test, and
            // installed even if the card has gone in the meantime.
            test->setup().installPreparedCalibration(preparation);
            if (auto* shown = card.getComponent())
            {
                shown->captionLabel.setText(deviceName, juce::dontSendNotification);
                shown->updateFromFrequencyData(test);
            }
        });
    });
}

// Puts the choice back to its starting state, with the level and its confirmed copy both at 112,
// so that neither is left over from the rejected device.
void GettingSetupFlowView::resetDeviceSelectionForRetry()
{
    deviceSubmitted = false;
    selectionsLocked = false;
    selectedDeviceName = {};
    selectedDeviceSource = {};
    selectedDeviceEntry = {};
    referenceLevel = 112;
    confirmedDeviceText = {};
    confirmedReferenceLevel = 112;

    // The test must forget the device before the card is refreshed below, or the card would draw
    // the old calibration again.
    if (hearingTest)
        hearingTest->setup().forgetDevice();

    if (unifiedSearch != nullptr && unifiedSearch->getParentComponent() != nullptr)
        unifiedSearch->resetSelection();
    if (frequencyResponseCard != nullptr)
    {
        frequencyResponseCard->captionLabel.setText({}, juce::dontSendNotification);
        frequencyResponseCard->updateFromFrequencyData(hearingTest);
    }
    updateFinalSubmitButtonState();
    updateCurrentSummary();
}
