#include "common/FolderWalk.h"

#include "common/RegularFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <limits>
#include <vector>

namespace FolderWalk
{
Budget::Budget(int entries, int timeMs, int depth, std::function<bool()> stopWhen)
    : maxEntries(entries), maxDepth(depth),
      deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeMs)), stop(std::move(stopWhen))
{
}

Budget Budget::oneFolderWithin(Budget& shared)
{
    return Budget(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 0,
                  [&shared] { return !shared.take(); });
}

bool Budget::take()
{
    if (exhausted)
        return false;
    // The clock is read every 64 entries: a folder of many names costs no system call each.
    if (taken >= maxEntries || ((taken & 63) == 0 && std::chrono::steady_clock::now() >= deadline) || (stop && stop()))
    {
        exhausted = true;
        return false;
    }
    ++taken;
    return true;
}

namespace
{
bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

/** The folder name of the folder open at parentFd, opened without following a link. */
DIR* openFolderAt(int parentFd, const char* name)
{
    const int fd = RegularFile::openFolderAt(parentFd, name);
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
} // namespace

bool walk(const juce::File& root, Budget& budget, const std::function<void(const Entry&)>& visit)
{
    const auto rootPath = root.getFullPathName();
    if (rootPath.isEmpty())
        return true;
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
        if (!S_ISDIR(info.st_mode) || info.st_dev != rootInfo.st_dev)
            continue;
        if (depth >= budget.depthLimit())
        {
            complete = false;
            continue;
        }
        // Opened without following a link: a folder swapped for a link since it was looked at
        // is not entered.
        if (DIR* inner = openFolderAt(folderFd, item->d_name); inner != nullptr)
            open.push_back({inner, file, depth + 1});
    }
    for (auto& left : open)
        ::closedir(left.folder);
    return complete;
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
