#pragma once
// The onboarding view: the state machine of the flow, one panel per phase, the navigation column
// (a left column in the wide layout, a drawer in the compact one), the hearing-test product tab
// bar and its overlays, and a footer. The phase handler shows the phase's panel and tells the
// processor which audio path each phase uses (the hearing-test processor, the onboarding player,
// the demonstration's output gain); the product tabs lay the marketing and account pages over
// the hearing-test panel, and are locked while a hearing test runs.
//
// Layout: wide (column and content) when the view is at least 760 by 560 and "editor_mode" is
// not 1; otherwise compact (drawer, product tabs at the bottom).
//
// The panel shown after the demonstration is plugged in with setPostDemoChoicePanel.
// Message thread only; the processor's flags are atomics the audio thread reads.

#include "common/LocaleListener.h"
#include "onboarding/AudioSettingsTargets.h"
#include "onboarding/OnboardingStateMachine.h"
#include "onboarding/TYTabBarComponent.h"
#include "params/ParamIds.h"
#include "ui/widgets/CompactLayoutProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class ONYRLimiterAudioProcessor;
class OnboardingNavigationPanel;
class OnboardingCompactTopBar;
class PathwaySelectorPanel;
class SoundCheckPanel;
class AccountPanelComponent;
class CompactAudioSettingsPanel;
class TessalyPanel;
class DemonstrationPanel;
class ExplorerExplainerPanel;
class TessalyMarketingTabPanel;
class TessalyProductOverlayPanel;
class TargetRegistry;
class TYCustomConfirmDialog;
class TYCustomNotificationDialog;
class SampleDownloadDialog;
class MobileTopBarAccountComponent;
class MobileTopSafeArea;
class MobileBottomSafeArea;
class MobileAccountContentView;
class InboxPanel;
class OnboardingViewHost;
class TYCustomErrorDialog;
class VersionManager;
class MigrationDialog;
class ColorPanel;

