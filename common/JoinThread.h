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

/** joinThread for a thread whose owner expects it to end within patienceMs: one that is still
    running then (held up in a callback or on a loaded machine) is reported in the log, once, by
    its name, and waited for until it ends by itself. True when it ended within patienceMs. */
inline bool joinThread(juce::Thread& thread, int patienceMs)
{
    thread.signalThreadShouldExit();
    thread.notify();
    if (thread.waitForThreadToExit(patienceMs))
        return true;
    juce::Logger::writeToLog("thread \"" + thread.getThreadName() + "\" did not stop within " + juce::String(patienceMs)
                             + " ms; waiting for it to end");
    thread.stopThread(-1);
    return false;
}
