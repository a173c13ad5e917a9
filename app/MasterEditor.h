#pragma once
// The one editor of both deliverables: the root of every view. It builds the top views and
// switches between them (onboarding, hearing test, blackout; requests for the advanced and the
// simple view land on the onboarding view), sizes the window for each and remembers the size per
// view in the processor's state, checks the sign-in token before a switch that needs it, owns the
// walkthrough machinery (target registry, spotlight overlay, script runner, narration card) and
// wires it to the views, and starts the automatic cloud sync and the calibration-data check after
// construction. The simple view (SimpleEditorView) is only ever rebuilt in place by
// installSimpleView, and the advanced editor is never built: both pointers stay empty, and every
// call into those views is guarded by them.
//
// The files of the editor: MasterEditor.cpp (construction, layout, teardown),
// MasterEditorViews.cpp (switching and sizes), MasterEditorDemo.cpp (walkthroughs and tutorials),
// MasterEditorServices.cpp (the start-up services).
//
// Message thread throughout, except the switch requests, which post themselves there from other
// threads, and parameterChanged. Every posted call and timer holds a safe pointer to the editor.

#include "app/editor/EditorSizing.h"
#include "common/Liveness.h"
#include "onboarding/OnboardingView.h"
#include "ui/demo/DemoSpeechPanel.h"
#include "ui/widgets/CompactLayoutProvider.h"
#include "ui/widgets/FieldKeepsTheKeyboard.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class AnonymousLandingOverlay;
class BlackoutOverlay;
struct DemoScript;
class CustomConfirmDialog;
class DemoOverlayManager;
class DemoScriptRunner;
class DemoScriptWatcher;
class OnboardingLoadingPlaceholder;
class ONYRLimiterAudioProcessor;
class ONYRLimiterAudioProcessorEditorV2;
class SimpleEditorView;
class StoredFileNotices;
class TargetRegistry;
class TessalyEditor;
class TYCustomErrorDialog;

