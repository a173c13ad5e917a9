// The library's folders and file, its folder walks (on the background job) and folder browsing.

#include "player/library/AudioLibraryComponent.h"

#include "common/AtomicTextFile.h"
#include "common/FolderWalk.h"
#include "common/PathConstants.h"
#include "processor/player/MacSecurityScopedBookmarks.h"
#include "processor/player/MobileAudioFileManager.h"
#include "processor/player/PlayerJsonFile.h"
#include "player/library/LibraryScanner.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace
{
// Shared by every library instance in the process and guarded by the mutex below. A SafePointer
// turns null when its component is deleted, so an entry can outlive its library without dangling.
std::vector<juce::Component::SafePointer<AudioLibraryComponent>> libraryListeners;
std::mutex libraryListenersMutex;

// Ignores case, so "/Music/Rock" and "/music/rock" count as one folder. The request key in
// addFolder is lower-cased to match this rule.
bool samePath(const juce::String& a, const juce::String& b)
{
    return a.equalsIgnoreCase(b);
}

// Natural order, ignoring case: "Track 2.mp3" comes before "track 10.mp3", where a plain text sort
// would put 10 first.
void sortByFileName(juce::Array<juce::File>& files)
{
    std::sort(files.begin(), files.end(), [](const juce::File& a, const juce::File& b) {
        return a.getFileName().compareNatural(b.getFileName(), false) < 0;
    });
}

// The count text is not stored, because loadLibrary rebuilds it from trackCount. The returned var
// takes a counted reference to the new object, so nobody has to delete it.
juce::var folderObject(const AudioLibraryComponent::LibraryFolder& folder)
{
    auto* object = new juce::DynamicObject();
    object->setProperty("name", folder.name);
    object->setProperty("path", folder.path);
    object->setProperty("trackCount", folder.trackCount);
    return juce::var(object);
}
} // namespace

juce::File AudioLibraryComponent::getLibraryFile()
{
    return PathConstants::getProductDirectory().getChildFile("state").getChildFile("player_library.json");
}

bool AudioLibraryComponent::isAudioFile(const juce::File& file)
{
    // The extension includes its dot, which is why the list below does too. "Song.MP3" gives
    // ".mp3" and matches; "song.mp3.bak" gives ".bak" and does not. The file itself is not opened.
    const auto extension = file.getFileExtension().toLowerCase();
    for (const char* audio : {".wav", ".mp3", ".aiff", ".aif", ".flac", ".ogg", ".m4a", ".wma"})
        if (extension == audio)
            return true;
    return false;
}

// Replaces the folders in memory with those in the file. When the file is missing or cannot be
// read, the present list stays as it is. It also runs on the other instances after one of them
// saves, so it must be repeatable.
void AudioLibraryComponent::loadLibrary()
{
    // Comes before the stored paths are resolved and tested with isDirectory, since on macOS
    // access to a folder may depend on its bookmark being active.
    bookmarks.activateAllBookmarks();
    const auto file = getLibraryFile();
    if (!file.existsAsFile())
        return;
    const auto parsed = PlayerJsonFile::read(file);
    if (parsed.isVoid())
    {
        // Kept as a copy before the next write replaces it.
        fileWasUnreadable = true;
        return;
    }
    fileWasUnreadable = false;
    // Both lists are emptied only once the file has been read. Without this, each reload would
    // append the same folders again.
    libraryFolders.clear();
    unavailableEntries.clear();
    if (const auto* entries = parsed.getProperty("folders", {}).getArray())
    {
        for (const auto& entry : *entries)
        {
            LibraryFolder folder;
            folder.name = entry.getProperty("name", {}).toString();
            const auto stored = entry.getProperty("path", {}).toString();
            const auto resolved =
                stored.isNotEmpty() ? MobileAudioFileManager::fromPortablePath(stored, bookmarks) : juce::File();
            folder.path = resolved.getFullPathName();
            folder.trackCount = (int) entry.getProperty("trackCount", 0);
            folder.trackCountText = juce::String(folder.trackCount);
            // An entry goes to exactly one place: listed when its folder exists, otherwise kept
            // whole for the next write. One with no stored path is dropped.
            if (folder.path.isNotEmpty() && resolved.isDirectory())
                libraryFolders.push_back(folder);
            else if (stored.isNotEmpty())
                unavailableEntries.push_back(entry); // a drive not mounted: stays in the file
        }
    }
    // The songs are derived from libraryFolders, so a visible songs list has to be rebuilt after
    // the folders were replaced.
    if (viewMode == ViewMode::Songs)
        refreshSongsList();
    foldersTable.refresh();
    songsTable.refresh();
    repaint();
}

