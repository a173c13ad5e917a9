#pragma once
// The left-hand column of the onboarding view: the product or pathway name, the progress dots,
// the current phase's title and explanation in a card (or, on request, the audio-settings help in
// its place), the navigation into the hearing-test product (return home, learn more, account),
// the user manual, and in the standalone application the audio-settings button with the
// mute-input indicator. In the compact layout the owner shows it as a drawer over the view: the
// panel then paints a frosted capture of what lies behind it and a close cross.
//
// The panel keeps no onboarding state of its own beyond what its owner pushes in (phase, pathway,
// step progress, the navigation lock, the selected product tab, the drawer mode); every action
// leaves through a callback. Message thread, except localeChanged and muteInputStateChanged,
// which may arrive on any thread and are posted there.

#include "common/LocaleListener.h"
#include "onboarding/AudioSettingsHelpPanel.h"
#include "onboarding/OnboardingStateMachine.h"
#include "onboarding/StandaloneWindowLink.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/FrostedGlassCard.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <functional>
#include <memory>

class ParameterModel;
class TargetRegistry;

class OnboardingNavigationPanel : public RoundedPanelBase,
                                  public LocaleListener,
                                  public Theme::ThemeRefreshable,
                                  public StandaloneWindowLink::MuteInputListener
{
public:
    /** The progress dots: 10 px dots 18 px apart with connectors, centred. */
    class StepIndicator : public juce::Component
    {
    public:
        int currentStep = 0;
        int totalSteps = 1;
        void paint(juce::Graphics& g) override;
    };

    /** The explanation card: the panel's own surface settings with the nested-card fill. */
    class InfoCard : public RoundedPanelBase
    {
    public:
        InfoCard();
    };

    explicit OnboardingNavigationPanel(const ParameterModel& parameters);
    ~OnboardingNavigationPanel() override;

    std::function<void()> onCloseRequested;
    std::function<void()> onReturnHome;
    std::function<void()> onLearnMore;
    std::function<void()> onAccount;
    std::function<void()> onCompactAudioSettings;

    void updateForPhase(OnboardingStateMachine::Phase phase);
    void updateForPathway(OnboardingStateMachine::Pathway pathway);
    void setStepProgress(int currentStep, int totalSteps);
    void setDrawerMode(bool drawer);
    bool isDrawerMode() const noexcept { return drawerMode; }

    /** Set by the owner, which then calls applyTessalyProductNavigationState(). */
    bool productNavigationUnlocked = true;
    int selectedProductTab = 0; // -1 none, 0 hearing tests, 1 learn more, 2 account
    bool phaseAllowsNavigation = true;

    void applyTessalyProductNavigationState();
    void updateDrawerFrostedBackdrop();
    void handleAudioSettingsClick();
    void toggleAudioHelp();
    /** Opens a new user-manual window in the interface's language ("en" when none). */
    void openUserManual();
    void registerDemoTargets(TargetRegistry& registry);

    void muteInputStateChanged(bool muted) override;
    void localeChanged() override;
    void refreshThemeColours() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void paintContent(juce::Graphics& g) override;
    void resized() override;

    /** "editor_mode" of the main tree is 1 (false when the parameter is missing). */
    bool isCompactLayout() const;
    /** The drawer's close square, in panel coordinates (smaller than the drawn cross). */
    juce::Rectangle<int> closeHitSquare() const;

    int getCurrentPhase() const noexcept { return currentPhase; }
    int getCurrentPathway() const noexcept { return currentPathway; }
    bool isAudioHelpVisible() const noexcept { return audioHelpVisible; }

    const ParameterModel& parameters;
    juce::Label titleLabel{"title"};
    StepIndicator stepIndicator;
    juce::Label phaseTitleLabel{"step"};
    InfoCard infoCard;
    juce::Label infoLabel{"info"};
    std::unique_ptr<HorizontalButton> returnHomeButton, learnMoreButton, accountButton;
    std::unique_ptr<ToggleIconButtonComponent> manualButton;
    /** Standalone only; null in the plug-in. */
    std::unique_ptr<HorizontalButton> audioSettingsButton;
    juce::Component::SafePointer<juce::DialogWindow> audioSettingsDialog;
    /** Standalone only; in the plug-in it is never shown. */
    juce::Label muteIndicatorLabel;
    std::unique_ptr<HorizontalButton> audioHelpButton;
    std::unique_ptr<AudioSettingsHelpPanel> audioHelpPanel;
    FrostedGlassCard frostedBackdrop;
    TargetRegistry* targetRegistry = nullptr;

private:
    void applyMuteState(bool muted);
    void applyLabelColours();
    void layoutInfoCard();
    void registerAudioSettingsDialogTargets();
    StandaloneWindowLink* listenedWindow = nullptr;

    int currentPhase = OnboardingStateMachine::PathwaySelection;
    int currentPathway = OnboardingStateMachine::None;
    bool audioHelpVisible = false;
    bool drawerMode = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OnboardingNavigationPanel)
};
