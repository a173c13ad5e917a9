#include "common/FolderWalk.h"

#include "common/RegularFile.h"
#include "common/WorkerStop.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace FolderWalk
{
namespace
{
std::atomic<int> onMessageThread{0};
}

Budget::Budget(int entries, int timeMs, int depth, std::function<bool()> stopWhen, juce::int64 bytesAllowed)
    : maxEntries(entries), maxDepth(depth), maxBytes(bytesAllowed),
      deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeMs)), stop(std::move(stopWhen))
{
}

Budget Budget::standard(std::function<bool()> stopWhen)
{
    return Budget(standardEntries, standardTimeMs, standardDepth, std::move(stopWhen));
}

Budget Budget::oneFolderWithin(Budget& shared)
{
    return Budget(
        std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 0, [&shared] { return !shared.take(); },
        std::numeric_limits<juce::int64>::max());
}

bool Budget::take()
{
    if (exhausted)
        return false;
    // The clock is read every 64 entries: a folder of many names costs no system call each.
    if (taken >= maxEntries || ((taken & 63) == 0 && std::chrono::steady_clock::now() >= deadline) || (stop && stop())
        || WorkerStop::requested())
    {
        exhausted = true;
        return false;
    }
    ++taken;
    return true;
}

bool Budget::takeBytes(juce::int64 count)
{
    if (exhausted)
        return false;
    // A read is dearer than an entry: the clock and the stop are asked before each one.
    if (count < 0 || count > maxBytes - bytes || std::chrono::steady_clock::now() >= deadline || (stop && stop())
        || WorkerStop::requested())
    {
        exhausted = true;
        return false;
    }
    bytes += count;
    return true;
}

bool mustWalkBeside()
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr)
        return false;
    return messages->isThisTheMessageThread() || ::gettid() == ::getpid();
}

int walksOnMessageThread()
{
    return onMessageThread.load();
}

namespace
{
bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

/** The folder name of the folder open at parentFd, opened without following a link, or through
    one when throughLink. */
DIR* openFolderAt(int parentFd, const char* name, bool throughLink = false)
{
    const int fd =
        throughLink ? RegularFile::openFolderThroughLinkAt(parentFd, name) : RegularFile::openFolderAt(parentFd, name);
    if (fd < 0)
        return nullptr;
    DIR* folder = ::fdopendir(fd);
    if (folder == nullptr)
        ::close(fd);
    return folder;
}

struct Open
{
    DIR* folder;
    juce::File path;
    int depth;
};

using FolderId = std::pair<dev_t, ino_t>;
} // namespace

