#pragma once
// The screen of a running hearing test: the transport bar, the readouts, the live spectrogram, the
// per-ear progress bars, the Heard button and the sample-rate line on one rounded panel, with the
// settings overlay, the break overlay, the manual audition sheet, the restart sheet, the end-of-
// part-one view and one error dialog above it.
//
// The screen presents the processor's test session (HearingTestSession) and holds no run state of
// its own: every control sends the session an intent (start or pause, heard, resume from the break,
// save and exit, conclude, the part-two choice, a restart, an audition), and the screen follows
// the session's notices: the break to show, the readouts and bars of the position it reads from the
// session, the Heard button's press, the end of part one, the concluded test and what went wrong.
// While it exists the screen is the session's presenter: completed windows reach the session only
// while the screen has a parent, and the session's delays and clock are the screen's (Timing),
// so a test can run a whole hearing test quickly. The screen's own 10 ms timer, which runs while
// the session's loop does, only drains the spectrogram ring, polls the display setting, refreshes
// the sample-rate line and animates the Heard button.
//
// Everything runs on the message thread, except the processor's prepare callback, which only
// posts the new rate here.

#include "common/LocaleListener.h"
#include "services/hearing/engine/HearingTestSession.h"
#include "hearing/testscreen/KeptProgressWatch.h"
#include "hearing/testscreen/TestScreenSheets.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/HorizontalButtonWDualToggleTY.h"
#include "ui/widgets/TYRoundedPanelBase.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class BreakpointModal;
class HearingTestSpectrogramView;
class HorizontalHearingProgressComponent;
class ParameterModel;
class SettingsComponent;
class StandaloneSuccessPartOneView;
class TYCustomErrorDialog;
class CustomConfirmDialog;
class CustomNoticeDialog;
class TargetRegistry;
class TessalyProcessor;

