#pragma once

#include <juce_core/juce_core.h>

/** Asks a thread to stop and waits until it has.

    JUCE's stopThread(timeout) kills a thread that outlives its time-out, leaving its locks held
    and the C++ runtime unwinding a cancelled thread (the process aborts). On a loaded machine a
    worker in the middle of a design or an analysis can take longer than any fixed time-out, so
    threads of ours are asked to exit and then joined, never killed. Their run loops test
    threadShouldExit() between steps. */
inline void joinThread(juce::Thread& thread)
{
    thread.stopThread(-1);
}
