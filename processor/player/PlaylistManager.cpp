/*
 * Keeps a list of playlists in memory that mirrors a folder of JSON files, one per playlist, with
 * the id as the lasting handle. Renaming, deleting and saving tracks take that playlist's edit
 * lock first and the list lock second, change the file, and tell the listeners after the list lock
 * is released. A rescan reads the files without the list lock, so a change made meanwhile is noted
 * by id and wins over what the scan read. The tracks themselves are not held in memory but read
 * from the file when asked for.
 */
#include "processor/player/PlaylistManager.h"

#include "common/AtomicTextFile.h"
#include "common/FolderWalk.h"
#include "common/PathConstants.h"
#include "common/RegularFile.h"
#include "processor/player/MacSecurityScopedBookmarks.h"
#include "processor/player/MobileAudioFileManager.h"
#include "processor/player/PlayerController.h"
#include "processor/player/PlayerJsonFile.h"

#include <algorithm>
#include <unordered_set>

namespace
{
juce::String timeText(const juce::Time& time)
{
    // True asks for the form with dividers between the parts of date and time; parseTime reads it
    // back.
    return time.toISO8601(true);
}

// A missing or empty value gives the default time, the epoch, without reaching the parser.
juce::Time parseTime(const juce::var& value)
{
    const auto text = value.toString();
    return text.isNotEmpty() ? juce::Time::fromISO8601(text) : juce::Time();
}

// New entries made by trackObject use "path"; "file" is read only when that is missing or empty.
juce::String storedPath(const juce::var& entry)
{
    const auto path = entry.getProperty("path", {}).toString();
    return path.isNotEmpty() ? path : entry.getProperty("file", {}).toString();
}
} // namespace

PlaylistManager& PlaylistManager::getInstance()
{
    // Made on the first call, which runs the constructor's whole folder scan on the calling
    // thread; other threads calling meanwhile wait for it to finish.
    static PlaylistManager instance(MacSecurityScopedBookmarks::getInstance());
    return instance;
}

PlaylistManager::PlaylistManager(MacSecurityScopedBookmarks& b) : bookmarks(b)
{
    bookmarks.activateAllBookmarks();
    loadPlaylistList();
}

PlaylistManager::~PlaylistManager()
{
    // Deliveries still pending hold a watch on this flag and test it before they touch the object.
    alive.end();
}

// Gives an empty file when there is no product directory, which callers must test for. The folder
// is made on demand, and its path is returned even if making it fails.
juce::File PlaylistManager::getPlaylistsDirectory() const
{
    const auto product = PathConstants::getProductDirectory();
    if (product == juce::File())
        return {};
    const auto folder = product.getChildFile("playlists");
    if (!folder.isDirectory())
        (void) PathConstants::createFolder(folder);
    return folder;
}

// This mapping from name to file decides which file a playlist owns: uniqueName looks for
// collisions through it, and the scan uses it to tell a playlist's own file from a copy.
juce::File PlaylistManager::getPlaylistFile(const juce::String& name) const
{
    const auto folder = getPlaylistsDirectory();
    if (folder == juce::File())
        return {};
    return folder.getChildFile(PathConstants::childNameFor(name, "Playlist") + ".json");
}

// The caller holds the list lock. Natural order without regard to case puts "mix 2" before "Mix
// 10"; the scan sorts by the same rule, so both leave the list in one order.
void PlaylistManager::sortLocked()
{
    std::stable_sort(playlists.begin(), playlists.end(), [](const PlaylistInfo& a, const PlaylistInfo& b) {
        return a.name.compareNatural(b.name, false) < 0;
    });
}

// The caller holds the list lock, as it guards both the flag and the set. Creations and deletions
// are noted as well as edits; outside a scan there is nothing to note.
void PlaylistManager::noteChangeLocked(const juce::String& id)
{
    if (scanning)
        changedInScan.insert(id);
}

