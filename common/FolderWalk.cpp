#include "common/FolderWalk.h"

#include "common/RegularFile.h"
#include "common/WorkerStop.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace FolderWalk
{
namespace
{
std::atomic<int> onMessageThread{0};
}

Budget::Budget(int entries, int time, int depth, std::function<bool()> stopWhen, juce::int64 bytesAllowed)
    : maxEntries(entries), timeMs(time), maxDepth(depth), maxBytes(bytesAllowed),
      deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(time)), stop(std::move(stopWhen))
{
}

Budget Budget::standard(std::function<bool()> stopWhen)
{
    return Budget(standardEntries, standardTimeMs, standardDepth, std::move(stopWhen));
}

Budget Budget::oneFolder(std::function<bool()> stopWhen)
{
    return Budget(standardEntries, standardTimeMs, 0, std::move(stopWhen));
}

Budget Budget::oneFolderWithin(Budget& sharedBudget)
{
    Budget listing(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 0, {},
                   std::numeric_limits<juce::int64>::max());
    listing.shared = &sharedBudget;
    return listing;
}

bool Budget::refuse(Refusal reason)
{
    exhausted = true;
    why = reason;
    return false;
}

bool Budget::take()
{
    if (exhausted)
        return false;
    if (shared != nullptr)
    {
        if (!shared->take())
            return refuse(shared->refusal());
        ++taken;
        return true;
    }
    // The clock is read every 64 entries: a folder of many names costs no system call each.
    if (taken >= maxEntries)
        return refuse(Refusal::entries);
    if ((taken & 63) == 0 && std::chrono::steady_clock::now() >= deadline)
        return refuse(Refusal::time);
    if (stop && stop())
        return refuse(Refusal::stop);
    if (WorkerStop::requested())
        return refuse(Refusal::quit);
    ++taken;
    return true;
}

