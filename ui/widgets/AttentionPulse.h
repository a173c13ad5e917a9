#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The repeating attention pulse of the kit's buttons, advanced by their own 16 ms timers: a sweep
    whose phase grows by a fixed step each tick until it completes, then a pause of a fixed number
    of ticks before the next sweep. The owner paints from the phase. */
class AttentionPulse
{
public:
    static constexpr int tickIntervalMs = 16;

    AttentionPulse(float stepPerTick, int pauseTicksAfterSweep) noexcept
        : step(stepPerTick), pauseLength(pauseTicksAfterSweep)
    {
    }

    /** Switches the pulse on or off together with its owner's timer: on starts the 16 ms timer,
        off stops it and repaints the owner. Either switch puts the sweep back to its start (a pause
        under way is kept); the current state again does nothing. */
    void setActive(bool shouldBeActive, juce::Timer& timer, juce::Component& owner)
    {
        if (shouldBeActive == active)
            return;
        active = shouldBeActive;
        phase = 0.0f;
        if (active)
        {
            timer.startTimer(tickIntervalMs);
        }
        else
        {
            timer.stopTimer();
            owner.repaint();
        }
    }

    /** One tick. During a pause it only counts down and returns false (nothing to repaint);
        otherwise the sweep advances, starting the pause when it completes, and it returns true. */
    bool tick() noexcept
    {
        if (pauseTicks > 0)
        {
            --pauseTicks;
            return false;
        }
        phase += step;
        // Steps that divide 1 exactly (50 of 0.02) sum to just under 1 in floats; the tolerance
        // ends the sweep on the tick it should.
        if (phase >= 1.0f - 1.0e-5f)
        {
            phase = 0.0f;
            pauseTicks = pauseLength;
        }
        return true;
    }

    bool isActive() const noexcept { return active; }
    float getPhase() const noexcept { return phase; }
    int getPauseTicks() const noexcept { return pauseTicks; }

private:
    float step;
    int pauseLength;
    bool active = false;
    float phase = 0.0f;
    int pauseTicks = 0;
};
