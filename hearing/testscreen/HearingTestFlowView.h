#pragma once
// The screen of a running hearing test: the transport bar, the readouts, the live spectrogram, the
// per-ear progress bars, the Heard button and the sample-rate line on one rounded panel, with the
// settings overlay, the break overlay, the manual audition sheet, the restart sheet, the end-of-
// part-one view and one error dialog above it.
//
// The road of one presentation: the screen queues the note-on of the current FD sample and arms
// the window under the processor's spin lock; the audio thread counts the window in samples; either
// the window runs out and the processor's asynchronous update calls the completion handler, or the
// listener presses Heard, which sends the note-off and evaluates 150 ms later. The evaluation
// reports heard or not heard to the test engine; the next tone follows at once after a miss and
// 600 ms after a Heard answer. The screen's 10 ms timer only drains the spectrogram ring, polls the
// settings, refreshes the sample-rate line and animates the Heard button.
//
// One way to pause, used by every stop path: stop the timer, reset the processor's window,
// "isTestActive" = 0 (plain write), no tick or gap owed. A pause sends no note-off.
//
// A Heard press counts only while a tone window is open and no answer is pending; any other press
// just sends the note-off. The continuations and the press animation read an injectable scheduler
// and clock (Timing), so a test can run a whole hearing test quickly.
//
// Everything runs on the message thread, except the processor's prepare callback, which only
// posts the new rate here.

#include "common/LocaleListener.h"
#include "hearing/testscreen/TestScreenSheets.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/HorizontalButtonWDualToggleTY.h"
#include "ui/widgets/TYRoundedPanelBase.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class BreakpointModal;
class HearingTestSpectrogramView;
class HorizontalHearingProgressComponent;
class SettingsComponent;
class StandaloneSuccessPartOneView;
class TYCustomErrorDialog;
class TargetRegistry;
class TessalyProcessor;

