// The plug-in wrappers' factory: every wrapper (VST3, and the standalone application's holder
// through its own path) builds the one processor of the product.

#include "onboarding/OnboardingEditorView.h"
#include "processor/ONYRLimiterAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The top-level editor's onboarding view is the onboarding editor.
    OnboardingEditorView::install();
    return new ONYRLimiterAudioProcessor();
}
