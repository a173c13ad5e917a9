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

/** How long the message thread is held by what a call does on it: the time the call takes. */
template <typename Call>
std::chrono::milliseconds timeOf(Call&& call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

/** The longest the message thread may be held by one read. */
inline constexpr std::chrono::milliseconds messageThreadBudget{100};

/** From a thread of its own, posts a message every 10 ms and notes how long each waited until
    the message thread handled it: the longest wait is how long the window did not answer. The
    test pumps the message loop meanwhile. */
class MessageThreadProbe
{
public:
    MessageThreadProbe()
        : thread([this] {
              while (!stopping)
              {
                  const auto posted = std::chrono::steady_clock::now();
                  auto shared = state;
                  juce::MessageManager::callAsync([shared, posted] {
                      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - posted)
                                              .count();
                      shared->longest = std::max<long long>(shared->longest, waited);
                      ++shared->answered;
                  });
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

    std::chrono::milliseconds longestWait() const { return std::chrono::milliseconds(state->longest.load()); }
    int answered() const { return state->answered.load(); }

private:
    struct State
    {
        std::atomic<long long> longest{0};
        std::atomic<int> answered{0};
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    std::atomic<bool> stopping{false};
    std::thread thread;
};
} // namespace tessaly::test
