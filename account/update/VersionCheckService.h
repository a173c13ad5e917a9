#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The release record of the web service ("tessaly/version/" under the service's base address)
// and the rule by which a release's version is compared with the application's own.
class VersionCheckService
{
public:
    /** One release record; copied by value between threads. */
    struct VersionInfo
    {
        juce::String currentVersion;
        juce::String releaseDate;
        juce::String releaseNotes;  // the lines of one language joined by "\n"
        juce::String updateMessage; // "A new version is available!" when the record has none
        juce::String downloadUrlMac;
        juce::String downloadUrlMacX86;
        juce::String downloadUrlMacAuv2;
        juce::String downloadUrlMacX86Auv2;
        juce::String downloadUrlWindows;
        bool forceUpdate = false;
        bool isValid = false; // true once a record was parsed
    };

    VersionCheckService() = delete;

    /** Fetches and parses the release record for an interface language. On success fills info
        and returns true; otherwise leaves info reset, sets errorText to a text for the listener
        (looked up in the current language) and returns false. Blocks for one HTTP exchange: call
        it only on a background thread. */
    static bool checkForUpdates(VersionInfo& info, juce::String& errorText, const juce::String& languageCode);

    /** The record of a parsed JSON answer: false with errorText when it is not an object or holds
        an "error" member. */
    static bool parseRecord(const juce::var& json, const juce::String& languageCode, VersionInfo& info,
                            juce::String& errorText);

    /** The numeric parts of a version text: split at every "." (empty pieces kept, an empty text
        gives none), each piece read like C atoi ("2-b" gives 2, "rc1" gives 0). */
    static std::vector<int> parseVersion(const juce::String& version);

    /** Whether the release is newer than the running version: both parsed, the shorter padded
        with zeros, the first differing part decides; equal lists are not newer. */
    static bool isNewerVersion(const juce::String& releaseVersion, const juce::String& runningVersion);

    /** The address of the release record under the current base address. */
    static juce::String recordAddress();
};
