#pragma once
// Picks up a walkthrough dropped into the product folder as demo/pending_demo.json and plays it.
// The file is consumed by every poll that finds it, whether or not it holds a usable script.
// Nothing starts the watcher's timer yet; its tick can be called directly.

#include <juce_events/juce_events.h>

class DemoScriptRunner;

class DemoScriptWatcher : public juce::Timer
{
public:
    explicit DemoScriptWatcher(DemoScriptRunner* runner);
    ~DemoScriptWatcher() override;

    /** demo/pending_demo.json inside the product folder. */
    static juce::File pendingScriptFile();

    /** One poll of the pending-script file. */
    void timerCallback() override;

private:
    DemoScriptRunner* runner;
};
