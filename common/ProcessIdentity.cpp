/*
 * Identifies a process by number, start time, boot and host, so that a record written by
 * markThisProcess can later be matched by namesARunningProcess, which reads the same four values
 * afresh and compares them.
 */
#include "common/ProcessIdentity.h"

#include "common/RegularFile.h"

#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace ProcessIdentity
{
bool runs(int pid)
{
    // Signal 0 sends nothing and only tests for the process; EPERM means it exists but belongs to
    // someone else. Zero and negative numbers are refused because kill would take them as process
    // groups.
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

juce::int64 startOf(int pid)
{
    juce::String text;
    if (pid <= 0 || !RegularFile::readText(juce::File("/proc/" + juce::String(pid) + "/stat"), 4096, text))
        return -1;
    // The name in brackets may hold blanks and brackets itself; the fields after its last ")"
    // start with the state (field 3), after a blank.
    juce::StringArray fields;
    fields.addTokens(text.fromLastOccurrenceOf(")", false, false), " ", "");
    // The blank after the bracket yields an empty token that would shift every index by one. With
    // it gone, index 0 is field 3, so field 22 is index 19.
    fields.removeEmptyStrings();
    if (fields.size() <= 19 || fields[0] == "Z" || fields[0] == "X")
        return -1;
    return fields[19].getLargeIntValue();
}

juce::String bootId()
{
    juce::String text;
    return RegularFile::readText(juce::File("/proc/sys/kernel/random/boot_id"), 256, text) ? text.trim()
                                                                                           : juce::String();
}

juce::String hostName()
{
    char name[256] = {};
    return ::gethostname(name, sizeof(name) - 1) == 0 ? juce::String::fromUTF8(name) : juce::String();
}
void markThisProcess(juce::DynamicObject& record)
{
    const int pid = static_cast<int>(::getpid());
    record.setProperty("pid", pid);
    record.setProperty("start", juce::String(startOf(pid)));
    record.setProperty("boot", bootId());
    record.setProperty("host", hostName());
}

bool namesARunningProcess(const juce::var& record)
{
    const int pid = static_cast<int>(record.getProperty("pid", 0));
    if (pid <= 0 || record.getProperty("host", {}).toString() != hostName()
        || record.getProperty("boot", {}).toString() != bootId())
        return false;
    // A recycled number has a different start, and -1 is ruled out first, so a recorded "-1"
    // cannot match.
    const auto start = startOf(pid);
    return start >= 0 && juce::String(start) == record.getProperty("start", {}).toString();
}
} // namespace ProcessIdentity
