#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/** What every animated panel background shares: an animation phase that follows elapsed time
    (minutes since construction, wrapped into [0, 100), read from BackgroundClock ten times a
    second), a pair of pause flags and a rounded clip. A background built with the start-paused
    flag is locked: it runs no timer, keeps phase 0 and ignores pause and resume. It paints
    nothing itself; each background draws its frame from getPhase().

    The pause flags are atomic; everything else (construction, pause and resume, the timer,
    painting) runs on the message thread. */
class AnimatedBackground : public juce::Component, public juce::Timer
{
public:
    static constexpr int frameIntervalMs = 100;

    explicit AnimatedBackground(bool startPaused);
    ~AnimatedBackground() override;

    /** Freezes the phase (the timer keeps running and its ticks change nothing) and posts a
        repaint; nothing when already paused or locked. */
    void pauseAnimation();

    /** Unfreezes the phase, starts the 100 ms timer when it is stopped, and posts a call that
        takes the phase of the present time and repaints, so the picture continues from elapsed
        time, not from where it was paused; nothing when locked. */
    void resumeAnimation();

    /** Every 100 ms: unless paused, the phase from elapsed time, then a repaint. */
    void timerCallback() override;

    /** Reduces the clip to the rounded bounds when roundedClip is on and cornerRadius > 0. */
    void applyRoundedClipIfEnabled(juce::Graphics& g) const;

    void resized() override { repaint(); }

    float getPhase() const noexcept { return phase; }
    bool isAnimationPaused() const noexcept { return paused.load(); }
    bool isPauseLocked() const noexcept { return pauseLocked.load(); }

    /** Set by the host, then the background is repainted. */
    bool roundedClip = false;
    float cornerRadius = 15.0f;

protected:
    /** The phase from the time elapsed since construction. */
    void advancePhase();

    /** The first step of every frame: false (draw nothing) for a component narrower or lower than
        one pixel; otherwise applies the rounded clip and returns true. */
    bool beginFrame(juce::Graphics& g) const;

    float phase = 0.0f;

private:
    void postRepaint(bool takePhase);

    std::atomic<bool> paused{false};
    std::atomic<bool> pauseLocked{false};
    juce::uint32 startTimeMs = 0;

    JUCE_DECLARE_NON_COPYABLE(AnimatedBackground)
};
