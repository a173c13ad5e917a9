#include "common/ThreadPriority.h"

#include <algorithm>
#include <cerrno>

#if JUCE_LINUX
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace ThreadPriority
{
int niceOffset(Kind kind) noexcept
{
    switch (kind)
    {
        case Kind::design:
        case Kind::install:
        case Kind::reading:
        case Kind::capture: return 5;
        case Kind::metering:
        case Kind::testing:
        case Kind::scanning:
        case Kind::saving:
        case Kind::background: break;
    }
    return 10;
}

std::string systemThreadName(std::string_view name)
{
    constexpr std::size_t kept = 15;
    if (name.size() <= kept)
        return std::string(name);
    std::size_t end = kept;
    // A UTF-8 continuation byte (10xxxxxx) at the cut means its character does not fit whole.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return std::string(name.substr(0, end));
}

bool lowerCurrentThread(Kind kind, std::string_view name) noexcept
{
#if JUCE_LINUX
    try
    {
        if (!name.empty())
            pthread_setname_np(pthread_self(), systemThreadName(name).c_str());
    }
    catch (...)
    {
        // Without memory for the name the thread keeps the one it had.
    }

    // The main thread's id is the process's: its nice value is the process's own, which the
    // audio thread keeps (threads inherit it from the thread that starts them).
    errno = 0;
    int processNice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    if (errno != 0)
        processNice = 0;
    const int target = std::min(19, processNice + niceOffset(kind));
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, tid);
    if (errno == 0 && current >= target)
        return true;
    return setpriority(PRIO_PROCESS, tid, target) == 0;
#else
    juce::ignoreUnused(kind);
    if (!name.empty())
        juce::Thread::setCurrentThreadName(juce::String(std::string(name)));
    return false;
#endif
}
} // namespace ThreadPriority
