#include "common/FolderChangeWatch.h"

#include "common/ThreadPriority.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#if JUCE_LINUX
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

struct FolderChangeWatch::Shared
{
    std::vector<Folder> folders;
    std::function<void()> changed;
    Liveness::Watch alive;
    std::atomic<bool> stop{false};
    std::thread thread;
    bool running = false;
#if JUCE_LINUX
    int wakeFd = -1;
    int notifyFd = -1;
#else
    std::mutex lock;
    std::condition_variable woken;
#endif
};

namespace
{
using Clock = std::chrono::steady_clock;

/** Tells the owner of the changes, on the message thread, unless it has gone by then. */
void tell(const std::shared_ptr<FolderChangeWatch::Shared>& shared)
{
    juce::MessageManager::callAsync([shared] {
        if (shared->alive.isAlive() && shared->changed)
            shared->changed();
    });
}

bool matches(const juce::String& name, const juce::String& wildcards)
{
    for (const auto& pattern : juce::StringArray::fromTokens(wildcards, ";", ""))
        if (pattern.isNotEmpty() && name.matchesWildcard(pattern, false))
            return true;
    return false;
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

/** The watches of one run: the folder itself where it stands, else the nearest folder above it. */
class Watches
{
public:
    explicit Watches(int fdIn) : fd(fdIn) {}

    void arm(const std::vector<std::string>& folders)
    {
        for (const auto& folder : folders)
            for (;;)
            {
                auto path = folder;
                while (!isFolder(path) && path.size() > 1)
                    path = parentOf(path);
                const int wd = ::inotify_add_watch(fd, path.c_str(), watchedEvents);
                if (wd >= 0)
                    byWatch[wd] = path;
                // A folder below it made before the watch was there tells nothing: it is looked for.
                if (wd < 0 || path == folder || !isFolder(childTowards(path, folder)))
                    break;
            }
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

void run(const std::shared_ptr<FolderChangeWatch::Shared>& shared)
{
    const int fd = shared->notifyFd;
    std::vector<std::string> folders;
    for (const auto& folder : shared->folders)
        folders.push_back(folder.folder.getFullPathName().toStdString());
    Watches watches(fd);
    watches.arm(folders);

    bool pending = false;
    auto since = Clock::now();
    alignas(inotify_event) char buffer[16 * 1024];
    while (!shared->stop.load())
    {
        int timeoutMs = -1;
        if (pending)
        {
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
            timeoutMs = static_cast<int>(std::max<long long>(0, FolderChangeWatch::gatherMs - waited));
        }
        pollfd polled[2] = {{fd, POLLIN, 0}, {shared->wakeFd, POLLIN, 0}};
        const int ready = ::poll(polled, 2, timeoutMs);
        if (ready < 0 && errno != EINTR)
            break;
        if (shared->stop.load())
            break;

        bool changed = false;
        bool rearm = false;
        if (ready > 0 && (polled[0].revents & POLLIN) != 0)
        {
            for (;;)
            {
                const auto length = ::read(fd, buffer, sizeof(buffer));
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
                    const auto* watched = watches.folderOf(event->wd);
                    if (watched == nullptr)
                        continue;
                    const auto dir = *watched;
                    if ((event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0)
                    {
                        watches.drop(event->wd, (event->mask & IN_MOVE_SELF) != 0);
                        rearm = true;
                        for (const auto& folder : folders)
                            changed = changed || folder == dir;
                        continue;
                    }
                    if (event->len == 0)
                        continue;
                    const std::string name(event->name);
                    const auto path = dir == "/" ? "/" + name : dir + "/" + name;
                    for (size_t i = 0; i < folders.size(); ++i)
                    {
                        const auto& folder = folders[i];
                        if (folder == dir && (event->mask & IN_ISDIR) == 0
                            && matches(juce::String::fromUTF8(name.c_str()), shared->folders[i].wildcards))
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
        if (rearm)
            watches.arm(folders);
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
#else
/** Where the system tells nothing: the folders' times, looked at every pollMs. */
void run(const std::shared_ptr<FolderChangeWatch::Shared>& shared)
{
    const auto times = [&] {
        std::vector<juce::int64> now;
        for (const auto& folder : shared->folders)
            now.push_back(folder.folder.isDirectory() ? folder.folder.getLastModificationTime().toMilliseconds() : -1);
        return now;
    };
    auto last = times();
    std::unique_lock<std::mutex> locked(shared->lock);
    while (!shared->stop.load())
    {
        shared->woken.wait_for(locked, std::chrono::milliseconds(FolderChangeWatch::pollMs));
        if (shared->stop.load())
            break;
        if (const auto now = times(); now != last)
        {
            last = now;
            tell(shared);
        }
    }
}
#endif
} // namespace

FolderChangeWatch::FolderChangeWatch(std::vector<Folder> folders, std::function<void()> changed)
    : shared(std::make_shared<Shared>())
{
    shared->folders = std::move(folders);
    shared->changed = std::move(changed);
    shared->alive = liveness.watch();
#if JUCE_LINUX
    shared->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    shared->notifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (shared->wakeFd < 0 || shared->notifyFd < 0)
        return;
#endif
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
    if (shared->wakeFd >= 0)
    {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(shared->wakeFd, &one, sizeof(one));
    }
#else
    {
        const std::lock_guard<std::mutex> locked(shared->lock);
    }
    shared->woken.notify_all();
#endif
    if (shared->thread.joinable())
        shared->thread.join();
#if JUCE_LINUX
    for (const int fd : {shared->wakeFd, shared->notifyFd})
        if (fd >= 0)
            ::close(fd);
#endif
}

bool FolderChangeWatch::watching() const noexcept
{
    return shared->running;
}
