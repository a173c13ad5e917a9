#pragma once
// The timing of the panels that slide in and out (sheets, drawers, the sync screen): a slide
// takes 300 ms of wall-clock time, eased on the interface's curve (control points (0.4, 0) and
// (0.2, 1)), and its owner ticks it from an 8 ms timer of its own that runs only while a slide is
// under way. Progress is 0 for gone and 1 for fully shown; an opening runs the eased value from 0
// to 1, a closing 1 minus it, and the last step lands exactly on 1 or 0.
//
// The clock is juce::Time::currentTimeMillis unless a test puts its own in place, so a test steps
// a slide by moving its clock and calling the owner's timerCallback directly.

#include "ui/widgets/AnimationCurves.h"

#include <juce_core/juce_core.h>

#include <functional>

class SlideTimeline
{
public:
    using Clock = std::function<juce::int64()>;

    static constexpr int durationMs = 300;
    static constexpr int tickMs = 8;

    /** An empty clock puts the wall clock back. */
    void setClock(Clock newClock) { clock = std::move(newClock); }
    juce::int64 now() const { return clock ? clock() : juce::Time::currentTimeMillis(); }

    /** Starts a slide in the given direction from now, replacing one under way. */
    void start(bool slideIn)
    {
        opening = slideIn;
        startMs = now();
    }
    /** Takes the start time again (a slide whose first tick starts it). */
    void restartClock() { startMs = now(); }

    bool isOpening() const noexcept { return opening; }
    juce::int64 getStartMs() const noexcept { return startMs; }

    struct Step
    {
        float progress; // 0 gone, 1 fully shown
        bool finished;  // the slide has run its 300 ms
    };

    /** Where the slide stands now: t = whole milliseconds since the start / 300, clamped. */
    Step step() const
    {
        const auto elapsed = now() - startMs;
        const float t = juce::jlimit(0.0f, 1.0f, static_cast<float>(elapsed) / static_cast<float>(durationMs));
        if (t >= 1.0f)
            return {opening ? 1.0f : 0.0f, true};
        const float eased = AnimationCurves::cubicBezier(t, 0.4f, 0.0f, 0.2f, 1.0f);
        return {opening ? eased : 1.0f - eased, false};
    }

private:
    Clock clock;
    juce::int64 startMs = 0;
    bool opening = true;
};
