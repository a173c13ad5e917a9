#pragma once
// Starts a short-lived background job on a thread of its own that nobody joins: the setup's
// blocking web round trips, the backgrounds' image recolouring. (juce::Thread::launch is not used:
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
}
