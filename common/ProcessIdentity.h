#pragma once
// Who holds a thing kept on disk across processes (a lock's note, a claim, a run's folder): a
// process id alone is only the holder while that process runs, and the system gives the number
// again to another process later. A record that also names the holder's start, the boot and the
// machine tells the holder from a later process of the same number.

#include <juce_core/juce_core.h>

namespace ProcessIdentity
{
/** True when a process of this id exists now (one of another user's counts). */
bool runs(int pid);

/** When the process started, in clock ticks since boot (field 22 of /proc/<pid>/stat); -1 when
    no such process runs (none, or one that has ended and waits to be reaped). */
juce::int64 startOf(int pid);

/** This machine's boot, so that a process id is only compared within one boot; empty where the
    system does not say. */
juce::String bootId();

/** This machine's name; empty where the system does not say. */
juce::String hostName();

/** Writes this process into a record: "pid", "start" (as text), "boot" and "host". */
void markThisProcess(juce::DynamicObject& record);

/** Whether the process a record of markThisProcess names runs now: the same number, start, boot
    and machine; a record without them (or of another machine or boot) names none. */
bool namesARunningProcess(const juce::var& record);
} // namespace ProcessIdentity
