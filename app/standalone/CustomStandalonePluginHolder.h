#pragma once
// The standalone application's bridge between the audio device and its one processor: owns the
// processor and the device manager, runs every device block through the processor, mutes the
// device input on request, and keeps the processor state and the device setup in the product's
// state folder. The main window owns it (CustomStandaloneFilterWindow).
//
// A muted input is not opened: the device then runs its outputs alone, so nothing records and the
// sound server lists no capture stream of the program. The input the listener chose is kept
// meanwhile and opened when the input is unmuted; the device file keeps it as it would with the
// input open, and keeps the mute setting across starts. An open input never holds the output: the
// sound server's devices open and close it beside the output as it plays.
//
// The processor state is written to state/plugin_state.bin at most saveDelayMs after it changes
// (and whenever the window closes), so a crash or a kill loses no more than that; a state file
// that does not load at start is kept aside first, for the window to tell the listener where. A
// state file that cannot be read at all (no permission, a folder in its place, larger than any
// state) is never written over: it is held (StoredFile), and the session's state and device
// setup go to the file beside it.

#include "app/standalone/NamedChannelsDeviceManager.h"
#include "app/standalone/OutputRecovery.h"
#include "app/standalone/RealtimeAudioRequest.h"
#include "common/HeardDropouts.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AudioPlayerProcessor;
class ProcessorModels;