bool Budget::takeBytes(juce::int64 count)
{
    if (exhausted)
        return false;
    if (shared != nullptr)
    {
        if (!shared->takeBytes(count))
            return refuse(shared->refusal());
        bytes += count;
        return true;
    }
    // A read is dearer than an entry: the clock and the stop are asked before each one.
    if (count < 0 || count > maxBytes - bytes)
        return refuse(Refusal::bytes);
    if (std::chrono::steady_clock::now() >= deadline)
        return refuse(Refusal::time);
    if (stop && stop())
        return refuse(Refusal::stop);
    if (WorkerStop::requested())
        return refuse(Refusal::quit);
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
/** The cuts of this process, once for each folder and reason, and who is told of them. */
struct Cuts
{
    std::mutex lock;
    std::vector<std::pair<Cut, bool>> recorded; // and whether it was told
    std::map<int, std::function<void(const Cut&)>> listeners;
    int nextId = 1;
};

Cuts& cuts()
{
    // Never destroyed: a walk beside the message thread may end while the program does.
    static auto* all = new Cuts();
    return *all;
}

/** At most this many cuts are kept: the first ones of a process say what a listener must know. */
constexpr size_t keptCuts = 64;

/** Of an owner's cut, the folders no cut recorded before names, as a cut of their own (none left:
    an empty leftOut); the count drops by those named before. */
Cut withoutNamedBefore(const Cut& cut, const std::vector<std::pair<Cut, bool>>& recorded)
{
    std::vector<juce::File> fresh;
    for (const auto& folder : cut.namedLeftOut())
    {
        bool before = false;
        for (const auto& [earlier, told] : recorded)
            for (const auto& named :
                 earlier.why == Cut::Why::owner ? earlier.namedLeftOut() : std::vector<juce::File>())
                before = before || named == folder;
        if (!before)
            fresh.push_back(folder);
    }
    Cut left = cut;
    left.leftOut = fresh.empty() ? juce::File() : fresh.front();
    left.alsoLeftOut.assign(fresh.size() > 1 ? fresh.begin() + 1 : fresh.end(), fresh.end());
    left.leftOutCount = cut.leftOutCount - (int) (cut.namedLeftOut().size() - fresh.size());
    return left;
}

void record(Cut cut)
{
    auto& all = cuts();
    std::vector<std::function<void(const Cut&)>> told;
    {
        const std::lock_guard<std::mutex> guard(all.lock);
        if (all.recorded.size() >= keptCuts)
            return;
        if (cut.why == Cut::Why::owner)
        {
            // Once for each folder left out for its owner, whichever walk meets it.
            cut = withoutNamedBefore(cut, all.recorded);
            if (cut.leftOut == juce::File())
                return;
        }
        // Once for a tree: a walk of a folder in it, or of one it lies in, cut for the same reason
        // leaves out what the first told of.
        for (const auto& [earlier, told] : all.recorded)
            if (cut.why != Cut::Why::owner && earlier.why == cut.why
                && (earlier.folder == cut.folder || cut.folder.isAChildOf(earlier.folder)
                    || earlier.folder.isAChildOf(cut.folder)))
                return;
        all.recorded.emplace_back(cut, false);
        for (const auto& [id, listener] : all.listeners)
            told.push_back(listener);
    }
    for (const auto& listener : told)
        listener(cut);
}

/** The cut a walk that ended early reports, or none: a walk its stop or the quit ended is
    no cut, nor one whose folder could not be opened. */
void reportCut(const juce::File& folder, const Budget& budget, const juce::File& stoppedIn, const juce::File& tooDeep)
{
    Cut cut;
    cut.folder = folder;
    switch (budget.refusal())
    {
        case Refusal::entries:
            cut.why = Cut::Why::entries;
            cut.limit = budget.entryLimit();
            break;
        case Refusal::time:
            cut.why = Cut::Why::time;
            cut.limit = (budget.timeLimitMs() + 999) / 1000;
            break;
        case Refusal::bytes:
            cut.why = Cut::Why::bytes;
            cut.limit = budget.byteLimit() / (1024 * 1024);
            break;
        case Refusal::stop:
        case Refusal::quit: return;
        case Refusal::none:
            // A listing of one folder means to see that folder alone.
            if (tooDeep == juce::File() || budget.depthLimit() == 0)
                return;
            cut.why = Cut::Why::depth;
            cut.limit = budget.depthLimit();
            cut.leftOut = tooDeep;
            record(std::move(cut));
            return;
    }
    cut.leftOut = stoppedIn;
    record(std::move(cut));
}

/** A walk that left out a folder reached through a link or a mount for its owner: what lay there
    is not in what it returned, whether or not it met every other entry. */
void reportForeign(const juce::File& folder, const std::vector<juce::File>& leftOut, int count)
{
    Cut cut;
    cut.folder = folder;
    cut.why = Cut::Why::owner;
    cut.leftOut = leftOut.front();
    cut.alsoLeftOut.assign(leftOut.begin() + 1, leftOut.end());
    cut.leftOutCount = count;
    record(std::move(cut));
}

/** Names matched as juce::File::findChildFiles matches them on this system (case counts where
    names are case-sensitive): one of the wildcards, ";" between them. */
class Wildcards
{
public:
    explicit Wildcards(const juce::String& text)
    {
        patterns.addTokens(text, ";", {});
        patterns.trim();
        patterns.removeEmptyStrings();
    }

    bool match(const juce::String& name) const
    {
        for (const auto& pattern : patterns)
            if (name.matchesWildcard(pattern, ignoreCase))
                return true;
        return false;
    }

private:
    juce::StringArray patterns;
    bool ignoreCase = !juce::File::areFileNamesCaseSensitive();
};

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
    dev_t device;
    std::uint64_t mount; // the kernel's id of the mount it lies on (0: not told)
    bool beyond;         // reached through a link or a mount, or below one
};

/** The id of the mount the folder open at fd lies on, or 0 where the kernel does not tell it. A
    folder bound onto another place of the same file system keeps its device: only this tells that
    it is a mount of its own. */
