#pragma once
// Starts a short-lived background job on a thread of its own that nobody joins: the setup's
// blocking web round trips, the backgrounds' image recolouring. A job's web requests end when
// every job is asked to stop: at the program's quit (WorkerStop::beginQuit, the listener's kept
// work excepted until its finishing time is over) and as JUCE shuts down (stopAll). (juce::Thread::launch is not used:
// a launched thread that ends at once deletes itself while the launching thread still holds the
// thread's start lock.)

#include <functional>

namespace DetachedThread
{
/** Runs job on a new detached thread; false (job not run) when no thread could be started.
        An exception the job throws is caught and dropped. */
bool launch(std::function<void()> job);

/** Jobs started by launch that have not returned yet. */
int running();

/** Waits until no job started by launch is running, or timeoutMs have passed; true when none
        is running. A test calls it before it lets the message loop handle what the jobs posted. */
bool waitUntilIdle(int timeoutMs);

/** Every job running now is asked to stop (WorkerStop::requested turns true on its thread,
        which ends its web requests at once), and this waits up to timeoutMs for them; true when
        none is left. Jobs launched afterwards run as usual. It runs by itself when JUCE shuts
        down (the program quitting, the last plug-in instance going), so that no job is left in
        a request of its own when the program, or the plug-in's code, goes. */
bool stopAll(int timeoutMs);

/** How long JUCE's shutdown waits for the jobs it asks to stop. */
inline constexpr int shutdownWaitMs = 1000;
}