void PlaylistManager::loadPlaylistList()
{
    // One scan at a time: the flag and the set of changed ids are shared, and a second scan
    // starting would clear the notes the first still needs.
    const std::lock_guard<std::mutex> scanGuard(scanLock);
    const auto folder = getPlaylistsDirectory();
    {
        const std::lock_guard<std::mutex> guard(listLock);
        // Set before the first file is read, so that a change from here on is noted even if the
        // scan has already read that playlist's file.
        scanning = true;
        changedInScan.clear();
    }
    // The files are read, and their records made and ordered, without the list lock: readers of
    // the list go on meanwhile, and wait only for the swap at the end.
    struct Found
    {
        PlaylistInfo record;  // id: the one stored, empty when none
        bool ownFile = false; // its stored name gives its file
    };
    std::vector<Found> found;
    if (folder != juce::File())
        for (const auto& file : FolderWalk::filesIn(folder, "*.json"))
        {
            if (!RegularFile::isRegular(file))
                continue;
            const auto root = PlayerJsonFile::readListed(file);
            if (!root.isObject())
            {
                // A damaged file is kept aside before any later write replaces it (one deleted
                // since the folder was listed is simply gone; one that cannot be read at all is
                // never written over).
                if (RegularFile::probe(file, AtomicTextFile::maxCopyBytes) == RegularFile::Refusal::none)
                    AtomicTextFile::keepCopy(file, ".unreadable");
                continue; // not listed, so never written over
            }
            Found entry;
            auto& record = entry.record;
            record.file = file;
            const auto& storedId = root.getProperty("id", {});
            // An id that is not a string counts as none, and the file gets a new one below.
            record.id = storedId.isString() ? storedId.toString() : juce::String();
            const auto& storedName = root.getProperty("name", {});
            record.name = storedName.isString() ? storedName.toString() : file.getFileNameWithoutExtension();
            record.created = parseTime(root.getProperty("created", {}));
            record.modified = parseTime(root.getProperty("modified", {}));
            const auto* tracks = root.getProperty("tracks", {}).getArray();
            // Counts the stored entries without looking for their audio files, so loading the
            // tracks may give fewer.
            record.trackCount = tracks != nullptr ? tracks->size() : 0;
            // If the name Mix maps to Mix.json, a file "Mix copy.json" that still stores the name
            // Mix is not its own file.
            entry.ownFile = storedName.isString() && getPlaylistFile(storedName.toString()) == file;
            found.push_back(std::move(entry));
        }
    // When two files hold one id (a copy made beside a playlist's file), the one whose name its
    // stored name gives keeps it; the others get a new id, written into their own files (which
    // keep their names), so that deleting or renaming one never acts on the other.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        // Own files come first, so the pass below meets the rightful holder of an id before its
        // copies. The file name settles the rest, whatever order the folder was listed in.
        if (a.ownFile != b.ownFile)
            return a.ownFile;
        return a.record.file.getFileName() < b.record.file.getFileName();
    });
    // A file without an id, or with one an earlier file holds, gets a new one.
    struct NewId
    {
        juce::File file;
        juce::String foundId, newId;
    };
    std::vector<NewId> newIds;
    // Runs parallel to found and keeps the id each file really held, since the records may get new
    // ones. Changes noted during the scan and the check in writeNewId both go by these.
    std::vector<juce::String> foundIds(found.size());
    {
        std::unordered_set<juce::String> seenIds;
        seenIds.reserve(found.size());
        // With three files holding one id, the first in this order keeps it, and the other two
        // each get a fresh id and an entry in newIds.
        for (size_t i = 0; i < found.size(); ++i)
        {
            auto& record = found[i].record;
            foundIds[i] = record.id;
            if (record.id.isEmpty() || seenIds.count(record.id) > 0)
            {
                record.id = juce::Uuid().toString();
                newIds.push_back({record.file, foundIds[i], record.id});
            }
            seenIds.insert(record.id);
        }
    }
    // The list as the files give it, by name, each record with the id its file held.
    std::vector<size_t> byName;
    byName.reserve(found.size());
    // A stored name that is an empty string keeps the record out of the list. If it was given a
    // new id, writeNewId finds no record for that id and leaves the file alone.
    for (size_t i = 0; i < found.size(); ++i)
        if (found[i].record.name.isNotEmpty())
            byName.push_back(i);
    const auto byNameOrder = [](const PlaylistInfo& a, const PlaylistInfo& b) {
        return a.name.compareNatural(b.name, false) < 0;
    };
    // Indexes are sorted rather than records, so that the records and their found ids can be laid
    // out in the same order and stay in step.
    std::stable_sort(byName.begin(), byName.end(),
                     [&](size_t a, size_t b) { return byNameOrder(found[a].record, found[b].record); });
    std::vector<PlaylistInfo> scanned;
    std::vector<juce::String> scannedFoundIds;
    scanned.reserve(byName.size());
    scannedFoundIds.reserve(byName.size());
    for (const size_t i : byName)
    {
        scanned.push_back(std::move(found[i].record));
        scannedFoundIds.push_back(foundIds[i]);
    }

    std::vector<PlaylistInfo> replaced; // freed after the lock
    {
        const std::lock_guard<std::mutex> guard(listLock);
        if (!changedInScan.empty())
        {
            // A playlist changed while the files were read is taken from the list, as the change
            // left it: its files may have been read half-way through a rename. Every file that
            // held its id is left out (the id any of them was given with it).
            const auto changed = [this](const juce::String& id) {
                return id.isNotEmpty() && changedInScan.count(id) > 0;
            };
            // Closes the gaps in place: with the second of four records changed, the third and
            // fourth move down one and kept ends at 3. The found ids are not moved along, so they
            // no longer match the records after this loop.
            size_t kept = 0;
            for (size_t i = 0; i < scanned.size(); ++i)
                if (!changed(scannedFoundIds[i]))
                    scanned[kept++] = std::move(scanned[i]);
            scanned.resize(kept);
            // The new ids of the records left out are not in the list, so they must not be written
            // into the files either.
            newIds.erase(
                std::remove_if(newIds.begin(), newIds.end(), [&](const NewId& n) { return changed(n.foundId); }),
                newIds.end());
            for (const auto& id : changedInScan)
            {
                const int index = indexOfId(id);
                if (index < 0)
                    continue; // deleted meanwhile: it stays out
                const auto& record = playlists[(size_t) index];
                // The search needs the scanned list in this same order, which removing records did
                // not disturb. The record is copied, as the old list is about to be swapped out.
                scanned.insert(std::upper_bound(scanned.begin(), scanned.end(), record, byNameOrder), record);
            }
        }
        replaced.swap(playlists);
        playlists = std::move(scanned);
        // Cleared under the same lock as the swap: a change is either noted and merged above, or
        // finds the new list already in place. None can fall between.
        scanning = false;
        changedInScan.clear();
    }
    // Done after the swap, because writeNewId looks the new id up in the list, and without the
    // list lock, because it takes an edit lock first.
    for (const auto& written : newIds)
        writeNewId(written.file, written.foundId, written.newId);
}

