// The setup's offline calibration: the calibration arrays of a local test's device, from the
// embedded device tables (calibrated devices) or from a stored frequency response (community
// devices and the listener's own headphones), without the web service.

#include "hearing/setupviews/GettingSetupFlowView.h"

#include "common/EmbeddedResource.h"
#include "common/PathConstants.h"
#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "common/HearingJsonFile.h"
#include "services/hearing/engine/TestParameterAccess.h"
#include "services/hearing/setup/OfflineCalibration.h"
#include "services/hearing/setup/PhonModelService.h"

namespace Ids = TessalyTestParameterIds;

namespace
{
juce::Array<juce::StringArray> tableRows(const char* resourceName)
{
    juce::Array<juce::StringArray> rows;
    GettingSetupFlowView::parseCSV(EmbeddedResource::text(resourceName), rows);
    return rows;
}
}

bool GettingSetupFlowView::applyOfflineCalibrationToVTS(const juce::String& deviceName, juce::String* errorOut,
                                                        bool* apoDeviceOut)
{
    if (errorOut != nullptr)
        errorOut->clear();
    if (apoDeviceOut != nullptr)
        *apoDeviceOut = false;
    if (parameters == nullptr)
        return false;

    const auto outputRows = tableRows("maximum_output_data_csv");
    const auto gainRows = tableRows("maximum_gain_data_csv");
    if (outputRows.size() < 2 || gainRows.size() < 2)
        return false;
    const auto testFrequencies = OfflineCalibration::headerFrequencies(outputRows.getReference(0), 3);

    juce::Array<juce::var> outputs;
    const TestParameterAccess access(*parameters);
    if (access.normalised(Ids::apoDevice) >= 0.5f)
    {
        if (apoDeviceOut != nullptr)
            *apoDeviceOut = true;
        juce::var response;
        if (!getOfflineFrequencyResponseForSelectedDevice(response)
            || !OfflineCalibration::buildCommunityOutputs(testFrequencies, response, referenceLevel, outputs))
        {
            if (errorOut != nullptr)
                *errorOut = OfflineCalibration::communityFailure;
            return false;
        }
    }
    else if (!OfflineCalibration::buildCalibratedOutputs(testFrequencies, outputRows, gainRows, deviceName, outputs))
    {
        if (errorOut != nullptr)
            *errorOut = OfflineCalibration::calibratedFailure;
        return false;
    }

    juce::String gender;
    int age = storedProfileAge;
    if (activeProfileForm != nullptr)
    {
        gender = activeProfileForm->getGenderText();
        age = activeProfileForm->getAgeValue();
    }
    else if (storedProfileAge >= 1)
    {
        gender = storedProfileGender;
    }
    const auto startingLevels = PhonModelService::buildFrequenciesDecibels(testFrequencies, age, gender);
    const auto factors =
        OfflineCalibration::buildAdjustmentFactors(testFrequencies, tableRows("adjustment_factor_data_csv"));

    auto copy = parameters->copyState();
    copy.setProperty("maximum_outputs_original", outputs, nullptr);
    copy.setProperty("frequencies_decibels", startingLevels, nullptr);
    if (!factors.isEmpty())
        copy.setProperty("adjustment_factors", factors, nullptr);
    copy.setProperty("selectedDeviceName", selectedDeviceName, nullptr);
    copy.setProperty("selectedDeviceSource", selectedDeviceSource, nullptr);
    parameters->replaceState(copy);

    access.writeValueOnly(Ids::calibrationDataLoaded, 1.0f);
    access.writeValueOnly(Ids::frequencySelectionIndex, 0.0f);
    access.writeNotifying(Ids::currentDb, 55.0f);
    return true;
}

bool GettingSetupFlowView::getOfflineFrequencyResponseForSelectedDevice(juce::var& response) const
{
    return findOfflineFrequencyResponse(selectedDeviceEntry.uuid, selectedDeviceEntry.id, response);
}

bool GettingSetupFlowView::findOfflineFrequencyResponse(const juce::String& userHeadphoneUuid, int catalogueId,
                                                        juce::var& response)
{
    if (userHeadphoneUuid.isNotEmpty())
    {
        response = juce::var();
        // The uuid comes from the service: it names a file only when it is a plain file name.
        if (!UserHeadphoneService::Cache::isPlainFileName(userHeadphoneUuid))
            return false;
        const auto stored = HearingJsonFile::readObject(UserHeadphoneService::Cache::responseFile(userHeadphoneUuid));
        const auto* object = stored.getDynamicObject();
        if (object == nullptr || !object->hasProperty("frequency") || !object->hasProperty("raw"))
            return false;
        response = stored;
        return true;
    }

    if (catalogueId < 1)
        return false;
    response = juce::var();
    const juce::Identifier member{juce::String(catalogueId)};
    const auto cal = PathConstants::getProductDirectory().getChildFile("cal");
    for (int n = 0; n <= 5; ++n)
    {
        const auto file = HearingJsonFile::readObject(cal.getChildFile("fr_data_" + juce::String(n) + ".json"));
        if (const auto* object = file.getDynamicObject())
            if (const auto entry = object->getProperty(member); entry.getDynamicObject() != nullptr)
            {
                response = entry;
                return true;
            }
    }
    return false;
}