class MasterEditor : public juce::AudioProcessorEditor,
                     public CompactLayoutProvider,
                     public OnboardingViewHost,
                     private ParameterListener
{
public:
    /** The top views, in their stored order. */
    enum class ActiveView
    {
        Main = 0,
        Simple = 1,
        Onboarding = 2,
        Tessaly = 3,
        Blackout = 4
    };

    using SizePolicy = EditorSizing::SizePolicy;

    /** The demonstration track written into the demo-audio folder. */
    static inline const juce::String demoTrackName{"Corvane_Escape.wav"};
    /** A token check that has not answered by then switches with the session unchanged. */
    static constexpr int defaultTokenCheckTimeoutMs = 15000;
    static constexpr int persistDelayMs = 250;
    /** The hearing-test view registers its targets on the switch and once more this much later. */
    static constexpr int tessalyTargetRepeatMs = 250;

    explicit MasterEditor(ONYRLimiterAudioProcessor& processor);
    ~MasterEditor() override;

    // ---- component ----
    void paint(juce::Graphics& g) override;
    void resized() override;
    void moved() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    bool isCompactMode() const override;

    // ---- view switching ----
    ActiveView getActiveView() const noexcept { return (ActiveView) currentView.load(); }
    /** Message thread only. */
    void performViewSwitch(ActiveView request);
    /** The requests; from any thread (posted to the message thread off it). */
    void switchToOnboarding();
    void switchToOnboardingHearingTestHome() override;
    void switchToTessaly();
    void switchToSimple();
    void switchToMain();
    void switchToBlackout();
    void switchToReturnView();
    /** Switches after asking the account service whether the stored token is still accepted. */
    void validateTokenBeforeSwitch(ActiveView view);

    SizePolicy getSizePolicyForView(ActiveView view) const;
    void applySizeForView(ActiveView view, int width, int height, bool keepWithinCurrentSize);
    void persistCurrentViewSize();
    void schedulePersistCurrentViewSize();
    void scheduleInitialLayoutSync();
    /** The resize limits of the current view against the editor's display. */
    void applyResizeLimits();
    /** The width and height keys of a view's stored size. */
    static std::pair<juce::String, juce::String> sizeKeysForView(int view);

    // ---- walkthroughs and tutorials ----
    void configureDemoEntriesForCurrentView();
    juce::String currentTutorialProfile() const;
    std::function<juce::var()> createTutorialManifestProvider(const juce::String& profile);
    void handleTutorialPlayRequested(const juce::String& tutorialId, const juce::String& unused = {});
    /** Gives the view's assistant overlays (its own and its phone layout's) the manifest of the
        "simple_editor" profile and the play request of the tutorials they offer. */
    void configureAITutorialHooks(SimpleEditorView& view);
    /** The same for the advanced editor's assistant overlay, with the "advanced_editor" profile. */
    void configureAITutorialHooks(ONYRLimiterAudioProcessorEditorV2& view);
    /** The walkthrough resources the playlist offers in the current view, in order: those of the
        view that is built and shown, every target of which it registers. */
    juce::StringArray walkthroughResourcesForCurrentView() const;
    /** The playlist entry of one embedded walkthrough script. */
    static DemoSpeechPanel::DemoEntry createDemoEntry(const juce::String& resourceName);
    /** The playlist entry of a parsed script: texts in the current language and the estimate. */
    static DemoSpeechPanel::DemoEntry createDemoEntry(const DemoScript& script);
    /** Plays the playlist entry of the card's current tab. */
    void playEntry(int index);
    /** Asks, then deletes the custom tutorial and its row. */
    void deleteTutorialEntry(int index, const juce::String& id);
    /** The targets and views a script from the tutorial service may use in the current view. */
    void applyTutorialAllowList();

    // ---- the simple view ----
    /** Replaces the simple view by a new one, wired and registered; only while the simple view is
        current and one exists (nothing builds a first one), otherwise nothing. */
    void installSimpleView();

    // ---- start-up services ----
    void attemptAutoSync();
    void ensureOfflineCalibrationData();

    // ---- the demonstration track ----
    /** Writes the demonstration track the program renders (DemoTrack) as folder/demoTrackName
        unless a file of its size is there, through a temporary file renamed into place. True
        when the file is in place. */
    static bool installDemoTrack(const juce::File& folder);
    /** Writes the embedded user-manual pages ("Tessaly_UserManual_<lang>_Embed.html", one per
        language) into the folder the same way; the number of pages in place. */
    static int installManualPages(const juce::File& folder);

    // ---- access for the views, the shell and tests ----
    ONYRLimiterAudioProcessor& getProcessor() noexcept { return owner; }
    TYCustomErrorDialog* getSampleLoadErrorDialog() noexcept { return sampleLoadErrorDialog.get(); }
    CustomConfirmDialog* getConfirmDialog() noexcept { return confirmDialog.get(); }
    AnonymousLandingOverlay* getLandingOverlay() noexcept override { return landingOverlay.get(); }
    OnboardingView* getOnboardingView() noexcept { return onboardingEditor.get(); }
    TessalyEditor* getTessalyEditor() noexcept { return tessalyEditor.get(); }
    BlackoutOverlay* getBlackoutOverlay() noexcept { return blackoutOverlay.get(); }
    OnboardingLoadingPlaceholder* getLoadingPlaceholder() noexcept { return loadingPlaceholder.get(); }
    SimpleEditorView* getSimpleView() noexcept { return simpleView.get(); }
    /** The advanced editor; never built here, so always null. */
    ONYRLimiterAudioProcessorEditorV2* getAdvancedEditor() noexcept { return advancedEditor; }
    TargetRegistry* getTargetRegistry() noexcept { return targetRegistry.get(); }
    DemoOverlayManager* getOverlayManager() noexcept { return overlayManager.get(); }
    DemoScriptRunner* getScriptRunner() noexcept { return scriptRunner.get(); }
    DemoSpeechPanel* getSpeechPanel() noexcept { return speechPanel.get(); }
    /** The runner's last error message (the card shows it too); empty when none. */
    const juce::String& getLastDemoError() const noexcept { return lastDemoError; }
    bool isTokenCheckInFlight() const noexcept { return tokenValidationInFlight.load(); }
    bool hasAutoSyncStarted() const noexcept { return autoSyncStarted.load(); }
    bool hasCalibrationCheckStarted() const noexcept { return calibrationCheckStarted.load(); }
    /** In the plug-in, the notices about stored files that cannot be read, over this editor (the
        standalone window shows them over it there); null in the standalone application. */
    StoredFileNotices* getStoredFileNotices() noexcept { return storedFileNotices.get(); }
    /** Whether the editor follows the plug-in rule of never growing when it switches views. */
    bool keepsWithinCurrentSize() const noexcept { return pluginDeliverable; }
    /** The display user area the sizes are limited to; the desktop's by default (tests set one). */
    std::function<std::optional<juce::Rectangle<int>>()> userAreaProvider;
    int tokenCheckTimeoutMs = defaultTokenCheckTimeoutMs;
    /** Run once when the next walkthrough has finished (moved out first, so it may set a new one). */
    std::function<void()> demoCompletionCallback;

private:
    void parameterChanged(ParamId id, float newValue) override;
    void showSampleLoadError(const juce::String& text);
    void presentSampleLoadError(const juce::String& text);
    /** A window of the program other than the editor's holds its input (the audio settings, opened
        modal over the editor): a box in the editor would lie under it, neither seen nor answered. */
    bool anotherWindowHoldsTheInput() const;
    /** Another window of the program (the user manual, not modal) lies over the place of the load
        error's box, in front of the editor or behind it: the box waits for it too. */
    bool anotherWindowCoversTheBox() const;
    static constexpr int sampleLoadErrorWidth = 540;
    static constexpr int sampleLoadErrorHeight = 360;
    void wireDemoMachinery();
    void registerMasterStateTargets();
    void runPendingOnboardingAction(int action);
    void createOnboardingAsync();
    void finishTokenCheck(int requested, int generation, int outcome, bool sessionTookIt = false);
    std::optional<juce::Rectangle<int>> preferredUserArea() const;
    juce::Component* visibleTopView() const;
    bool editorModeIs(int mode) const;
    void showDemoError(const juce::String& message);

    ONYRLimiterAudioProcessor& owner;
    const bool pluginDeliverable;

    std::atomic<int> currentView{(int) ActiveView::Onboarding};
    int returnView = (int) ActiveView::Main;
    std::atomic<int> pendingOnboardingAction{-1};
    std::atomic<bool> tokenValidationInFlight{false};
    std::atomic<int> queuedValidationView{-1};
    int tokenCheckGeneration = 0;
    bool onboardingCreationPending = false;

    std::unique_ptr<OnboardingView> onboardingEditor;
    std::unique_ptr<TessalyEditor> tessalyEditor;
    std::unique_ptr<SimpleEditorView> simpleView;
    ONYRLimiterAudioProcessorEditorV2* advancedEditor = nullptr;
    std::unique_ptr<BlackoutOverlay> blackoutOverlay;
    std::unique_ptr<OnboardingLoadingPlaceholder> loadingPlaceholder;
    std::unique_ptr<AnonymousLandingOverlay> landingOverlay;
    std::unique_ptr<TYCustomErrorDialog> sampleLoadErrorDialog;
    /** Looks, while another window holds the input, for the moment the load error can be told. */
    struct HeldLoadError : juce::Timer
    {
        std::function<void()> look;
        void timerCallback() override
        {
            if (look)
                look();
        }
    } heldLoadError;
    std::unique_ptr<StoredFileNotices> storedFileNotices;
    std::unique_ptr<CustomConfirmDialog> confirmDialog;

    std::unique_ptr<TargetRegistry> targetRegistry;
    std::unique_ptr<DemoOverlayManager> overlayManager;
    std::unique_ptr<DemoScriptRunner> scriptRunner;
    std::unique_ptr<DemoScriptWatcher> scriptWatcher;
    std::unique_ptr<DemoSpeechPanel> speechPanel;
    juce::String lastDemoError;

    bool editorReady = false;
    std::atomic<bool> autoSyncStarted{false}, calibrationCheckStarted{false};
    // A start whose sign-in was set aside while its expired token is renewed: the start's account
    // requests, which found no token, are made once the renewal hands the new one over (that
    // sign-in's number, 0 when none waits).
    struct SignInFollower : juce::ChangeListener
    {
        std::function<void()> onChange;
        void changeListenerCallback(juce::ChangeBroadcaster*) override
        {
            if (onChange)
                onChange();
        }
    };
    SignInFollower startRenewal;
    juce::uint64 startWaitsForRenewal = 0;
    void takeRenewedStart();
    void askForTutorials();
    std::atomic<bool> persistScheduled{false};
    std::array<int, 5> lastPersistedWidth{}, lastPersistedHeight{};
    bool layoutSyncPending = false, layoutSyncDone = false;
    ParameterListening editorModeListening;
    /** Watched by the work queued for the editor that nobody else waits for (its calibration
        download while it has not started). */
    Liveness liveness;
    /** A field pressed in a host's window keeps the keys typed next (the host had the keyboard). */
    FieldKeepsTheKeyboard fieldKeepsTheKeyboard{*this};
};
