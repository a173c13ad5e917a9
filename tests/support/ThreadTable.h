#pragma once
// The threads of this process as the system sees them (/proc/self/task/*/stat): the name the
// kernel keeps, the nice value and the scheduling policy of each.

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tessaly::test
{
struct ThreadEntry
{
    long tid = 0;
    std::string name;
    int nice = 0;
    int policy = -1; // SCHED_OTHER, SCHED_FIFO, SCHED_RR, SCHED_BATCH, SCHED_IDLE
    int realtimePriority = 0;
};

/** One thread's entry read from its stat file; tid 0 when the thread has gone. */
inline ThreadEntry readThread(long tid)
{
    ThreadEntry entry;
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return entry;
    // "tid (name) state field4 ...": the name may hold spaces and parentheses, so the fields after
    // it are counted from the last ')'.
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return entry;
    entry.name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    std::vector<std::string> fields; // fields[0] is field 3 of stat(5)
    for (std::string field; rest >> field;)
        fields.push_back(field);
    if (fields.size() < 39)
        return entry;
    entry.tid = tid;
    entry.nice = std::stoi(fields[19 - 3]);
    entry.realtimePriority = std::stoi(fields[40 - 3]);
    entry.policy = std::stoi(fields[41 - 3]);
    return entry;
}

inline std::vector<ThreadEntry> processThreads()
{
    std::vector<ThreadEntry> threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        const auto entry = readThread(std::stol(task.path().filename().string()));
        if (entry.tid != 0)
            threads.push_back(entry);
    }
    return threads;
}

/** The process's own nice value (its main thread's), from which the lowered threads count. */
inline int processNice()
{
    return getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
}
} // namespace tessaly::test
