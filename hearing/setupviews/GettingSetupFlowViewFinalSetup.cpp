// The setup's last step: the test preparation (the web service's calibration of a server test, or
// the offline arrays of a local one), the seeding of the test parameters for the first tone, the
// express path's ready state, and the setup's error dialog.

#include "hearing/setupviews/GettingSetupFlowView.h"

#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "services/hearing/engine/TestParameterAccess.h"
#include "services/hearing/setup/DetachedThread.h"
#include "services/hearing/setup/HearingTestService.h"

namespace Ids = TessalyTestParameterIds;

void GettingSetupFlowView::performFinalTestSetup()
{
    if (parameters == nullptr)
    {
        if (expressPathSelected)
            failExpressPreparation(localised("setup_error_internal_retry"), {});
        return;
    }
    const int testId = static_cast<int>(parameters->state.getProperty("currentTestId", 0));
    if (testId < 1)
    {
        if (expressPathSelected)
            failExpressPreparation(localised("setup_error_no_test_id_retry"), {});
        return;
    }

    juce::Component::SafePointer<GettingSetupFlowView> view(this);
    auto* tree = parameters;
    if (isLocalTest())
    {
        juce::MessageManager::callAsync([tree, view] {
            seedTestParameters(*tree, false);
            if (auto* owner = view.getComponent())
                owner->announceExpressReady();
        });
        return;
    }

    DetachedThread::launch([tree, testId, deviceName = selectedDeviceName, view] {
        juce::var preparation;
        juce::String error;
        if (!HearingTestService::getTestPreparation(testId, preparation, error))
        {
            juce::MessageManager::callAsync([view, error] {
                if (auto* owner = view.getComponent())
                    owner->failPreparation(error);
            });
            return;
        }
        juce::MessageManager::callAsync([tree, preparation, deviceName, view] {
            if (preparation.getDynamicObject() != nullptr)
            {
                storePreparedCalibration(*tree, preparation);
                auto* owner = view.getComponent();
                if (owner != nullptr && owner->frequencyResponseCard != nullptr)
                {
                    const auto deviceText =
                        tree->state.hasProperty("device_name") ? tree->state["device_name"].toString() : deviceName;
                    if (deviceText.isNotEmpty())
                        owner->frequencyResponseCard->captionLabel.setText(deviceText, juce::dontSendNotification);
                    owner->frequencyResponseCard->updateFromFrequencyData(tree);
                }
            }
            seedTestParameters(*tree, true);
            if (auto* owner = view.getComponent())
                owner->announceExpressReady();
        });
    });
}

void GettingSetupFlowView::seedTestParameters(juce::AudioProcessorValueTreeState& tree, bool serverPreparation)
{
    const TestParameterAccess access(tree);
    const int tone = juce::roundToInt(access.normalised(Ids::toneType) * 3.0f);
    const bool pulsed = tone == 1 || tone == 3;
    const bool noise = tone == 2 || tone == 3;
    const bool enhanced = static_cast<int>(access.normalised(Ids::calibrationType)) == 1;

    access.writeValueOnly(Ids::calibrationDataLoaded, 1.0f);
    access.writeValueOnly(Ids::frequencySelectionIndex, 0.0f);
    access.writeNotifying(Ids::currentDb, 55.0f);
    if (serverPreparation)
        access.writeNotifying(Ids::frequencySelectionIndex, (pulsed ? 7.0f : 0.0f) + (enhanced ? 14.0f : 0.0f));

    const int row = access.integer(Ids::frequencySelectionIndex);
    const bool pulsedRow = (row >= 7 && row <= 13) || (row >= 21 && row <= 27);
    access.writeNotifying(Ids::toneType, (pulsedRow ? 1.0f : 0.0f) + (noise ? 2.0f : 0.0f));
    access.writeNotifying(Ids::calibrationType, row > 13 ? 1.0f : 0.0f);

    access.writeValueOnly(Ids::isAudioLoaded, 0.0f);
    access.writeValueOnly(Ids::willTriggerTooLow, 1.0f);
    access.writeValueOnly(Ids::willTriggerTooHigh, 1.0f);
    access.writeValueOnly(Ids::audioCompleted, 0.0f);
    access.writeValueOnly(Ids::showingModal, 0.0f);
    access.writeValueOnly(Ids::maxDbReached, 0.0f);

    const float firstSample = access.flag(Ids::isPartTwo) ? 33.0f : 1.0f;
    access.writeNotifying(Ids::startingFDSampleNum, firstSample);
    access.writeNotifying(Ids::currentFDSampleNum, firstSample);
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
                                           std::function<void()> onClose)
{
    errorDialog.reset();
    errorDialog = TYCustomErrorDialog::show(getTopLevelComponent(), title, message, std::move(onClose), -1, -1);
    if (errorDialog->getParentComponent() == nullptr)
        return;
    errorDialog->toFront(errorDialog->isShowing());
    errorDialog->setAlwaysOnTop(true);
}