class HearingTestFlowView : public juce::Component,
                            public juce::Button::Listener,
                            public Theme::ThemeRefreshable,
                            public juce::Timer,
                            public LocaleListener
{
public:
    /** The delayed calls and the clock of the screen. */
    struct Timing
    {
        /** Runs the call after about ms milliseconds on the message thread. */
        std::function<void(int ms, std::function<void()> call)> callAfterDelay;
        /** Seconds of a monotonic clock. */
        std::function<double()> nowSeconds;
        /** How long the conclusion waits before it reports the test id. */
        int concludeDelayMs = 1000;

        /** juce::Timer::callAfterDelay and the high-resolution millisecond counter, both run at
            the pace set last: every delay divided by it, the clock multiplied by it. */
        static Timing real();
        /** How many times faster than a listener's clock the screens built after this call run
            (1 unless the application's test driver plays a whole test in seconds; at most 100).
            What a listener hears and answers stays the same: the tone windows count the device's
            samples, so a device that renders faster shortens them in step. Message thread. */
        static void setPace(double timesFaster);
        static double pace() noexcept;
    };

    /** Where the two side sheets come from; an empty factory means the screen goes without. */
    struct Sheets
    {
        std::function<std::unique_ptr<AuditionSheet>(TessalyProcessor*)> makeAuditionSheet;
        std::function<std::unique_ptr<RestartSheet>(const RestartContext&)> makeRestartSheet;
    };
    /** The sheets of the application: ManualAuditionPanel and RestartDialog. */
    static Sheets defaultSheets();

    /** What getSampleInfoForFD reports of a position. */
    struct SampleInfo
    {
        int sampleNum = 0;
        bool partTwo = false;
        int stepCode = 2;
        int segmentIndex = 1;
        bool rightEar = true;
        int frequencyHz = 0;
    };

    /** Either pointer may be null; without a processor the screen has no spectrogram and installs
        no processor callbacks. Without a tree the spectrogram runs on the processor's own. */
    HearingTestFlowView(TessalyProcessor* processor, bool forceCompact, juce::AudioProcessorValueTreeState* treeState,
                        Sheets sheets = defaultSheets(), Timing timing = Timing::real());
    ~HearingTestFlowView() override;

    // ---- host callbacks -------------------------------------------------------------------------
    std::function<void()> onExitRequested;
    std::function<void(const juce::String& testId)> onTestCompleted;
    /** Whether an output device is open (the standalone application's device manager; always true
        in a plug-in). Without one the test does not start, and a running test pauses before its
        next tone, with a message that says so: no answer is taken for a tone nobody could hear.
        Tests replace it. */
    std::function<bool()> outputAvailable;

    // ---- run control ------------------------------------------------------------------------------
    /** Sends the note-off, pauses and saves; on success hides the screen and asks to be left. */
    void triggerSaveAndExit();
    /** false without a processor; otherwise fills info for the FD sample number. */
    bool getSampleInfoForFD(int sampleNumber, SampleInfo& info) const;
    void registerDemoTargets(TargetRegistry& registry);

    // ---- the loop (public so the host and the tests can drive it) -------------------------------
    void incrementProgress();
    void advanceCompletedPresentationCycle();
    void showError(const juce::String& message);
    /** Pauses with the no-output message when outputAvailable says no output is open; true then. */
    bool pauseWithoutOutput();

    void updateProgressDisplay();
    void updateProgressBars();
    void updateActiveDataLabels();
    void applySettingsFromVTSIfChanged();
    void updateSampleRateStatusLabel();

    /** The test step code of a position (2 for every position without a test engine). */
    int stepCodeFor(int fdSampleNumber, bool partTwo) const;
    /** The presentation window in 10 ms ticks for the current speed. */
    int windowTicks() const noexcept;

    /** Tones started since construction (read by tests from any thread). */
    int getPresentationsStarted() const noexcept { return presentationsStarted.load(); }
    /** True while a tone window is open and no Heard answer waits. */
    bool isToneWindowOpen() const noexcept { return toneWindowOpen; }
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
    StandaloneSuccessPartOneView* getSuccessPartOneView() const noexcept { return successPartOneView.get(); }
    juce::Rectangle<int> getHeardButtonBaseBounds() const noexcept { return heardButtonBaseBounds; }
    float getPresentationWindowSeconds() const noexcept { return presentationWindowSeconds; }
    float getHeardButtonScale() const noexcept { return heardButtonScale; }
    int getHeardAnimationPhase() const noexcept { return heardAnimationPhase; }
    bool isTestStarted() const noexcept { return testStarted; }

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
    struct RestartTarget
    {
        int fdSampleNumber = 1;
        bool rightEar = true;
    };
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
    // Steps shared by the loop, the run control and the restart flow.
    void handleAudioPlay();
    void scheduleHeardResponseProcessingAfterRelease();
    void handleHeardPress();
    void handleCompletion();
    void showSuccessPartOne();
    void completePartOne();
    /** Builds the end-of-part-one view on first use and shows it over the whole screen. */
    void openSuccessView(bool setUpPartTwoWhenReady);
    void concludeTest();
    /** The one way to pause (see the top of this file). */
    void stop();
    void resetPresentationControl();
    void sendNoteOff(int sampleNumber);
    int clampSampleNumber();
    void showPausedLook();
    void showRunningLook();
    void saveProgressWithoutExit(int stepCode);
    void onSaveAndExitResult(bool saved);
    void updateHeardButtonAnimation();
    void applyThemeColours();
    void applyReadoutLabelColours();
    void relabel();
    void closeEveryOverlay();
    void registerOverlayTargets(TargetRegistry& registry, bool settings, bool audition, bool restart);
    juce::Component* topLevelForDialogs();
    juce::AudioProcessorValueTreeState* testTree() const;

    float readPlain(const char* id, float missing = 0.0f) const;
    bool readFlag(const char* id) const;
    void writePlain(const char* id, float plainValue);
    void writeNotifying(const char* id, float plainValue);

    TessalyProcessor* processor;
    juce::AudioProcessorValueTreeState* valueTreeState;
    const bool forceCompactLayout;
    const Sheets sheets;
    const Timing timing;

    std::unique_ptr<TYRoundedPanelBase> contentPanel;
    int lastSpeedIndex = -1;
    int lastDisplayIndex = -1;

    // The loop.
    int presentationTick = 0;
    float presentationWindowSeconds = 3.1f;
    int pendingGapTicks = 0;
    bool testStarted = false;
    bool toneWindowOpen = false;
    std::atomic<int> presentationsStarted{0};

    // Position and readouts.
    bool progressShowsPartTwo = false;
    int shownSampleNum = -1;
    int shownFrequency = -1;
    bool shownRightEar = false;
    float shownDb = -999.0f;
    float shownMaximumOutput = -999.0f;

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
    std::unique_ptr<RestartSheet> restartDialog;
    std::unique_ptr<StandaloneSuccessPartOneView> successPartOneView;

    int heardAnimationPhase = 0;
    double heardAnimationStart = 0.0;
    float heardButtonScale = 1.0f;
    juce::Rectangle<int> heardButtonBaseBounds;

    JUCE_DECLARE_WEAK_REFERENCEABLE(HearingTestFlowView)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HearingTestFlowView)
};
