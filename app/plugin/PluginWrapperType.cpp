// Reports, from inside a loaded plug-in bundle, the wrapper type its JUCE copy runs under, so a
// host-side check can see which wrapper built the processor.

#include <juce_audio_processors/juce_audio_processors.h>

extern "C" __attribute__((visibility("default"))) int tessaly_plugin_wrapper_type()
{
    return static_cast<int>(juce::PluginHostType::getPluginLoadedAs());
}
