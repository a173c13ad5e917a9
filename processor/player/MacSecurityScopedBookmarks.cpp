#include "processor/player/MacSecurityScopedBookmarks.h"

#include "common/AtomicTextFile.h"
#include "common/PathConstants.h"
#include "common/RegularFile.h"
#include "common/JuceBase64Text.h"
#include "processor/player/PlayerJsonFile.h"

namespace
{
juce::File fileForPath(const juce::String& path)
{
    // juce::File holds absolute paths only; anything else names no file.
    return juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
}

juce::String encode(const juce::MemoryBlock& data)
{
    return data.getSize() > 0 ? data.toBase64Encoding() : juce::String();
}
} // namespace

MacSecurityScopedBookmarks::ScopedAccess::ScopedAccess(juce::String p,
                                                       std::shared_ptr<SecurityScopedBookmarkPlatform> pl, bool s)
    : path(std::move(p)), platform(std::move(pl)), started(s)
{
}

MacSecurityScopedBookmarks::ScopedAccess::~ScopedAccess()
{
    if (started && platform != nullptr)
        platform->stopAccessing(path);
}

MacSecurityScopedBookmarks& MacSecurityScopedBookmarks::getInstance()
{
    static MacSecurityScopedBookmarks instance(SecurityScopedBookmarkPlatform::createDefault());
    return instance;
}

MacSecurityScopedBookmarks::MacSecurityScopedBookmarks(std::shared_ptr<SecurityScopedBookmarkPlatform> p)
    : platform(p != nullptr ? std::move(p) : SecurityScopedBookmarkPlatform::createDefault())
{
}

MacSecurityScopedBookmarks::~MacSecurityScopedBookmarks()
{
    const juce::ScopedLock sl(lock);
    activeAccesses.clear();
}

juce::String MacSecurityScopedBookmarks::normalisePath(const juce::String& path)
{
    auto result = path.replaceCharacter('\\', '/');
    while (result.endsWithChar('/'))
        result = result.dropLastCharacters(1);
    return result;
}

bool MacSecurityScopedBookmarks::pathIsEqualOrInside(const juce::String& path, const juce::String& root)
{
    const auto p = normalisePath(path);
    const auto r = normalisePath(root);
    if (p == r)
        return true;
    return p.startsWith(r + "/");
}

juce::File MacSecurityScopedBookmarks::getBookmarkStoreFile() const
{
    const auto product = PathConstants::getProductDirectory();
    if (product == juce::File())
        return {};
    return product.getChildFile("state").getChildFile("player_bookmarks.json");
}

void MacSecurityScopedBookmarks::loadBookmarksIfNeeded()
{
    if (loaded)
        return;
    loaded = true; // a failed read is not retried in this process
    records.clear();

    const auto store = getBookmarkStoreFile();
    const auto root = PlayerJsonFile::read(store);
    if (!root.isObject() && RegularFile::isRegular(store))
        AtomicTextFile::keepCopy(store, ".unreadable"); // before the next save replaces it
    const auto* list = root.getProperty("bookmarks", {}).getArray();
    if (list == nullptr)
        return;
    for (const auto& element : *list)
    {
        BookmarkRecord record;
        record.path = normalisePath(element.getProperty("path", {}).toString());
        record.bookmark = element.getProperty("bookmark", {}).toString();
        record.directory = (bool) element.getProperty("directory", false);
        if (record.path.isNotEmpty() && record.bookmark.isNotEmpty())
            records.push_back(std::move(record));
    }
}

void MacSecurityScopedBookmarks::saveBookmarksLocked()
{
    juce::Array<juce::var> list;
    for (const auto& record : records)
    {
        auto* element = new juce::DynamicObject();
        element->setProperty("path", record.path);
        element->setProperty("bookmark", record.bookmark);
        element->setProperty("directory", record.directory);
        list.add(juce::var(element));
    }
    auto* root = new juce::DynamicObject();
    root->setProperty("bookmarks", list);
    // A failed write keeps the records in memory; the next save writes them again.
    (void) PlayerJsonFile::writeText(getBookmarkStoreFile(), PlayerJsonFile::toText(juce::var(root)));
}

int MacSecurityScopedBookmarks::findBestRecord(const juce::String& normalisedPath) const
{
    int best = -1;
    for (int i = 0; i < (int) records.size(); ++i)
    {
        const auto& record = records[(size_t) i];
        const bool matches =
            record.directory ? pathIsEqualOrInside(normalisedPath, record.path) : record.path == normalisedPath;
        if (matches && (best < 0 || record.path.length() > records[(size_t) best].path.length()))
            best = i;
    }
    return best;
}

