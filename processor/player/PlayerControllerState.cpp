// The player controller's state file, state/player_queue.json: the queue, the history, the
// current index, the player switch, the two modes and the loaded-playlist session.

#include "processor/player/PlayerController.h"

#include "common/AtomicTextFile.h"
#include "common/CoalescedSave.h"
#include "common/PathConstants.h"
#include "common/RegularFile.h"
#include "common/StoredFile.h"
#include "processor/player/MobileAudioFileManager.h"
#include "processor/player/PlayerJsonFile.h"

#include <algorithm>
#include <optional>

namespace
{
juce::var trackObject(const PlayerController::Track& track)
{
    auto* object = new juce::DynamicObject();
    const auto path = track.file.getFullPathName();
    object->setProperty("path", path);
    object->setProperty("file", path);
    object->setProperty("title", track.title);
    object->setProperty("artist", track.artist);
    return juce::var(object);
}

juce::var trackArray(const std::vector<PlayerController::Track>& tracks)
{
    juce::Array<juce::var> list;
    for (const auto& track : tracks)
        list.add(trackObject(track));
    return list;
}

bool hasKey(const juce::var& object, const juce::Identifier& key)
{
    const auto* dynamic = object.getDynamicObject();
    return dynamic != nullptr && dynamic->hasProperty(key);
}

/** A stored entry as a Track, when its file exists and is not a folder. */
std::optional<PlayerController::Track> rebuildTrack(const juce::var& entry, MacSecurityScopedBookmarks& bookmarks)
{
    juce::String path;
    if (hasKey(entry, "path"))
        path = entry.getProperty("path", {}).toString();
    else if (hasKey(entry, "file"))
        path = entry.getProperty("file", {}).toString();
    const auto file = MobileAudioFileManager::fromPortablePath(path, bookmarks);
    if (!RegularFile::isRegular(file))
        return std::nullopt;
    return PlayerController::Track(file, entry.getProperty("title", {}).toString(),
                                   entry.getProperty("artist", {}).toString());
}

std::vector<PlayerController::Track> rebuildTracks(const juce::var& list, MacSecurityScopedBookmarks& bookmarks)
{
    std::vector<PlayerController::Track> tracks;
    if (const auto* entries = list.getArray())
        for (const auto& entry : *entries)
            if (auto track = rebuildTrack(entry, bookmarks))
                tracks.push_back(std::move(*track));
    return tracks;
}
} // namespace

juce::File PlayerController::getStateFile() const
{
    const auto product = PathConstants::getProductDirectory();
    if (product == juce::File())
        return {};
    return product.getChildFile("state").getChildFile("player_queue.json");
}

juce::String PlayerController::buildStateText() const
{
    // The lists are copied under their locks and written out without them, so an edit on the
    // message thread never waits for the text of a long queue.
    std::vector<Track> queued, played, sessionTracks;
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        queued = queue;
    }
    {
        const std::lock_guard<std::mutex> guard(historyLock);
        played = history;
    }
    juce::String sessionId, sessionName;
    juce::File sessionFile;
    {
        const std::lock_guard<std::mutex> guard(loadedPlaylistLock);
        sessionId = loadedId;
        sessionName = loadedName;
        sessionFile = loadedFile;
        sessionTracks = loadedTracks;
    }
    auto* root = new juce::DynamicObject();
    const juce::var rootVar(root);
    root->setProperty("queue", trackArray(queued));
    root->setProperty("currentIndex", getCurrentIndex());
    root->setProperty("playerEnabled", isPlayerEnabled());
    root->setProperty("repeatMode", state.repeatMode.load());
    root->setProperty("shuffleMode", state.shuffleMode.load());
    root->setProperty("history", trackArray(played));
    {
        auto* session = new juce::DynamicObject();
        const juce::var sessionVar(session);
        session->setProperty("id", sessionId);
        session->setProperty("name", sessionName);
        session->setProperty("file", sessionFile.getFullPathName());
        session->setProperty("selectionIndex", loadedSelection.load());
        session->setProperty("tracks", trackArray(sessionTracks));
        root->setProperty("loadedPlaylist", sessionVar);
    }
    return PlayerJsonFile::toText(rootVar);
}

