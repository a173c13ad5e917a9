#include "player/PlaylistManager.h"

#include "common/AtomicTextFile.h"
#include "common/PathConstants.h"
#include "common/RegularFile.h"
#include "player/MacSecurityScopedBookmarks.h"
#include "player/MobileAudioFileManager.h"
#include "player/PlayerController.h"
#include "player/PlayerJsonFile.h"

#include <algorithm>

namespace
{
juce::String timeText(const juce::Time& time)
{
    return time.toISO8601(true);
}

juce::Time parseTime(const juce::var& value)
{
    const auto text = value.toString();
    return text.isNotEmpty() ? juce::Time::fromISO8601(text) : juce::Time();
}

juce::String storedPath(const juce::var& entry)
{
    const auto path = entry.getProperty("path", {}).toString();
    return path.isNotEmpty() ? path : entry.getProperty("file", {}).toString();
}
} // namespace

PlaylistManager& PlaylistManager::getInstance()
{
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
    alive->store(false);
}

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

juce::File PlaylistManager::getPlaylistFile(const juce::String& name) const
{
    const auto folder = getPlaylistsDirectory();
    if (folder == juce::File())
        return {};
    return folder.getChildFile(PathConstants::childNameFor(name, "Playlist") + ".json");
}

void PlaylistManager::sortLocked()
{
    std::stable_sort(playlists.begin(), playlists.end(), [](const PlaylistInfo& a, const PlaylistInfo& b) {
        return a.name.compareNatural(b.name, false) < 0;
    });
}

void PlaylistManager::loadPlaylistList()
{
    const auto folder = getPlaylistsDirectory();
    const std::lock_guard<std::mutex> guard(listLock);
    playlists.clear();
    if (folder == juce::File())
        return;
    struct Found
    {
        juce::File file;
        juce::var root;
    };
    std::vector<Found> found;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.json"))
    {
        if (!RegularFile::isRegular(file))
            continue;
        auto root = PlayerJsonFile::read(file);
        // A file that cannot be read is kept aside before any later write replaces it.
        if (!root.isObject())
            AtomicTextFile::keepCopy(file, ".unreadable");
        found.push_back({file, std::move(root)});
    }
    // When two files hold one id (a copy made beside a playlist's file), the one whose name its
    // stored name gives keeps it; the others get a new id, written into their own files (which
    // keep their names), so that deleting or renaming one never acts on the other.
    const auto isOwnFile = [this](const Found& f) {
        const auto name = f.root.getProperty("name", {});
        return name.isString() && getPlaylistFile(name.toString()) == f.file;
    };
    std::stable_sort(found.begin(), found.end(), [&](const Found& a, const Found& b) {
        if (isOwnFile(a) != isOwnFile(b))
            return isOwnFile(a);
        return a.file.getFileName() < b.file.getFileName();
    });
    juce::StringArray seenIds;
    for (auto& [file, root] : found)
    {
        PlaylistInfo record;
        record.file = file;
        if (auto* object = root.getDynamicObject())
        {
            const auto& storedId = object->getProperty("id");
            record.id = storedId.isString() ? storedId.toString() : juce::String();
            if (record.id.isEmpty() || seenIds.contains(record.id))
            {
                record.id = juce::Uuid().toString();
                object->setProperty("id", record.id);
                (void) PlayerJsonFile::writeText(file, PlayerJsonFile::toText(root));
            }
            const auto& storedName = object->getProperty("name");
            record.name = storedName.isString() ? storedName.toString() : file.getFileNameWithoutExtension();
            record.created = parseTime(root.getProperty("created", {}));
            record.modified = parseTime(root.getProperty("modified", {}));
            const auto* tracks = root.getProperty("tracks", {}).getArray();
            record.trackCount = tracks != nullptr ? tracks->size() : 0;
        }
        else
        {
            continue; // unreadable: not listed, so never written over (kept aside above)
        }
        seenIds.add(record.id);
        if (record.name.isNotEmpty())
            playlists.push_back(std::move(record));
    }
    sortLocked();
}

int PlaylistManager::getNumPlaylists() const
{
    const std::lock_guard<std::mutex> guard(listLock);
    return (int) playlists.size();
}

std::vector<PlaylistManager::PlaylistInfo> PlaylistManager::getPlaylists() const
{
    const std::lock_guard<std::mutex> guard(listLock);
    return playlists;
}

std::optional<PlaylistManager::PlaylistInfo> PlaylistManager::getPlaylistCopy(int index) const
{
    const std::lock_guard<std::mutex> guard(listLock);
    if (index < 0 || index >= (int) playlists.size())
        return std::nullopt;
    return playlists[(size_t) index];
}

const PlaylistManager::PlaylistInfo* PlaylistManager::getPlaylist(int index) const
{
    const std::lock_guard<std::mutex> guard(listLock);
    if (index < 0 || index >= (int) playlists.size())
        return nullptr;
    return &playlists[(size_t) index];
}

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

int PlaylistManager::indexOfId(const juce::String& id) const
{
    for (size_t i = 0; i < playlists.size(); ++i)
        if (playlists[i].id == id)
            return (int) i;
    return -1;
}

juce::String PlaylistManager::idAt(int index) const
{
    const std::lock_guard<std::mutex> guard(listLock);
    if (index < 0 || index >= (int) playlists.size())
        return {};
    return playlists[(size_t) index].id;
}

