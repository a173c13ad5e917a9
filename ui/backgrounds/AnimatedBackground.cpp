/*
 * Keeps the phase moving on a timer and turns pause and resume into repaints. A tick and a posted
 * call both write the phase: the tick from the clock as it runs, the posted call from a value read
 * when it was queued. Derived paint methods must call beginFrame first and draw only when it
 * returns true.
 */
#include "ui/backgrounds/AnimatedBackground.h"

#include "ui/backgrounds/BackgroundClock.h"

AnimatedBackground::AnimatedBackground(bool startPaused) : startTimeMs(BackgroundClock::nowMs())
{
    pauseLocked.store(startPaused);
    paused.store(startPaused);
    if (!startPaused)
        startTimer(frameIntervalMs);
}

AnimatedBackground::~AnimatedBackground()
{
    stopTimer();
}

void AnimatedBackground::pauseAnimation()
{
    if (paused.load() || pauseLocked.load())
        return;
    paused.store(true);
    postRepaint(false);
}

void AnimatedBackground::resumeAnimation()
{
    if (pauseLocked.load())
        return;
    paused.store(false);
    if (!isTimerRunning())
        startTimer(frameIntervalMs);
    postRepaint(true);
}

void AnimatedBackground::postRepaint(bool takePhase)
{
    // Read here and not inside the posted call, so the phase belongs to the moment of the request
    // however long the message waits in the queue.
    const float phaseNow = BackgroundClock::phaseMinutes(startTimeMs, BackgroundClock::nowMs());
    juce::MessageManager::callAsync(
        [self = juce::Component::SafePointer<AnimatedBackground>(this), takePhase, phaseNow] {
            // SafePointer becomes null if the component is deleted before the message arrives. A
            // background without a parent is skipped too, and its phase stays as it was.
            if (self == nullptr || self->getParentComponent() == nullptr)
                return;
            if (takePhase)
                self->phase = phaseNow;
            self->repaint();
        });
}

void AnimatedBackground::timerCallback()
{
    if (paused.load())
        return;
    advancePhase();
    repaint();
}

void AnimatedBackground::advancePhase()
{
    phase = BackgroundClock::phaseMinutes(startTimeMs, BackgroundClock::nowMs());
}

void AnimatedBackground::applyRoundedClipIfEnabled(juce::Graphics& g) const
{
    if (!roundedClip || cornerRadius <= 0.0f)
        return;
    juce::Path clip;
    clip.addRoundedRectangle(0.0f, 0.0f, (float) getWidth(), (float) getHeight(), cornerRadius, cornerRadius, true,
                             true, true, true);
    g.reduceClipRegion(clip);
}

bool AnimatedBackground::beginFrame(juce::Graphics& g) const
{
    if (getWidth() < 1 || getHeight() < 1)
        return false;
    applyRoundedClipIfEnabled(g);
    return true;
}
