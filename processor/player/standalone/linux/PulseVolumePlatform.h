#pragma once
// The output volume of the desktop's sound server, through the PulseAudio protocol (which
// PipeWire serves as well): what the desktop's volume slider shows and sets.
//
// The devices are the server's sinks, each named by its description (as the program's own device
// type of the server names it). The default device is the server's default sink. Each sink has one main element: its volume as a fraction of
// the sink's normal volume (1 at 100 %, the channels' balance kept when it is set) and its mute.
//
// The client runs on a thread of its own; the sinks, their volumes and the default sink are kept
// up to date by the server's change notifications, so reading them asks the server nothing. A
// volume or mute write is sent and never waited for, nor is a server that listens but does not
// answer (frozen): its sinks come once it does. When the server goes away the sinks are gone and
// nothing is settable.

#include "processor/player/standalone/SystemVolumePlatform.h"

#include <memory>

class PulseVolumePlatform : public SystemVolumePlatform
{
public:
    /** Connects to the user's sound server ($PULSE_SERVER, else the usual places; none is
        started); null when none listens (known at once), or none is reached within timeoutMs. */
    static std::shared_ptr<PulseVolumePlatform> connect(int timeoutMs = 1500);

    ~PulseVolumePlatform() override;

    bool listOutputDevices(std::vector<DeviceId>& devices) override;
    std::optional<juce::String> getDeviceName(DeviceId device) override;
    DeviceId getDefaultOutputDevice() override;
    bool isSettable(DeviceId device, Control control, int element) override;
    std::optional<float> readVolume(DeviceId device, int element) override;
    bool writeVolume(DeviceId device, int element, float volume) override;
    std::optional<bool> readMute(DeviceId device, int element) override;
    bool writeMute(DeviceId device, int element, bool muted) override;

    /** Whether a server listens (its sinks may still be coming); false once it has gone away. */
    bool isConnected() const;

    struct Client;
    explicit PulseVolumePlatform(std::unique_ptr<Client> client);

private:
    std::unique_ptr<Client> client;
};