const PlaylistManager::PlaylistInfo* PlaylistManager::createPlaylist(const juce::String& name)
{
    PlaylistInfo record;
    record.id = juce::Uuid().toString();
    record.name = makeUniquePlaylistName(name.isNotEmpty() ? name : juce::String("New Playlist"));
    record.file = getPlaylistFile(record.name);
    record.created = record.modified = juce::Time::getCurrentTime();
    savePlaylistMetadata(record, {});
    const auto id = record.id;
    {
        const std::lock_guard<std::mutex> guard(listLock);
        playlists.push_back(std::move(record));
        sortLocked();
    }
    notifyPlaylistsChanged();
    const std::lock_guard<std::mutex> guard(listLock);
    const int index = indexOfId(id);
    return index >= 0 ? &playlists[(size_t) index] : nullptr;
}

const PlaylistManager::PlaylistInfo* PlaylistManager::createPlaylistWithTracks(const juce::String& name,
                                                                               const std::vector<PlaylistItem>& items,
                                                                               AddTracksResult* result)
{
    const auto* created = createPlaylist(name);
    if (created == nullptr)
        return nullptr;
    const auto id = created->id;
    if (!items.empty())
    {
        auto outcome = addTracksToPlaylist(id, items);
        if (result != nullptr)
            *result = std::move(outcome);
    }
    const std::lock_guard<std::mutex> guard(listLock);
    const int index = indexOfId(id);
    return index >= 0 ? &playlists[(size_t) index] : nullptr;
}

juce::Array<juce::var> PlaylistManager::storedEntries(const juce::File& file)
{
    const auto root = PlayerJsonFile::read(file);
    if (const auto* tracks = root.getProperty("tracks", {}).getArray())
        return *tracks;
    return {};
}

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
        auto& record = playlists[(size_t) index];
        const auto oldFile = record.file;
        const auto entries = storedEntries(oldFile);
        // The playlist's own file does not count against the name it already has.
        record.name = uniqueName(newName, oldFile);
        record.file = getPlaylistFile(record.name);
        record.modified = juce::Time::getCurrentTime();
        writePlaylistFile(record, entries);
        // The old file goes only once the new one holds the playlist.
        if (record.file != oldFile && record.file.existsAsFile())
            oldFile.deleteFile();
        sortLocked();
    }
    notifyPlaylistsChanged();
}

void PlaylistManager::deletePlaylist(const juce::String& id)
{
    {
        const auto edit = editLockFor(id);
        const std::lock_guard<std::mutex> editGuard(*edit);
        const std::lock_guard<std::mutex> guard(listLock);
        const int index = indexOfId(id);
        if (index >= 0)
        {
            playlists[(size_t) index].file.deleteFile();
            playlists.erase(playlists.begin() + index);
        }
    }
    notifyPlaylistsChanged();
}

void PlaylistManager::deletePlaylist(int index)
{
    const auto id = idAt(index);
    if (id.isNotEmpty())
        deletePlaylist(id);
}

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
        file = playlists[(size_t) index].file;
    }
    std::vector<PlaylistItem> items;
    if (!file.existsAsFile())
        return items;
    for (const auto& entry : storedEntries(file))
    {
        const auto audio = resolveStoredPath(entry);
        if (!RegularFile::isRegular(audio))
            continue;
        bookmarks.storeBookmarkForPath(audio, false);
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

void PlaylistManager::savePlaylistTracks(const juce::String& id, const std::vector<PlaylistItem>& items)
{
    {
        const auto edit = editLockFor(id);
        const std::lock_guard<std::mutex> editGuard(*edit);
        const std::lock_guard<std::mutex> guard(listLock);
        const int index = indexOfId(id);
        if (index < 0)
            return;
        auto& record = playlists[(size_t) index];
        record.trackCount = (int) items.size();
        record.modified = juce::Time::getCurrentTime();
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
        file = playlists[(size_t) index].file;
    }
    bookmarks.activateAllBookmarks();
    // Every stored entry counts, also one whose audio file is out of reach right now.
    auto entries = storedEntries(file);
    juce::StringArray known;
    for (const auto& entry : entries)
        known.add(resolveStoredPath(entry).getFullPathName());
    for (const auto& item : items)
    {
        const auto path = item.file.getFullPathName();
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
    if (result.addedCount == 0)
        return result;

    {
        const std::lock_guard<std::mutex> guard(listLock);
        const int index = indexOfId(id);
        if (index < 0)
            return result;
        auto& record = playlists[(size_t) index];
        record.trackCount = entries.size();
        record.modified = juce::Time::getCurrentTime();
        writePlaylistFile(record, entries);
    }
    notifyPlaylistsChanged();
    return result;
}

juce::var PlaylistManager::trackObject(const PlaylistItem& item)
{
    if (item.file.existsAsFile())
        bookmarks.storeBookmarkForPath(item.file, false);
    auto* object = new juce::DynamicObject();
    object->setProperty("path", item.file.getFullPathName());
    object->setProperty("title", item.title);
    object->setProperty("artist", item.artist);
    return juce::var(object);
}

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
    const juce::var rootVar(root);
    root->setProperty("id", record.id);
    root->setProperty("name", record.name);
    root->setProperty("created", timeText(record.created));
    root->setProperty("modified", timeText(record.modified));
    root->setProperty("tracks", tracks);
    // A failed write is not reported; the record in memory stays updated.
    (void) PlayerJsonFile::writeText(record.file, PlayerJsonFile::toText(rootVar));
}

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
    auto flag = alive;
    auto deliver = [this, flag] {
        if (!flag->load())
            return;
        std::vector<Listener*> copy;
        {
            const std::lock_guard<std::mutex> guard(listenerLock);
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