void AudioLibraryComponent::saveLibrary()
{
    const auto file = getLibraryFile();
    if (fileWasUnreadable)
    {
        // Must happen before writeText below replaces the file. The flag is then cleared so that
        // later saves don't copy a file this instance wrote itself.
        AtomicTextFile::keepCopy(file, ".unreadable");
        fileWasUnreadable = false;
    }
    juce::Array<juce::var> entries;
    for (const auto& folder : libraryFolders)
        entries.add(folderObject(folder));
    for (const auto& entry : unavailableEntries)
    {
        const auto stored = entry.getProperty("path", {}).toString();
        const bool listedAgain = std::any_of(libraryFolders.begin(), libraryFolders.end(),
                                             [&](const LibraryFolder& f) { return samePath(f.path, stored); });
        // Skips a kept entry whose path is now among the listed folders, which would otherwise be
        // written twice.
        if (!listedAgain)
            entries.add(entry);
    }
    auto* root = new juce::DynamicObject();
    root->setProperty("folders", entries);
    PlayerJsonFile::writeText(file, PlayerJsonFile::toText(juce::var(root)));
    foldersChangedHere = false;
    // Passing this instance keeps it from reloading what it has just written.
    notifySharedLibraryChanged(this);
}

void AudioLibraryComponent::saveLibraryIfChanged()
{
    if (foldersChangedHere)
        saveLibrary();
}

void AudioLibraryComponent::notifySharedLibraryChanged(const AudioLibraryComponent* saver)
{
    // The list is copied under the lock and used later without it, so libraries can join or leave
    // before the posted call runs.
    std::vector<juce::Component::SafePointer<AudioLibraryComponent>> copy;
    {
        const std::lock_guard<std::mutex> guard(libraryListenersMutex);
        copy = libraryListeners;
    }
    // With no message manager, or one that is already stopping, the notice is dropped instead of
    // being posted to a loop that won't deliver it.
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || messages->hasStopMessageBeenSent())
        return;
    // needs no guard: the saver's pointer is compared, never followed
    juce::MessageManager::callAsync([copy, saver] {
        // A library deleted between posting and delivery shows up here as null and is skipped.
        for (const auto& library : copy)
            if (auto* other = library.getComponent(); other != nullptr && other != saver)
                other->loadLibrary();
    });
}

void AudioLibraryComponent::joinSharedLibraries()
{
    const std::lock_guard<std::mutex> guard(libraryListenersMutex);
    // Joining twice leaves a single entry, so one save leads to one reload per library.
    const bool known = std::any_of(libraryListeners.begin(), libraryListeners.end(),
                                   [this](const auto& p) { return p.getComponent() == this; });
    if (!known)
        libraryListeners.emplace_back(this);
}

void AudioLibraryComponent::leaveSharedLibraries()
{
    const std::lock_guard<std::mutex> guard(libraryListenersMutex);
    // Also clears out entries whose component is already gone, which keeps the shared list from
    // growing.
    libraryListeners.erase(
        std::remove_if(libraryListeners.begin(), libraryListeners.end(),
                       [this](const auto& p) { return p.getComponent() == nullptr || p.getComponent() == this; }),
        libraryListeners.end());
}

