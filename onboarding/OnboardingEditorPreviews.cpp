/*
 * Builds the onboarding editor and some of its parts as free-standing components that the caller
 * owns. The account form starts from the compact editor and drives it through the same calls and
 * callbacks that a user's clicks reach, so the wiring in OnboardingEditor has to be in place.
 */
#include "onboarding/OnboardingEditorPreviews.h"

#include "common/TemplateConstantsV2.h"
#include "onboarding/OnboardingCompactTopBar.h"
#include "chrome/MobileTopBarAccountComponent.h"
#include "onboarding/OnboardingEditor.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "processor/MainParameters.h"

namespace OnboardingEditorPreviews
{
std::unique_ptr<juce::Component> createEditor(ONYRLimiterAudioProcessor& processor, bool compact)
{
    // The mode is written before the editor is constructed, so the constructor already finds it.
    // The host-facing value is normalised, hence convertTo0to1().
    if (auto* mode = processor.models().parameters.parameter(Param::editor_mode))
        mode->setValueNotifyingHost(mode->convertTo0to1(compact ? 1.0f : 0.0f));
    return std::make_unique<OnboardingEditor>(processor);
}

std::unique_ptr<juce::Component> createCompactAccount(ONYRLimiterAudioProcessor& processor, int page)
{
    auto view = createEditor(processor, true);
    auto& editor = static_cast<OnboardingEditor&>(*view);
    editor.selectTessalyProductTab(TYTabBarComponent::Account);
    // The pages build on each other: 0 stays on the account, 1 goes to the settings, and 2 or more
    // opens the colour panel over the settings.
    if (page >= 1)
        editor.accountTopBar->onSettingsClicked();
    if (page >= 2)
        editor.showColorPanelOverlay();
    return view;
}

std::unique_ptr<juce::Component> createTabBar()
{
    return std::make_unique<TYTabBarPanel>();
}

std::unique_ptr<juce::Component> createMutedTopBar()
{
    // The bar paints no background of its own: it is drawn over the editor's.
    struct InEditor : juce::Component
    {
        InEditor()
        {
            bar.inputMuted = true;
            addAndMakeVisible(bar);
            // Setting the size runs resized(), which gives the bar its bounds.
            setSize(390, 50);
        }
        void paint(juce::Graphics& g) override { g.fillAll(TemplateConstantsV2::CorePalette::NEAR_BLACK); }
        void resized() override { bar.setBounds(getLocalBounds()); }
        OnboardingCompactTopBar bar;
    };
    return std::make_unique<InEditor>();
}
} // namespace OnboardingEditorPreviews
