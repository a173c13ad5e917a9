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