// Works in two steps: the job counts the tracks, then the function it returns lists the folder and
// saves on the message thread. Until that second step the folder is not in libraryFolders.
void AudioLibraryComponent::addFolder(const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty() || !folder.isDirectory())
        return;
    bookmarks.storeBookmarkForPath(folder, true);
    const auto path = folder.getFullPathName();
    // Checked now and again when the count arrives, because a reload or another add may have
    // listed the folder in between. It uses the raw this pointer, so the later call must come
    // after the null test on the weak pointer.
    const auto listed = [this, path] {
        return std::any_of(libraryFolders.begin(), libraryFolders.end(),
                           [&](const LibraryFolder& f) { return samePath(f.path, path); });
    };
    if (listed())
        return;
    juce::Component::SafePointer<AudioLibraryComponent> weak(this);
    // The key holds the path, so counts for different folders are separate requests.
    scanner->request("count:" + path.toLowerCase(), [weak, folder, listed](const LibraryScanner::Cancelled& cancelled) {
        const int count = LibraryScanner::findAudioFiles(folder, cancelled).size();
        return std::function<void()>([weak, folder, count, listed] {
            auto* library = weak.getComponent();
            if (library == nullptr || !folder.isDirectory() || listed())
                return;
            LibraryFolder added;
            added.name = folder.getFileName();
            added.path = folder.getFullPathName();
            added.trackCount = count;
            added.trackCountText = juce::String(count);
            library->libraryFolders.push_back(added);
            library->foldersChangedHere = true;
            library->foldersTable.refresh();
            library->saveLibrary();
            if (library->viewMode == ViewMode::Songs)
                library->refreshSongsList();
        });
    });
}

void AudioLibraryComponent::removeFolder(int row)
{
    // Rows match libraryFolders only at the top level. Inside a folder, row 2 is the third entry
    // of folderEntries, and erasing by it would remove an unrelated library folder.
    if (!folderStack.empty() || row < 0 || row >= (int) libraryFolders.size())
        return;
    libraryFolders.erase(libraryFolders.begin() + row);
    // The rows after the erased one move up, so the old selection would point at a different
    // folder.
    selectedRow = -1;
    foldersChangedHere = true;
    foldersTable.refresh();
    saveLibrary();
}

void AudioLibraryComponent::refreshSongsList(std::function<void()> whenApplied)
{
    if (whenApplied)
        songsWaiters.push_back(std::move(whenApplied));
    // The job works on its own copy, because the message thread may change libraryFolders during
    // the walk.
    const auto folders = libraryFolders;
    juce::Component::SafePointer<AudioLibraryComponent> weak(this);
    scanner->request("songs", [weak, folders](const LibraryScanner::Cancelled& cancelled) {
        std::vector<SongItem> found;
        for (const auto& folder : folders)
        {
            for (const auto& file : LibraryScanner::findAudioFiles(juce::File(folder.path), cancelled))
                found.push_back({file, file.getFileNameWithoutExtension(), {}, folder.name, {}});
            // An empty function means nothing is applied, so a partial list never replaces the
            // songs. The waiters stay queued and run when a later walk is applied.
            if (cancelled())
                return std::function<void()>();
        }
        std::sort(found.begin(), found.end(),
                  [](const SongItem& a, const SongItem& b) { return a.title.compareNatural(b.title, false) < 0; });
        // Has to be mutable: otherwise the captured list is const and the std::move below would
        // silently copy every song.
        return std::function<void()>([weak, found = std::move(found)]() mutable {
            if (auto* library = weak.getComponent())
            {
                // Freeing a large list takes tens of milliseconds: the old one goes on the job's thread.
                auto replaced =
                    std::make_shared<std::vector<SongItem>>(std::exchange(library->songs, std::move(found)));
                library->scanner->request("release songs", [replaced](const LibraryScanner::Cancelled&) mutable {
                    replaced.reset();
                    return std::function<void()>();
                });
                library->songsTable.refresh();
                library->updateButtonsForView();
                // The waiters are taken out before they run, since one of them may call
                // refreshSongsList and add to songsWaiters, which would invalidate this loop.
                auto waiters = std::exchange(library->songsWaiters, {});
                for (auto& waiter : waiters)
                    waiter();
            }
        });
    });
}

bool AudioLibraryComponent::isScanIdle() const
{
    return scanner->isIdle();
}

