#pragma once
// The priorities of the threads the program starts beside the audio. Each of them calls
// lowerCurrentThread first thing in its run, naming its kind: on Linux the thread's own nice value
// (setpriority on its thread id) is raised above the process's, so that the audio thread, at the
// process's own nice, wins the core whenever both want it. The class stays the ordinary one: a
// thread in SCHED_IDLE or SCHED_BATCH can be held back for seconds behind any busy program, and a
// design must reach the listener while they still follow the change they made.
//
// The nice values, by what the kind costs when it falls behind. The scheduler's weights are 1024
// at nice 0, 335 at +5 and 110 at +10: a thread at +5 sharing a core with one busy thread of normal
// priority still gets a quarter of it, so a design of 100 ms is heard within half a second; at +10
// it gets a tenth, which is time enough for work nobody listens for.
//   +5: the designs of the corrections, crossfeed and post-EQ, their installs and the hand-back of
//       what the audio thread released, the player's reading ahead (a reader that falls behind is
//       heard as a gap) and the adaptive lanes' capture (its frames feed the drive score);
//   +10: metering and visualisation, the self-test, the library scan, saving and the
//       background task pools (web calls, file work).
//
// Only threads the program started itself call this: a plug-in never changes its host's threads.
// A JUCE object that starts a time-slice thread of its own (the thumbnail cache's "thumb cache")
// gets a TimeSliceLowering beside it. JUCE on Linux ignores juce::Thread::Priority for ordinary
// threads, so that is not used for this.

#include "common/SystemThreads.h"

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>
#include <vector>

namespace ThreadPriority
{
enum class Kind
{
    design,
    install,
    reading,
    capture,
    metering,
    testing,
    scanning,
    saving,
    background
};

/** How far above the process's nice value a thread of the kind runs. */
constexpr int niceOffset(Kind kind) noexcept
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

/** Raises the calling thread's nice value to the process's plus the kind's offset (at most 19);
    a thread already at that value or above is left as it is, so calling again does nothing. With
    a name, also names the thread for the system (cut to the 15 bytes Linux keeps). True when the
    thread runs at the kind's nice value or above afterwards. */
bool lowerCurrentThread(Kind kind, std::string_view name = {}) noexcept;

/** The name as Linux keeps it: at most 15 bytes, cut before a character that would not fit whole. */
std::string systemThreadName(std::string_view name);

/** One thread of this process (tid 0 when it has gone). */
ThreadState readThread(long tid);
/** Every thread of this process, in no particular order. */
std::vector<ThreadState> threadsOfThisProcess();

/** Gives a thread of this process in the ordinary class a slice of its own, shorter than the
    scheduler's usual few milliseconds (Linux's EEVDF scheduler, from 6.12, lets a thread with a
    shorter slice in ahead of busy threads on longer ones when it wakes). Its class and nice value
    stay as they are; no privilege is needed. False, with the reason, where the system refuses. */
bool setSlice(long tid, long long sliceUsec, std::string& reason);

/** While it lives, the calling thread waits so that its wake-up does not pre-empt the thread
    running where it wakes (the audio thread, often the one that woke it): in the batch class,
    whose wake-ups the kernel gives the core at the next turn rather than at once. It is back in
    the ordinary class, at the nice value it had, as soon as the wait is over and it runs. For the
    waits of threads the audio thread wakes; a thread in another class is left as it is. */
class WakeWithoutPreempting
{
public:
    WakeWithoutPreempting() noexcept;
    ~WakeWithoutPreempting();
    WakeWithoutPreempting(const WakeWithoutPreempting&) = delete;
    WakeWithoutPreempting& operator=(const WakeWithoutPreempting&) = delete;

private:
    bool changed = false;
};

/** A time-slice thread (JUCE's) whose thread runs at the kind's priority. */
class TimeSliceThread : public juce::TimeSliceThread
{
public:
    TimeSliceThread(const juce::String& name, Kind threadKind) : juce::TimeSliceThread(name), kind(threadKind) {}

    void run() override
    {
        lowerCurrentThread(kind, getThreadName().toStdString());
        juce::TimeSliceThread::run();
    }

private:
    Kind kind;
};

/** Lowers a time-slice thread that some other code started and runs (JUCE's thumbnail cache, for
    one): its first slice on that thread lowers the thread to the kind's priority, then it leaves
    the thread's list. Destroy it before the thread: its destructor takes it off the list (waiting
    for its slice if that is running). */
class TimeSliceLowering : private juce::TimeSliceClient
{
public:
    TimeSliceLowering(juce::TimeSliceThread& thread, Kind kind);
    ~TimeSliceLowering() override;

private:
    int useTimeSlice() override;

    juce::TimeSliceThread& thread;
    Kind kind;

    JUCE_DECLARE_NON_COPYABLE(TimeSliceLowering)
};
} // namespace ThreadPriority