// Writes the id only if both the list and the file are still as the scan left them; otherwise a
// later change has settled the matter and the file stays as it is.
void PlaylistManager::writeNewId(const juce::File& file, const juce::String& foundId, const juce::String& newId)
{
    // The list already shows the new id, so any edit of this playlist made through it waits on
    // this same lock.
    const auto edit = editLockFor(newId);
    const std::lock_guard<std::mutex> editGuard(*edit);
    {
        const std::lock_guard<std::mutex> guard(listLock);
        const int index = indexOfId(newId);
        if (index < 0 || playlists[(size_t) index].file != file)
            return; // renamed or deleted since
    }
    // Read again: a save through the new id since the scan has written the file whole.
    auto root = PlayerJsonFile::readListed(file);
    auto* object = root.getDynamicObject();
    if (object == nullptr)
        return;
    // Read by the scan's rule, where a value that is not a string counts as empty. A save since
    // the scan has stored the new id, which differs from the found one, so this returns.
    const auto& storedId = object->getProperty("id");
    if ((storedId.isString() ? storedId.toString() : juce::String()) != foundId)
        return;
    // Only the id is replaced; whatever else the file holds is written back as read.
    object->setProperty("id", newId);
    (void) PlayerJsonFile::writeText(file, PlayerJsonFile::toText(root));
}

