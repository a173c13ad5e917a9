/*
 * Forwards the hook's volume and mute calls to the static SystemVolumeControl, so hooks built here
 * share one target device name and the last name set holds for them all.
 */
#include "processor/player/standalone/StandaloneOutputVolume.h"

#include "processor/player/standalone/SystemVolumeControl.h"

void StandaloneOutputVolume::setTargetDeviceName(const juce::String& name)
{
    SystemVolumeControl::setTargetDeviceName(name);
}

OutputVolumeHook::State StandaloneOutputVolume::queryState()
{
    const auto state = SystemVolumeControl::queryState();
    // Filled by position: settable, volume, mute. The order here must follow the fields of
    // OutputVolumeHook::State.
    return {state.volumeSettable, state.volume, state.muted};
}

void StandaloneOutputVolume::setVolume(float volume)
{
    SystemVolumeControl::setVolume(volume);
}

void StandaloneOutputVolume::setMuted(bool muted)
{
    SystemVolumeControl::setMuted(muted);
}

void StandaloneOutputVolume::installFactory()
{
    OutputVolumeHook::factory() = [](std::function<juce::String()> outputDeviceName,
                                     juce::ChangeBroadcaster* changes) -> std::unique_ptr<OutputVolumeHook> {
        return std::make_unique<StandaloneOutputVolume>(std::move(outputDeviceName), changes);
    };
}