class HearingTestFlowView : public juce::Component,
                            public juce::Button::Listener,
                            public Theme::ThemeRefreshable,
                            public juce::Timer,
                            public LocaleListener,
                            private HearingTestSession::Listener
{
public:
    /** The delayed calls and the clock of the test session while this screen presents it. */
    using Timing = HearingTestSession::Timing;

    /** Where the two side sheets come from; an empty factory means the screen goes without. */
    struct Sheets
    {
        std::function<std::unique_ptr<AuditionSheet>(TessalyProcessor*)> makeAuditionSheet;
        std::function<std::unique_ptr<RestartSheet>(const RestartContext&)> makeRestartSheet;
    };
    /** The sheets of the application: ManualAuditionPanel and RestartDialog. */
    static Sheets defaultSheets();

    /** What getSampleInfoForFD reports of a position. */
    using SampleInfo = HearingTestSession::SampleInfo;

    /** Either pointer may be null; without a processor the screen has no spectrogram and no test
        session to present. The host's parameters, when given, are the spectrogram's settings. */
    HearingTestFlowView(TessalyProcessor* processor, bool forceCompact, const ParameterModel* hostParameters,
                        Sheets sheets = defaultSheets(), Timing timing = Timing::real());
    ~HearingTestFlowView() override;

    // ---- host callbacks -------------------------------------------------------------------------
    std::function<void()> onExitRequested;
    /** Called with the test's id after a save-and-leave whose save did not reach the service and is
        kept here to go by itself: the screen is left (onExitRequested) as after a save, and where
        it leads tells the save that waits. Without it the screen stays and tells it itself. */
    std::function<void(int testId)> onLeftWithProgressKept;
    std::function<void(const juce::String& testId)> onTestCompleted;
    /** Whether an output device is open (the standalone application's device manager; always true
        in a plug-in), asked by the session before each tone. Without one the test does not start,
        and a running test pauses before its next tone, with a message that says so: no answer is
        taken for a tone nobody could hear. Tests replace it. */
    std::function<bool()> outputAvailable;
    /** Whether an output that does not play was lost and comes back by itself (its sound server
        went away): the message then sends the listener to no device choice. Tests replace it. */
    std::function<bool()> outputReturning;
    /** Blocks the output has delivered so far, counted on (negative: not known, as in a plug-in):
        a window's answer counts once the output is seen going on after it (the session's
        outputBlocks). Tests replace it. */
    std::function<std::int64_t()> outputBlocks;
    /** At every change of the output device (the standalone application's device manager tells
        of each; none in a plug-in): a running test pauses when its output goes (the tone under way
        not counted), and one paused so goes on from that tone, as it stood, when it comes back. */
    void outputChanged();

    // ---- run control ------------------------------------------------------------------------------
    /** Sends the note-off, pauses and saves; on success hides the screen and asks to be left. */
    void triggerSaveAndExit();
    /** false without a processor; otherwise fills info for the FD sample number. */
    bool getSampleInfoForFD(int sampleNumber, SampleInfo& info) const;
    void registerDemoTargets(TargetRegistry& registry);

    // ---- the session's loop, for the host and the tests ----------------------------------------
    /** One step of the session's loop (HearingTestSession::step). */
    void incrementProgress();
    /** Ends the open window (HearingTestSession::endWindow). */
    void advanceCompletedPresentationCycle();
    void showError(const juce::String& message);

    void updateProgressDisplay();
    void updateProgressBars();
    void updateActiveDataLabels();
    void applySettingsFromVTSIfChanged();
    void updateSampleRateStatusLabel();

    /** The test step code of a position (2 for every position without a test session). */
    int stepCodeFor(int fdSampleNumber, bool partTwo) const;
    /** The presentation window in 10 ms ticks for the current speed. */
    int windowTicks() const noexcept;

    /** Tones the session started since this screen was built (read by tests from any thread). */
    int getPresentationsStarted() const noexcept;
    /** The tone a lost output cut last, numbered as getPresentationsStarted counts them (0: none
        since this screen was built): it was not counted, and is presented again. */
    int getLastCutPresentation() const noexcept;
    /** True while a tone window is open and no Heard answer waits. */
    bool isToneWindowOpen() const noexcept;
    bool isCompactLayout() const;
    bool isCompactPanel() const;

    // ---- parts for hosts and tests ----------------------------------------------------------------
    TYRoundedPanelBase& getContentPanel() noexcept { return *contentPanel; }
    HorizontalButton& getHeardButton() noexcept { return heardButton; }
    HorizontalButton& getSuccessPartOneButton() noexcept { return successPartOneButton; }
    HorizontalButtonWDualToggleTY& getTransportBar() noexcept { return transportBar; }
    juce::Label& getFrequencyLabel() noexcept { return frequencyLabel; }
    juce::Label& getEarLabel() noexcept { return earLabel; }
    juce::Label& getLevelLabel() noexcept { return levelLabel; }
    juce::Label& getSampleRateStatusLabel() noexcept { return sampleRateStatusLabel; }
    HearingTestSpectrogramView* getSpectrogramView() const noexcept { return spectrogramView.get(); }
    HorizontalHearingProgressComponent& getLeftProgressBar() noexcept { return *leftProgressBar; }
    HorizontalHearingProgressComponent& getRightProgressBar() noexcept { return *rightProgressBar; }
    SettingsComponent* getSettingsOverlay() const noexcept { return settingsOverlay.get(); }
    BreakpointModal* getBreakpointModal() const noexcept { return breakpointModal.get(); }
    AuditionSheet* getAuditionSheet() const noexcept { return manualAuditionPanel.get(); }
    RestartSheet* getRestartSheet() const noexcept { return restartDialog.get(); }
    TYCustomErrorDialog* getErrorDialog() const noexcept { return errorDialog.get(); }
    /** The box that says the test was deleted in another window; null while none shows. */
    CustomConfirmDialog* getDeletedTestBox() const noexcept { return deletedTestBox.get(); }
    /** The box itself, in the parent (also drawn by the snapshot tool): answered(true) ends the
        test, answered(false) keeps its answers as a new test. keepError: the whole message of a
        keep that failed; empty: the first asking. */
    static std::unique_ptr<CustomConfirmDialog> showDeletedTest(juce::Component* parent, const juce::String& keepError,
                                                                std::function<void(bool endIt)> answered);
    static constexpr int deletedTestExtraHeight = 40;
    /** The box of a deleted test never begun in this window (nothing to keep); null while none
        shows. */
    CustomNoticeDialog* getDeletedUnbegunBox() const noexcept { return deletedUnbegunBox.get(); }
    /** That box itself, in the parent (also drawn by the snapshot tool): its OK ends the test. */
    static std::unique_ptr<CustomNoticeDialog> showDeletedUnbegunTest(juce::Component* parent,
                                                                      std::function<void()> done);
    StandaloneSuccessPartOneView* getSuccessPartOneView() const noexcept { return successPartOneView.get(); }
    juce::Rectangle<int> getHeardButtonBaseBounds() const noexcept { return heardButtonBaseBounds; }
    float getPresentationWindowSeconds() const noexcept;
    float getHeardButtonScale() const noexcept { return heardButtonScale; }
    int getHeardAnimationPhase() const noexcept { return heardAnimationPhase; }
    bool isTestStarted() const noexcept;

    /** The handlers the transport bar, the break overlay and the audition sheet call. */
    void handleStartPause();
    void handleSettingsToggle(bool on);
    void handleRestartToggle(bool on);
    void handleSaveExitToggle(bool on);
    void handleAuditionToggle(bool on);
    void handleResume();
    void handleBreakpointSaveAndExit();
    void handleConcludeNow();
    void handleAuditionPlay(int frequencyHz, int ear, bool pulsed, bool enhanced, float targetDb);
    void applyRestartSelection(RestartSelection choice);
    /** The demonstration route: closes every overlay, then opens the one the name chooses and
        registers its targets in the registry (when given). */
    void applyDemoOverlayRoute(const juce::var& value, TargetRegistry* registry = nullptr);

    /** Where a checkpoint restart moves the test. */
    using RestartTarget = HearingTestSession::RestartTarget;
    /** Prior and checkpoint restarts are offered everywhere but at the first sample of a segment. */
    static bool offersPriorAndCheckpoint(int fdSampleNumber, bool partTwo, int frequencySelectionIndex);
    /** The first sample of the position's segment (part one's last sample for FD 32 and above);
        without an engine the start of the part. */
    static RestartTarget checkpointTarget(int fdSampleNumber, bool partTwo, int frequencySelectionIndex,
                                          bool hasEngine);

    /** The route name of a value: trimmed, lower case, without "_", "-" and spaces. */
    static juce::String normaliseRouteName(const juce::String& text);
    /** A rate in kHz for the status line: "48", "44.1". */
    static juce::String formatKilohertz(double hertz);

    // ---- juce::Component and the interfaces ------------------------------------------------------
    void visibilityChanged() override;
    void paint(juce::Graphics&) override {}
    void resized() override;
    void refreshThemeColours() override;
    void buttonClicked(juce::Button* button) override;
    void timerCallback() override;
    void localeChanged() override;

private:
    /** What the session says: the screen follows its run (see the .cpp). */
    void sessionChanged(const HearingTestSession::Change& change) override;
    void showBreak();
    void showProblem(const HearingTestSession::Change& change);
    void showSuccessPartOne();
    /** Builds the end-of-part-one view on first use and shows it over the whole screen. */
    void openSuccessView(bool setUpPartTwoWhenReady);
    /** Pauses the session when it runs; true when it did. */
    bool pauseIfActive();
    void showPausedLook();
    void showRunningLook();
    void onSaveAndExitResult(bool saved);
    /** The one dialog of the screen; a size of 0 is the dialog's default, no parent the top level. */
    void showDialog(const char* titleKey, const juce::String& message, bool grabFocus, bool alwaysOnTop,
                    juce::Point<int> size = {}, juce::Component* parent = nullptr);
    void updateHeardButtonAnimation();
    void applyThemeColours();
    void applyReadoutLabelColours();
    void relabel();
    void closeEveryOverlay();
    void registerOverlayTargets(TargetRegistry& registry, bool settings, bool audition, bool restart);
    juce::Component* topLevelForDialogs();
    /** Where the application tells a lost output: the outermost editor this screen is part of. */
    juce::Component* editorForDialogs();
    HearingTestSession::RunState runState() const;

    TessalyProcessor* processor;
    /** The processor's test session, which this screen presents; null without one. */
    HearingTestSession* session;
    const ParameterModel* hostParameters;
    const bool forceCompactLayout;
    const Sheets sheets;
    const Timing timing;
    /** The session's tone count when this screen was built. */
    const int presentationsBefore;

    std::unique_ptr<TYRoundedPanelBase> contentPanel;
    int lastDisplayIndex = -1;

    // Position and readouts.
    bool progressShowsPartTwo = false;
    int shownSampleNum = -1;
    int shownFrequency = -1;
    bool shownRightEar = false;
    float shownDb = -999.0f;
    float shownMaximumOutput = -999.0f;
    bool shownLevelKnown = false;

    int statusSampleCount = -1;
    double statusHostRate = -1.0;
    bool statusCompact = false;
    bool relabelPending = false;

    juce::Label frequencyLabel, earLabel, levelLabel, sampleRateStatusLabel;
    HorizontalButton heardButton;
    std::unique_ptr<HearingTestSpectrogramView> spectrogramView;
    HorizontalButtonWDualToggleTY transportBar;
    std::unique_ptr<HorizontalHearingProgressComponent> leftProgressBar, rightProgressBar;
    HorizontalButton successPartOneButton;
    std::unique_ptr<SettingsComponent> settingsOverlay;
    std::unique_ptr<BreakpointModal> breakpointModal;
    std::unique_ptr<AuditionSheet> manualAuditionPanel;
    std::unique_ptr<TYCustomErrorDialog> errorDialog;
    /** errorDialog says the progress is kept here unsent: it goes once the save has been sent, by
        this process (told at once) or by another instance sharing the folder of kept saves (which
        tells nobody here: the folder is looked at while the box shows). */
    void showKeptProgress();
    void stopWatchingKept();
    /** The box goes when it still shows and no save of the test is kept unsent any more. */
    void keptProgressSent(const TYCustomErrorDialog* shown);
    KeptProgressWatch keptWatch;
    /** errorDialog says that no output plays (it goes once the test runs). */
    bool outputMessageShown = false;
    struct DeviceWatch : juce::ChangeListener
    {
        explicit DeviceWatch(HearingTestFlowView& v) : view(v) {}
        void changeListenerCallback(juce::ChangeBroadcaster*) override { view.outputChanged(); }
        HearingTestFlowView& view;
    } deviceWatch{*this};
    juce::ChangeBroadcaster* watchedDevices = nullptr;
    std::unique_ptr<RestartSheet> restartDialog;
    std::unique_ptr<StandaloneSuccessPartOneView> successPartOneView;
    /** The test was deleted elsewhere: the box asks what becomes of its answers. leaveAfter: it
        came from a save that was to leave the screen (SAVE & EXIT), which the kept answers then do. */
    void askAboutDeletedTest(bool leaveAfter, const juce::String& keepError = {});
    void tellDeletedUnbegunTest();
    std::unique_ptr<CustomConfirmDialog> deletedTestBox;
    std::unique_ptr<CustomNoticeDialog> deletedUnbegunBox;
    bool leaveAfterDeletedTest = false;
    /** The break's save is on its way: the break box stands, "Saving...", until its outcome. */
    bool savingFromBreak = false;

    int heardAnimationPhase = 0;
    double heardAnimationStart = 0.0;
    float heardButtonScale = 1.0f;
    juce::Rectangle<int> heardButtonBaseBounds;

    JUCE_DECLARE_WEAK_REFERENCEABLE(HearingTestFlowView)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HearingTestFlowView)
};
