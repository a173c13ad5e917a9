#pragma once
// One hearing test of the account's list on the web service, as fetchHearingTests reads it.

#include <juce_core/juce_core.h>

struct HearingTestInfo
{
    int id = 0;                      // "id": the service's numeric id (lists keep only 1 or more)
    juce::String name;               // "name"
    juce::String testId;             // "test_id"
    bool isCompleted = false;        // "is_completed"
    juce::String createdAt;          // "created_at", the service's text, unparsed
    juce::String profileCsvFilename; // "profile_csv_filename"
    bool hasDriveDb = false;         // "drive_db" present and not null
    double driveDb = 0.0;            // "drive_db"; 0 without one
    bool driveNeedsReclean = false;  // "drive_needs_reclean"
    juce::String source;             // "source"
};
