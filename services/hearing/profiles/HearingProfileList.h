#pragma once
// What the hearing-profile browser lists: one entry per hearing-profile CSV below the profile
// library's "Factory", "User" and "Server/synced" folders, and one per average profile of the
// web service; their order, the filter by cloud mode, source and search text, and the drive
// value shown for an entry. Plain functions on plain values, message thread.

#include "services/hearing/profiles/ServerProfileDriveRefresh.h"
#include "processor/ServerProfileService.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <vector>

namespace HearingProfileList
{
struct ProfileEntry
{
    juce::String name;          // display name
    juce::String location;      // the CSV's path below the library ("/" separators), or
                                // "Server/Average/" + refId
    juce::String filePath;      // full path of the CSV; empty for an average profile
    juce::String source;        // "FACTORY", "USER", "SERVER" or "AVERAGE"
    juce::String serverUuid;    // SERVER: the test uuid of "[id=srv-<uuid>]"
    juce::String anonProfileId; // USER: "anon-<id>" of "[id=anon-<id>]"
    juce::String refId;         // AVERAGE: the service's reference
    bool hasDrive = false;
    double driveDb = 0.0;
};

using ServerTests = std::map<juce::String, ServerProfileDriveRefresh::ServerTestInfo>;

/** The filter choices of the browser's source buttons. */
enum SourceFilter
{
    allSources = 0,
    factoryOnly = 1,
    userOnly = 2,
    serverOnly = 3,
    averageOnly = 4
};

/** <shared folder>/lib/profile. */
juce::File libraryFolder();

/** The entries of the three folders below root, sorted; empty when root is no folder. Each
     *  folder is walked on the calling thread, never the message thread (FolderWalk: a linked
     *  folder once, no loop, within the standard allowance). USER entries take their drive from
     *  the drive stores (and mirror it into the drive store). */
std::vector<ProfileEntry> scanLibrary(const juce::File& root);

/** The entry of one CSV file of a source folder. */
ProfileEntry entryForFile(const juce::File& file, const juce::File& root, const juce::String& source);

/** Sources in case-insensitive order (AVERAGE, FACTORY, SERVER, USER), names alike within one. */
void sortEntries(std::vector<ProfileEntry>& entries);

/** Replaces every AVERAGE entry by the received list (in received order, then sorted). */
void mergeAverageList(std::vector<ProfileEntry>& entries,
                      const juce::Array<ServerProfileService::ProfileListEntry>& averages);

/** The rows shown: cloud mode hides USER entries, without it AVERAGE entries are hidden; the
     *  source filter keeps one source; the search text must occur in the name or the location
     *  (ignoring case). */
std::vector<ProfileEntry> filterEntries(const std::vector<ProfileEntry>& entries, bool cloudMode, int sourceFilter,
                                        const juce::String& searchText);

/** USER, or SERVER whose uuid is in the snapshot: rows that can be renamed and deleted. */
bool isManageable(const ProfileEntry& entry, const ServerTests& serverTests);

/** SERVER whose uuid is in the snapshot, or USER with an anonymous id: rows whose drive can be
     *  edited. */
bool isDriveEditable(const ProfileEntry& entry, const ServerTests& serverTests);

/** The drive known for an entry. SERVER: the drive store, else the snapshot's drive. Others:
     *  the entry's own drive, else (USER) the drive store; with storeFirst the store is asked
     *  before the entry's own drive. */
std::optional<double> driveFor(const ProfileEntry& entry, const ServerTests& serverTests, bool storeFirst);

/** "12.0 dB", or "--" without a value. */
juce::String driveText(std::optional<double> drive);
}
