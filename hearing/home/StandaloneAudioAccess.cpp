/*
 * Answers questions about the running build and its sound output, the latter through whatever
 * window current() holds at that moment. Each output query looks the window up afresh and has a
 * fixed answer for none: open, not coming back, -1 blocks or a null broadcaster.
 */
#include "hearing/home/StandaloneAudioAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

bool StandaloneAudioAccess::isPluginForm()
{
    return isPluginWrapper(juce::PluginHostType::jucePlugInClientCurrentWrapperType);
}

bool StandaloneAudioAccess::isPluginWrapper(int wrapperType)
{
    return wrapperType != juce::AudioProcessor::wrapperType_Undefined
           && wrapperType != juce::AudioProcessor::wrapperType_Standalone;
}

bool StandaloneAudioAccess::isOutputOpen()
{
    auto* access = current();
    if (access == nullptr)
        return true;
    auto* device = access->getAudioDeviceManager().getCurrentAudioDevice();
    // An open device is not enough: one opened for input alone has no output bits set and counts
    // as closed.
    return device != nullptr && device->isOpen() && device->getActiveOutputChannels().countNumberOfSetBits() > 0
           && !access->isOutputStalled();
}

bool StandaloneAudioAccess::isOutputComingBack()
{
    auto* access = current();
    return access != nullptr && access->isOutputReturning();
}

std::int64_t StandaloneAudioAccess::outputBlocksDelivered()
{
    auto* access = current();
    return access != nullptr ? access->blocksDelivered() : -1;
}

juce::ChangeBroadcaster* StandaloneAudioAccess::deviceChanges()
{
    auto* access = current();
    return access != nullptr ? &access->getAudioDeviceManager() : nullptr;
}
