/*
 * Stops the running timers in a component tree and lists them with their intervals, so that resume
 * can restart them and empty the list.
 */
#include "ui/widgets/HiddenTimerPause.h"

void HiddenTimerPause::pause(juce::Component& root)
{
    paused = true;
    pauseTree(root);
}

void HiddenTimerPause::pauseTree(juce::Component& component)
{
    if (auto* timer = dynamic_cast<juce::Timer*>(&component); timer != nullptr && timer->isTimerRunning())
    {
        held.push_back({&component, timer, timer->getTimerInterval()});
        timer->stopTimer();
    }
    for (auto* child : component.getChildren())
        pauseTree(*child);
}

void HiddenTimerPause::resume()
{
    paused = false;
    // The timer is part of its component, so once the SafePointer is null the timer pointer must
    // not be used either.
    for (auto& entry : held)
        if (entry.component != nullptr && !entry.timer->isTimerRunning())
            entry.timer->startTimer(entry.intervalMs);
    held.clear();
}