// Lists one level of the innermost open folder: subfolders first, then audio files, each group in
// natural name order. Entry i and name i always belong together, so both vectors must be filled in
// step.
void AudioLibraryComponent::listFolderContents()
{
    folderEntries.clear();
    folderEntryNames.clear();
    if (folderStack.empty())
        return;
    const auto top = folderStack.back();
    auto folders = FolderWalk::foldersIn(top);
    auto files = FolderWalk::filesIn(top);
    sortByFileName(folders);
    sortByFileName(files);
    for (const auto& folder : folders)
    {
        folderEntries.push_back(folder);
        folderEntryNames.push_back(folder.getFileName());
    }
    for (const auto& file : files)
    {
        if (!isAudioFile(file))
            continue;
        folderEntries.push_back(file);
        folderEntryNames.push_back(file.getFileName());
    }
}

void AudioLibraryComponent::loadCurrentFolderContents()
{
    folderEntries.clear();
    folderEntryNames.clear();
    if (folderStack.empty())
        return;
    listFolderContents();
    // Opening a folder does not narrow the songs list; it is still built from all library folders.
    if (viewMode == ViewMode::Songs)
        refreshSongsList();
    foldersTable.refresh();
    songsTable.refresh();
    repaint();
}

void AudioLibraryComponent::enterFolder(const juce::File& folder)
{
    if (!folder.isDirectory())
        return;
    // The last element is the folder on show. The push must come first, because
    // loadCurrentFolderContents reads the top of the stack.
    folderStack.push_back(folder);
    loadCurrentFolderContents();
    updateButtonsForView();
}

void AudioLibraryComponent::showTopFolderLevel()
{
    folderStack.clear();
    folderEntries.clear();
    folderEntryNames.clear();
    foldersTable.refresh();
    repaint();
    updateButtonsForView();
}

void AudioLibraryComponent::navigateUp()
{
    if (folderStack.empty())
        return;
    folderStack.pop_back();
    // From [Rock, Live] one step up lists Rock again. From [Rock] the stack becomes empty, and the
    // table goes back to rows of libraryFolders, so the entries are cleared.
    if (folderStack.empty())
    {
        folderEntries.clear();
        folderEntryNames.clear();
        foldersTable.refresh();
    }
    else
        loadCurrentFolderContents();
    updateButtonsForView();
}

// Files come back in the order of the given rows, and rows out of range are skipped. When nothing
// matches, the callback still runs, with an empty list.
void AudioLibraryComponent::collectFilesForFolderIndices(const std::vector<int>& rows,
                                                         std::function<void(const std::vector<juce::File>&)> then)
{
    // What each row stands for is taken now; the walk happens on the background job.
    struct Source
    {
        juce::File location;
        enum Kind
        {
            libraryFolder,
            directory,
            file
        } kind;
    };
    std::vector<Source> sources;
    for (int row : rows)
    {
        // The same row number means a library folder at the top level and a folder entry further
        // down, so the stack decides which list to read.
        if (folderStack.empty())
        {
            if (row >= 0 && row < (int) libraryFolders.size())
                sources.push_back({juce::File(libraryFolders[(size_t) row].path), Source::libraryFolder});
        }
        else if (row >= 0 && row < (int) folderEntries.size())
        {
            const auto& entry = folderEntries[(size_t) row];
            sources.push_back({entry, entry.isDirectory() ? Source::directory : Source::file});
        }
    }
    juce::Component::SafePointer<AudioLibraryComponent> weak(this);
    scanner->request("files", [weak, sources, then](const LibraryScanner::Cancelled& cancelled) {
        std::vector<juce::File> files;
        for (const auto& source : sources)
        {
            if (source.kind == Source::file)
            {
                if (isAudioFile(source.location))
                    files.push_back(source.location);
                continue;
            }
            auto found = LibraryScanner::findAudioFiles(source.location, cancelled);
            // Files of a whole library folder are put in name order; those of a subfolder keep the
            // order of the walk.
            if (source.kind == Source::libraryFolder)
                sortByFileName(found);
            files.insert(files.end(), found.begin(), found.end());
            if (cancelled())
                return std::function<void()>();
        }
        return std::function<void()>([weak, then, files = std::move(files)] {
            // The callback is dropped when the library was deleted during the walk, as it may
            // refer to things that went with it.
            if (weak != nullptr && then)
                then(files);
        });
    });
}