std::uint64_t mountOf(int fd)
{
    struct statx status
    {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_MNT_ID, &status) != 0
        || (status.stx_mask & STATX_MNT_ID) == 0)
        return 0;
    return status.stx_mnt_id;
}

using FolderId = std::pair<dev_t, ino_t>;

/** The real place of the folder open at fd, links resolved (the kernel's name for it), or of
    path where the kernel does not say (no /proc); empty when neither can be told. */
std::string realPlaceOf(int fd, const juce::File& path)
{
    char place[PATH_MAX];
    const auto link = "/proc/self/fd/" + std::to_string(fd);
    const auto length = ::readlink(link.c_str(), place, sizeof place - 1);
    if (length > 0 && place[0] == '/')
        return std::string(place, static_cast<size_t>(length));
    if (::realpath(path.getFullPathName().toRawUTF8(), place) != nullptr)
        return place;
    return {};
}

bool liesIn(const std::string& place, const std::string& folder)
{
    if (folder == "/")
        return !place.empty() && place[0] == '/';
    return place.size() >= folder.size() && place.compare(0, folder.size(), folder) == 0
           && (place.size() == folder.size() || place[folder.size()] == '/');
}

/** What the system shows of itself: /proc, /sys and /dev and what lies in them, and the kernel's
    own file systems wherever they are mounted (a task's root and cwd in /proc lead to the whole
    file system, other users' homes included; /sys and /dev are as endless and change as they
    are read). */
bool isSystemView(int fd, const std::string& place)
{
    struct statfs system
    {};
    if (::fstatfs(fd, &system) == 0)
        switch (static_cast<unsigned long>(system.f_type))
        {
            case PROC_SUPER_MAGIC:
            case SYSFS_MAGIC:
            case DEVPTS_SUPER_MAGIC:
            case CGROUP_SUPER_MAGIC:
            case 0x63677270: // cgroup2
            case DEBUGFS_MAGIC:
            case TRACEFS_MAGIC:
            case SECURITYFS_MAGIC:
            case SELINUX_MAGIC:
            case SMACK_MAGIC:
            case BPF_FS_MAGIC:
            case PSTOREFS_MAGIC:
            case EFIVARFS_MAGIC:
            case BINFMTFS_MAGIC:
            case NSFS_MAGIC:
            case 0x65735543: // fusectl
            case 0x62656570: // configfs
                return true;
            default: break;
        }
    return place.empty() || liesIn(place, "/proc") || liesIn(place, "/sys") || liesIn(place, "/dev");
}
} // namespace

