#pragma once
// The 50-pixel strip at the top of the compact onboarding layout: a menu button that opens and
// closes the navigation drawer, and "MUTE ON" while the standalone application mutes the audio
// input. The bar listens to the standalone window's mute flag while a window link exists (none in
// the plug-in) and leaves that list when destroyed. Message thread; mute reports may come from
// any thread and are applied on the message thread while the bar is still in place.

#include "onboarding/StandaloneWindowLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TargetRegistry;

class OnboardingCompactTopBar : public juce::Component, public StandaloneWindowLink::MuteInputListener
{
public:
    static constexpr int menuHitWidth = 48;

    OnboardingCompactTopBar();
    ~OnboardingCompactTopBar() override;

    std::function<void()> onMenu;
    /** The flow's back action; no press on the bar raises it (there is no back button). */
    std::function<void()> onBack;
    bool inputMuted = false;
    bool backButtonVisible = false;

    /** Listens to the installed window link's mute flag and takes its current value. */
    void listenToStandaloneWindow();

    /** The menu button's three bars and the indicator's text area for a bar of this size. */
    static juce::Rectangle<float> menuBarBounds(int width, int height, int index);
    static juce::Rectangle<int> muteTextBounds(int width, int height);

    /** The bar as a panel, and its back and menu actions as buttons that point at the whole bar. */
    void registerDemoTargets(TargetRegistry& registry);

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void muteInputStateChanged(bool muted) override;

private:
    StandaloneWindowLink* listenedWindow = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OnboardingCompactTopBar)
};
