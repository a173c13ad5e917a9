#pragma once
// The standalone application's output-volume hook: the system mixer's volume and mute of the
// device the application plays to, named by the application's audio device manager.

#include "common/OutputVolumeHook.h"

class StandaloneOutputVolume : public OutputVolumeHook
{
public:
    explicit StandaloneOutputVolume(std::function<juce::String()> outputDeviceName,
                                    juce::ChangeBroadcaster* changes = nullptr)
        : deviceName(std::move(outputDeviceName)), setupChanges(changes)
    {
    }

    juce::String currentOutputDeviceName() override { return deviceName ? deviceName() : juce::String(); }
    void setTargetDeviceName(const juce::String& name) override;
    State queryState() override;
    void setVolume(float volume) override;
    void setMuted(bool muted) override;
    juce::ChangeBroadcaster* deviceChanges() override { return setupChanges; }

    /** Sets OutputVolumeHook's factory to build this hook; the standalone calls it at start-up. */
    static void installFactory();

private:
    std::function<juce::String()> deviceName;
    juce::ChangeBroadcaster* setupChanges = nullptr;
};