class OnboardingEditor : public juce::Component,
                         public CompactLayoutProvider,
                         public LocaleListener,
                         private juce::AsyncUpdater
{
public:
    /** Dims the view behind the open drawer; a press calls onClick. */
    class DrawerBackdrop : public juce::Component
    {
    public:
        std::function<void()> onClick;
        void paint(juce::Graphics& g) override;
        void mouseDown(const juce::MouseEvent&) override
        {
            if (onClick)
                onClick();
        }
    };

    /** The geometry of both layouts, from the view's size (integer arithmetic). */
    struct Layout
    {
        bool wide = false;
        juce::Rectangle<int> navigation, content, marketingTab, accountBar, accountView, footer;
        juce::Rectangle<int> topBar, tabBar, drawer;
        juce::Rectangle<int> audioSettings;       // the compact layout's audio-settings sheet
        juce::Rectangle<int> topSafe, bottomSafe; // the compact layout's safe-area strips (empty: none)
    };
    /** topSafeHeight and bottomSafeHeight: the safe-area strips' effective heights, used only in
        compact mode (the top strip takes 15 more); 0 leaves a strip out. */
    static Layout computeLayout(int width, int height, bool compactMode, int topSafeHeight = 0,
                                int bottomSafeHeight = 0);
    /** The account popup of the wide layout, centred. */
    static juce::Rectangle<int> accountPopupBounds(int width, int height);
    /** A product overlay inside a parent of width by height, slid in by progress (0 to 1). */
    static juce::Rectangle<int> overlayBounds(int width, int height, int topOffset, int maxWidth, float progress);

    explicit OnboardingEditor(ONYRLimiterAudioProcessor& processor);
    ~OnboardingEditor() override;

    bool isCompactMode() const override;

    // Flow control.
    void onPhaseChanged(OnboardingStateMachine::Phase phase);
    void updateVisiblePanel();
    void ensureTessalyPanelCreated();
    void resetOnboardingFlowToStart();
    void showHearingTestHome();
    void switchToFullEditor();
    void switchToSimpleEditor();

    // Product tabs.
    void selectTessalyProductTab(TYTabBarComponent::Tab tab);
    void updateTessalyTabNavigationLock();
    /** The close of the account or marketing page: opened over a step of the demonstration, the
        listener is back on that step as it was; else the hearing-tests tab. */
    void closeProductTab();

    /** The panel of the phase after the demonstration; the editor owns and shows it. */
    void setPostDemoChoicePanel(std::unique_ptr<juce::Component> panel);
    /** Registers the view's walkthrough targets (the editor, its flow states, its panels, the tab
        bar while it shows, the product surfaces on show) and keeps the registry for later panels.
        OnboardingEditorDemo.cpp. */
    void registerDemoTargets(TargetRegistry& registry);
    /** The ids under which the compact audio-settings sheet registers in this view, the same as the
        standalone audio-settings window's (no close button): while it shows, and when it is shown. */
    static AudioSettingsTargets::Ids audioSettingsPanelTargetIds();

    void toggleDrawer();
    /** Shows the compact audio settings, or hides them when they show (closing the drawer first). */
    void toggleCompactAudioSettings();

    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void localeChanged() override;

    OnboardingStateMachine& getStateMachine() noexcept { return stateMachine; }
    int getSelectedProductTab() const noexcept { return selectedProductTab; }
    bool areProductTabsLocked() const noexcept { return productTabsLocked; }
    bool isDrawerOpen() const noexcept { return drawerOpen; }
    int getCurrentTestId() const noexcept { return currentTestId; }
    /** Times the phase and pathway handlers ran (the construction's own runs included). */
    int getPhaseHandlerRuns() const noexcept { return phaseHandlerRuns; }
    int getPathwayHandlerRuns() const noexcept { return pathwayHandlerRuns; }
    /** Mood-preset generations the phase handler posted. */
    int getMoodGenerationsPosted() const noexcept { return moodGenerationsPosted; }

    /** The component the current phase and tab show in the content area (null for none). */
    juce::Component* getVisiblePhasePanel() const;

    ONYRLimiterAudioProcessor& processor;
    TargetRegistry* targetRegistry = nullptr;

    std::unique_ptr<OnboardingNavigationPanel> navigationPanel;
    std::unique_ptr<OnboardingCompactTopBar> compactTopBar;
    std::unique_ptr<MobileTopSafeArea> topSafeArea;
    std::unique_ptr<MobileBottomSafeArea> bottomSafeArea;
    std::unique_ptr<DrawerBackdrop> drawerBackdrop;
    std::unique_ptr<CompactAudioSettingsPanel> audioSettingsPanel;
    std::unique_ptr<PathwaySelectorPanel> pathwaySelector;
    std::unique_ptr<SoundCheckPanel> soundCheckPanel;
    std::unique_ptr<TessalyPanel> tessalyPanel;
    std::unique_ptr<DemonstrationPanel> demonstrationPanel;
    std::unique_ptr<juce::Component> postDemoChoicePanel;
    std::unique_ptr<ExplorerExplainerPanel> explorerExplainerPanel;
    std::unique_ptr<TYTabBarPanel> productTabBar;
    std::unique_ptr<TessalyMarketingTabPanel> marketingTabPanel;
    std::unique_ptr<TessalyProductOverlayPanel> marketingOverlay;
    std::unique_ptr<TessalyProductOverlayPanel> accountOverlay;
    juce::Label footerLabel;

    // The dialogs a walkthrough opens through "onboarding.state.dialog"; at most one of each.
    std::unique_ptr<TYCustomConfirmDialog> demoConfirmDialog;
    std::unique_ptr<TYCustomNotificationDialog> demoNotificationDialog;
    std::unique_ptr<SampleDownloadDialog> demoSampleDownloadDialog;
    // The compact account tab's views, the inbox, the colour-theme overlay and the user-headphone
    // link (OnboardingEditorOverlays.cpp).
    std::unique_ptr<MobileTopBarAccountComponent> accountTopBar;
    std::unique_ptr<MobileAccountContentView> accountContentView;
    std::unique_ptr<InboxPanel> inboxPanel;
    std::unique_ptr<MigrationDialog> migrationDialog;
    /** Created by the first showColorPanelOverlay and kept. */
    std::unique_ptr<ColorPanel> colorPanel;
    /** The wide layout's account pop-up, centred while shown (only a walkthrough shows it); every
        compact layout hides it. */
    std::unique_ptr<AccountPanelComponent> accountPanel;
    /** The update check of the account pages' CHECK FOR UPDATES; made on the first check. */
    std::unique_ptr<VersionManager> versionManager;
    /** What a failed service call tells the listener (at most one at a time). */
    std::unique_ptr<TYCustomErrorDialog> serviceDialog;

    /** Shows the colour-theme editor over the account content; any thread (posts itself). */
    void showColorPanelOverlay();
    /** A headphone of the account for the next setup: signed in, the hearing-test home with the
        headphone and a notice; otherwise the UUID waits (UserHeadphoneDeepLink) and the landing
        overlay's login view opens. Empty UUIDs are ignored. */
    void handleUserHeadphoneDeepLink(const juce::String& uuid);
    /** The id of the inbox listener of the compact account bar, or -1 without a registry. */
    int getInboxListenerId() const noexcept;

private:
    // Walkthrough targets (OnboardingEditorDemo.cpp).
    void registerStateTargets(TargetRegistry& registry);
    void registerProductSurfaceTargets(TargetRegistry& registry);
    // The four state setters; the registry is the one the target was registered in.
    void applyPhaseState(const juce::var& value, TargetRegistry& registry);
    void applyDemoStepState(const juce::var& value, TargetRegistry& registry);
    void applyOverlayState(const juce::var& value, TargetRegistry& registry);
    void applyDialogState(const juce::var& value, TargetRegistry& registry);
    void closeDemoDialogs();

    /** The panels that take the content area, in the order they are looked at. */
    std::array<juce::Component*, 7> contentPanels() const;
    void handleAsyncUpdate() override;
    void onPathwayChanged(OnboardingStateMachine::Pathway pathway);
    void onDemoStepChanged(OnboardingStateMachine::DemoStep step);
    void handleContinueWithTest(int testId);
    void lockProductTabs();
    /** The embedded hearing-test editor is back on its home page. */
    void handleTessalyReturnedHome();
    void clearOnboardingAudioFlags();
    void returnTessalyPanelHome();
    void exitOnboarding();
    void setParameter(ParamId id, float normalised);
    void placeOverlay(TessalyProductOverlayPanel& overlay);
    void refresh();
    bool isWideLayout() const;

    // OnboardingEditorOverlays.cpp
    void buildAccountViews();
    void releaseAccountViews();
    /** The account pop-up's close, logout, sign-in and update-check actions. */
    void setupAccountPanelOverlay();
    void layoutAccountViews(const Layout& layout);
    void showCompactAccountViews();
    /** Hides the account content and the colour-theme panel. */
    void hideAccountSheets();
    /** The landing overlay of the MasterEditor this view sits in, in its login view. */
    void openLandingLogin();
    /** The top-level editor among the ancestors; null while there is none. */
    OnboardingViewHost* findViewHost() const;
    /** The sign-in and update-check actions of an account page. */
    void wireAccountPageActions(AccountPanelComponent& page);
    /** The listener asked for an update check: a newer release opens the update dialog, none the
        up-to-date notice, and a check that cannot reach the service says so. */
    void checkForUpdates();
    /** The themed dialog over this view with the title and message keys' texts. */
    void showServiceDialog(const char* titleKey, const char* messageKey);
    bool colorPanelLaidOut = false;

    OnboardingStateMachine stateMachine;
    int currentTestId = 0;
    bool drawerOpen = false;
    int selectedProductTab = TYTabBarComponent::HearingTests;
    /** The account or marketing page was opened over a step of the demonstration, which shows
        behind it and is returned to when it closes. */
    bool productTabOverDemonstration = false;
    bool productTabsLocked = false;
    int phaseHandlerRuns = 0;
    int pathwayHandlerRuns = 0;
    int moodGenerationsPosted = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OnboardingEditor)
};
