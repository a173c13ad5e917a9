#pragma once
// The standalone application's one main window: owns the plug-in holder (audio device,
// processor, state files), shows the processor's editor, keeps its position in
// state/window_state.xml, and offers the Options menu (audio settings, the performance data with
// the line that says when real-time audio was refused, save and load a state, reset). Views of other areas reach the device manager and the mute-input switch through
// getInstanceRef(), which is null in the plug-in; the onboarding views reach them, and the
// audio-settings dialog, through the StandaloneWindowLink the window installs while it exists.

#include "app/editor/StoredFileNotices.h"
#include "app/standalone/CustomStandalonePluginHolder.h"
#include "app/standalone/PerformanceDataWindow.h"
#include "app/standalone/QuitFinishingNotice.h"
#include "common/Liveness.h"
#include "common/LocaleListener.h"
#include "common/OutputVolumeHook.h"
#include "hearing/home/NativeAudioSettingsDialog.h"
#include "hearing/home/StandaloneAudioAccess.h"
#include "onboarding/StandaloneWindowLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CustomNotificationDialog;
class ProcessorModels;
class TYCustomErrorDialog;

class CustomStandaloneFilterWindow : public juce::DocumentWindow,
                                     public juce::Button::Listener,
                                     public StandaloneAudioAccess,
                                     public StandaloneWindowLink,
                                     private LocaleListener
{
public:
    /** Told when the device input is muted or unmuted; always on the message thread. */
    using MuteInputListener = StandaloneWindowLink::MuteInputListener;

    /** The Options menu's item ids. */
    enum OptionsMenuItem
    {
        audioSettingsItem = 1,
        saveStateItem = 2,
        loadStateItem = 3,
        resetItem = 4,
        performanceItem = 5,
        realtimeRefusedItem = 6 // the line that says so, only while real-time audio is refused:
                                // it opens the performance data too
    };

    /** Builds the holder, takes the processor's editor as content, places itself and shows.
        stopMessageLoop is what the close button does after saving (the application's quit). */
    CustomStandaloneFilterWindow(const juce::String& title, juce::Colour backgroundColour,
                                 CustomStandalonePluginHolder::Options holderOptions,
                                 std::function<void()> stopMessageLoop);
    ~CustomStandaloneFilterWindow() override;

    /** The one window of the process; null before start-up, after the window is gone, and
        always in the plug-in. */
    static CustomStandaloneFilterWindow*& getInstanceRef();

    void addMuteInputListener(MuteInputListener* listener) override;
    void removeMuteInputListener(MuteInputListener* listener) override;
    /** Mutes or unmutes the device input; listeners are told of real changes only, on the
        message thread. Any thread. */
    void setMuteInput(bool muted) override;
    bool isInputMuted() const override;
    void setInputMuted(bool muted) override { setMuteInput(muted); }
    juce::AudioDeviceManager& getAudioDeviceManager() override { return pluginHolder->deviceManager; }
    bool isOutputStalled() override { return pluginHolder->getOutputRecovery().isStalled(); }
    std::int64_t blocksDelivered() override
    {
        return static_cast<std::int64_t>(pluginHolder->getOutputRecovery().callbacksSoFar());
    }
    bool isOutputReturning() override
    {
        return pluginHolder->getOutputRecovery().isLost() || pluginHolder->getOutputRecovery().isStalled();
    }
    juce::Result restartAudioDevice() override { return pluginHolder->restartAudioDevice(); }
    bool isRestartingAudioDevice() const override { return pluginHolder->isRestartingAudioDevice(); }

    // The audio-settings dialog of the onboarding views (NativeAudioSettingsDialog).
    void showAudioSettings(juce::Component& parent, juce::Component::SafePointer<juce::DialogWindow>& dialog) override;
    void closeAudioSettings(juce::Component::SafePointer<juce::DialogWindow>& dialog) override;
    void registerAudioSettingsTargets(TargetRegistry& registry, juce::DialogWindow* window,
                                      const juce::StringArray& ids) override;

    /** Releases and deletes the processor and its editor, deletes state/plugin_state.bin, and
        starts again from a fresh processor with every parameter at its default. */
    void resetToDefaultState();

    /** How long a quit waits for the listener's saves on their way (WorkerStop::Kept). */
    static constexpr int finishingMs = 5000;

    /** The quit every way of ending the program takes (the close button, the system's quit, a
        termination signal): the processor state is written when saveState is set, every worker
        is asked to stop (WorkerStop::beginQuit), and the message loop stops as soon as the
        listener's saves on their way are done, or finishingMs after, the window saying meanwhile
        what it finishes (QuitFinishingNotice); where a save could not be kept on this computer the
        listener may wait for it (unkeptWaitMs) or close now. A request while a quit finishes
        changes nothing (a second termination signal calls endQuitNow). */
    void quit(bool saveState);
    /** Ends a quit that finishes the listener's saves now, as the finishing time's end does
        (Close now, a second termination signal): what is not sent by then stays where it is kept.
        Nothing before a quit. */
    void endQuitNow();
    /** How long the quit waits for what could not be kept, once the listener chose to wait. */
    static constexpr int unkeptWaitMs = 60000;
    /** Whether a quit has begun. */
    bool isQuitting() const noexcept { return quitBegun; }
    /** The notice over the window while a quit finishes the listener's saves; null otherwise. */
    QuitFinishingNotice* getQuitNotice() const noexcept { return quitNotice.get(); }

    /** Writes the state and quits (quit with saveState set). */
    void closeButtonPressed() override;
    void buttonClicked(juce::Button* button) override;
    void resized() override;

    juce::PopupMenu createOptionsMenu() const;
    /** That menu, for the processor's models (none: no processor): with the line that says so
        while real-time audio is refused, in the language the processor's views speak. */
    static juce::PopupMenu createOptionsMenu(const ProcessorModels* models);
    void handleOptionsMenuResult(int itemId);
    /** The Options menu's audio-settings dialog while it is open; null otherwise. */
    juce::DialogWindow* getOptionsAudioSettings() const noexcept { return optionsAudioSettings.getComponent(); }
    /** The Options menu's performance data, made at its first opening; null before. */
    PerformanceDataWindow* getPerformanceData() const noexcept { return performanceData.get(); }
    /** Shows the performance data beside this window (made at the first call). */
    void showPerformanceData();

    juce::TextButton& getOptionsButton() noexcept { return optionsButton; }
    juce::AudioProcessorEditor* getEditor() const;
    /** The notice shown over the editor about a stored file: the stored state did not load at
        start (it then says where the holder kept the file), or a stored file cannot be read at all
        and is left as it is (StoredFileNotices: it says which, why, and what becomes of the
        session's settings). Such notices are shown one after the other, each once OK takes the
        one before away; null when none is showing. */
    CustomNotificationDialog* getStateResetNotice() const noexcept { return notices->current(); }
    StoredFileNotices& getStoredFileNotices() noexcept { return *notices; }

    std::unique_ptr<CustomStandalonePluginHolder> pluginHolder;

private:
    void localeChanged() override;
    void setEditorAsContent();
    void deleteEditor();
    void notifyMuteInputListeners(bool muted);

    /** Keeps the window within the editor's own resize limits (those of its current view), with
        the window's frame and title bar added. */
    class EditorLimits : public juce::ComponentBoundsConstrainer
    {
    public:
        explicit EditorLimits(CustomStandaloneFilterWindow& w) : window(w) {}
        void checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                         const juce::Rectangle<int>& limits, bool top, bool left, bool bottom, bool right) override;

    private:
        CustomStandaloneFilterWindow& window;
    };

    std::unique_ptr<NativeAudioSettingsDialog::NativeAudioLookAndFeel> audioSettingsLookAndFeel;
    EditorLimits editorLimits{*this};
    juce::CriticalSection listenerLock;
    std::vector<MuteInputListener*> muteInputListeners;
    juce::TextButton optionsButton;
    std::function<void()> stopLoop;
    /** Lets messages posted from other threads find out whether the window still exists. */
    Liveness alive;
    /** This window as the onboarding views' link, from before the editor is built until the end. */
    std::unique_ptr<StandaloneWindowLink::Scoped> installedLink;
    /** The system output volume for the views' volume strips, from the holder's device manager on. */
    std::unique_ptr<OutputVolumeHook> outputVolume;
    std::unique_ptr<OutputVolumeHook::Scoped> installedOutputVolume;
    /** The notices about stored files over the editor. */
    std::unique_ptr<StoredFileNotices> notices;
    /** The title and message of the last notice of a lost output (taken away when it is back). */
    std::pair<juce::String, juce::String> lostNotice;
    juce::String lostDevice; // the output the notice of the loss told of
    /** The themed report of a device the device selector could not open. */
    std::unique_ptr<TYCustomErrorDialog> deviceErrorDialog;
    /** The output device last picked in a device selector of this window's dialogs (the selector
        shows the previous one again when the pick does not open). */
    struct OutputChoice : juce::ComboBox::Listener
    {
        void comboBoxChanged(juce::ComboBox* box) override { lastPicked = box->getText(); }
        juce::String lastPicked;
    } outputChoice;
    /** The audio-settings dialog of the Options menu: the same dialog the views open. */
    juce::Component::SafePointer<juce::DialogWindow> optionsAudioSettings;
    /** The performance data of the Options menu; it reads the processor, so it goes before it. */
    std::unique_ptr<PerformanceDataWindow> performanceData;

    /** Listens to the output drop-down of the device selector in the dialog. */
    void watchOutputChoice(juce::Component* dialog);

    /** While a quit finishes: stops the loop once the kept work is done or its time is over. */
    void checkQuitFinished();
    struct QuitTimer : juce::Timer
    {
        explicit QuitTimer(CustomStandaloneFilterWindow& w) : window(w) {}
        void timerCallback() override { window.checkQuitFinished(); }
        CustomStandaloneFilterWindow& window;
    } quitTimer{*this};
    bool quitBegun = false;
    bool loopStopped = false;
    bool waitingForUnkept = false;
    /** True while setMuteInput hands a change to the holder (it tells the listeners itself). */
    bool settingMute = false;
    std::unique_ptr<QuitFinishingNotice> quitNotice;

    /** The content of the front-most audio-settings dialog that shows (null: none). */
    juce::Component* frontSettingsContent() const;
    /** Reports, in place of JUCE's warning box, that the device chosen in the front-most device
        selector did not open, with JUCE's reason (its first line). */
    void showDeviceOpenError(const juce::String& reason);
};