int PlaylistManager::getNumPlaylists() const
{
    const std::lock_guard<std::mutex> guard(listLock);
    return (int) playlists.size();
}

// Returns a copy, so the caller can go through it without a lock while the list changes.
std::vector<PlaylistManager::PlaylistInfo> PlaylistManager::getPlaylists() const
{
    const std::lock_guard<std::mutex> guard(listLock);
    return playlists;
}

// An index holds only until the list is next sorted or rescanned; to act on the playlist later,
// use the id in the copy.
std::optional<PlaylistManager::PlaylistInfo> PlaylistManager::getPlaylistCopy(int index) const
{
    const std::lock_guard<std::mutex> guard(listLock);
    if (index < 0 || index >= (int) playlists.size())
        return std::nullopt;
    return playlists[(size_t) index];
}

// Tries base, then "base 2", "base 3" and so on: with files for Mix and Mix 2 present, Mix gives
// Mix 3. It tests files, not the list, so a damaged file that is not listed also blocks its name.
// Without a playlists folder no file exists and base is returned at once.
juce::String PlaylistManager::uniqueName(const juce::String& base, const juce::File& ownFile) const
{
    auto candidate = base;
    for (int n = 2;; ++n)
    {
        const auto file = getPlaylistFile(candidate);
        if (!file.existsAsFile() || file == ownFile)
            return candidate;
        candidate = base + " " + juce::String(n);
    }
}

juce::String PlaylistManager::makeUniquePlaylistName(const juce::String& base) const
{
    return uniqueName(base, {});
}

// The caller holds the list lock, and the index is good only until it lets go.
int PlaylistManager::indexOfId(const juce::String& id) const
{
    for (size_t i = 0; i < playlists.size(); ++i)
        if (playlists[i].id == id)
            return (int) i;
    return -1;
}

std::optional<PlaylistManager::PlaylistInfo> PlaylistManager::copyOfId(const juce::String& id) const
{
    const std::lock_guard<std::mutex> guard(listLock);
    const int index = indexOfId(id);
    if (index < 0)
        return std::nullopt;
    return playlists[(size_t) index];
}

// An index out of range gives an empty id, which the overloads taking an index treat as nothing to
// do.
juce::String PlaylistManager::idAt(int index) const
{
    const std::lock_guard<std::mutex> guard(listLock);
    if (index < 0 || index >= (int) playlists.size())
        return {};
    return playlists[(size_t) index].id;
}

std::optional<PlaylistManager::PlaylistInfo> PlaylistManager::createPlaylist(const juce::String& name)
{
    PlaylistInfo record;
    record.id = juce::Uuid().toString();
    record.name = makeUniquePlaylistName(name.isNotEmpty() ? name : juce::String("New Playlist"));
    record.file = getPlaylistFile(record.name);
    record.created = record.modified = juce::Time::getCurrentTime();
    savePlaylistMetadata(record, {});
    // Kept apart because the record is moved into the list below.
    const auto id = record.id;
    {
        const std::lock_guard<std::mutex> guard(listLock);
        // A scan that ended since the file was written may have listed it already.
        const int index = indexOfId(id);
        if (index >= 0)
            playlists[(size_t) index] = std::move(record);
        else
            playlists.push_back(std::move(record));
        // A scan still running may have listed the folder before this file existed; the note makes
        // it take the record from the list.
        noteChangeLocked(id);
        sortLocked();
    }
    notifyPlaylistsChanged();
    // Looked up again by id, so the result is empty if the playlist has been deleted since.
    return copyOfId(id);
}

