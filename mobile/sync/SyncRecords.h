#pragma once
// The records of the sync screen: its state, the outcome of one sync run as the result card
// renders it, and one row of each comparison table. Plain copyable values.

#include <juce_core/juce_core.h>

/** The state of the sync screen. Failed is for callers of the status setter; the screen's own
    flows go back to Ready after a failure. */
enum class SyncStatus : int
{
    Ready = 0,
    Syncing = 1,
    Complete = 2,
    Failed = 3,
    Conflicts = 4
};

/** One sync run. A default record is a failure with no counts and no texts. */
struct SyncResult
{
    bool success = false;
    juce::int32 profilesDownloaded = 0;
    juce::int32 profilesUploaded = 0;
    juce::int32 profilesSkipped = 0;
    juce::int32 presetsDownloaded = 0;
    juce::int32 presetsUploaded = 0;
    juce::int32 presetsDeleted = 0;
    juce::String backupLocation; // shown only when not empty
    juce::String message;        // follows the failure headline
    juce::StringArray conflicts;
    juce::StringArray diagnostics;
};

/** One hearing profile of the comparison. */
struct SyncProfileItem
{
    juce::String name;
    juce::String localFile; // relative to the synced-profile folder; empty for a server-only row
    juce::String serverId;  // the hearing test's id; empty when the row has none
    bool existsLocally = false;
    bool existsOnServer = false;
    bool serverOnly = false; // built from a server test without a local file
    juce::String note;       // filled by no producer, read by no view
};

/** One preset file of the comparison. */
struct SyncPresetItem
{
    juce::String name;     // the file's base name up to " [id="
    juce::String uuid;     // between "[id=" and "]"; empty when the name has none
    juce::String group;    // "FULL", "MACRO", "CROSSFEED", "POSTDSPEQ", "LIMITER" or "EQ"
    juce::String category; // a category key of the group
    bool existsLocally = false;
    bool existsOnServer = false;
    bool reservedA = false; // always false; no view reads them
    bool reservedB = false;
};
