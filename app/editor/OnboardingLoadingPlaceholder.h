#pragma once
// What the editor shows while it rebuilds the onboarding view: the hero background, a turning
// three-quarter arc and "Loading...". The arc advances 0.15 rad at 30 Hz.

#include "ui/backgrounds/HeroPainter.h"
#include "ui/widgets/AnimationHold.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OnboardingLoadingPlaceholder : public juce::Component, private juce::Timer
{
public:
    static constexpr int frameRateHz = 30;
    static constexpr float angleStep = 0.15f;

    OnboardingLoadingPlaceholder();
    ~OnboardingLoadingPlaceholder() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** One frame of the spinner (the 30 Hz timer). */
    void advance();
    float getAngle() const noexcept { return angle; }
    bool isSpinning() const { return isTimerRunning(); }

private:
    void timerCallback() override
    {
        if (!AnimationHold::isHeld())
            advance();
    }

    HeroBackground::Painter hero;
    float angle = 0.0f;
};