bool walk(const juce::File& root, Budget& budget, const std::function<void(const Entry&)>& visit, Links links)
{
    const auto rootPath = root.getFullPathName();
    if (rootPath.isEmpty())
        return true;
    if (budget.depthLimit() > 0 && mustWalkBeside())
        onMessageThread.fetch_add(1);
    // A budget spent before the walk began was cut by the walk that spent it, and told there.
    const bool spentBefore = budget.spent();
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
    const bool follow = links != Links::stay;
    // A walk that stays inside its folder needs the folder's real place to tell where a link leads.
    const auto rootPlace = links == Links::inside ? realPlaceOf(::dirfd(first), root) : std::string();
    const auto user = ::geteuid();
    // The folders entered (followOnce): none is entered twice, so no loop is ever walked round.
    std::set<FolderId> entered{{rootInfo.st_dev, rootInfo.st_ino}};
    std::vector<Open> open{{first, root, 0, rootInfo.st_dev, mountOf(::dirfd(first)), false}};
    bool complete = true;
    juce::File tooDeep; // the first folder the depth kept the walk out of
    // The folders their owners kept the walk out of (none of the system's views): the first ones
    // met, and how many.
    std::vector<juce::File> foreign;
    int foreignCount = 0;
    // A folder left out for its owner is told, unless it is one of what the system shows of itself.
    const auto leftForItsOwner = [&foreign, &foreignCount](int innerFd, const juce::File& file) {
        if (isSystemView(innerFd, realPlaceOf(innerFd, file)))
            return;
        ++foreignCount;
        if ((int) foreign.size() < namedForeignFolders)
            foreign.push_back(file);
    };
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
        const bool beyond = top.beyond;
        const dev_t device = top.device;
        const auto mount = top.mount;
        visit(Entry{folderFd, item->d_name, info, file, depth});

        const bool isLink = S_ISLNK(info.st_mode);
        struct stat target = info;
        if (isLink && (!follow || ::fstatat(folderFd, item->d_name, &target, 0) != 0))
            continue;
        if (!S_ISDIR(target.st_mode) || (!follow && target.st_dev != rootInfo.st_dev))
            continue;
        if (follow && entered.count({target.st_dev, target.st_ino}) != 0)
            continue; // met already: a loop, or a second way to the same folder
        // A folder another user owns is not entered through a link or a mount, nor below one.
        const bool crossing = isLink || target.st_dev != device;
        if (follow && (crossing || beyond) && target.st_uid != user)
        {
            if (DIR* theirs = openFolderAt(folderFd, item->d_name, isLink); theirs != nullptr)
            {
                leftForItsOwner(::dirfd(theirs), file);
                ::closedir(theirs);
            }
            continue;
        }
        if (depth >= budget.depthLimit())
        {
            complete = false;
            if (tooDeep == juce::File())
                tooDeep = file;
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
        const int innerFd = ::dirfd(inner);
        // A folder of the same file system bound here is a mount too: a walk that stays does not
        // enter it, and one that follows links takes it as it takes a link.
        const auto innerMount = mountOf(innerFd);
        const bool mounted = crossing || (innerMount != 0 && mount != 0 && innerMount != mount);
        if (!follow && mounted)
        {
            ::closedir(inner);
            continue;
        }
        if (follow
            && (::fstat(innerFd, &opened) != 0 || opened.st_dev != target.st_dev || opened.st_ino != target.st_ino))
        {
            ::closedir(inner);
            continue;
        }
        if (follow && (mounted || beyond) && opened.st_uid != user)
        {
            leftForItsOwner(innerFd, file);
            ::closedir(inner);
            continue;
        }
        if (follow && !entered.insert({opened.st_dev, opened.st_ino}).second)
        {
            ::closedir(inner);
            continue;
        }
        if (follow && mounted)
        {
            // Where the link or the mount leads, as the kernel names what was opened.
            const auto place = realPlaceOf(innerFd, file);
            if (isSystemView(innerFd, place) || (links == Links::inside && !liesIn(place, rootPlace)))
            {
                ::closedir(inner);
                continue;
            }
        }
        open.push_back({inner, file, depth + 1, target.st_dev, innerMount, beyond || (follow && mounted)});
    }
    const auto stoppedIn = open.empty() ? root : open.back().path;
    for (auto& left : open)
        ::closedir(left.folder);
    if (!complete && !spentBefore)
        reportCut(root, budget, stoppedIn, tooDeep);
    if (!foreign.empty())
        reportForeign(root, foreign, foreignCount);
    return complete;
}

