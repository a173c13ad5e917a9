#pragma once
// The onboarding side panels as tessaly-snapshot draws them, each on the theme's backdrop: the
// navigation column (and as a drawer over a compact view), the pathway chooser, the audio help,
// the explainer, the hearing-test host panel, the marketing tab and the product overlay on either
// tab, slid fully in.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ProcessorModels;

namespace OnboardingPreviews
{
/** The column at its default size; drawer: in drawer mode over a compact backdrop. */
std::unique_ptr<juce::Component> createNavigation(ProcessorModels& models, bool drawer);
/** The hearing test running (phase 4, step 3 of 7) on the pathway for accuracy. */
void fillNavigationDemo(juce::Component& preview);
std::unique_ptr<juce::Component> createPathwayChooser(bool compact);
/** The help with its standalone section open. */
std::unique_ptr<juce::Component> createAudioHelp();
/** The help with every section folded, as narrow as the guide column shows it. */
std::unique_ptr<juce::Component> createAudioHelpFolded();
std::unique_ptr<juce::Component> createExplorerExplainer(bool compact);
std::unique_ptr<juce::Component> createTessalyPanel(ProcessorModels& models);
std::unique_ptr<juce::Component> createMarketingTab();
/** tab 1 marketing, 2 account. */
std::unique_ptr<juce::Component> createProductOverlay(ProcessorModels& models, int tab);
/** The closing panel; compact: under a compact host. */
std::unique_ptr<juce::Component> createPostDemoChoice(bool compact);
/** The sound check on the processor's onboarding player; compact: under a compact host. */
std::unique_ptr<juce::Component> createSoundCheck(ProcessorModels& models, bool compact);
/** The compact audio settings as the standalone application shows them, on a device that plays
    nothing. */
std::unique_ptr<juce::Component> createCompactAudioSettings(ProcessorModels& models);
/** The onboarding notice as the demonstration opens it, on the hearing-test line's pill. */
std::unique_ptr<juce::Component> createNotificationDialog();
} // namespace OnboardingPreviews