class CustomStandalonePluginHolder : public juce::AudioIODeviceCallback,
                                     private juce::Value::Listener,
                                     private juce::Timer
{
public:
    using ProcessorFactory = std::function<std::unique_ptr<juce::AudioProcessor>()>;

    /** How long after a change of the processor state it is on the disk at the latest. */
    static constexpr int defaultStateSaveDelayMs = 2000;

    struct Options
    {
        /** Builds each processor; empty: an ONYRLimiterAudioProcessor. */
        ProcessorFactory createProcessor;
        /** When set, the only device type the device manager offers (the system's types are
            not created). */
        std::unique_ptr<juce::AudioIODeviceType> deviceType;
        /** The deviceType is a driver's own, run as the system's types are
            (NamedChannelsDeviceManager::addDriverType): its devices' channels named. */
        bool deviceTypeIsDrivers = false;
        /** The interval of the timed state save: the state is looked at this often (on the
            message thread) and written when it differs from what was last written; 0 or less
            writes it only when asked (savePluginState). An interval of whole resting beats
            (common/RestingBeat.h) keeps to the beat, each look up to 40 ms later. */
        int stateSaveDelayMs = defaultStateSaveDelayMs;
        /** When set, the audio callback thread is given real-time scheduling through these ways
            (RealtimeAudioRequest) after each start of the device; empty: it is left as the device
            starts it. */
        std::optional<RealtimeAudioRequest::Platform> realtime;

        /** The application's options: the simulated device type when the environment asks for
            it (SimulatedAudioIODeviceType::environmentVariable), otherwise the system's, whose
            callback thread asks for real-time scheduling (a simulated device's thread, which
            runs flat out when it falls behind, is left at ordinary priority). */
        static Options fromEnvironment();
    };

    CustomStandalonePluginHolder();
    explicit CustomStandalonePluginHolder(Options options);
    ~CustomStandalonePluginHolder() override;

    CustomStandalonePluginHolder(const CustomStandalonePluginHolder&) = delete;
    CustomStandalonePluginHolder& operator=(const CustomStandalonePluginHolder&) = delete;

    // ---- processor -----------------------------------------------------------------------------
    /** Builds a new processor (wrapper type Standalone, non-main buses off, 44100 Hz and 512
        samples as first details) and puts it in place of the previous one, which is deleted
        after the new one exists. The new processor is not prepared. */
    void createProcessor();
    /** Deletes the processor (after releasing it). */
    void deleteProcessor() { replaceProcessor(nullptr); }
    juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }
    /** The models of the processor, for the window's views; null without a processor. */
    ProcessorModels* getModels() const;

    /** Releases the processor if it was prepared; the audio callback plays silence until it is
        prepared again. Takes the process lock. */
    void stopPlaying();
    /** Prepares the processor for the device's current rate and block size; nothing for a null
        device, and nothing when it is already prepared for the same block size and a rate
        within 1 Hz. Callers hold the process lock. */
    void prepareProcessorForDevice(juce::AudioIODevice* device);
    /** Releases, then prepares for the current device, under the process lock. */
    void reprepareForCurrentDevice();

    /** Closes the device and opens it again with the setup it had, the processor released in
        between (it is prepared again when the device starts). Nothing, and ok, while a restart is
        under way; otherwise the error of reopening, if any. The flag is cleared in every case. */
    juce::Result restartAudioDevice();
    bool isRestartingAudioDevice() const noexcept { return restartingDevice.load(); }

    bool isPrepared() const noexcept { return prepared.load(); }

    /** The device's dropouts that the listener hears (its underruns, callbacks that came too late),
        counted at every callback of the device; the performance data shows them. */
    HeardDropouts& getHeardDropouts() noexcept { return heardDropouts; }

    /** The real-time request of the audio callback thread; null when the options asked for none. */
    const RealtimeAudioRequest* getRealtimeRequest() const noexcept { return realtimeRequest.get(); }
    double getPreparedSampleRate() const noexcept { return preparedSampleRate.load(); }
    int getPreparedBlockSize() const noexcept { return preparedBlockSize.load(); }

    // ---- audio callback ----------------------------------------------------------------------
    void audioDeviceIOCallbackWithContext(const float* const* inputChannelData, int numInputChannels,
                                          float* const* outputChannelData, int numOutputChannels, int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;
    void audioDeviceError(const juce::String& message) override;

    /** The watch that closes an output that stopped working and opens it again once it opens
        (constructed after the device manager is set up). */
    OutputRecovery& getOutputRecovery() noexcept { return *outputRecovery; }
    /** Told once at each loss of the output, with the device's name (the window's notice). The
        players that were playing then are paused where they were, and go on when it is back. */
    std::function<void(const juce::String& deviceName)> onOutputLost;
    /** Told when the lost output plays again (its players go on first). */
    std::function<void()> onOutputBack;
    /** Told while the output is lost, when a device the listener chose becomes the one it comes
        back to (its name; whether its sound server answers: then the device itself is away). */
    std::function<void(const juce::String& deviceName, bool serverAnswers)> onOutputAwaited;
    /** Told once when an unmuted input does not open (its name and the driver's reason): the
        output plays on without it and the input is muted again, its choice kept. */
    std::function<void(const juce::String& inputName, const juce::String& reason)> onInputFailed;
    /** An input that did not open while nobody listened to onInputFailed (at the start, before the
        window did): its name and reason, once; none when there was none. */
    std::optional<std::pair<juce::String, juce::String>> takeUntoldInputFailure()
    {
        return std::exchange(untoldInputFailure, std::nullopt);
    }

    // ---- state files ---------------------------------------------------------------------------
    static juce::File getStateFolder();
    static juce::File getPluginStateFile();
    static juce::File getAudioDeviceStateFile();
    static juce::File getWindowStateFile();

    /** The window-state document: the file's root element when it exists, parses and is a
        "WindowState" element, else a new one. A file that reads and holds no such document (one
        that does not parse, or another document: a link to the listener's own XML file, that
        file copied there) is set aside first (AtomicTextFile::setAside, its notice's texts
        windowResetTexts; a link is replaced, what it leads to stays as it is) and replaced at
        once by the new element. */
    static std::unique_ptr<juce::XmlElement> readWindowState();
    static constexpr const char* windowResetTexts = "window_state_reset";
    /** The root elements of the window-state and device files, the only ones read as theirs. */
    static constexpr const char* windowStateTag = "WindowState";
    static constexpr const char* deviceSetupTag = "DEVICESETUP";
    /** The texts of the notices of a device file that reads and holds no document: nothing of it
        could be used (the default device opened), part of it could (what it still held whole:
        the device, its rate, its buffer...), or no device opened at all. Their fills name the
        device now open ("{device}", "{rate}", "{buffer}"). */
    static constexpr const char* deviceResetTexts = "audio_device_reset";
    static constexpr const char* devicePartlyResetTexts = "audio_device_partly_reset";
    static constexpr const char* deviceResetNoDeviceTexts = "audio_device_reset_none";
    /** What of a damaged device file can still be used: the attributes of its "DEVICESETUP" tag
        that stand whole before the damage, as such an element; null when none names a device. */
    static std::unique_ptr<juce::XmlElement> salvageDeviceSetup(const juce::String& damagedText);
    /** Writes an XML document whole, atomically, in JUCE's default XML text format. */
    static bool writeXmlFile(const juce::File& file, const juce::XmlElement& xml);

    /** Replaces state/plugin_state.bin with the processor's state, atomically (no file for an
        empty state); true when the file holds it afterwards (a write that fails is told once,
        StoredFile::writeFailed). Message thread. */
    bool savePluginState();
    /** The timed save's step: writes the processor's state when it differs from what was last
        read or written. True when it wrote it (a write that failed is tried again at the next
        step). Message thread (the timer calls it). For the
        application's processor the state is read only after something it is made of may have
        changed (a parameter, its parameter trees or the macro routing), and once in
        fullCheckTicks steps in any case; other processors' state is read at every step. */
    bool saveStateIfChanged();
    static constexpr int fullCheckTicks = 15;
    /** How often the timed save has read the processor's state. */
    int getStateReads() const noexcept { return stateReads; }
    /** The copy of a state/plugin_state.bin that did not load at start, kept beside it
        ("plugin_state.bin.unreadable", AtomicTextFile::keepCopy: an earlier copy is never
        overwritten); the processor then started from its defaults. Empty when the file loaded,
        was missing or empty. */
    const juce::File& getKeptStateCopy() const noexcept { return keptStateCopy; }
    /** The output device the device file named, when it did not open at the start (the sound
        server stopped, the card gone): its name, and the device that opened in its place (empty:
        none, nothing plays). None when the stored device opened, or no device was stored (a first
        start), or the file was set aside as damaged (its own notice names what opened). The file
        keeps naming it, so that it opens again at a start where it is back. */
    struct MissingDevice
    {
        juce::String stored, opened;
    };
    const std::optional<MissingDevice>& getMissingStoredDevice() const noexcept { return missingStoredDevice; }

    /** While no device runs the processor (none opened, or between a device's stop and the next
        start), the designs its settings ask for are made all the same, so that the views that draw
        the responses show them (HostTransitions::serviceDesignsWithoutBlocks): looked at on the
        resting beat. Message thread. */
    void serviceDesignsWhileNothingPlays();

    /** Writes the device manager's setup, with "shouldMuteInput", to
        state/audio_device_state.xml when a setup was restored or chosen (and the file does not
        hold it already); otherwise leaves the file as it is. The input it names is the chosen one
        (or the default), open or not. Called at each device change, at each change of the mute
        setting and at the end. A mute setting the next start would not read from the file (the
        listener unmuted the input, and no setup was restored or chosen) is written with the setup
        that runs, as a chosen one. A device file that was set aside (damaged) or is held (its
        session goes beside it) takes the session's setup whether or not one was chosen: at once,
        and at every change. */
    void saveAudioDeviceState();

    // ---- the Options menu's actions ------------------------------------------------------------
    void askUserToSaveState();
    void askUserToLoadState();
    /** What the save chooser does with its file: records it as "lastStateFile", writes the
        processor state to it, and shows an error box when that fails. */
    bool saveStateToFile(const juce::File& file);
    /** What the load chooser does with its file: records it as "lastStateFile", hands its bytes
        (any length) to the processor, and shows an error box when it cannot be read. */
    bool loadStateFromFile(const juce::File& file);

    /** Where the choosers open: the stored "lastStateFile" when it is an absolute path, else the
        user's documents folder. */
    static juce::File getLastFile();
    /** Records the chosen file as "lastStateFile" in state/window_state.xml (other attributes
        remain). */
    static void setLastFile(const juce::File& file);

    /** The open save or load chooser, the open error box (null when none). */
    juce::FileChooser* getStateFileChooser() const noexcept { return stateFileChooser.get(); }
    juce::AlertWindow* getMessageBox() const noexcept { return messageBox.getComponent(); }

    // ---- public members other views use (through the main window) ------------------------------
    NamedChannelsDeviceManager deviceManager;
    /** True mutes the device input; the processor still runs on silence. */
    juce::Value shouldMuteInput;

    /** A device asked for with an input that did not open (one driver thread for both sides, as
        ALSA's), or a sound server's input refused as not listed (`error`, the device manager's):
        opened again without it, the input told as failed and muted, its choice kept. True when
        it so opened. Message thread. */
    bool openWithoutTheInputThatFailed(const juce::String& error = {});

    /** Sets shouldMuteInput and the audio thread's copy at once, and opens or closes the device
        input to match (a muted input is not opened). Message thread. */
    void setShouldMuteInput(bool muted);
    bool isInputMuted() const noexcept { return muteInputFlag.load(); }

    /** The device input the listener chose, opened only while the input is not muted. */
    struct InputChoice
    {
        /** False: none chosen, the system's default input (with as many channels as the
            processor's main input) is the one opened. */
        bool known = false;
        /** Empty while known: the listener chose no input. */
        juce::String deviceName;
        juce::BigInteger channels;
        bool useDefaultChannels = true;
    };
    const InputChoice& getInputChoice() const noexcept { return inputChoice; }

private:
    void valueChanged(juce::Value& value) override;
    /** Opens the device without its input while the input is muted, and with the chosen input
        otherwise (when that cannot be opened, the outputs alone). Nothing when the device already
        matches, or before the device manager is set up. */
    void applyInputMuteToDevice();
    /** Takes the device's input into inputChoice where the listener chose it: any input while it
        is open, and an input a device selector opened while the input is muted. */
    void noteInputChoice();
    /** The input the device opens when unmuted, on the current device type: the chosen one while
        the type lists it, else the type's default input. */
    juce::String inputDeviceToOpen() const;
    /** Whether the current device type opens and closes its input beside its output (the sound
        server's). */
    bool inputRunsApart() const;
    /** The channels it opens: the chosen ones, or as many as the processor's main input has. */
    juce::BigInteger inputChannelsToOpen() const;
    static InputChoice inputChoiceOf(const juce::XmlElement& deviceSetup);
    void timerCallback() override;
    void restorePluginState();
    /** Reads state/audio_device_state.xml into the device manager: a damaged file gives what it
        still holds whole, and is then set aside and replaced by the session's setup. */
    void restoreDeviceSetup(int inputs, int outputs);
    /** A stored setup with its output alone (its input kept as the choice, not opened). */
    static std::unique_ptr<juce::XmlElement> withoutInput(const juce::XmlElement& setup);
    /** The setup the device manager now runs, in the form it writes a chosen one; null while no
        device is open. */
    std::unique_ptr<juce::XmlElement> currentSetupXml() const;
    bool storePluginState(juce::MemoryBlock data);
    void releaseIfPrepared();
    /** Puts next (or none) in place of the processor, released, deleted once out of the audio
        callback's reach. */
    void replaceProcessor(std::unique_ptr<juce::AudioProcessor> next);
    void showErrorBox(const juce::String& titleKey, const juce::String& textKey);
    static int mainBusChannels(const juce::AudioProcessor& p, bool isInput);

    ProcessorFactory factory;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::atomic<bool> muteInputFlag{true};

    juce::AudioBuffer<float> processBuffer;
    juce::MidiBuffer incomingMidi;
    /** Held by the audio callback for a block (tried, never waited for) and by everything that
        prepares, releases, replaces or deletes the processor. Recursive, priority-inheriting. */
    juce::CriticalSection processLock;
    // Written under processLock; atomic so that other threads may read them at any time.
    std::atomic<bool> prepared{false};
    std::atomic<bool> restartingDevice{false};
    std::atomic<double> preparedSampleRate{0.0};
    std::atomic<int> preparedBlockSize{0};
    int processChannels = 2; // max(2, main inputs, main outputs), set with each preparation

    std::unique_ptr<RealtimeAudioRequest> realtimeRequest;
    HeardDropouts heardDropouts;
    /** The device that calls back, set as it starts (its callbacks read its underruns). */
    std::atomic<juce::AudioIODevice*> runningDevice{nullptr};
    std::unique_ptr<OutputRecovery> outputRecovery;
    /** The players paused by the loss of the output (the music player's, the demonstration's). */
    std::vector<AudioPlayerProcessor*> pausedByLoss;
    void pausePlayersForLostOutput();
    void resumePlayersAfterLostOutput();

    juce::MemoryBlock lastStoredState; // what state/plugin_state.bin was last read or written with
    juce::File keptStateCopy;
    bool keepSessionSetup = false; // the device file was set aside or is held: the session's setup goes there
    bool storedMuteInput = true;   // the mute setting the next start would read from the device file
    std::optional<MissingDevice> missingStoredDevice;
    /** The stored setup whose sound-server output was missing at the start, until it opens. */
    std::unique_ptr<juce::XmlElement> awaitedStoredOutput;

    struct IdleDesigns : juce::Timer
    {
        explicit IdleDesigns(CustomStandalonePluginHolder& h) : holder(h) {}
        void timerCallback() override;
        CustomStandalonePluginHolder& holder;
    } idleDesigns{*this};

    /** Notes that the application's processor state may have changed: a parameter (from any
        thread), its parameter trees' state and its macro routing. */
    class StateWatch;
    std::unique_ptr<StateWatch> stateWatch;
    int stateSaveDelayMs = 0;
    int ticksSinceStateRead = 0;
    int stateReads = 0;

    std::unique_ptr<juce::FileChooser> stateFileChooser;
    juce::Component::SafePointer<juce::AlertWindow> messageBox;

    InputChoice inputChoice;
    /** True once the device manager is set up: mute changes before it only set the flag. */
    bool deviceSetUp = false;
    /** The input this holder last opened (empty: it opened none, or the input is muted), so that
        a device that still runs it is not taken for the listener's choice. */
    juce::String openedInputName, openedOutputName;
    juce::BigInteger openedInputChannels;
    /** The channels this holder last asked the device for (it may open fewer). */
    juce::BigInteger requestedInputChannels;
    /** The input attempt of the device whose failure was told last (the sound server's device). */
    int toldInputAttempt = 0;
    /** A first start (no setup stored) that opened nothing while the sound server did not answer:
        the server's default opens once it answers, unless a device was opened meanwhile. The
        stored output missing at the start likewise opens once the server lists it. */
    bool awaitsFirstServer = false;
    void openTheServersDefaultOnceItAnswers();
    /** The open request that openWithoutTheInputThatFailed tried again without its input. */
    int retriedRequest = 0;
    std::optional<std::pair<juce::String, juce::String>> untoldInputFailure;
    /** Logs the input that did not open, mutes it, and tells the window (else keeps it untold). */
    void tellInputFailed(const juce::String& input, const juce::String& reason);
    /** The setup applyInputMuteToDevice last asked the device manager for, and the one it gave. */
    std::optional<std::pair<juce::AudioDeviceManager::AudioDeviceSetup, juce::AudioDeviceManager::AudioDeviceSetup>>
        askedSetup;

    /** Keeps the device the listener chooses at once: each change of the device manager writes
        its setup (when one was chosen or restored and it differs from the file), so the choice
        survives a program that never reaches its end; an input a selector opened while the input
        is muted is taken as the choice and closed again. */
    struct DeviceChoiceSaver : juce::ChangeListener
    {
        explicit DeviceChoiceSaver(CustomStandalonePluginHolder& h) : holder(h) {}
        void changeListenerCallback(juce::ChangeBroadcaster*) override
        {
            holder.openTheServersDefaultOnceItAnswers();
            holder.openWithoutTheInputThatFailed();
            holder.applyInputMuteToDevice();
            holder.saveAudioDeviceState();
        }
        CustomStandalonePluginHolder& holder;
    } deviceChoiceSaver{*this};
};
