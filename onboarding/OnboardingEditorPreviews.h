#pragma once
// Off-screen forms of the onboarding editor and its product tab bar for the snapshot tool.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ONYRLimiterAudioProcessor;

namespace OnboardingEditorPreviews
{
/** The onboarding editor in the hearing-test setup phase; compact sets "editor_mode" to 1. */
std::unique_ptr<juce::Component> createEditor(ONYRLimiterAudioProcessor& processor, bool compact);
/** The product tab bar panel with the hearing-tests tab selected. */
std::unique_ptr<juce::Component> createTabBar();
/** The compact top bar while the standalone application mutes the input ("MUTE ON"). */
std::unique_ptr<juce::Component> createMutedTopBar();
} // namespace OnboardingEditorPreviews
