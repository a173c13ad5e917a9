#pragma once

#include "common/RestingBeat.h"
#include "ui/widgets/AnimationHold.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The repeating attention pulse of the kit's buttons, advanced by their own timers: a sweep whose
    phase grows by a fixed step each tick (16 ms unless the owner chooses another) until it completes, then a pause of a fixed number
    of ticks before the next sweep. The owner paints from the phase. The timer runs at the tick
    rate only during a sweep that is drawn; a pause, or a pulse its owner does not draw, costs one
    callback now and then (advance). */
class AttentionPulse
{
public:
    static constexpr int tickIntervalMs = 16;

    /** tickPeriodMs: the tick of this pulse (tickIntervalMs unless a slower one draws the same sweep,
        with a larger step, at fewer repaints). */
    AttentionPulse(float stepPerTick, int pauseTicksAfterSweep, int tickPeriodMs = tickIntervalMs) noexcept
        : step(stepPerTick), pauseLength(pauseTicksAfterSweep), tickMs(tickPeriodMs)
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
            timer.startTimer(pauseTicks > 0 ? pauseTicks * tickMs : tickMs);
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
        if (AnimationHold::isHeld())
            return false;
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

    /** One callback of the owner's timer, which this also paces: a sweep advances a tick at a
        time, a whole pause passes in one callback (the timer is set to the pause's length), and
        while the owner does not draw the pulse (`drawn` false) the sweep waits at its start and
        the timer looks again only on the application's resting beat.
        Returns whether the owner must repaint. */
    bool advance(juce::Timer& timer, bool drawn)
    {
        if (AnimationHold::isHeld())
        {
            pace(timer, restingIntervalMs);
            return false;
        }
        if (!drawn)
        {
            const bool wasSweeping = phase > 0.0f;
            phase = 0.0f;
            pauseTicks = 0;
            timer.startTimer(RestingBeat::msUntilNext(restingIntervalMs));
            return wasSweeping;
        }
        if (pauseTicks > 0)
        {
            pauseTicks = 0;
            pace(timer, tickMs);
            return false;
        }
        tick();
        pace(timer, pauseTicks > 0 ? pauseTicks * tickMs : tickMs);
        return true;
    }

    static constexpr int restingIntervalMs = 500;

    bool isActive() const noexcept { return active; }
    float getPhase() const noexcept { return phase; }
    int getPauseTicks() const noexcept { return pauseTicks; }

private:
    static void pace(juce::Timer& timer, int intervalMs)
    {
        if (timer.getTimerInterval() != intervalMs)
            timer.startTimer(intervalMs);
    }

    float step;
    int pauseLength;
    int tickMs;
    bool active = false;
    float phase = 0.0f;
    int pauseTicks = 0;
};
