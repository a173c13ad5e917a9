// The loaded-playlist session of the player controller: the saved playlist the playlist editor
// has open, its tracks and its selected row.

#include "processor/player/PlayerController.h"

#include "processor/player/MacSecurityScopedBookmarks.h"
#include "processor/player/PlaylistManager.h"

#include <algorithm>

namespace
{
/** -1 for no tracks or a value below -1, else at most the last row. */
int limitSelection(int value, size_t trackCount)
{
    // A value of 7 with three tracks gives 2, -1 stays -1 as "no row selected", and -5 also
    // becomes -1.
    if (trackCount == 0 || value < -1)
        return -1;
    return std::min(value, (int) trackCount - 1);
}
} // namespace

void PlayerController::setLoadedPlaylistSession(const juce::String& id, const juce::String& name,
                                                const juce::File& file, const std::vector<Track>& tracks,
                                                int selectionIndex)
{
    {
        const std::lock_guard<std::mutex> guard(loadedPlaylistLock);
        loadedId = id;
        loadedName = name;
        loadedFile = file;
        // The argument may be the member itself, in which case there is nothing to copy.
        if (&tracks != &loadedTracks)
            loadedTracks = tracks;
        // The limit is taken from the list just stored, so a row valid only in the previous
        // playlist cannot survive the change.
        loadedSelection.store(limitSelection(selectionIndex, loadedTracks.size()));
    }
    // Must stay outside the locked block: without a saver, requestSave() builds the state text at
    // once, and that takes loadedPlaylistLock again. The mutex is not recursive, so the thread
    // would block on itself.
    requestSave();
    notifyLoadedPlaylistChanged();
}

void PlayerController::clearLoadedPlaylistSession()
{
    {
        const std::lock_guard<std::mutex> guard(loadedPlaylistLock);
        loadedId = {};
        loadedName = {};
        loadedFile = juce::File();
        loadedTracks.clear();
        loadedSelection.store(-1);
    }
    requestSave();
    notifyLoadedPlaylistChanged();
}

void PlayerController::setLoadedPlaylistTracks(const std::vector<Track>& tracks)
{
    {
        const std::lock_guard<std::mutex> guard(loadedPlaylistLock);
        if (&tracks != &loadedTracks)
            loadedTracks = tracks;
        // The row number is kept, not the track it pointed at: with row 4 selected, a new list of
        // three tracks leaves row 2 selected.
        loadedSelection.store(limitSelection(loadedSelection.load(), loadedTracks.size()));
    }
    requestSave();
    notifyLoadedPlaylistChanged();
}

// The second argument is ignored: the track always goes to the end, so the selected row still
// points at the same track.
void PlayerController::addLoadedPlaylistTrack(const juce::File& file, int)
{
    const Track track(file, {}, {});
    if (!file.existsAsFile())
        return;
    bookmarks.storeBookmarkForPath(file, false);
    {
        const std::lock_guard<std::mutex> guard(loadedPlaylistLock);
        loadedTracks.push_back(track);
    }
    requestSave();
    notifyLoadedPlaylistChanged();
}

void PlayerController::setLoadedPlaylistSelectionIndex(int index)
{
    {
        const std::lock_guard<std::mutex> guard(loadedPlaylistLock);
        const int limited = limitSelection(index, loadedTracks.size());
        // Compared after limiting, so asking for row 9 of three tracks while row 2 is selected
        // causes neither a save nor a notification.
        if (limited == loadedSelection.load())
            return;
        loadedSelection.store(limited);
    }
    requestSave();
    notifyLoadedPlaylistChanged();
}

std::vector<PlayerController::Track> PlayerController::getLoadedPlaylistTracks() const
{
    const std::lock_guard<std::mutex> guard(loadedPlaylistLock);
    return loadedTracks;
}

juce::String PlayerController::getLoadedPlaylistId() const
{
    const std::lock_guard<std::mutex> guard(loadedPlaylistLock);
    return loadedId;
}

juce::String PlayerController::getLoadedPlaylistName() const
{
    const std::lock_guard<std::mutex> guard(loadedPlaylistLock);
    return loadedName;
}

juce::File PlayerController::getLoadedPlaylistFile() const
{
    const std::lock_guard<std::mutex> guard(loadedPlaylistLock);
    return loadedFile;
}

// Writes the session's tracks back to the saved playlist with the same id. A session without an
// id, or without tracks, writes nothing.
void PlayerController::autoSaveLoadedPlaylist()
{
    juce::String id;
    std::vector<Track> tracks;
    {
        // Id and tracks are copied under one lock so that they belong to the same session; the
        // saving below then runs without holding it.
        const std::lock_guard<std::mutex> guard(loadedPlaylistLock);
        id = loadedId;
        tracks = loadedTracks;
    }
    if (id.isEmpty() || tracks.empty())
        return;
    std::vector<PlaylistItem> items;
    items.reserve(tracks.size());
    for (const auto& track : tracks) // each with the title and artist it was stored with
        items.push_back(PlaylistItem::stored(track.file, track.title, track.artist));
    auto& manager = playlists();
    manager.savePlaylistTracks(id, items);
    manager.loadPlaylistList();
    manager.notifyPlaylistsChanged();
}

// Turns a copy of the session's tracks into the queue and starts it. Shuffling reorders that copy,
// never the loaded playlist.
void PlayerController::playLoadedPlaylistTrack(int rowIndex, bool allowShuffle)
{
    auto tracks = getLoadedPlaylistTracks();
    const int n = (int) tracks.size();
    if (rowIndex < 0 || rowIndex >= n)
        return;
    if (allowShuffle && n >= 2 && getShuffleMode() == ShuffleMode::on)
    {
        // Each step swaps the last unsettled position with a random one at or before it, which
        // relies on randomBelow(k) staying within 0 to k - 1. The requested row moves with the
        // rest, so playback starts with whichever track lands first.
        for (int k = n; k >= 2; --k)
            std::swap(tracks[(size_t) k - 1], tracks[(size_t) randomBelow(k)]);
        rowIndex = 0;
    }
    replaceQueue(tracks, rowIndex, true);
}