bool walk(const juce::File& root, Budget& budget, const std::function<void(const Entry&)>& visit, Links links)
{
    const auto rootPath = root.getFullPathName();
    if (rootPath.isEmpty())
        return true;
    if (budget.depthLimit() > 0 && mustWalkBeside())
        onMessageThread.fetch_add(1);
    DIR* first = ::opendir(rootPath.toRawUTF8());
    if (first == nullptr)
        return errno == ENOENT || errno == ENOTDIR;
    struct stat rootInfo
    {};
    if (::fstat(::dirfd(first), &rootInfo) != 0)
    {
        ::closedir(first);
        return false;
    }
    const bool follow = links == Links::followOnce;
    // The folders entered (followOnce): none is entered twice, so no loop is ever walked round.
    std::set<FolderId> entered{{rootInfo.st_dev, rootInfo.st_ino}};
    std::vector<Open> open{{first, root, 0}};
    bool complete = true;
    while (!open.empty())
    {
        auto& top = open.back();
        errno = 0;
        const dirent* item = ::readdir(top.folder);
        if (item == nullptr)
        {
            complete = complete && errno == 0;
            ::closedir(top.folder);
            open.pop_back();
            continue;
        }
        if (isDotOrDotDot(item->d_name))
            continue;
        if (!budget.take())
        {
            complete = false;
            break;
        }
        const int folderFd = ::dirfd(top.folder);
        struct stat info
        {};
        if (::fstatat(folderFd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone meanwhile
        const juce::String name(juce::CharPointer_UTF8(item->d_name));
        const auto file = top.path.getChildFile(name);
        const int depth = top.depth;
        visit(Entry{folderFd, item->d_name, info, file, depth});

        const bool isLink = S_ISLNK(info.st_mode);
        struct stat target = info;
        if (isLink && (!follow || ::fstatat(folderFd, item->d_name, &target, 0) != 0))
            continue;
        if (!S_ISDIR(target.st_mode) || (!follow && target.st_dev != rootInfo.st_dev))
            continue;
        if (follow && entered.count({target.st_dev, target.st_ino}) != 0)
            continue; // met already: a loop, or a second way to the same folder
        if (depth >= budget.depthLimit())
        {
            complete = false;
            continue;
        }
        // A real folder is opened without following a link: one swapped for a link since it was
        // looked at is not entered. A link is opened through, and what was opened must be the
        // folder it led to when it was looked at.
        DIR* inner = openFolderAt(folderFd, item->d_name, isLink);
        if (inner == nullptr)
            continue;
        struct stat opened
        {};
        if (follow
            && (::fstat(::dirfd(inner), &opened) != 0 || opened.st_dev != target.st_dev
                || opened.st_ino != target.st_ino || !entered.insert({opened.st_dev, opened.st_ino}).second))
        {
            ::closedir(inner);
            continue;
        }
        open.push_back({inner, file, depth + 1});
    }
    for (auto& left : open)
        ::closedir(left.folder);
    return complete;
}

bool eachFile(const juce::File& folder, const juce::String& wildcards, Budget& budget, Links links,
              const std::function<void(const juce::File& file, const struct stat* status)>& found)
{
    juce::StringArray patterns;
    patterns.addTokens(wildcards, ";", {});
    patterns.trim();
    patterns.removeEmptyStrings();
    const bool ignoreCase = !juce::File::areFileNamesCaseSensitive();
    return walk(
        folder, budget,
        [&](const Entry& entry) {
            // What is no folder, as JUCE lists files: a link that leads to none, or nowhere, too.
            struct stat target = entry.info;
            const bool leads = !S_ISLNK(entry.info.st_mode) || ::fstatat(entry.folderFd, entry.name, &target, 0) == 0;
            if (leads && S_ISDIR(target.st_mode))
                return;
            const auto name = entry.file.getFileName();
            for (const auto& pattern : patterns)
                if (name.matchesWildcard(pattern, ignoreCase))
                {
                    found(entry.file, leads ? &target : nullptr);
                    return;
                }
        },
        links);
}

juce::Array<juce::File> files(const juce::File& folder, const juce::String& wildcards, Budget& budget, Links links,
                              bool* complete)
{
    juce::Array<juce::File> found;
    const bool whole = eachFile(folder, wildcards, budget, links,
                                [&found](const juce::File& file, const struct stat*) { found.add(file); });
    if (complete != nullptr)
        *complete = whole;
    return found;
}

bool readHead(const juce::File& file, size_t maxBytes, Budget& budget, juce::MemoryBlock& head, bool* whole)
{
    head.reset();
    if (!budget.takeBytes(static_cast<juce::int64>(maxBytes)))
        return false;
    return RegularFile::readHead(file, maxBytes, head, whole);
}

bool removeTree(int folderFd, const char* name, Budget& budget)
{
    struct stat info
    {};
    if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(info.st_mode))
        return ::unlinkat(folderFd, name, 0) == 0 || errno == ENOENT;

    // Depth first, one open folder a level: the names of a folder are removed before the folder.
    struct Level
    {
        DIR* folder;
        std::string name; // in the level above (the first: in folderFd)
    };
    std::vector<Level> levels;
    if (DIR* top = openFolderAt(folderFd, name); top != nullptr)
        levels.push_back({top, name});
    else
        return false;
    bool removed = true;
    while (!levels.empty())
    {
        auto& level = levels.back();
        errno = 0;
        const dirent* item = ::readdir(level.folder);
        if (item == nullptr)
        {
            const auto folderName = level.name;
            ::closedir(level.folder);
            levels.pop_back();
            const int parent = levels.empty() ? folderFd : ::dirfd(levels.back().folder);
            removed = ::unlinkat(parent, folderName.c_str(), AT_REMOVEDIR) == 0 && removed;
            continue;
        }
        if (isDotOrDotDot(item->d_name))
            continue;
        if (!budget.take())
        {
            removed = false;
            break;
        }
        const int fd = ::dirfd(level.folder);
        struct stat entry
        {};
        if (::fstatat(fd, item->d_name, &entry, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISDIR(entry.st_mode))
        {
            removed = (::unlinkat(fd, item->d_name, 0) == 0 || errno == ENOENT) && removed;
            continue;
        }
        if (DIR* inner = openFolderAt(fd, item->d_name); inner != nullptr)
            levels.push_back({inner, item->d_name});
        else
            removed = false;
    }
    for (auto& left : levels)
        ::closedir(left.folder);
    return removed;
}
} // namespace FolderWalk