bool eachFile(const juce::File& folder, const juce::String& wildcards, Budget& budget, Links links,
              const std::function<void(const juce::File& file, const struct stat* status)>& found)
{
    const Wildcards patterns(wildcards);
    // Where only what lies inside the folder is read, a link to a file elsewhere is as no file.
    std::string place;
    if (links == Links::inside)
    {
        char real[PATH_MAX];
        if (::realpath(folder.getFullPathName().toRawUTF8(), real) != nullptr)
            place = real;
    }
    return walk(
        folder, budget,
        [&](const Entry& entry) {
            // What is no folder, as JUCE lists files: a link that leads to none, or nowhere, too.
            struct stat target = entry.info;
            const bool isLink = S_ISLNK(entry.info.st_mode);
            const bool leads = !isLink || ::fstatat(entry.folderFd, entry.name, &target, 0) == 0;
            if (leads && S_ISDIR(target.st_mode))
                return;
            if (isLink && links == Links::inside)
            {
                char real[PATH_MAX];
                if (!leads || place.empty() || ::realpath(entry.file.getFullPathName().toRawUTF8(), real) == nullptr
                    || !liesIn(real, place))
                    return;
            }
            if (patterns.match(entry.file.getFileName()))
                found(entry.file, leads ? &target : nullptr);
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

juce::Array<juce::File> folders(const juce::File& folder, const juce::String& wildcards, Budget& budget, bool* complete)
{
    const Wildcards patterns(wildcards);
    juce::Array<juce::File> found;
    // One folder: a budget deeper than that is not used, so no folder below is entered.
    Budget listing = Budget::oneFolderWithin(budget);
    const bool whole = walk(folder, listing, [&](const Entry& entry) {
        struct stat target = entry.info;
        if (S_ISLNK(entry.info.st_mode) && ::fstatat(entry.folderFd, entry.name, &target, 0) != 0)
            return;
        if (!S_ISDIR(target.st_mode))
            return;
        if (patterns.match(entry.file.getFileName()))
            found.add(entry.file);
    });
    if (complete != nullptr)
        *complete = whole;
    return found;
}

juce::Array<juce::File> filesIn(const juce::File& folder, const juce::String& wildcards)
{
    auto listing = Budget::oneFolder();
    return files(folder, wildcards, listing);
}

juce::Array<juce::File> foldersIn(const juce::File& folder, const juce::String& wildcards)
{
    auto listing = Budget::oneFolder();
    return folders(folder, wildcards, listing);
}

juce::Array<juce::File> entriesIn(const juce::File& folder, const juce::String& wildcards)
{
    const Wildcards patterns(wildcards);
    juce::Array<juce::File> found;
    auto listing = Budget::oneFolder();
    (void) walk(folder, listing, [&](const Entry& entry) {
        if (patterns.match(entry.file.getFileName()))
            found.add(entry.file);
    });
    return found;
}

bool remove(const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty() || file == juce::File("/"))
        return false;
    const int parent = RegularFile::openFolderAt(AT_FDCWD, file.getParentDirectory().getFullPathName().toRawUTF8());
    if (parent < 0)
        return errno == ENOENT;
    auto budget = Budget::standard();
    const bool removed = removeTree(parent, file.getFileName().toRawUTF8(), budget);
    ::close(parent);
    return removed;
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

int addCutListener(std::function<void(const Cut&)> listener)
{
    auto& all = cuts();
    const std::lock_guard<std::mutex> guard(all.lock);
    const int id = all.nextId++;
    all.listeners[id] = std::move(listener);
    return id;
}

void removeCutListener(int id)
{
    auto& all = cuts();
    const std::lock_guard<std::mutex> guard(all.lock);
    all.listeners.erase(id);
}

std::vector<Cut> untoldCuts()
{
    auto& all = cuts();
    const std::lock_guard<std::mutex> guard(all.lock);
    std::vector<Cut> untold;
    for (const auto& [cut, told] : all.recorded)
        if (!told)
            untold.push_back(cut);
    return untold;
}

void markTold(const Cut& cut)
{
    auto& all = cuts();
    const std::lock_guard<std::mutex> guard(all.lock);
    // An owner's cut is told for the folders it names: a later one of the same walk's folder,
    // naming others, is still to tell.
    for (auto& [recorded, told] : all.recorded)
        if (recorded.folder == cut.folder && recorded.why == cut.why
            && (cut.why != Cut::Why::owner || recorded.leftOut == cut.leftOut))
            told = true;
}

std::vector<juce::File> Cut::namedLeftOut() const
{
    std::vector<juce::File> named;
    if (leftOut != juce::File())
        named.push_back(leftOut);
    named.insert(named.end(), alsoLeftOut.begin(), alsoLeftOut.end());
    return named;
}
} // namespace FolderWalk
