#pragma once
// The drive kept inside local test files: finding the file of an anonymous hearing profile,
// reading its stored drive, seeding a drive row when the file has none, and rebuilding the "anon"
// entries of the server-profile drive store from all local test files.
//
// Nothing is cached; every call reads the files anew. Local test files are read and seeded under
// driveJsonLock(); the drive store's own lock is only ever taken inside it.

#include <juce_core/juce_core.h>

namespace LocalHearingTestDriveSettings
{
/** The lock of local test files: process-wide, re-entrant, held by every update of one. */
juce::CriticalSection& driveJsonLock();

struct SeedResult
{
    bool seeded = false;          // a drive row was written into the file by this call
    bool hasDrive = false;        // driveDb holds a usable drive
    bool hasForecast = false;     // forecastDriveDb was determined
    bool hasIrDerivation = false; // the impulse-response derivation succeeded
    float driveDb = 0.0f;
    float forecastDriveDb = 0.0f;
    float irRecommendedDriveDb = 0.0f;
    float irMagnitudeRangeDb = 0.0f;
    float driveScaleFactor = 0.0f;
    int frequencyCount = 0;
    int band500To4000Count = 0; // frequencies within 500..4000 Hz, both ends included
    juce::String error;         // empty on success
};

/** The local test file whose "anon_profile_id" equals the id exactly; an empty File when there
     *  is none. Takes no lock: callers that read or change the file hold driveJsonLock(). */
juce::File findTestFileForAnonProfile(const juce::String& anonId);

/** True when the root is an object whose "drive_db" is present and not null. */
bool readStoredDriveDbFromJson(const juce::var& root, double& driveDb);

/** Under driveJsonLock(): the stored drive of the file of an anonymous profile. */
bool readStoredDriveDbForAnonProfile(const juce::String& anonId, double& driveDb);

/** Writes the file's drive row from its thresholds (a drive the listener edited is kept), or,
     *  when the thresholds cannot be read, reports the drive already stored. seedSource names the
     *  caller in the row ("profile_load", "completion"). */
SeedResult seedForecastIfMissing(const juce::File& testFile, const juce::String& seedSource);

/** Replaces the "anon" entries of the drive store by the stored drives of the local test files. */
void rebuildAnonymousProfileDriveCache();

/** The threshold-tier drive (dB) for a median hearing loss (dB): 0 at or below 0, rising along
     *  four straight segments (3.5 at 9, 6.5 at 14, 8.2 at 19) to 11 at 24 and above. */
float thresholdTierDriveDb(float medianLossDb);
}
