#pragma once
// The calibration arrays of a device built without the web service, from the rows of the device
// tables (CSV rows as parseRows gives them) or from a stored frequency
// response. Each maximum-output record is {"frequency" (Hz), "maximum_output" (dB),
// "maximum_gain" (linear)}, each adjustment record {"frequency", "adjustment_factor"}, one per
// test frequency in the order of the maximum-output table's header. Pure functions; any thread.

#include "services/hearing/setup/AutoEqService.h"

#include <juce_core/juce_core.h>

namespace OfflineCalibration
{
inline const juce::String calibratedFailure =
    "Could not build calibration for this calibrated device. Missing device rows.";
inline const juce::String communityFailure =
    "Could not build calibration for this community device. Missing/invalid frequency response data.";

/** The offline device index: the devices of the embedded "device_index_json" whose ids have
        calibration data in <product>/cal/fr_data_0.json to fr_data_5.json (ids from 1; "0" and
        names without digits select nothing), in resource order, and their non-empty manufacturers
        once each, sorted ignoring case. Both lists are cleared first and stay empty when no
        calibration file lists an id or the resource is missing or broken. */
void loadDeviceIndex(juce::StringArray& manufacturers, juce::Array<AutoEqService::DeviceIndexEntry>& entries);

/** Appends one row of cells per line of the text that is not empty once trimmed (the cells as
        PhonModelService::splitCSVLine gives them); rows is not cleared first. */
void parseRows(const juce::String& text, juce::Array<juce::StringArray>& rows);

/** The header's cells from `first` on, read as frequencies; those of 0 or less are dropped. */
juce::Array<int> headerFrequencies(const juce::StringArray& header, int first);

/** A calibrated device: the maximum outputs of the first "IOS" row (ignoring case) whose
        cell 2 is the device name (ignoring case, untrimmed) in the maximum-output rows, and the
        gains of the same row in the gain rows (whose header lists its own frequency order; 0.98
        for a frequency it lacks). False when a row is missing, short, or holds a cell that is not
        a number. */
bool buildCalibratedOutputs(const juce::Array<int>& testFrequencies, const juce::Array<juce::StringArray>& outputRows,
                            const juce::Array<juce::StringArray>& gainRows, const juce::String& deviceName,
                            juce::Array<juce::var>& outputs);

/** A community device or own headphone: for each frequency the value of the nearest point of
        the response ("frequency" beside the first of "raw", "response", "right", "left"), shifted
        so that the point nearest 1 kHz lies at referenceLevel; gain 0.98. A response ending below
        19958 Hz is first extended to 19958 Hz (and 19000 and 18000 Hz where those bands are
        empty) with the value of its highest band between 17 and 19.958 kHz. False for a response
        that is not an object, has no pairs or ends below 16 kHz. */
bool buildCommunityOutputs(const juce::Array<int>& testFrequencies, const juce::var& response, int referenceLevel,
                           juce::Array<juce::var>& outputs);

/** The factors of the adjustment table's first "IOS" row, paired with its header from cell 2
        (0.0 for a frequency it lacks); empty without such a complete row or test frequencies. */
juce::Array<juce::var> buildAdjustmentFactors(const juce::Array<int>& testFrequencies,
                                              const juce::Array<juce::StringArray>& rows);
}