std::optional<PlaylistManager::PlaylistInfo>
PlaylistManager::createPlaylistWithTracks(const juce::String& name, const std::vector<PlaylistItem>& items,
                                          AddTracksResult* result)
{
    // The playlist starts empty and the tracks go through addTracksToPlaylist, so repeats among
    // the items are dropped and reported there. Without items, the caller's result is left
    // untouched.
    const auto created = createPlaylist(name);
    if (!created.has_value())
        return std::nullopt;
    if (!items.empty())
    {
        auto outcome = addTracksToPlaylist(created->id, items);
        if (result != nullptr)
            *result = std::move(outcome);
    }
    return copyOfId(created->id);
}

// Gives the entries as stored, also those whose audio cannot be reached; a file without a tracks
// array gives none.
juce::Array<juce::var> PlaylistManager::storedEntries(const juce::File& file)
{
    const auto root = PlayerJsonFile::readListed(file);
    if (const auto* tracks = root.getProperty("tracks", {}).getArray())
        return *tracks;
    return {};
}

// One mutex for each id, made on first use, so that work on one playlist does not wait for the
// file reads of another. The map's own lock covers just the lookup and is never held while waiting
// for the mutex returned.
std::shared_ptr<std::mutex> PlaylistManager::editLockFor(const juce::String& id)
{
    const std::lock_guard<std::mutex> guard(editLocksLock);
    auto& lock = editLocks[id];
    if (lock == nullptr)
        lock = std::make_shared<std::mutex>();
    return lock;
}

void PlaylistManager::renamePlaylist(const juce::String& id, const juce::String& newName)
{
    if (newName.isEmpty())
        return;
    {
        const auto edit = editLockFor(id);
        const std::lock_guard<std::mutex> editGuard(*edit);
        const std::lock_guard<std::mutex> guard(listLock);
        const int index = indexOfId(id);
        if (index < 0)
            return;
        noteChangeLocked(id);
        auto& record = playlists[(size_t) index];
        const auto oldFile = record.file;
        // The tracks exist only in the file, so they are read before anything is written.
        const auto entries = storedEntries(oldFile);
        // The playlist's own file does not count against the name it already has.
        record.name = uniqueName(newName, oldFile);
        record.file = getPlaylistFile(record.name);
        record.modified = juce::Time::getCurrentTime();
        // If Mix becomes Chill, Chill.json is written and then Mix.json deleted. If the new name
        // maps to the old file, that file is overwritten here and nothing is deleted.
        writePlaylistFile(record, entries);
        // The old file goes only once the new one holds the playlist.
        if (record.file != oldFile && record.file.existsAsFile())
            oldFile.deleteFile();
        // The record refers to a place in the list, which may hold another playlist after the
        // sort, so it must not be used past this point.
        sortLocked();
    }
    notifyPlaylistsChanged();
}

// Removes the playlist's JSON file and its record, not the audio files. Listeners are told even
// when the id is unknown.
void PlaylistManager::deletePlaylist(const juce::String& id)
{
    {
        const auto edit = editLockFor(id);
        const std::lock_guard<std::mutex> editGuard(*edit);
        const std::lock_guard<std::mutex> guard(listLock);
        const int index = indexOfId(id);
        if (index >= 0)
        {
            // Noted although the record goes: a running scan that has already read the file then
            // finds the id missing from the list and leaves it out.
            noteChangeLocked(id);
            playlists[(size_t) index].file.deleteFile();
            playlists.erase(playlists.begin() + index);
        }
    }
    notifyPlaylistsChanged();
}

void PlaylistManager::deletePlaylist(int index)
{
    // The index is turned into an id first, so a list reordered before the deletion cannot make it
    // hit another playlist.
    const auto id = idAt(index);
    if (id.isNotEmpty())
        deletePlaylist(id);
}

