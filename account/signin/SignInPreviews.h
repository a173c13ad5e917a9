#pragma once
// The sign-in dialog's pictures for tessaly-snapshot: the offline-testing card, the error card
// (compact below 380 px) the two-factor dialog with a half-typed code and the fully open sync-mode explainer, each filling the
// picture.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace SignInPreviews
{
std::unique_ptr<juce::Component> createAnonymousMode();
std::unique_ptr<juce::Component> createErrorDialog();
std::unique_ptr<juce::Component> createTwoFactorDialog();
std::unique_ptr<juce::Component> createSyncModeInfo();
} // namespace SignInPreviews
