#pragma once
// The setup view of the hearing test, the step-by-step wizard before a test. So far it holds the
// readers of the embedded data that the setup services use; they need no view object and may run
// on any thread.

#include "hearing/setup/AutoEqService.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GettingSetupFlowView : public juce::Component
{
public:
    /** The text of the embedded resource of that name (BinaryData::getNamedResource) as UTF-8,
        a leading byte-order mark kept as U+FEFF; empty for a name no resource has. */
    static juce::String readResourceText(const char* resourceName);

    /** Appends one row of cells per line of the text that is not empty once trimmed (the cells
        as PhonModelService::splitCSVLine gives them); rows is not cleared first. */
    static void parseCSV(const juce::String& text, juce::Array<juce::StringArray>& rows);

    /** The offline device index: the devices of the embedded "device_index_json" whose ids have
        calibration data in <product>/cal/fr_data_0.json to fr_data_5.json (ids from 1; "0" and
        names without digits select nothing), in resource order, and their non-empty manufacturers
        once each, sorted ignoring case. Both lists are cleared first and stay empty when no
        calibration file lists an id or the resource is missing or broken. */
    static void loadOfflineDeviceIndex(juce::StringArray& manufacturers,
                                       juce::Array<AutoEqService::DeviceIndexEntry>& entries);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GettingSetupFlowView)
};
