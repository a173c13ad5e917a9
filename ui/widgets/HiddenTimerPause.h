#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Holds still the timers of a component tree the owner has hidden, such as the level meters
    JUCE's device selector runs for as long as it exists, shown or not, and starts them again at
    their own rates once the tree shows. Timers started in the tree while it is paused (a device
    change rebuilds the selector's controls) are held by the next pause call. */
class HiddenTimerPause
{
public:
    /** Stops every running timer among `root` and its descendants, remembering its interval. */
    void pause(juce::Component& root);
    /** Starts again what pause stopped (components deleted since are skipped). */
    void resume();

    bool isPaused() const noexcept { return paused; }
    int getNumHeld() const noexcept { return (int) held.size(); }

private:
    void pauseTree(juce::Component& component);

    struct Held
    {
        juce::Component::SafePointer<juce::Component> component;
        juce::Timer* timer;
        int intervalMs;
    };
    std::vector<Held> held;
    bool paused = false;
};
