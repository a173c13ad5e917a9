#pragma once
// The recommended drive (dB) of each average hearing profile, by the profile's reference, for the
// life of the process. Filled by the average-profile requests whenever an answer carries a
// positive drive; read by the profile-drive resolver for a correction slot that holds an average
// profile. Never written to disk.

#include <juce_core/juce_core.h>

#include <map>
#include <mutex>
#include <string>

namespace AverageProfileDriveStore
{
/** Guards table(); held for the whole of each insert or lookup. */
std::mutex& mutex();

/** Reference (its UTF-8 bytes, compared byte-wise) → drive in dB. Hold mutex() to use it. */
std::map<std::string, double>& table();

/** Inserts or replaces the drive of a reference under mutex(); an empty reference is ignored. */
void setDriveDb(const juce::String& refId, double driveDb);
}
