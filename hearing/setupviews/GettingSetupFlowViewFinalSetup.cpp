// The setup's last step: the test preparation (the web service's calibration of a server test, or
// the offline arrays of a local one), the seeding of the test parameters for the first tone, the
// express path's ready state, and the setup's error dialog.

#include "hearing/setupviews/GettingSetupFlowView.h"

#include "services/hearing/setup/DetachedThread.h"
#include "services/hearing/web/HearingTestWebClient.h"

void GettingSetupFlowView::performFinalTestSetup()
{
    if (!hearingTest)
    {
        if (expressPathSelected)
            failExpressPreparation(localised("setup_error_internal_retry"), {});
        return;
    }
    const int testId = hearingTest->setup().testId();
    if (testId < 1)
    {
        if (expressPathSelected)
            failExpressPreparation(localised("setup_error_no_test_id_retry"), {});
        return;
    }

    juce::Component::SafePointer<GettingSetupFlowView> view(this);
    const auto test = hearingTest;
    if (isLocalTest())
    {
        juce::MessageManager::callAsync([test, view] {
            if (!test->isAlive())
                return; // the processor went, and every view of it with it
            test->setup().prepareFirstTone(false);
            if (auto* owner = view.getComponent())
                owner->announceExpressReady();
        });
        return;
    }

    DetachedThread::launch([test, testId, deviceName = selectedDeviceName, view] {
        juce::var preparation;
        juce::String error;
        if (!HearingTestWebClient::fetchTestPreparationNow(testId, preparation, error))
        {
            juce::MessageManager::callAsync([view, error] {
                if (auto* owner = view.getComponent())
                    owner->failPreparation(error);
            });
            return;
        }
        juce::MessageManager::callAsync([test, preparation, deviceName, view] {
            if (!test->isAlive())
                return; // the processor went, and every view of it with it
            if (preparation.getDynamicObject() != nullptr)
            {
                test->setup().installPreparedCalibration(preparation);
                auto* owner = view.getComponent();
                if (owner != nullptr && owner->frequencyResponseCard != nullptr)
                {
                    const auto deviceText = test->store().preparedDeviceName(deviceName);
                    if (deviceText.isNotEmpty())
                        owner->frequencyResponseCard->captionLabel.setText(deviceText, juce::dontSendNotification);
                    owner->frequencyResponseCard->updateFromFrequencyData(test);
                }
            }
            test->setup().prepareFirstTone(true);
            if (auto* owner = view.getComponent())
                owner->announceExpressReady();
        });
    });
}

void GettingSetupFlowView::announceExpressReady()
{
    if (!expressPathSelected)
        return;
    expressTestReady = true;
    pathSelectionCard.setExpressReady(localised("setup_status_ready"));
    if (startWhenPrepared && !expressErrorsSilenced)
    {
        // The listener pressed Continue while the test was being prepared: it starts now.
        startWhenPrepared = false;
        errorDialog.reset();
        if (finalSubmitButton != nullptr)
            finalSubmitButton->triggerClick();
        return;
    }
    if (!expressErrorsSilenced)
        return;
    expressPathSelected = false;
    expressDeviceSubmitStarted = false;
    finalSetupStarted = false;
    expressErrorsSilenced = false;
    testStartRequested = true;
    if (onStartTest)
        onStartTest(); // may destroy this view: nothing may follow
}

void GettingSetupFlowView::failPreparation(const juce::String& error)
{
    if (expressPathSelected)
        failExpressPreparation(localised("setup_error_test_prep_retry"), error);
    else
        showError(localised("setup_error_prepare_test_failed").replace("{error}", error));
}

void GettingSetupFlowView::showError(const juce::String& message)
{
    showErrorDialog(localised("setup_error_title"), message);
}

void GettingSetupFlowView::showErrorDialog(const juce::String& title, const juce::String& message,
                                           std::function<void()> onClose, int width, int height)
{
    errorDialog.reset();
    errorDialog = TYCustomErrorDialog::show(getTopLevelComponent(), title, message, std::move(onClose), width, height);
    if (errorDialog->getParentComponent() == nullptr)
        return;
    errorDialog->toFront(errorDialog->isShowing());
    errorDialog->setAlwaysOnTop(true);
}
