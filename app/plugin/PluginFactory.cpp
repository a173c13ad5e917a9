// The plug-in wrappers' factory: every wrapper (VST3, and the standalone application's holder
// through its own path) builds the one processor of the product.

#include "onboarding/OnboardingEditorView.h"
#include "processor/ONYRLimiterAudioProcessor.h"

namespace tessaly::plugin
{
/** The processor createPluginFilter made last on this thread (the VST3 entry point's guard reads
    it right after JUCE's factory built a component). */
ONYRLimiterAudioProcessor*& lastCreatedProcessor()
{
    thread_local ONYRLimiterAudioProcessor* processor = nullptr;
    return processor;
}
} // namespace tessaly::plugin

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The top-level editor's onboarding view is the onboarding editor.
    OnboardingEditorView::install();
    auto* processor = new ONYRLimiterAudioProcessor();
    tessaly::plugin::lastCreatedProcessor() = processor;
    return processor;
}
