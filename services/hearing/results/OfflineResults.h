#pragma once
// The results of a test taken locally, computed on this machine from its local test file: the
// heard answers are cleaned, outliers flagged, the untested upper band forecast and everything
// converted to dB HL; the results go back into the file (results_clean, results_dbhl,
// anon_profile_id) and the hearing profile into "<title> [id=anon-<32 hex>].csv" in the local
// profile folder (PathConstants::OnyrExport::getLocalProfileDirectory).
//
// Stored results are reused while neither ear's heard answers hold an outlier (their is_outlier
// flags are cleared); otherwise both lists are computed again.
//
// The profile's identity: a test keeps the anon_profile_id it has (one is drawn only when it has
// none that is valid), so that its file and its CSV always name each other. The CSV is written
// unless a CSV carrying this test's own "[id=<anon id>]" marker is already there; the title goes
// into the name with / \ : * ? " < > | replaced by "_".
//
// Blocking: reads and writes files (and seeds the drive row, which designs a correction). Run it
// on a background thread; it touches no view and no processor state.

#include "services/hearing/results/HearingTestResult.h"

#include <juce_core/juce_core.h>

namespace OfflineResults
{
struct Outcome
{
    /** Empty on success; else results_error_offline_missing_local_test,
            results_error_offline_file_not_found (with path), results_error_offline_invalid_format
            or results_error_offline_missing_heard_data. */
    juce::String errorKey;
    juce::String path;

    /** The stored form of the result: the two lists as the file holds them, and their text. */
    juce::var resultsClean;
    juce::var resultsDbhl;
    juce::String resultsCleanJson;
    juce::String resultsDbhlJson;

    juce::File csvFile;
    bool csvWritten = false;
    bool reusedStoredResults = false;

    /** The result, typed (the lists, the profile id and the thresholds of the personal sound). */
    HearingTestResult result;
};

/** The whole computation for the local test file at the path (the state's local_test_file). */
Outcome compute(const juce::String& localTestFilePath);

/** The fresh computation of both lists from a root that holds the heard answers (no files);
        false when the heard answers could not be cleaned (the lists then hold what was left). */
bool computeLists(const juce::var& root, juce::var& resultsClean, juce::var& resultsDbhl);
}
