#pragma once
// The last step of the quick setup: plays a short stereo music clip at full level through the
// hearing-test processor's sound-check player, so that the listener can hear both ears before the
// test. The clip is decoded from the embedded resources when the panel becomes visible and
// unloaded from the processor when it is hidden, left or destroyed. Everything runs on the message
// thread: the operations others may call post themselves there when called from another thread.

#include "common/LocaleListener.h"
#include "hearing/home/StandaloneAudioAccess.h"
#include "hearing/setupviews/TYSetupStepScaffold.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/LabelComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class TessalyProcessor;
class TargetRegistry;

class TYSoundCheckPanel : public TYSetupStepScaffold,
                          public LocaleListener,
                          private juce::ChangeListener,
                          private juce::Timer
{
public:
    /** processor may be null (then the play button does nothing). */
    explicit TYSoundCheckPanel(TessalyProcessor* processor);
    ~TYSoundCheckPanel() override;

    /** Called by CONTINUE after the clip was stopped and unloaded. */
    std::function<void()> onContinue;
    TessalyProcessor* const processor;
    bool clipLoaded = false;
    bool resumeWhenBack = false; // the clip played when the output went
    LabelComponent instructionLabel;
    std::unique_ptr<HorizontalButton> playButton;
    std::unique_ptr<HorizontalButton> continueButton;
    LabelComponent statusLabel;
    juce::Rectangle<int> dividerBounds;
    bool cleanupInProgress = false;
    juce::ChangeBroadcaster* listenedDevices = nullptr;
    juce::String statusKey{"ty_sound_check_status_initial"};
    static constexpr const char* noOutputStatusKey = "ty_sound_check_status_no_output";
    /** The status while no output plays only for now: a lost output that comes back by itself. */
    static constexpr const char* returningStatusKey = "ty_sound_check_status_output_returning";
    static constexpr const char* endedStatusKey = "ty_sound_check_status_ended";
    /** How often a playing clip is looked at, to show PLAY AUDIO again once it has played out. */
    static constexpr int endWatchIntervalMs = 200;

    /** Whether an output device is open (the standalone application's device manager; always
        true in a plug-in). Without one the clip does not start and CONTINUE does not continue:
        the status line says that no output is open and where to choose one. Tests replace it. */
    std::function<bool()> outputAvailable = [] { return StandaloneAudioAccess::isOutputOpen(); };
    /** Whether the output that does not play was lost and comes back by itself: the status then
        says so, and sends the listener to no device choice. Tests replace it. */
    std::function<bool()> outputReturning = [] { return StandaloneAudioAccess::isOutputComingBack(); };
    /** Where device changes are announced while the panel is visible (null: nowhere). */
    std::function<juce::ChangeBroadcaster*()> deviceChanges = [] { return StandaloneAudioAccess::deviceChanges(); };

    /** Re-reads outputAvailable: the status turns to "no output" (stopping the clip) or back to
        ready. Called on every device change while the panel is visible. */
    void updateOutputState();
    /** The status without an output: the lost output's, or the one that names AUDIO SETTINGS. */
    const char* noOutputStatus() const;
    bool showsNoOutput() const { return statusKey == noOutputStatusKey || statusKey == returningStatusKey; }

    /** The name the loaded clip carries. */
    static constexpr const char* clipName = "music_latte.wav";

    /** False on the message thread; elsewhere posts the operation (run only while the panel
        exists) and returns true. */
    bool callOnMessageThread(void (TYSoundCheckPanel::*operation)());

    /** Decodes the embedded clip and hands it to the processor's player, once. */
    void loadClipIfNeeded();
    /** The play button: stops a playing clip, else (loading first) starts it from its beginning. */
    void handlePlayStop();
    /** Stops the player; the play button shows PLAY AUDIO again. */
    void stopPlayback();
    /** Stops and unloads the clip from the processor. */
    void unloadClip();
    /** unloadClip, guarded against re-entry. */
    void cleanupOnExit();
    void refreshLocalizedText();

    void visibilityChanged() override;
    void layoutScaffoldContent(juce::Rectangle<int>& area, bool compact) override;
    void paintScaffoldContent(juce::Graphics& g) override;
    void refreshThemeColours() override;
    void localeChanged() override;

    void registerDemoTargets(TargetRegistry& registry);

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override { updateOutputState(); }
    /** While the clip plays: once the player has played it to its end, the button and the status
        say so. */
    void timerCallback() override;
    void listenToDeviceChanges(bool listen);
    void setStatus(const juce::String& key);
    /** The text of statusKey in the current language. */
    juce::String statusText() const;
    void showPlayTexts(bool playing);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TYSoundCheckPanel)
};
