#pragma once
// A thread of this process as the system sees it: its line of /proc/self/task/TID/stat read into
// the name the kernel keeps, the nice value, the scheduling class and priority, with the slice of
// the ordinary class from sched_getattr. Header only and reading no file itself, so that a test's
// own host, which links none of the program, reads the same way (ThreadPriority::readThread reads
// the program's).

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace ThreadPriority
{
/** A thread of this process as the system sees it. */
struct ThreadState
{
    long tid = 0; // 0: the thread has gone (or the system tells nothing)
    std::string name;
    int nice = 0;
    int policy = -1; // SCHED_OTHER, SCHED_FIFO, SCHED_RR, SCHED_BATCH, SCHED_IDLE
    int realtimePriority = 0;
    long long sliceUsec = 0; // the ordinary class's slice the scheduler gives it (0: not told)
    char state = 0;          // as stat(5) tells it: 'R' running or waiting for a core, 'S' asleep, ...
};

/** The kernel's struct sched_attr, its first version (<linux/sched/types.h> clashes with
    <sched.h>). */
struct SchedulingAttributes
{
    std::uint32_t size = sizeof(SchedulingAttributes);
    std::uint32_t policy = 0;
    std::uint64_t flags = 0;
    std::int32_t nice = 0;
    std::uint32_t priority = 0;
    std::uint64_t runtime = 0, deadline = 0, period = 0;
};
static_assert(sizeof(SchedulingAttributes) == 48);

/** The thread's entry from its stat line; tid 0 when the line cannot be read as one. */
inline ThreadState parseThreadStat(long tid, const std::string& line)
{
    ThreadState entry;
    // "tid (name) state field4 ...": the name may hold spaces and parentheses, so the fields after
    // it are counted from the last ')'.
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open || close + 2 > line.size())
        return entry;
    std::istringstream rest(line.substr(close + 2));
    std::vector<std::string> fields; // fields[0] is field 3 of stat(5)
    for (std::string field; rest >> field;)
        fields.push_back(field);
    if (fields.size() < 39)
        return entry;
    try
    {
        entry.nice = std::stoi(fields[19 - 3]);
        entry.realtimePriority = std::stoi(fields[40 - 3]);
        entry.policy = std::stoi(fields[41 - 3]);
    }
    catch (const std::exception&)
    {
        return entry;
    }
    entry.name = line.substr(open + 1, close - open - 1);
    entry.tid = tid;
    entry.state = fields[0].empty() ? 0 : fields[0][0];
#if defined(__linux__)
    SchedulingAttributes attributes;
    if (entry.policy == SCHED_OTHER
        && syscall(SYS_sched_getattr, static_cast<pid_t>(tid), &attributes, sizeof attributes, 0) == 0)
        entry.sliceUsec = static_cast<long long>(attributes.runtime / 1000);
#endif
    return entry;
}

/** "OTHER", "FIFO", "RR", "BATCH", "IDLE", "DEADLINE" or the number. */
inline std::string policyName(int policy)
{
    switch (policy)
    {
        case 0: return "OTHER";
        case 1: return "FIFO";
        case 2: return "RR";
        case 3: return "BATCH";
        case 5: return "IDLE";
        case 6: return "DEADLINE";
        default: break;
    }
    return std::to_string(policy);
}
} // namespace ThreadPriority
