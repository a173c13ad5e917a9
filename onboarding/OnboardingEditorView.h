#pragma once
// The onboarding editor as the top-level editor's onboarding view: it fills the view and passes
// the view's requests on. install() makes it the view the top-level editor creates.

#include "onboarding/OnboardingView.h"
#include "onboarding/OnboardingEditor.h"

class OnboardingEditorView : public OnboardingView
{
public:
    explicit OnboardingEditorView(ONYRLimiterAudioProcessor& processor);

    /** Installs the factory of this view (message thread). */
    static void install();

    void registerDemoTargets(TargetRegistry& registry) override { editor.registerDemoTargets(registry); }
    juce::StringArray walkthroughResources() const override { return {"walkthrough_hearing_first_steps_json"}; }
    void showHearingTestHome() override { editor.showHearingTestHome(); }
    void resized() override { editor.setBounds(getLocalBounds()); }

    OnboardingEditor editor;
};
