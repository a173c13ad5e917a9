#include "onboarding/OnboardingEditorPreviews.h"

#include "onboarding/OnboardingEditor.h"
#include "processor/ONYRLimiterAudioProcessor.h"

namespace OnboardingEditorPreviews
{
std::unique_ptr<juce::Component> createEditor(ONYRLimiterAudioProcessor& processor, bool compact)
{
    if (auto* mode = processor.getMainTree().getParameter("editor_mode"))
        mode->setValueNotifyingHost(mode->convertTo0to1(compact ? 1.0f : 0.0f));
    return std::make_unique<OnboardingEditor>(processor);
}

std::unique_ptr<juce::Component> createTabBar()
{
    return std::make_unique<TYTabBarPanel>();
}
} // namespace OnboardingEditorPreviews
