#pragma once
// The saved playlists: one JSON file per playlist in the product folder's "playlists" folder. The
// manager scans the folder into records sorted by name (natural order, ignoring case), creates
// playlists under unique names, renames and deletes them, reads and writes their tracks, appends
// tracks while refusing duplicates, and tells its listeners on the message thread whenever the
// list changed.
//
// Every write goes through a temporary file that then replaces the playlist's file. A rename
// writes the new file before it removes the old one; a rename or an append carries the stored
// entries over as they are, including those whose audio file is out of reach right now.
//
// Threads: the operations may be called from any thread (the list lock guards the list; each
// playlist's read-modify-write of its file - append, save, rename, delete - runs whole, one at a
// time). The list hands out copies only (getPlaylists, getPlaylistCopy and the records that
// createPlaylist returns), so a reload on another thread never changes what a caller holds. A
// scan reads the playlist files without the list lock and swaps its result in under it: readers
// of the list wait for the swap, not for the files. What changed in the list while a scan read
// the files (a playlist created, renamed, saved, appended to or deleted meanwhile) stays as that
// change left it; scans run one at a time.

#include "common/Liveness.h"
#include "processor/player/PlaylistItem.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

class MacSecurityScopedBookmarks;

class PlaylistManager
{
public:
    struct PlaylistInfo
    {
        juce::String id; // 32 lower-case hexadecimal digits
        juce::String name;
        juce::File file;
        juce::Time created;
        juce::Time modified;
        int trackCount = 0;
    };

    struct AddTracksResult
    {
        int addedCount = 0;
        std::vector<juce::String> addedPaths;
        std::vector<juce::String> duplicatePaths;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onPlaylistsChanged() = 0;
    };

    /** The process's manager, created (and the folder scanned) on the first call. */
    static PlaylistManager& getInstance();

    /** A manager of its own (tests): activates the store's bookmarks and scans the folder. */
    explicit PlaylistManager(MacSecurityScopedBookmarks& bookmarks);
    ~PlaylistManager();
    PlaylistManager(const PlaylistManager&) = delete;
    PlaylistManager& operator=(const PlaylistManager&) = delete;

    /** For work that reaches this manager after its starter returned: a background job holds it
        (Liveness::Watch::hold) while it edits a playlist here. */
    Liveness::Watch liveness() const { return alive.watch(); }

    /** product/playlists, created when missing. */
    juce::File getPlaylistsDirectory() const;
    /** The file of a name: the name made a file name by PathConstants::childNameFor (separators,
        reserved and control characters and a leading '~' or '.' become '_', a long name is
        shortened with a digest of it, an empty one becomes "Playlist"), so every name has a file
        inside the folder; uniqueName keeps two playlists from sharing one. */
    juce::File getPlaylistFile(const juce::String& name) const;

    /** Rescans the folder into the list (no notification), reading the files without the list
        lock. A file that cannot be read is not listed (so nothing writes over it: a new playlist
        of its name gets another file) and is kept aside as "<name>.unreadable"
        (AtomicTextFile::keepCopy); a file without an id, or whose id another file holds already,
        gets a new id, written into it. A playlist changed through this manager while the scan
        read the files is listed as that change left it. */
    void loadPlaylistList();
    int getNumPlaylists() const;
    /** A copy of the whole list, taken under the lock. */
    std::vector<PlaylistInfo> getPlaylists() const;
    /** A copy of the record at the index, taken under the lock; nothing when out of range. */
    std::optional<PlaylistInfo> getPlaylistCopy(int index) const;

    /** The base, else the base followed by " 2", " 3", ...: the first whose file does not exist. */
    juce::String makeUniquePlaylistName(const juce::String& base) const;
    /** A new empty playlist ("New Playlist" for an empty name): a copy of its record, or nothing
        when the record is gone again (deleted on another thread meanwhile). */
    std::optional<PlaylistInfo> createPlaylist(const juce::String& name);
    /** A new playlist holding the items: a copy of its record after the items went in; the
        outcome of adding them goes to result when given. */
    std::optional<PlaylistInfo> createPlaylistWithTracks(const juce::String& name,
                                                         const std::vector<PlaylistItem>& items,
                                                         AddTracksResult* result = nullptr);
    void renamePlaylist(const juce::String& id, const juce::String& newName);
    /** Deletes the file and the record; notifies the listeners even when no record has the id. */
    void deletePlaylist(const juce::String& id);
    void deletePlaylist(int index);

    /** The playlist's tracks whose audio files exist. */
    std::vector<PlaylistItem> loadPlaylistTracks(const juce::String& id);
    std::vector<PlaylistItem> loadPlaylistTracks(int index);
    /** Replaces the playlist's tracks with the items. */
    void savePlaylistTracks(const juce::String& id, const std::vector<PlaylistItem>& items);
    /** Appends the items whose path (ignoring case) the playlist does not hold yet. */
    AddTracksResult addTracksToPlaylist(const juce::String& id, const std::vector<PlaylistItem>& items);
    /** Writes one playlist file: the record's header and the items. */
    void savePlaylistMetadata(const PlaylistInfo& record, const std::vector<PlaylistItem>& items);

    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    /** Calls onPlaylistsChanged on every listener, on the message thread. */
    void notifyPlaylistsChanged();

private:
    juce::String uniqueName(const juce::String& base, const juce::File& ownFile) const;
    int indexOfId(const juce::String& id) const;
    /** A copy of the record with the id, or nothing (takes the list lock). */
    std::optional<PlaylistInfo> copyOfId(const juce::String& id) const;
    /** Under the list lock, with every change of the list or of a playlist's file: while a scan
        reads the files, the change is remembered, so that the scan's result keeps it. */
    void noteChangeLocked(const juce::String& id);
    /** Writes a new id into a file the scan found without one (or with another file's): only
        when the record still names that file and the file still holds the id it was found with,
        under the playlist's edit lock. */
    void writeNewId(const juce::File& file, const juce::String& foundId, const juce::String& newId);
    juce::String idAt(int index) const;
    juce::var trackObject(const PlaylistItem& item);
    /** The "tracks" entries of a playlist's file, as stored. */
    static juce::Array<juce::var> storedEntries(const juce::File& file);
    void writePlaylistFile(const PlaylistInfo& record, const juce::Array<juce::var>& tracks);
    juce::File resolveStoredPath(const juce::var& entry);
    void sortLocked();
    /** The lock that makes one playlist's read-modify-write of its file whole: an append on a
        background job and a save on the message thread never interleave. Taken before listLock. */
    std::shared_ptr<std::mutex> editLockFor(const juce::String& id);

    MacSecurityScopedBookmarks& bookmarks;
    Liveness alive;
    /** Held for the whole of a scan, so that scans run one at a time; taken before listLock. */
    std::mutex scanLock;
    mutable std::mutex listLock;
    bool scanning = false;                // under listLock
    std::set<juce::String> changedInScan; // under listLock: ids changed while a scan runs
    std::mutex editLocksLock;
    std::map<juce::String, std::shared_ptr<std::mutex>> editLocks;
    std::vector<PlaylistInfo> playlists;
    std::mutex listenerLock;
    std::vector<Listener*> listeners;
};
