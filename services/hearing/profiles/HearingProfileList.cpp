/*
 * Builds the rows of the profile list from the CSV files of the library and the fetched averages,
 * and decides what may be done with a row and which drive it shows. scanLibrary gives the file
 * rows, mergeAverageList swaps in the current averages, and filterEntries copies out the rows to
 * show; the remaining checks judge one row against the known server tests. No list is kept here,
 * but scanning user profiles writes their drives to ServerProfileDriveStore.
 */
#include "services/hearing/profiles/HearingProfileList.h"

#include "common/FolderWalk.h"
#include "common/PathConstants.h"
#include "services/hearing/drive/LocalHearingTestDriveSettings.h"
#include "services/hearing/drive/ProfileDriveResolver.h"
#include "services/cloud/ServerProfileDriveStore.h"

#include <algorithm>

namespace HearingProfileList
{
namespace
{
// An empty id gives no drive without asking the store, so files without an id in their name need
// no check by the caller.
std::optional<double> storedDrive(const juce::String& id)
{
    double value = 0.0;
    if (id.isNotEmpty() && ServerProfileDriveStore::readDriveDb(id, value))
        return value;
    return std::nullopt;
}

/** The drive of a local profile: the drive store, else its test file (then mirrored into the
    store). */
std::optional<double> userDrive(const juce::String& anonId)
{
    // The store wins; the test file is read only when the store has nothing for the id.
    auto value = storedDrive(anonId);
    double fromFile = 0.0;
    if (!value && LocalHearingTestDriveSettings::readStoredDriveDbForAnonProfile(anonId, fromFile))
        value = fromFile;
    // The result of the write is ignored on purpose: the drive found is returned even if it could
    // not be mirrored.
    if (value)
        (void) ServerProfileDriveStore::setDriveDb(anonId, *value, "anon");
    return value;
}
} // namespace

juce::File libraryFolder()
{
    return PathConstants::getSharedDirectory().getChildFile("lib/profile");
}

ProfileEntry entryForFile(const juce::File& file, const juce::File& root, const juce::String& source)
{
    ProfileEntry entry;
    entry.filePath = file.getFullPathName();
    // Forward slashes on every platform, so the text shown and searched does not depend on the
    // system's separator.
    entry.location = file.getRelativePathFrom(root).replace("\\", "/");
    entry.source = source;

    const auto base = file.getFileNameWithoutExtension();
    // "Quiet Room [id=ab12]" gives the name "Quiet Room". A base name that starts with the marker
    // (index 0) is kept whole, as cutting it would leave an empty name.
    const int marker = base.indexOf(" [id=");
    entry.name = marker > 0 ? base.substring(0, marker).trim() : base;

    // The ids are read from the full base name, because the shortened display name has lost the
    // marker. Server rows get no drive here; driveFor looks it up when it is needed.
    if (source == "SERVER")
        entry.serverUuid = ProfileDriveResolver::serverUuidFromIdentity(base);
    else if (source == "USER")
    {
        entry.anonProfileId = ProfileDriveResolver::anonProfileIdFromIdentity(base);
        if (entry.anonProfileId.isNotEmpty())
            if (const auto drive = userDrive(entry.anonProfileId))
            {
                entry.hasDrive = true;
                entry.driveDb = *drive;
            }
    }
    return entry;
}

std::vector<ProfileEntry> scanLibrary(const juce::File& root)
{
    std::vector<ProfileEntry> entries;
    if (root.getFullPathName().isEmpty() || !root.isDirectory())
        return entries;
    const std::pair<const char*, const char*> sources[] = {
        {"FACTORY", "Factory"}, {"USER", "User"}, {"SERVER", "Server/synced"}};
    for (const auto& [source, folderName] : sources)
    {
        const auto folder = root.getChildFile(folderName);
        if (!folder.isDirectory())
            continue;
        // Links are followed, each folder once: a link back up the tree is not walked round.
        auto budget = FolderWalk::Budget::standard();
        // The budget is made anew inside the loop, so what one source folder uses up is not taken
        // from the next.
        for (const auto& file : FolderWalk::files(folder, "*.csv", budget, FolderWalk::Links::followOnce))
            entries.push_back(entryForFile(file, root, source));
    }
    sortEntries(entries);
    return entries;
}

// Sources come in alphabetical order (AVERAGE, FACTORY, SERVER, USER), then names, both ignoring
// case. The sort is not stable: rows equal in both may change places.
void sortEntries(std::vector<ProfileEntry>& entries)
{
    std::sort(entries.begin(), entries.end(), [](const ProfileEntry& a, const ProfileEntry& b) {
        if (a.source != b.source)
            return a.source.compareIgnoreCase(b.source) < 0;
        return a.name.compareIgnoreCase(b.name) < 0;
    });
}

void mergeAverageList(std::vector<ProfileEntry>& entries,
                      const juce::Array<ServerProfileService::ProfileListEntry>& averages)
{
    // Old averages go first, so merging again does not double them, and an empty list simply
    // removes them.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const ProfileEntry& e) { return e.source.equalsIgnoreCase("AVERAGE"); }),
                  entries.end());
    for (const auto& average : averages)
    {
        ProfileEntry entry;
        entry.name = average.displayName;
        // A made-up location for display and search; filePath stays empty, as no file stands
        // behind the row.
        entry.location = "Server/Average/" + average.refId;
        entry.source = "AVERAGE";
        entry.refId = average.refId;
        entry.hasDrive = average.driveDb > 0.0;
        entry.driveDb = entry.hasDrive ? average.driveDb : 0.0;
        entries.push_back(entry);
    }
    sortEntries(entries);
}

