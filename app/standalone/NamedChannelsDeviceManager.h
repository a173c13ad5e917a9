#pragma once
// The standalone's device manager. The system's device types are taken as JUCE makes them, each
// behind a wrapper whose devices give their channels in the listener's language where the driver
// only numbers them ("channel 1" from ALSA reads "Kanal 1" in German); a channel the driver names
// itself ("system:playback_1", "Front Left") keeps its name. The wrapped device runs its driver's
// device, and the callbacks reach the manager as the wrapper's.
//
// A stop is a stop to the manager: once stop() returns, none of the manager's callbacks runs and
// nothing it owns is read by a device's thread until the next start() (the manager then frees its
// test sound, resets its load measurer, changes its setup). A device whose input runs apart
// (SplitDuplexDevice) keeps its output playing through a stop that only begins a switch of its
// input: its blocks then go to the program's own callback (the bridge, setBridge) in place of the
// manager's, or play silence where there is none, until the start that follows hands them back.
//
// What a wrapped device tells of itself comes from its own state while its driver's thread runs:
// JUCE's ALSA devices write their error text from that thread.

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

class LeftDevices;
class SplitDuplexDevice;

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
    };

    /** What the devices of one manager share with it (message thread). */
    struct Shared
    {
        Shared();
        ~Shared();
        /** The program's own callback that a device whose input runs apart plays while the manager
            believes it stopped for a switch of the input; null: it plays silence then. */
        juce::AudioIODeviceCallback* bridge = nullptr;
        /** The driver devices given up because their thread no longer delivered. */
        std::shared_ptr<LeftDevices> left;
        OpenRequest lastRequest;
        /** The output and input the device lists show as chosen while no device is open (the one
            the program waits to open again); empty: none. */
        juce::String shownOutput, shownInput;
    };

    /** A device type whose devices name their channels as above, over the given one, sharing
        `shared` (none: a Shared of its own). */
    static std::unique_ptr<juce::AudioIODeviceType> wrap(std::unique_ptr<juce::AudioIODeviceType> type,
                                                         std::shared_ptr<Shared> shared = {});

    /** Adds a driver's device type, wrapped as the system's are (its devices share this
        manager's bridge and left devices). */
    void addDriverType(std::unique_ptr<juce::AudioIODeviceType> type)
    {
        addAudioDeviceType(wrap(std::move(type), shared));
    }

    /** The device's input and output run apart (SplitDuplexDevice) where its driver would read the
        input before each block: that device, or null for any other. */
    static SplitDuplexDevice* splitDeviceOf(juce::AudioIODevice* device);

    /** The program's callback that plays through a switch of the input (Shared::bridge). Set
        before a device starts; cleared only once no device is open. */
    void setBridge(juce::AudioIODeviceCallback* bridge) noexcept { shared->bridge = bridge; }
    const OpenRequest& lastOpenRequest() const noexcept { return shared->lastRequest; }
    /** Shows these as chosen in the device lists while no device is open (Shared::shownOutput). */
    void showAsChosenWhileClosed(const juce::String& output, const juce::String& input);
    const LeftDevices& leftDevices() const noexcept { return *shared->left; }
    /** Closes the device for good (the program ends): one whose driver's thread has waited past its
        blocks is given up, never waited for (LeftDevices::endComing). No device opens after it. */
    void closeAtTheEnd();

protected:
    void createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& types) override;

private:
    std::shared_ptr<Shared> shared;
};