// Works in two steps: the stored path becomes a file on this device, then the bookmark store gives
// the location to use for it. Without a usable path the result is an empty file.
juce::File PlaylistManager::resolveStoredPath(const juce::var& entry)
{
    const auto file = MobileAudioFileManager::fromPortablePath(storedPath(entry), bookmarks);
    if (file == juce::File())
        return {};
    return bookmarks.resolveFileForPath(file.getFullPathName());
}

std::vector<PlaylistItem> PlaylistManager::loadPlaylistTracks(const juce::String& id)
{
    bookmarks.activateAllBookmarks();
    juce::File file;
    {
        const std::lock_guard<std::mutex> guard(listLock);
        const int index = indexOfId(id);
        if (index < 0)
            return {};
        // Only the path is taken under the lock, so the slow reading of the audio files below does
        // not hold up the list.
        file = playlists[(size_t) index].file;
    }
    std::vector<PlaylistItem> items;
    if (!file.existsAsFile())
        return items;
    for (const auto& entry : storedEntries(file))
    {
        const auto audio = resolveStoredPath(entry);
        // The entry is skipped here but stays in the playlist file, so a track that is out of
        // reach now can show up on a later load.
        if (!RegularFile::isRegular(audio))
            continue;
        bookmarks.storeBookmarkForPath(audio, false);
        // This constructor opens each audio file for its length and picture, so the time taken
        // grows with the number of tracks.
        items.emplace_back(audio, entry.getProperty("title", {}).toString(),
                           entry.getProperty("artist", {}).toString());
    }
    return items;
}

std::vector<PlaylistItem> PlaylistManager::loadPlaylistTracks(int index)
{
    const auto id = idAt(index);
    return id.isNotEmpty() ? loadPlaylistTracks(id) : std::vector<PlaylistItem>{};
}

// Replaces the stored track list with the given items: entries that are not among them are gone
// from the file. To extend a playlist, use addTracksToPlaylist, which keeps them.
void PlaylistManager::savePlaylistTracks(const juce::String& id, const std::vector<PlaylistItem>& items)
{
    {
        const auto edit = editLockFor(id);
        const std::lock_guard<std::mutex> editGuard(*edit);
        const std::lock_guard<std::mutex> guard(listLock);
        const int index = indexOfId(id);
        if (index < 0)
            return;
        noteChangeLocked(id);
        auto& record = playlists[(size_t) index];
        record.trackCount = (int) items.size();
        record.modified = juce::Time::getCurrentTime();
        // The record is a reference into the list, so the list lock must stay held until the file
        // is written.
        savePlaylistMetadata(record, items);
    }
    notifyPlaylistsChanged();
}

PlaylistManager::AddTracksResult PlaylistManager::addTracksToPlaylist(const juce::String& id,
                                                                      const std::vector<PlaylistItem>& items)
{
    AddTracksResult result;
    if (id.isEmpty() || items.empty())
        return result;
    // The file is read, extended and written back whole, with no save of this playlist between.
    const auto edit = editLockFor(id);
    const std::lock_guard<std::mutex> editGuard(*edit);
    juce::File file;
    {
        const std::lock_guard<std::mutex> guard(listLock);
        const int index = indexOfId(id);
        if (index < 0)
            return result;
        // Renaming waits for the edit lock held here, so it cannot move the file while the entries
        // are read.
        file = playlists[(size_t) index].file;
    }
    bookmarks.activateAllBookmarks();
    // Every stored entry counts, also one whose audio file is out of reach right now.
    auto entries = storedEntries(file);
    juce::StringArray known;
    // Stored paths are resolved first, so that they compare with the full paths of the new items.
    for (const auto& entry : entries)
        known.add(resolveStoredPath(entry).getFullPathName());
    for (const auto& item : items)
    {
        const auto path = item.file.getFullPathName();
        // Compared without regard to case, and paths added in this call count too: adding
        // /m/A.wav, /m/a.wav and /m/B.wav to an empty playlist adds two and reports one duplicate.
        if (known.contains(path, true))
        {
            result.duplicatePaths.push_back(path);
            continue;
        }
        known.add(path);
        entries.add(trackObject(item));
        result.addedPaths.push_back(path);
        ++result.addedCount;
    }
    // When all items were duplicates, the file and its modified time stay as they are and no
    // listener is called.
    if (result.addedCount == 0)
        return result;

    {
        const std::lock_guard<std::mutex> guard(listLock);
        // The list lock was let go for the file reads, so the record may have moved and is looked
        // up afresh.
        const int index = indexOfId(id);
        if (index < 0)
            return result;
        noteChangeLocked(id);
        auto& record = playlists[(size_t) index];
        record.trackCount = entries.size();
        record.modified = juce::Time::getCurrentTime();
        writePlaylistFile(record, entries);
    }
    notifyPlaylistsChanged();
    return result;
}

