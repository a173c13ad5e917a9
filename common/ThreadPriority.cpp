#include "common/ThreadPriority.h"

#include "common/FolderWalk.h"
#include "common/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#if JUCE_LINUX
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace ThreadPriority
{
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

ThreadState readThread(long tid)
{
    juce::String text;
    if (!RegularFile::readText(juce::File("/proc/self/task/" + juce::String(tid) + "/stat"), 4096, text))
        return {};
    return parseThreadStat(tid, text.toStdString());
}

namespace
{
/** The thread ids of this process, in no particular order. */
std::vector<long> threadIdsOfThisProcess()
{
    std::vector<long> tids;
    for (const auto& task : FolderWalk::entriesIn(juce::File("/proc/self/task")))
    {
        const auto name = task.getFileName().toStdString();
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
            tids.push_back(std::stol(name));
    }
    return tids;
}
} // namespace

std::vector<ThreadState> threadsOfThisProcess()
{
    std::vector<ThreadState> threads;
    for (const auto tid : threadIdsOfThisProcess())
        if (const auto entry = readThread(tid); entry.tid != 0)
            threads.push_back(entry);
    return threads;
}

bool setSlice(long tid, long long sliceUsec, std::string& reason)
{
#if JUCE_LINUX
    SchedulingAttributes attributes;
    attributes.policy = SCHED_OTHER;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    if (errno != 0)
    {
        reason = std::strerror(errno);
        return false;
    }
    // The call sets the nice value too: the thread's own is given back.
    attributes.nice = nice;
    attributes.runtime = static_cast<std::uint64_t>(std::max(0LL, sliceUsec)) * 1000u;
    if (syscall(SYS_sched_setattr, static_cast<pid_t>(tid), &attributes, 0u) == 0)
        return true;
    reason = std::strerror(errno);
    return false;
#else
    juce::ignoreUnused(tid, sliceUsec);
    reason = "not on this system";
    return false;
#endif
}

WakeWithoutPreempting::WakeWithoutPreempting() noexcept
{
#if JUCE_LINUX
    // The ordinary class's nice value stays as it is across both changes.
    sched_param param{};
    if (sched_getscheduler(0) == SCHED_OTHER)
        changed = sched_setscheduler(0, SCHED_BATCH, &param) == 0;
#endif
}

WakeWithoutPreempting::~WakeWithoutPreempting()
{
#if JUCE_LINUX
    sched_param param{};
    if (changed)
        sched_setscheduler(0, SCHED_OTHER, &param);
#endif
}

TimeSliceLowering::TimeSliceLowering(juce::TimeSliceThread& t, Kind k) : thread(t), kind(k)
{
    thread.addTimeSliceClient(this);
}

TimeSliceLowering::~TimeSliceLowering()
{
    thread.removeTimeSliceClient(this);
}

int TimeSliceLowering::useTimeSlice()
{
    lowerCurrentThread(kind, thread.getThreadName().toStdString());
    return -1; // done: the thread drops this client from its list
}
} // namespace ThreadPriority
