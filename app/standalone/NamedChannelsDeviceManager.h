#pragma once
// The standalone's device manager. The system's device types are taken as JUCE makes them, each
// behind a wrapper whose devices give their channels in the listener's language where the driver
// only numbers them ("channel 1" from ALSA reads "Kanal 1" in German) or names their places ("Front
// Left" from the sound server reads "Vorne links"); any other name ("system:playback_1") stays.
// The wrapped device runs its driver's device, and the callbacks reach the manager as the wrapper's.
//
// The types, in the order the manager tries them for its default device: the sound server's own
// (SoundServerDeviceType), then the system's. ALSA's type lists only what no sound server holds:
// the entries that play through one (its "pulse" and "pipewire" plug-ins, and "default" where that
// is one of them) are left out, and its first scan, which opens those plug-ins to ask what they
// offer (a frozen server would hold it), runs beside the message thread, listed once it is done.
//
// A stop is a stop to the manager: once stop() returns, none of the manager's callbacks runs and
// nothing it owns is read by a device's thread until the next start() (the manager then frees its
// test sound, resets its load measurer, changes its setup). A sound server's device keeps its
// output playing through a stop that only begins a switch of its input: its blocks then go to the
// program's own callback (the bridge, setBridge) in place of the manager's, or play silence where
// there is none, until the start that follows hands them back. Where the manager deletes the
// device and makes another for another input of the same output, the new one takes over the
// running one: the playback stream and the thread that calls back go on.
//
// What a wrapped device tells of itself comes from its own state while its driver's thread runs:
// JUCE's ALSA devices write their error text from that thread.

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

class SoundServerDevice;
class SoundServerDeviceType;

class NamedChannelsDeviceManager : public juce::AudioDeviceManager
{
public:
    NamedChannelsDeviceManager();
    ~NamedChannelsDeviceManager() override;

    /** The names, with each one a driver gives as a bare number ("channel 7") in the current
        language; every other name as it is. */
    static juce::StringArray inListenersLanguage(const juce::StringArray& driverNames);

    /** The last setup one of the manager's devices was asked to open with, whether or not it
        opened: its type and devices, channels, rate and block. `serial` counts the asks, so that
        a watcher tells a new one from one it saw. */
    struct OpenRequest
    {
        juce::String typeName;
        juce::AudioDeviceManager::AudioDeviceSetup setup;
        int serial = 0;
        /** The open's error (empty: it opened). */
        juce::String error;
    };

    /** What the devices of one manager share with it (message thread). */
    struct Shared
    {
        /** The program's own callback that a device whose input runs apart plays while the manager
            believes it stopped for a switch of the input; null: it plays silence then. */
        juce::AudioIODeviceCallback* bridge = nullptr;
        OpenRequest lastRequest;
        /** The output and input the device lists show as chosen while no device is open (the one
            the program waits to open again); empty: none. */
        juce::String shownOutput, shownInput;
        /** A sound server's device that plays on through the stop before its wrapper was deleted:
            the device made next for its output runs on it; any other ends it, as does the next
            turn of the message loop. */
        std::unique_ptr<juce::AudioIODeviceCallback> parked;
        juce::String opening; // the output a device is being made for, while the one parked ends
    };

    /** Adds a driver's device type, wrapped as the system's are (its devices share this
        manager's bridge). */
    void addDriverType(std::unique_ptr<juce::AudioIODeviceType> type);

    /** The sound server's device a device of the manager is (its input switched beside its
        output), or null for any other. */
    static SoundServerDevice* serverDeviceOf(juce::AudioIODevice* device);
    /** The sound server's device type a type of the manager is, or null for any other. */
    static SoundServerDeviceType* serverTypeOf(juce::AudioIODeviceType* type);

    /** The program's callback that plays through a switch of the input (Shared::bridge). Set
        before a device starts; cleared only once no device is open. */
    void setBridge(juce::AudioIODeviceCallback* bridge) noexcept { shared->bridge = bridge; }
    const OpenRequest& lastOpenRequest() const noexcept { return shared->lastRequest; }
    const juce::String& outputBeingOpened() const noexcept { return shared->opening; }
    /** As the manager's, and a sound server's device left playing on by the stop ends too
        (Shared::parked). */
    void closeAudioDevice();
    /** Shows these as chosen in the device lists while no device is open (Shared::shownOutput). */
    void showAsChosenWhileClosed(const juce::String& output, const juce::String& input);

protected:
    void createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& types) override;

private:
    std::shared_ptr<Shared> shared;
};