bool PlayerController::saveStateText(const juce::String& text)
{
    // Written through a temporary file: a crash leaves the old queue, never none.
    if (!PlayerJsonFile::writeText(getStateFile(), text))
        return false;
    lastSavedText = text;
    return true;
}

void PlayerController::saveState()
{
    // One save at a time, from its snapshot to its write, so that an older snapshot never
    // overwrites a newer one.
    const std::lock_guard<std::mutex> guard(saveLock);
    saveStateText(buildStateText());
}

void PlayerController::saveIfChanged()
{
    const std::lock_guard<std::mutex> guard(saveLock);
    const auto text = buildStateText();
    if (text != lastSavedText)
        saveStateText(text);
}

void PlayerController::requestSave()
{
    if (saver != nullptr)
        saver->request();
    else
        saveIfChanged(); // while the controller is made or goes
}

void PlayerController::flushSave()
{
    saveIfChanged();
}

bool PlayerController::loadState()
{
    const auto file = getStateFile();
    // A file that cannot be read at all (no permission, a folder in its place, too large) is held
    // by the read and never written over: the queue of this session goes beside it.
    auto root = PlayerJsonFile::read(file);
    if (!root.isObject())
    {
        // A damaged one is set aside, for the listener (or a later version) to recover the queue,
        // the history and the playlist session from, and the listener is told where; the empty
        // state then takes its place, so that it is told once.
        // An empty file holds nothing to keep or to tell of.
        const auto held = StoredFile::holdOf(file);
        const bool setAside = RegularFile::isRegular(file) && file.getSize() > 0
                              && AtomicTextFile::setAside(file, queueResetTexts) != juce::File();
        if (setAside || held.has_value())
            return setAside || held->beside != juce::File();
        // No copy could be kept: the file is held as it is, and the queue is what the hold reads
        // instead (the session an earlier start kept beside it).
        const auto heldNow = StoredFile::holdOf(file);
        if (!heldNow.has_value())
            return false;
        root = PlayerJsonFile::read(file);
        if (!root.isObject())
            return heldNow->beside != juce::File();
    }

    auto restoredQueue = rebuildTracks(root.getProperty("queue", {}), bookmarks);
    int queueSize = 0;
    {
        const std::lock_guard<std::mutex> guard(queueLock);
        queue = std::move(restoredQueue);
        queueSize = (int) queue.size();
    }
    const int index = (int) root.getProperty("currentIndex", -1);
    if (index >= 0 && index < queueSize)
    {
        state.currentIndex.store(index);
        updateCachedCurrentTrack();
    }

    state.playerEnabled.store((bool) root.getProperty("playerEnabled", false));
    const int repeat = (int) root.getProperty("repeatMode", 0);
    if (repeat >= 0 && repeat <= 2)
        state.repeatMode.store(repeat);
    const int shuffle = (int) root.getProperty("shuffleMode", 0);
    if (shuffle == 0 || shuffle == 1)
        state.shuffleMode.store(shuffle);

    auto restoredHistory = rebuildTracks(root.getProperty("history", {}), bookmarks);
    {
        const std::lock_guard<std::mutex> guard(historyLock);
        history = std::move(restoredHistory);
    }

    const auto session = root.getProperty("loadedPlaylist", {});
    if (!session.isObject())
        return false;
    auto tracks = rebuildTracks(session.getProperty("tracks", {}), bookmarks);
    const auto sessionFile =
        MobileAudioFileManager::fromPortablePath(session.getProperty("file", {}).toString(), bookmarks);
    const int selection = hasKey(session, "selectionIndex") ? (int) session.getProperty("selectionIndex", -1) : -1;
    const std::lock_guard<std::mutex> guard(loadedPlaylistLock);
    loadedId = session.getProperty("id", {}).toString();
    loadedName = session.getProperty("name", {}).toString();
    loadedFile = sessionFile;
    loadedTracks = std::move(tracks);
    loadedSelection.store(std::clamp(selection, -1, (int) loadedTracks.size() - 1));
    return false;
}
