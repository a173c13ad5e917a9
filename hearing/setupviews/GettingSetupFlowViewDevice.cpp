// The setup's device submission: the chosen device recorded in the local test file and calibrated
// offline, or sent to the web service; the card calibration from the service's preparation; and
// the reset of a device choice for another try.

#include "hearing/setupviews/GettingSetupFlowView.h"

#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/engine/TestParameterAccess.h"
#include "services/hearing/setup/DetachedThread.h"
#include "services/hearing/setup/HearingTestService.h"

namespace Ids = TessalyTestParameterIds;

namespace
{
const juce::String calibratedHeadphones = "Calibrated headphones";
const juce::String calibratedEarbuds = "Calibrated earbuds";
const juce::String communityDatabase = "Community database";
const juce::String myHeadphones = "My headphones";

bool isCalibratedSource(const juce::String& source)
{
    return source == calibratedHeadphones || source == calibratedEarbuds;
}

bool isResponseSource(const juce::String& source)
{
    return source == communityDatabase || source == myHeadphones;
}

/** The local test named by the state, resolved as an absolute path; an empty File when none. */
juce::File localTestFile(const juce::String& path)
{
    if (path.isEmpty())
        return {};
    return juce::File::isAbsolutePath(path) ? juce::File(path)
                                            : juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

/** The device members of a local test file; a file that is missing, a folder or not a JSON object
    is left as it is. */
void writeDeviceToLocalTestFile(const juce::File& file, const juce::String& device, const juce::String& source,
                                int oneKhzDbVolume, const juce::String* userHeadphoneUuid)
{
    if (file == juce::File() || !file.existsAsFile())
        return;
    TessalyLocalTestFile::update(file, [&](juce::DynamicObject& root) {
        root.setProperty("device", device);
        root.setProperty("deviceSource", source);
        root.setProperty("oneKhzDbVolume", oneKhzDbVolume);
        if (userHeadphoneUuid != nullptr)
            root.setProperty("userHeadphoneUuid", *userHeadphoneUuid);
    });
}

juce::var object(std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [name, value] : members)
        o->setProperty(name, value);
    return juce::var(o);
}

/** The web-service requests of a submission, one after another; the first failure ends them. */
bool submitToService(int testId, const juce::String& name, const juce::String& source,
                     const AutoEqService::DeviceIndexEntry& entry, int referenceLevel, juce::String& error)
{
    const auto id = juce::String(testId);
    if (isResponseSource(source))
    {
        if (!HearingTestService::updateHearingTestUnapproved(testId, error))
            return false;
        const auto body = source == communityDatabase ? object({{"deviceId", entry.id},
                                                                {"oneKhzDbVolume", referenceLevel},
                                                                {"apoDevice", true},
                                                                {"unapprovedHeadphoneData", name}})
                                                      : object({{"userHeadphoneUuid", entry.uuid},
                                                                {"oneKhzDbVolume", referenceLevel},
                                                                {"apoDevice", true},
                                                                {"unapprovedHeadphoneData", name}});
        return HearingTestService::putJson("api/v1/hearing-test/test/auto-eq-data/" + id + "/", body, error);
    }
    if (isCalibratedSource(source))
        return HearingTestService::putJson("api/v1/hearing-test/test/" + id + "/",
                                           object({{"headphone_data", name}, {"device_os_id", 1}}), error);
    error = {};
    return false;
}
}

