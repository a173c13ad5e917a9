#include "common/FolderChangeWatch.h"

#include "common/FolderWalk.h"
#include "common/RegularFile.h"
#include "common/ThreadPriority.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include <sys/stat.h>

#if JUCE_LINUX
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace
{
using Clock = std::chrono::steady_clock;

/** What a look at a folder sees: whether it stands (and which folder it is), and each matching
    file with what tells a change of it (its identity, time and size), sorted by name. */
struct Sight
{
    bool stands = false;
    dev_t device = 0;
    ino_t node = 0;
    std::vector<std::string> files;

    bool operator==(const Sight& other) const
    {
        return stands == other.stands && device == other.device && node == other.node && files == other.files;
    }
    bool operator!=(const Sight& other) const { return !(*this == other); }
};

long long modifiedNs(const struct stat& info)
{
#if JUCE_MAC
    return static_cast<long long>(info.st_mtimespec.tv_sec) * 1000000000LL + info.st_mtimespec.tv_nsec;
#else
    return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
#endif
}

/** The size up to which a file is told by its text too. */
constexpr int stampBytes = 64;

Sight look(const FolderChangeWatch::Folder& folder)
{
    Sight sight;
    struct stat info;
    if (::stat(folder.folder.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISDIR(info.st_mode))
        return sight;
    sight.stands = true;
    sight.device = info.st_dev;
    sight.node = info.st_ino;
    auto budget = FolderWalk::Budget::oneFolder();
    FolderWalk::eachFile(folder.folder, folder.wildcards, budget, FolderWalk::Links::stay,
                         [&sight](const juce::File& file, const struct stat* status) {
                             juce::String seen = file.getFileName();
                             if (status != nullptr)
                             {
                                 seen << "/" << juce::String(static_cast<juce::int64>(status->st_ino)) << "/"
                                      << juce::String(modifiedNs(*status)) << "/"
                                      << juce::String(static_cast<juce::int64>(status->st_size));
                                 // A stamp written twice within the clock's tick keeps its time and
                                 // size: its text tells the two apart.
                                 juce::MemoryBlock text;
                                 if (S_ISREG(status->st_mode) && status->st_size <= stampBytes
                                     && RegularFile::readData(file, stampBytes, text))
                                     seen << "/" << text.toBase64Encoding();
                             }
                             sight.files.push_back(seen.toStdString());
                         });
    std::sort(sight.files.begin(), sight.files.end());
    return sight;
}

#if JUCE_LINUX
constexpr uint32_t watchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE_SELF
                                   | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

bool isFolder(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string parentOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

/** The folder right below `above` on the way to `folder`. */
std::string childTowards(const std::string& above, const std::string& folder)
{
    const auto from = above == "/" ? 1 : above.size() + 1;
    const auto slash = folder.find('/', from);
    return slash == std::string::npos ? folder : folder.substr(0, slash);
}

/** The watches of one inotify instance: each folder itself where it stands, else the nearest
    folder above it. */
class Watches
{
public:
    explicit Watches(int fdIn) : fd(fdIn) {}

    /** Where a folder's watch stands after standFor: the system refused it, on the folder above it
        (the folder is not there), or on the folder itself. */
    enum class Armed
    {
        refused,
        above,
        itself
    };

    Armed standFor(const std::string& folder)
    {
        // A folder that goes between its look and its watch is looked for again, a few times.
        for (int tries = 0; tries < 8; ++tries)
        {
            auto path = folder;
            while (!isFolder(path) && path.size() > 1)
                path = parentOf(path);
            const int wd = ::inotify_add_watch(fd, path.c_str(), watchedEvents);
            if (wd < 0)
            {
                if (errno == ENOENT || errno == ENOTDIR)
                    continue;
                return Armed::refused; // no watch left for the user (ENOSPC), no memory, no access
            }
            byWatch[wd] = path;
            if (path == folder)
                return Armed::itself;
            // A folder below it made before the watch was there tells nothing: it is looked for.
            if (!isFolder(childTowards(path, folder)))
                return Armed::above;
            --tries;
        }
        return Armed::refused;
    }

    /** The folder a watch stands for; null once it has gone. */
    const std::string* folderOf(int wd) const
    {
        const auto found = byWatch.find(wd);
        return found == byWatch.end() ? nullptr : &found->second;
    }

    /** The watch is gone (its folder removed), or is to go (its folder renamed: the watch would
        follow it to its new name). */
    void drop(int wd, bool remove)
    {
        if (remove)
            ::inotify_rm_watch(fd, wd);
        byWatch.erase(wd);
    }

private:
    const int fd;
    std::map<int, std::string> byWatch;
};
#endif
} // namespace

struct FolderChangeWatch::Shared
{
    std::vector<Folder> folders;
    std::vector<std::string> paths;
    std::function<void()> changed;
    std::chrono::milliseconds lookEvery{FolderChangeWatch::pollMs};
    Liveness::Watch alive;
    std::atomic<bool> stop{false};
    std::thread thread;
    bool running = false;
    /** The sleep of a thread that cannot be woken through the system (no eventfd to be had). */
    std::mutex lock;
    std::condition_variable woken;
    std::atomic<int> lookedAt{0};

    // The thread's own once it runs (the constructor's before).
    /** Per folder: looked at every pollMs (the system refused its watch), and what the last look saw. */
    std::vector<std::optional<Sight>> sights;
    /** Per folder: whether the system watches the folder itself (not only the folder above it). */
    std::vector<bool> watchedItself;
#if JUCE_LINUX
    /** Made by the thread where the constructor could not, read by the destructor. */
    std::atomic<int> wakeFd{-1};
    int notifyFd = -1;
    std::optional<Watches> watches;
#endif

    bool anyLookedAt() const
    {
        return std::any_of(sights.begin(), sights.end(), [](const auto& sight) { return sight.has_value(); });
    }

    /** Asks the system to watch every folder: those it refuses are looked at from now on, those it
        takes again after a refusal are watched from now on (what changed since their last look is
        told), and a folder that came while it was watched from above counts as a change. */
    void arm(bool& changedNow)
    {
#if JUCE_LINUX
        if (wakeFd < 0)
            wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        // Only a thread that can be woken sleeps on the system's news.
        if (wakeFd >= 0 && notifyFd < 0)
        {
            notifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (notifyFd >= 0)
                watches.emplace(notifyFd);
        }
#endif
        for (size_t i = 0; i < folders.size(); ++i)
        {
            bool refused = true, itself = false;
#if JUCE_LINUX
            if (watches.has_value())
            {
                const auto armed = watches->standFor(paths[i]);
                refused = armed == Watches::Armed::refused;
                itself = armed == Watches::Armed::itself;
            }
#endif
            if (refused)
            {
                if (!sights[i].has_value())
                    sights[i] = look(folders[i]);
                continue;
            }
            if (sights[i].has_value())
            {
                // Watched again: what changed since it was last looked at is told.
                if (look(folders[i]) != *sights[i])
                    changedNow = true;
                sights[i].reset();
            }
            else if (itself && !watchedItself[i])
                changedNow = true; // it came while the folder above it was watched
            watchedItself[i] = itself;
        }
        lookedAt.store(static_cast<int>(
            std::count_if(sights.begin(), sights.end(), [](const auto& sight) { return sight.has_value(); })));
    }

    /** Looks at each folder the system does not watch, then asks the system again. */
    void lookAgain(bool& changedNow)
    {
        for (size_t i = 0; i < folders.size(); ++i)
            if (sights[i].has_value())
                if (auto now = look(folders[i]); now != *sights[i])
                {
                    sights[i] = std::move(now);
                    changedNow = true;
                }
        arm(changedNow);
    }
};

namespace
{
/** Tells the owner of the changes, on the message thread, unless it has gone by then. */
void tell(const std::shared_ptr<FolderChangeWatch::Shared>& shared)
{
    juce::MessageManager::callAsync([shared] {
        if (shared->alive.isAlive() && shared->changed)
            shared->changed();
    });
}

#if JUCE_LINUX
bool matches(const juce::String& name, const juce::String& wildcards)
{
    for (const auto& pattern : juce::StringArray::fromTokens(wildcards, ";", ""))
        if (pattern.isNotEmpty() && name.matchesWildcard(pattern, false))
            return true;
    return false;
}

/** Reads what the system told; changed: a change of the folders' files, rearm: a folder on the
    way to one came or went. */
void readEvents(FolderChangeWatch::Shared& s, bool& changed, bool& rearm)
{
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;)
    {
        const auto length = ::read(s.notifyFd, buffer, sizeof(buffer));
        if (length <= 0)
            break;
        for (char* p = buffer; p < buffer + length;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            p += sizeof(inotify_event) + event->len;
            if ((event->mask & IN_Q_OVERFLOW) != 0)
            {
                changed = rearm = true; // some were lost: any of them may have counted
                continue;
            }
            const auto* watched = s.watches->folderOf(event->wd);
            if (watched == nullptr)
                continue;
            const auto dir = *watched;
            if ((event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0)
            {
                s.watches->drop(event->wd, (event->mask & IN_MOVE_SELF) != 0);
                rearm = true;
                for (const auto& folder : s.paths)
                    changed = changed || folder == dir;
                continue;
            }
            if (event->len == 0)
                continue;
            const std::string name(event->name);
            const auto path = dir == "/" ? "/" + name : dir + "/" + name;
            for (size_t i = 0; i < s.paths.size(); ++i)
            {
                const auto& folder = s.paths[i];
                if (folder == dir && (event->mask & IN_ISDIR) == 0
                    && matches(juce::String::fromUTF8(name.c_str()), s.folders[i].wildcards))
                    changed = true;
                else if (folder == path)
                    changed = rearm = true; // the folder itself came or went
                else if (folder.size() > path.size() && folder.compare(0, path.size(), path) == 0
                         && folder[path.size()] == '/')
                    rearm = true; // a folder above it came or went
            }
        }
    }
}
#endif

/** Sleeps until the system tells something (true), the time is up or the watch is to stop. */
bool wait(FolderChangeWatch::Shared& s, int timeoutMs)
{
#if JUCE_LINUX
    if (s.wakeFd.load() >= 0)
    {
        // An instance not to be had (-1) is passed over by poll.
        pollfd polled[2] = {{s.notifyFd, POLLIN, 0}, {s.wakeFd.load(), POLLIN, 0}};
        const int ready = ::poll(polled, 2, timeoutMs);
        if (ready >= 0 || errno == EINTR)
            return ready > 0 && (polled[0].revents & POLLIN) != 0;
        // No poll to be had (no memory): the sleep below, for a while.
        timeoutMs = timeoutMs < 0 ? FolderChangeWatch::pollMs : std::min(timeoutMs, FolderChangeWatch::pollMs);
    }
#endif
    std::unique_lock<std::mutex> locked(s.lock);
    const auto stopped = [&s] { return s.stop.load(); };
    if (timeoutMs < 0)
        s.woken.wait(locked, stopped);
    else
        s.woken.wait_for(locked, std::chrono::milliseconds(timeoutMs), stopped);
    return false;
}

int msUntil(Clock::time_point when)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

void run(const std::shared_ptr<FolderChangeWatch::Shared>& shared)
{
    auto& s = *shared;
    bool pending = false;
    auto since = Clock::now();
    auto nextLook = Clock::now() + s.lookEvery;
    while (!s.stop.load())
    {
        int timeoutMs = -1; // asleep until the system tells something
        if (pending)
            timeoutMs = msUntil(since + std::chrono::milliseconds(FolderChangeWatch::gatherMs));
        if (s.anyLookedAt())
            timeoutMs = timeoutMs < 0 ? msUntil(nextLook) : std::min(timeoutMs, msUntil(nextLook));
        const bool told = wait(s, timeoutMs);
        if (s.stop.load())
            break;

        bool changed = false;
        bool rearm = false;
#if JUCE_LINUX
        if (told && s.watches.has_value())
            readEvents(s, changed, rearm);
#else
        juce::ignoreUnused(told);
#endif
        if (rearm)
            s.arm(changed);
        if (s.anyLookedAt() && Clock::now() >= nextLook)
        {
            nextLook = Clock::now() + s.lookEvery;
            s.lookAgain(changed);
        }
        else if (!s.anyLookedAt())
            nextLook = Clock::now() + s.lookEvery;
        if (changed && !pending)
        {
            pending = true;
            since = Clock::now();
        }
        if (pending && Clock::now() - since >= std::chrono::milliseconds(FolderChangeWatch::gatherMs))
        {
            pending = false;
            tell(shared);
        }
    }
}
} // namespace

FolderChangeWatch::FolderChangeWatch(std::vector<Folder> folders, std::function<void()> changed, int lookEveryMs)
    : shared(std::make_shared<Shared>())
{
    shared->lookEvery = std::chrono::milliseconds(std::max(1, lookEveryMs));
    shared->folders = std::move(folders);
    for (const auto& folder : shared->folders)
        shared->paths.push_back(folder.folder.getFullPathName().toStdString());
    shared->sights.resize(shared->folders.size());
    shared->watchedItself.resize(shared->folders.size(), false);
    shared->changed = std::move(changed);
    shared->alive = liveness.watch();
    // Armed here, before the constructor returns: a change made from now on is in the system's
    // queue, or differs from what this first look saw.
    bool ignored = false;
    shared->arm(ignored);
    try
    {
        shared->thread = std::thread([s = shared] {
            // Work nobody listens for: below the audio.
            ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::background, "FolderWatch");
            run(s);
        });
        shared->running = true;
    }
    catch (const std::system_error&)
    {
    }
}

FolderChangeWatch::~FolderChangeWatch()
{
    liveness.end();
    shared->stop.store(true);
#if JUCE_LINUX
    if (const int wake = shared->wakeFd.load(); wake >= 0)
    {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake, &one, sizeof(one));
    }
#endif
    {
        const std::lock_guard<std::mutex> locked(shared->lock);
    }
    shared->woken.notify_all();
    if (shared->thread.joinable())
        shared->thread.join();
#if JUCE_LINUX
    for (const int fd : {shared->wakeFd.load(), shared->notifyFd})
        if (fd >= 0)
            ::close(fd);
#endif
}

std::vector<std::string> FolderChangeWatch::lookAt(const std::vector<Folder>& folders)
{
    std::vector<std::string> seen;
    for (const auto& folder : folders)
    {
        const auto sight = look(folder);
        seen.push_back(sight.stands ? folder.folder.getFullPathName().toStdString() + "/"
                                          + std::to_string(static_cast<unsigned long long>(sight.device)) + "/"
                                          + std::to_string(static_cast<unsigned long long>(sight.node))
                                    : std::string());
        seen.insert(seen.end(), sight.files.begin(), sight.files.end());
    }
    return seen;
}

bool FolderChangeWatch::watching() const noexcept
{
    return shared->running;
}

int FolderChangeWatch::foldersLookedAt() const noexcept
{
    return shared->lookedAt.load();
}
