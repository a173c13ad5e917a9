#pragma once
// The drive value (dB) of every hearing profile that can be loaded into a correction slot, kept
// in one small JSON file, <product folder>/data/server_profile_drive.json: an array of objects
// {"uuid": canonical profile id, "source": writer's source, "drive_db": number}. Profiles of tests
// on the web service are "server" entries ("srv-" + test uuid), local anonymous profiles "anon"
// entries ("anon-" + 32 hex digits).
//
// Nothing is cached: every call reads the file anew and every change writes it whole. One
// process-wide re-entrant lock serialises the read-modify-write sequences; where the lock of the
// local test files is needed as well, that one is taken first. Between processes (the application
// and the plug-in share the folder) the updates made here also hold an advisory lock on
// "server_profile_drive.lock" beside the store.
//
// A store file that cannot be used (text that does not parse, a root that is not an array, a
// folder in its place) reads as empty. Before a write replaces it, it is kept beside the store as
// "server_profile_drive.malformed-<time>.json", so whatever it held is not lost.

#include <juce_core/juce_core.h>

#include <map>

namespace ServerProfileDriveStore
{
/** The store's lock: process-wide, re-entrant, created on first use. */
juce::CriticalSection& lock();

/** <product folder>/data/server_profile_drive.json (an empty File when there is no home). */
juce::File storeFile();

/** The store's array; an unusable or missing store reads as an empty array. Callers hold lock(). */
juce::var loadRootArray();
/** The same, and `problem` says why an existing store file could not be used (empty when the
     *  file is missing or fine). */
juce::var loadRootArray(juce::String& problem);

/** Replaces the file with the array's text (creating its folder when needed); an existing file
     *  that is not a usable store is first kept aside. True when the file now holds the new text.
     *  Callers hold lock(). */
bool writeRootArrayToFile(const juce::File& file, const juce::var& array);

/** "srv-" / "anon-" + the trimmed id; an id that already carries either prefix (any case) is
     *  returned trimmed; the prefix is "anon-" when the source is "anon" (any case), else "srv-". */
juce::String canonicalProfileId(const juce::String& id, const juce::String& source);

/** The stored drive of the id (bare server uuids and prefixed ids alike); driveDb is left
     *  untouched when there is none. */
bool readDriveDb(const juce::String& id, double& driveDb);

/** Stores the drive under the canonical form of the id; true when the file was written. */
bool setDriveDb(const juce::String& id, double driveDb, const juce::String& source);

/** Replaces every entry of one source by the map's entries (in key order, canonical ids); true
     *  when the file was written. */
bool replaceEntriesForSource(const juce::String& source, const std::map<juce::String, double>& drives);
}