void GettingSetupFlowView::submitDeviceSelectionAsync(const juce::String& deviceName, const juce::String& deviceSource)
{
    const bool local = isLocalTest();
    const auto entry = selectedDeviceEntry;
    const int level = referenceLevel;
    const auto testFilePath = parameters != nullptr ? parameters->state["local_test_file"].toString() : juce::String();
    const int testId = parameters != nullptr ? static_cast<int>(parameters->state["currentTestId"]) : 0;
    juce::Component::SafePointer<GettingSetupFlowView> view(this);

    if (local)
    {
        DetachedThread::launch([view, deviceName, deviceSource, entry, level, testFilePath] {
            juce::var response; // handed over only when it is an object
            if (isResponseSource(deviceSource))
                findOfflineFrequencyResponse(entry.uuid, entry.id, response);
            writeDeviceToLocalTestFile(localTestFile(testFilePath), deviceName, deviceSource, level, &entry.uuid);
            juce::MessageManager::callAsync([view, deviceName, deviceSource, level, response] {
                if (auto* owner = view.getComponent())
                    owner->completeLocalDeviceSubmission(deviceName, deviceSource, level, response);
            });
        });
        return;
    }

    if (parameters == nullptr || testId <= 0)
    {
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
        const bool submitted = submitToService(testId, deviceName, deviceSource, entry, level, error);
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
    if (parameters == nullptr)
    {
        announceDeviceSubmitted(true);
        return;
    }
    if (frequencyResponse.getDynamicObject() != nullptr)
    {
        auto copy = parameters->copyState();
        copy.setProperty("device_original_freq_response", frequencyResponse, nullptr);
        parameters->replaceState(copy);
    }

    const TestParameterAccess access(*parameters);
    juce::String error;
    if (isCalibratedSource(deviceSource))
    {
        if (!applyOfflineCalibrationToVTS(deviceName, &error, nullptr))
        {
            failDeviceCalibration(true, error);
            return;
        }
        access.writeValueOnly(Ids::apoDevice, 0.0f);
        auto copy = parameters->copyState();
        copy.removeProperty("device_original_freq_response", nullptr);
        parameters->replaceState(copy);
    }
    else if (isResponseSource(deviceSource))
    {
        access.writeValueOnly(Ids::apoDevice, 1.0f);
        access.writeNotifying(Ids::oneKhzDbVolume, static_cast<float>(level));
        if (!applyOfflineCalibrationToVTS(deviceName, &error, nullptr))
        {
            failDeviceCalibration(false, error);
            return;
        }
    }
    announceDeviceSubmitted(true);
}

void GettingSetupFlowView::failDeviceCalibration(bool calibratedDevice, const juce::String& builderError)
{
    if (unifiedSearch != nullptr)
        unifiedSearch->endSubmitting(false);
    const auto reason = builderError.isNotEmpty()
                            ? builderError
                            : localised(calibratedDevice ? "setup_device_calibration_failed"
                                                         : "setup_device_community_calibration_failed");
    showDeviceResetDialog(localised("setup_device_data_missing_title"),
                          reason + "\n\n" + localised("setup_device_reset_hint"));
}

void GettingSetupFlowView::announceDeviceSubmitted(bool updateCard)
{
    deviceSubmitted = true;
    updateFinalSubmitButtonState();
    if (unifiedSearch != nullptr && unifiedSearch->getParentComponent() != nullptr)
        unifiedSearch->endSubmitting(true);
    if (updateCard && frequencyResponseCard != nullptr)
    {
        frequencyResponseCard->captionLabel.setText(selectedDeviceName, juce::dontSendNotification);
        frequencyResponseCard->updateFromFrequencyData(parameters);
    }
    updateCurrentSummary();
}

void GettingSetupFlowView::completeServerDeviceSubmission(bool succeeded, const juce::String& error)
{
    if (succeeded)
    {
        announceDeviceSubmitted(false);
        if (parameters != nullptr && static_cast<int>(parameters->state["currentTestId"]) > 0)
            fetchCalibrationDataForCard();
        return;
    }
    if (expressPathSelected)
    {
        failExpressPreparation(localised("setup_error_device_submission_retry"), error);
        return;
    }
    if (unifiedSearch != nullptr)
        unifiedSearch->endSubmitting(false);
    if (error.contains("No AutoEQ data found for device"))
        showDeviceResetDialog(localised("setup_device_not_recognized_title"),
                              localised("setup_device_not_recognized_message"));
    else
        showErrorDialog(localised("setup_device_submission_failed_title"),
                        localised("setup_device_submission_failed_message").replace("{error}", error));
}

void GettingSetupFlowView::storePreparedCalibration(juce::AudioProcessorValueTreeState& tree,
                                                    const juce::var& preparation)
{
    const auto* prepared = preparation.getDynamicObject();
    if (prepared == nullptr)
        return;
    auto copy = tree.copyState();
    const std::pair<const char*, const char*> members[] = {{"maximum_outputs", "maximum_outputs_original"},
                                                           {"frequencies_decibels", "frequencies_decibels"},
                                                           {"adjustment_factors", "adjustment_factors"}};
    for (const auto& [member, property] : members)
        if (prepared->hasProperty(member))
            copy.setProperty(property, prepared->getProperty(member), nullptr);
    tree.replaceState(copy);
}

void GettingSetupFlowView::fetchCalibrationDataForCard()
{
    auto* tree = parameters;
    const int testId = tree != nullptr ? static_cast<int>(tree->state["currentTestId"]) : 0;
    const auto deviceName = selectedDeviceName;
    juce::Component::SafePointer<FrequencyResponseCard> card(frequencyResponseCard);
    DetachedThread::launch([tree, testId, deviceName, card] {
        juce::var preparation;
        juce::String error;
        if (!HearingTestService::getTestPreparation(testId, preparation, error))
            return;
        juce::MessageManager::callAsync([tree, deviceName, card, preparation] {
            if (tree != nullptr)
                storePreparedCalibration(*tree, preparation);
            if (auto* shown = card.getComponent())
            {
                shown->captionLabel.setText(deviceName, juce::dontSendNotification);
                shown->updateFromFrequencyData(tree);
            }
        });
    });
}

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

    if (parameters != nullptr)
    {
        auto copy = parameters->copyState();
        for (const char* property :
             {"maximum_outputs_original", "frequencies_decibels", "adjustment_factors", "device_original_freq_response",
              "selectedDeviceName", "selectedDeviceSource", "device_name"})
            copy.removeProperty(property, nullptr);
        parameters->replaceState(copy);
        const TestParameterAccess access(*parameters);
        access.writeValueOnly(Ids::calibrationDataLoaded, 0.0f);
        access.writeValueOnly(Ids::apoDevice, 0.0f);

        if (isLocalTest())
            writeDeviceToLocalTestFile(localTestFile(parameters->state["local_test_file"].toString()), {}, {}, 112,
                                       nullptr);
    }

    if (unifiedSearch != nullptr && unifiedSearch->getParentComponent() != nullptr)
        unifiedSearch->resetSelection();
    if (frequencyResponseCard != nullptr)
    {
        frequencyResponseCard->captionLabel.setText({}, juce::dontSendNotification);
        frequencyResponseCard->updateFromFrequencyData(parameters);
    }
    updateFinalSubmitButtonState();
    updateCurrentSummary();
}