// A bookmark is stored only for a file that exists, but the entry is made either way, so a track
// out of reach is not lost.
juce::var PlaylistManager::trackObject(const PlaylistItem& item)
{
    if (item.file.existsAsFile())
        bookmarks.storeBookmarkForPath(item.file, false);
    auto* object = new juce::DynamicObject();
    object->setProperty("path", item.file.getFullPathName());
    object->setProperty("title", item.title);
    object->setProperty("artist", item.artist);
    // The var shares ownership of the new object by reference count, so nobody deletes it by hand.
    return juce::var(object);
}

// Builds the whole tracks array from the items; a new playlist passes none and gets an empty
// array.
void PlaylistManager::savePlaylistMetadata(const PlaylistInfo& record, const std::vector<PlaylistItem>& items)
{
    juce::Array<juce::var> tracks;
    for (const auto& item : items)
        tracks.add(trackObject(item));
    writePlaylistFile(record, tracks);
}

void PlaylistManager::writePlaylistFile(const PlaylistInfo& record, const juce::Array<juce::var>& tracks)
{
    auto* root = new juce::DynamicObject();
    // Holds the object from the start, so it is freed when the function ends.
    const juce::var rootVar(root);
    // The file is built anew from these five properties, so others it may have held are not
    // carried over, unlike in writeNewId.
    root->setProperty("id", record.id);
    root->setProperty("name", record.name);
    root->setProperty("created", timeText(record.created));
    root->setProperty("modified", timeText(record.modified));
    root->setProperty("tracks", tracks);
    // A failed write is not reported; the record in memory stays updated.
    (void) PlayerJsonFile::writeText(record.file, PlayerJsonFile::toText(rootVar));
}

// Null and repeated listeners are ignored, so each one is called once per change. The list does
// not own them: a listener must remove itself before it is destroyed.
void PlaylistManager::addListener(Listener* listener)
{
    if (listener == nullptr)
        return;
    const std::lock_guard<std::mutex> guard(listenerLock);
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void PlaylistManager::removeListener(Listener* listener)
{
    const std::lock_guard<std::mutex> guard(listenerLock);
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void PlaylistManager::notifyPlaylistsChanged()
{
    auto flag = alive.watch();
    auto deliver = [this, flag] {
        if (!flag.isAlive())
            return;
        std::vector<Listener*> copy;
        {
            const std::lock_guard<std::mutex> guard(listenerLock);
            // The calls below run on this copy without the lock, so that a listener may add or
            // remove listeners from its callback; with the lock held, that would block on itself.
            copy = listeners;
        }
        for (auto* listener : copy)
        {
            {
                // A listener removed by an earlier one in this round is not called.
                const std::lock_guard<std::mutex> guard(listenerLock);
                if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
                    continue;
            }
            if (listener != nullptr)
                listener->onPlaylistsChanged();
        }
    };
    PlayerController::callOnMessageThread(std::move(deliver));
}
