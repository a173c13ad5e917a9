#pragma once

#include <juce_core/juce_core.h>

// The outcome of one profile sync run (NetworkTaskDispatcher::syncProfiles): the cleaned hearing
// profiles of the account's tests downloaded into the synced profile folder, and their drive
// values recorded in the server drive store.
struct SyncProfileResult
{
    bool success = false;                // false when the list was not obtained or any profile failed
    juce::String message;                // the failure text, or "Synced <n> profile(s)[ (<w> warnings)]"
    int profilesDownloaded = 0;          // profile files written in this run
    int profilesFailed = 0;              // tests whose profile could not be fetched, parsed or written
    juce::StringArray warnings;          // one text per problem, in the order met
    juce::Array<juce::File> syncedFiles; // the profile files of this run
};