std::vector<ProfileEntry> filterEntries(const std::vector<ProfileEntry>& entries, bool cloudMode, int sourceFilter,
                                        const juce::String& searchText)
{
    static const char* const filterSources[] = {nullptr, "FACTORY", "USER", "SERVER", "AVERAGE"};
    // The filter number indexes the array directly, so the filter constants and the array must
    // keep the same order. A number outside the range means no source filter.
    const char* only =
        sourceFilter >= factoryOnly && sourceFilter <= averageOnly ? filterSources[sourceFilter] : nullptr;
    const auto search = searchText.toLowerCase();

    std::vector<ProfileEntry> rows;
    for (const auto& entry : entries)
    {
        // Cloud mode hides the user's local profiles, the other mode hides the averages. This
        // comes before the source filter, so asking for averages outside cloud mode gives an empty
        // list.
        if (entry.source.equalsIgnoreCase(cloudMode ? "USER" : "AVERAGE"))
            continue;
        if (only != nullptr && !entry.source.equalsIgnoreCase(only))
            continue;
        // A match in either the name or the location is enough: "average" finds every average row
        // through its "Server/Average/" location.
        if (search.isNotEmpty() && !entry.name.toLowerCase().contains(search)
            && !entry.location.toLowerCase().contains(search))
            continue;
        rows.push_back(entry);
    }
    return rows;
}

bool isManageable(const ProfileEntry& entry, const ServerTests& serverTests)
{
    if (entry.source.equalsIgnoreCase("USER"))
        return true;
    // A server row also needs its uuid among the given server tests; a synced file whose test is
    // not in that map can be listed but not managed.
    return entry.source.equalsIgnoreCase("SERVER") && entry.serverUuid.isNotEmpty()
           && serverTests.count(entry.serverUuid) > 0;
}

bool isDriveEditable(const ProfileEntry& entry, const ServerTests& serverTests)
{
    // A user profile without an id can be managed, but there is no key to store a drive under.
    if (entry.source.equalsIgnoreCase("USER"))
        return entry.anonProfileId.isNotEmpty();
    return isManageable(entry, serverTests);
}

// Server rows take the stored drive before the one of their test. For user rows storeFirst decides
// between the store and the value read at the scan: scanned at 70 and since stored as 75, true
// gives 75 and false gives 70. Factory and average rows have just the drive in the entry.
std::optional<double> driveFor(const ProfileEntry& entry, const ServerTests& serverTests, bool storeFirst)
{
    if (entry.source.equalsIgnoreCase("SERVER"))
    {
        if (entry.serverUuid.isEmpty())
            return std::nullopt;
        if (const auto stored = storedDrive(entry.serverUuid))
            return stored;
        const auto test = serverTests.find(entry.serverUuid);
        if (test != serverTests.end() && test->second.hasDrive)
            return test->second.driveDb;
        return std::nullopt;
    }
    const bool user = entry.source.equalsIgnoreCase("USER");
    if (user && storeFirst)
        if (const auto stored = storedDrive(entry.anonProfileId))
            return stored;
    if (entry.hasDrive)
        return entry.driveDb;
    // Reached by a user row without a scanned drive, so a drive stored after the scan is found
    // even when storeFirst is false.
    if (user)
        return storedDrive(entry.anonProfileId);
    return std::nullopt;
}

juce::String driveText(std::optional<double> drive)
{
    // One decimal is shown, so 70 reads "70.0 dB"; a drive of 0 is still a drive, and "--" stands
    // for none.
    return drive ? juce::String(*drive, 1) + " dB" : juce::String("--");
}
} // namespace HearingProfileList
