#pragma once
// What the top-level editor needs of its onboarding view, and where that view comes from. The
// onboarding library installs a factory of its editor with setFactory; until one is installed
// the editor shows OnboardingStartView, a plain start page with the ways into the hearing test
// and the blackout view.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ONYRLimiterAudioProcessor;
class TargetRegistry;

class OnboardingView : public juce::Component
{
public:
    using Factory = std::function<std::unique_ptr<OnboardingView>(ONYRLimiterAudioProcessor&)>;

    /** Registers the view's walkthrough targets (identifiers beginning "onboarding."). */
    virtual void registerDemoTargets(TargetRegistry& registry) { juce::ignoreUnused(registry); }
    /** The embedded walkthroughs this view can play, every target of which it registers. */
    virtual juce::StringArray walkthroughResources() const { return {}; }
    /** Shows the hearing-test home inside the view, its navigation in hearing-test-home mode. */
    virtual void showHearingTestHome() {}
    /** Takes the navigation out of hearing-test-home mode (relabelling it) when it is in it. */
    virtual void leaveHearingTestHomeMode() {}

    /** Replaces the process's factory; an empty one brings back the start page. Message thread. */
    static void setFactory(Factory factory);
    /** A new onboarding view from the installed factory, else a start page. */
    static std::unique_ptr<OnboardingView> create(ONYRLimiterAudioProcessor& processor);
};
