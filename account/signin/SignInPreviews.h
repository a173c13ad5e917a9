#pragma once
// The sign-in dialog's pictures for tessaly-snapshot: the offline-testing card and the error card
// (compact below 380 px), each filling the picture.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace SignInPreviews
{
std::unique_ptr<juce::Component> createAnonymousMode();
std::unique_ptr<juce::Component> createErrorDialog();
} // namespace SignInPreviews
