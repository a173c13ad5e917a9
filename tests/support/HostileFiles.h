#pragma once
// What a reader of a file from outside may find at its path instead of the file: a FIFO nobody
// writes into, a folder, a 200 MB file (sparse, so it costs no disk) and a symbolic link to
// /dev/zero. Each is put in place of the path (whatever stood there is removed first).

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tessaly::test
{
struct HostileFile
{
    const char* what;
    bool (*make)(const juce::File& at);
};

inline bool makeFifo(const juce::File& at)
{
    at.deleteRecursively();
    return ::mkfifo(at.getFullPathName().toRawUTF8(), 0600) == 0;
}

inline bool makeFolder(const juce::File& at)
{
    at.deleteRecursively();
    return at.createDirectory().wasOk();
}

inline bool makeHugeSparseFile(const juce::File& at)
{
    at.deleteRecursively();
    const int fd = ::open(at.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::ftruncate(fd, off_t(200) * 1024 * 1024) == 0;
    return ::close(fd) == 0 && ok;
}

inline bool makeLinkToZero(const juce::File& at)
{
    at.deleteRecursively();
    return ::symlink("/dev/zero", at.getFullPathName().toRawUTF8()) == 0;
}

/** The four forms, in the order a table of cases walks them. */
inline const std::vector<HostileFile>& hostileFiles()
{
    static const std::vector<HostileFile> forms{{"a FIFO", makeFifo},
                                                {"a folder", makeFolder},
                                                {"a 200 MB file", makeHugeSparseFile},
                                                {"a link to /dev/zero", makeLinkToZero}};
    return forms;
}

/** The bytes this thread has read through the system so far (the "rchar" of
    /proc/thread-self/io): what a read of a stored file costs, whatever else the machine does. */
inline std::uint64_t bytesReadByThisThread()
{
    char text[1024] = {};
    const int fd = ::open("/proc/thread-self/io", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const auto got = ::read(fd, text, sizeof(text) - 1);
    ::close(fd);
    if (got <= 0)
        return 0;
    const char* at = std::strstr(text, "rchar:");
    return at != nullptr ? std::strtoull(at + 6, nullptr, 10) : 0;
}

/** The most a call on the message thread may read when only special files stand where stored
    files are looked for: none of them holds anything worth reading, and the 200 MB file or
    /dev/zero read would cost far more. */
inline constexpr std::uint64_t messageThreadReadBudget = 1024 * 1024;

/** How long a call may take before it counts as waiting (on a FIFO nobody writes into, or on
    /dev/zero, which never ends): far longer than any read, so a loaded machine never reaches it. */
inline constexpr std::chrono::seconds waitLimit{20};

/** What a call read on this thread. A call that does not return within waitLimit ends the test
    program with a message naming what waited, so a reader that blocks fails at once instead of
    at CTest's time-out. */
template <typename Call>
std::uint64_t bytesReadBy(const char* what, Call&& call)
{
    struct Watchdog
    {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
    };
    auto watchdog = std::make_shared<Watchdog>();
    std::thread guard([watchdog, what] {
        std::unique_lock<std::mutex> held(watchdog->lock);
        if (!watchdog->done.wait_for(held, waitLimit, [&] { return watchdog->finished; }))
        {
            std::fprintf(stderr, "%s did not return within %lld s: it waits\n", what, (long long) waitLimit.count());
            std::abort();
        }
    });
    const auto before = bytesReadByThisThread();
    call();
    const auto after = bytesReadByThisThread();
    {
        std::lock_guard<std::mutex> held(watchdog->lock);
        watchdog->finished = true;
    }
    watchdog->done.notify_all();
    guard.join();
    return after - before;
}

/** From a thread of its own, posts a message every 10 ms and counts those the message thread
    handled: that it answers while the test pumps the message loop. */
class MessageThreadProbe
{
public:
    MessageThreadProbe()
        : thread([this] {
              while (!stopping)
              {
                  auto shared = answeredCount;
                  juce::MessageManager::callAsync([shared] { ++*shared; });
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          })
    {
    }
    ~MessageThreadProbe()
    {
        stopping = true;
        thread.join();
    }

    int answered() const { return answeredCount->load(); }

private:
    std::shared_ptr<std::atomic<int>> answeredCount = std::make_shared<std::atomic<int>>(0);
    std::atomic<bool> stopping{false};
    std::thread thread;
};
} // namespace tessaly::test
