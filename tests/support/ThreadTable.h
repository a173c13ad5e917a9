#pragma once
// The threads of this process as the system sees them (/proc/self/task/*/stat): the name the
// kernel keeps, the nice value and the scheduling policy of each.

// Only the header-only parts of common/ThreadPriority.h (the kinds, SystemThreads.h) are used, so
// that a test's own plug-in host links none of the program.
#include "common/ThreadPriority.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace tessaly::test
{
using ThreadEntry = ThreadPriority::ThreadState;

/** One thread's entry read from its stat file; tid 0 when the thread has gone. */
inline ThreadEntry readThread(long tid)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return {};
    return ThreadPriority::parseThreadStat(tid, line);
}

inline std::vector<ThreadEntry> processThreads()
{
    std::vector<ThreadEntry> threads;
    std::error_code error;
    std::vector<long> tids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
        if (const auto name = task.path().filename().string();
            !name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
            tids.push_back(std::stol(name));
    for (const auto tid : tids)
        if (const auto entry = readThread(tid); entry.tid != 0)
            threads.push_back(entry);
    return threads;
}

/** The kind of every thread the product starts beside the audio, by the name the system keeps
    for it (JUCE names the task pools' threads "Pool" and the thumbnail cache's "thumb cache"). */
inline const std::map<std::string, ThreadPriority::Kind>& loweredThreadKinds()
{
    using ThreadPriority::Kind;
    static const std::map<std::string, Kind> kinds{
        {"ConvolutionPara", Kind::design},   {"ConvolutionProc", Kind::design},   {"CrossfeedParame", Kind::design},
        {"PostDSPEQParame", Kind::design},   {"PostDSPEQProces", Kind::design},   {"HC-LargeStack", Kind::design},
        {"ONYR port insta", Kind::install},  {"Tessaly release", Kind::install},  {"audio file read", Kind::reading},
        {"MediaBridgeRead", Kind::reading},  {"Adaptive captur", Kind::capture},  {"Loudness meter", Kind::metering},
        {"PolarProcessing", Kind::metering}, {"MeteringProcess", Kind::metering}, {"WaveformProcess", Kind::metering},
        {"thumb cache", Kind::metering},     {"Self-test", Kind::testing},        {"Library scan", Kind::scanning},
        {"Coalesced save", Kind::saving},    {"Pool", Kind::background},          {"TaskDispatcherW", Kind::background},
        {"Detached job", Kind::background},  {"Session bus", Kind::background},   {"Pulse volume", Kind::background},
        {"FolderWatch", Kind::background}};
    return kinds;
}

/** The threads that wake while an audio block may run on their core (the ones the audio thread
    wakes: the correction workers, the engine's install thread, the loudness meter, the release
    queue, the correction's parameter thread; and the ones the clock wakes beside it: the adaptive
    capture): they wait in the batch class, so that their wake-up pre-empts nobody, and run in the
    ordinary one (ThreadPriority::WakeWithoutPreempting). */
inline bool waitsWithoutPreempting(const std::string& name)
{
    return name == "ConvolutionProc" || name == "PostDSPEQProces" || name == "ONYR port insta"
           || name == "Loudness meter" || name == "Tessaly release" || name == "ConvolutionPara"
           || name == "Adaptive captur";
}

/** Whether a thread the program started is seen in its class: the ordinary one, or, for a thread
    that waits without pre-empting, the batch class as it waits. */
inline bool inItsClass(const std::string& name, int policy)
{
    return policy == SCHED_OTHER || (policy == SCHED_BATCH && waitsWithoutPreempting(name));
}

/** GLib's own workers ("gmain", "gdbus", the pool's spawner), which GLib starts from whichever
    thread first needs them (a lowered task pool's, a window's): they take that thread's nice
    value, which the program does not choose. */
inline bool isGLibsOwnThread(const std::string& name)
{
    return name == "gmain" || name == "gdbus" || name == "pool-spawner";
}

/** The process's own nice value (its main thread's), from which the lowered threads count. */
inline int processNice()
{
    return getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
}
} // namespace tessaly::test