bool MacSecurityScopedBookmarks::isCoveredByActiveAccess(const juce::String& normalisedPath) const
{
    for (const auto& access : activeAccesses)
        if (pathIsEqualOrInside(normalisedPath, access->getPath()))
            return true;
    return false;
}

bool MacSecurityScopedBookmarks::resolveRecord(const BookmarkRecord& record,
                                               SecurityScopedBookmarkPlatform::Resolution& out) const
{
    juce::MemoryBlock data;
    if (!JuceBase64Text::decode(record.bookmark, data) || data.getSize() == 0)
        return false;
    out = platform->resolveBookmark(data);
    if (!out.resolved)
        return false;
    out.path = normalisePath(out.path);
    return true;
}

bool MacSecurityScopedBookmarks::refreshRecord(BookmarkRecord& record,
                                               const SecurityScopedBookmarkPlatform::Resolution& resolved)
{
    if (!resolved.stale && resolved.path == record.path)
        return false;
    const auto fresh = encode(platform->createBookmark(resolved.path));
    if (fresh.isNotEmpty())
        record.bookmark = fresh;
    // The record keeps the path it was stored under, so it stays findable by it.
    return true;
}

bool MacSecurityScopedBookmarks::storeBookmarkForPath(const juce::File& file, bool isDirectory)
{
    const auto path = normalisePath(file.getFullPathName());
    const juce::ScopedLock sl(lock);
    loadBookmarksIfNeeded();

    if (!isDirectory && findBestRecord(path) >= 0)
        return true;

    const auto data = encode(platform->createBookmark(path));
    if (data.isEmpty())
        return false;

    bool replaced = false;
    for (auto& record : records)
        if (record.path == path && record.directory == isDirectory)
        {
            record.bookmark = data;
            replaced = true;
            break;
        }
    if (!replaced)
        records.push_back({path, data, isDirectory});
    saveBookmarksLocked();

    if (!isCoveredByActiveAccess(path) && platform->startAccessing(path))
        activeAccesses.push_back(std::make_unique<ScopedAccess>(path, platform, true));
    return true;
}

std::unique_ptr<MacSecurityScopedBookmarks::ScopedAccess>
MacSecurityScopedBookmarks::startAccessing(const juce::File& file)
{
    const juce::ScopedLock sl(lock);
    loadBookmarksIfNeeded();
    const int index = findBestRecord(normalisePath(file.getFullPathName()));
    if (index < 0)
        return nullptr;

    auto& record = records[(size_t) index];
    SecurityScopedBookmarkPlatform::Resolution resolved;
    if (!resolveRecord(record, resolved) || !platform->startAccessing(resolved.path))
        return nullptr;
    if (refreshRecord(record, resolved))
        saveBookmarksLocked();
    return std::make_unique<ScopedAccess>(resolved.path, platform, true);
}

juce::File MacSecurityScopedBookmarks::resolveFileForPath(const juce::String& path)
{
    const juce::ScopedLock sl(lock);
    loadBookmarksIfNeeded();
    const auto normalised = normalisePath(path);
    const int index = findBestRecord(normalised);
    SecurityScopedBookmarkPlatform::Resolution resolved;
    if (index < 0 || !resolveRecord(records[(size_t) index], resolved))
        return fileForPath(path);

    auto& record = records[(size_t) index];
    auto result = fileForPath(resolved.path);
    if (record.directory && record.path != normalised && result != juce::File())
    {
        auto rest = normalised.substring(record.path.length());
        while (rest.startsWithChar('/') || rest.startsWithChar('\\'))
            rest = rest.substring(1);
        result = result.getChildFile(rest);
    }
    if (refreshRecord(record, resolved))
        saveBookmarksLocked();
    return result;
}

void MacSecurityScopedBookmarks::activateAllBookmarks()
{
    const juce::ScopedLock sl(lock);
    loadBookmarksIfNeeded();
    bool refreshed = false;
    for (auto& record : records)
    {
        if (isCoveredByActiveAccess(record.path))
            continue;
        SecurityScopedBookmarkPlatform::Resolution resolved;
        if (!resolveRecord(record, resolved) || !platform->startAccessing(resolved.path))
            continue;
        activeAccesses.push_back(std::make_unique<ScopedAccess>(resolved.path, platform, true));
        refreshed = refreshRecord(record, resolved) || refreshed;
    }
    if (refreshed)
        saveBookmarksLocked();
}

std::vector<MacSecurityScopedBookmarks::BookmarkRecord> MacSecurityScopedBookmarks::getRecords()
{
    const juce::ScopedLock sl(lock);
    loadBookmarksIfNeeded();
    return records;
}

int MacSecurityScopedBookmarks::getActiveAccessCount()
{
    const juce::ScopedLock sl(lock);
    return (int) activeAccesses.size();
}
