// The plug-in wrappers' factory: every wrapper (VST3, and the standalone application's holder
// through its own path) builds the one processor of the product.

#include "processor/ONYRLimiterAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ONYRLimiterAudioProcessor();
}
