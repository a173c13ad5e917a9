#pragma once
// The desktop's real-time kit (rtkit, "org.freedesktop.RealtimeKit1" on the system bus): the way
// an ordinary user's program gets real-time scheduling for one of its threads when its own limit
// (RLIMIT_RTPRIO) does not allow it. The kit asks that the process limit its real-time threads'
// CPU time first (RLIMIT_RTTIME no greater than the kit's RTTimeUSecMax), caps the priority at
// its MaxRealtimePriority, and sets the thread to SCHED_RR with SCHED_RESET_ON_FORK itself.
//
// Blocking calls with a deadline: never on the audio thread (nor the message thread, which would
// stand still for as long as the bus takes). Without a system bus the answer is a refusal at once.

#include <string>

namespace RealtimeKit
{
struct Answer
{
    bool granted = false;
    int priority = 0;  // the priority asked for (capped at the kit's maximum)
    std::string error; // why not, when not granted
};

/** $DBUS_SYSTEM_BUS_ADDRESS, else the system bus's standard socket. */
std::string systemBusAddress();

/** Asks the kit on the bus at address to make thread tid of process pid real-time at
    wantedPriority (capped at the kit's maximum); the process's RLIMIT_RTTIME is lowered to the
    kit's maximum first when it is above it. Each call waits at most timeoutMs for its answer. */
Answer makeThreadRealtime(const std::string& address, long long pid, long long tid, int wantedPriority,
                          int timeoutMs = 2000);
} // namespace RealtimeKit
