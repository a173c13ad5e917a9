// The setup's offline calibration: the calibration arrays of a local test's device, from the
// embedded device tables (calibrated devices) or from a stored frequency response (community
// devices and the listener's own headphones), without the web service.

#include "hearing/setupviews/GettingSetupFlowView.h"

#include "services/hearing/engine/HearingTestSetup.h"

// Gathers the view's device choice and the listener's age and gender into one value and hands it
// to the test's setup object, which does the calibrating and the lookup of stored responses. Both
// output parameters are optional and are cleared before the check for a test, so a caller that
// gets false without a test finds an empty error and a false flag, not values from an earlier
// call.
bool GettingSetupFlowView::applyOfflineCalibrationToVTS(const juce::String& deviceName, juce::String* errorOut,
                                                        bool* apoDeviceOut)
{
    if (errorOut != nullptr)
        errorOut->clear();
    if (apoDeviceOut != nullptr)
        *apoDeviceOut = false;
    if (!hearingTest)
        return false;
    return hearingTest->setup().calibrateOffline(offlineDevice(deviceName), errorOut, apoDeviceOut);
}

HearingTestSetup::OfflineDevice GettingSetupFlowView::offlineDevice(const juce::String& calibratedName) const
{
    HearingTestSetup::OfflineDevice device;
    device.calibratedName = calibratedName;
    device.chosenName = selectedDeviceName;
    device.chosenSource = selectedDeviceSource;
    device.userHeadphoneUuid = selectedDeviceEntry.uuid;
    device.catalogueId = selectedDeviceEntry.id;
    device.referenceLevelDb = referenceLevel;
    device.age = storedProfileAge;
    // An open profile form overrides the stored age. Without one, the stored gender counts from a
    // stored age of 1 upwards; at 0 the gender stays at its default.
    if (activeProfileForm != nullptr)
    {
        device.gender = activeProfileForm->getGenderText();
        device.age = activeProfileForm->getAgeValue();
    }
    else if (storedProfileAge >= 1)
    {
        device.gender = storedProfileGender;
    }
    return device;
}

bool GettingSetupFlowView::getOfflineFrequencyResponseForSelectedDevice(juce::var& response) const
{
    return findOfflineFrequencyResponse(selectedDeviceEntry.uuid, selectedDeviceEntry.id, response);
}

// Uses no state of the view, which lets the device submission call it on its worker thread.
bool GettingSetupFlowView::findOfflineFrequencyResponse(const juce::String& userHeadphoneUuid, int catalogueId,
                                                        juce::var& response)
{
    return HearingTestSetup::findStoredResponse(userHeadphoneUuid, catalogueId, response);
}
