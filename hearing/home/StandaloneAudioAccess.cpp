#include "hearing/home/StandaloneAudioAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

bool StandaloneAudioAccess::isPluginForm()
{
    const auto wrapper = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    return wrapper != juce::AudioProcessor::wrapperType_Undefined
           && wrapper != juce::AudioProcessor::wrapperType_Standalone;
}
