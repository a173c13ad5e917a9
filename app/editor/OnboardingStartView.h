#pragma once
// The start page the top-level editor shows as its onboarding view while no onboarding editor is
// installed: the hero waves, a title and two buttons, one into the hearing test and one into the
// blackout view. Registers its two buttons as walkthrough targets.

#include "onboarding/OnboardingView.h"
#include "common/LocaleListener.h"
#include "ui/backgrounds/HeroPainter.h"

class OnboardingStartView : public OnboardingView, public LocaleListener
{
public:
    static inline const juce::String hearingTestTarget{"onboarding.button.startHearingTest"};
    static inline const juce::String blackoutTarget{"onboarding.button.blackout"};

    OnboardingStartView();
    ~OnboardingStartView() override;

    void registerDemoTargets(TargetRegistry& registry) override;
    void showHearingTestHome() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void localeChanged() override;

    juce::TextButton hearingTestButton, blackoutButton;

private:
    HeroBackground::Painter hero;
};
