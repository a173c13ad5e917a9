#pragma once
// The process-wide store of file-access bookmarks for the music files and folders the listener
// picked. It keeps every bookmark in state/player_bookmarks.json in the product folder, opens
// lasting access to each one at start-up, opens a scoped access to one file while it is read,
// and maps a stored path to where the bookmarked file or folder is now, following moves.
//
// Paths are compared in their normalised form (backslashes turned into '/', trailing '/'
// removed), exactly and case-sensitively. A folder record covers everything below it.
//
// Threads: every operation may be called from any thread; each holds the store's one recursive
// lock from start to end, file reading and writing included.

#include "processor/player/SecurityScopedBookmarkPlatform.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class MacSecurityScopedBookmarks
{
public:
    struct BookmarkRecord
    {
        juce::String path;     // normalised path the bookmark was stored under
        juce::String bookmark; // the data in MemoryBlock::toBase64Encoding form
        bool directory = false;
    };

    /** Access to one location, open until the object is destroyed. */
    class ScopedAccess
    {
    public:
        ScopedAccess(juce::String path, std::shared_ptr<SecurityScopedBookmarkPlatform> platform, bool started);
        ~ScopedAccess();
        ScopedAccess(const ScopedAccess&) = delete;
        ScopedAccess& operator=(const ScopedAccess&) = delete;

        const juce::String& getPath() const { return path; }
        bool isStarted() const { return started; }

    private:
        juce::String path;
        std::shared_ptr<SecurityScopedBookmarkPlatform> platform;
        bool started;
    };

    /** The process's store on the platform's bookmarks, created on the first call. */
    static MacSecurityScopedBookmarks& getInstance();

    /** A store of its own (tests): the platform given, the file under the current product folder. */
    explicit MacSecurityScopedBookmarks(std::shared_ptr<SecurityScopedBookmarkPlatform> platform);
    ~MacSecurityScopedBookmarks();
    MacSecurityScopedBookmarks(const MacSecurityScopedBookmarks&) = delete;
    MacSecurityScopedBookmarks& operator=(const MacSecurityScopedBookmarks&) = delete;

    /** Records a bookmark for a file (isDirectory false) or a folder and opens lasting access to
        it. A file already covered by a record changes nothing. True when covered or stored. */
    bool storeBookmarkForPath(const juce::File& file, bool isDirectory);
    /** Access to one file through the best record; null when none covers it or access fails. */
    std::unique_ptr<ScopedAccess> startAccessing(const juce::File& file);
    /** Where a stored path is now; the path unchanged when no record helps. Opens no access. */
    juce::File resolveFileForPath(const juce::String& path);
    /** Resolves every record and keeps access to each open until the store goes. */
    void activateAllBookmarks();

    std::vector<BookmarkRecord> getRecords();
    int getActiveAccessCount();
    /** state/player_bookmarks.json in the product folder. */
    juce::File getBookmarkStoreFile() const;

    static juce::String normalisePath(const juce::String& path);
    /** The path equals the root or lies below it ("/Music/Albums" is inside "/Music", not "/Mus"). */
    static bool pathIsEqualOrInside(const juce::String& path, const juce::String& root);

private:
    void loadBookmarksIfNeeded();
    void saveBookmarksLocked();
    /** Index of the record that covers the normalised path best, or -1. */
    int findBestRecord(const juce::String& normalisedPath) const;
    bool isCoveredByActiveAccess(const juce::String& normalisedPath) const;
    /** Resolves a record's data; false when it cannot be decoded or leads nowhere. */
    bool resolveRecord(const BookmarkRecord& record, SecurityScopedBookmarkPlatform::Resolution& out) const;
    /** New data for a record that resolved stale or elsewhere; true when the file must be saved. */
    bool refreshRecord(BookmarkRecord& record, const SecurityScopedBookmarkPlatform::Resolution& resolved);

    std::shared_ptr<SecurityScopedBookmarkPlatform> platform;
    juce::CriticalSection lock;
    bool loaded = false;
    std::vector<BookmarkRecord> records;
    std::vector<std::unique_ptr<ScopedAccess>> activeAccesses;
};
