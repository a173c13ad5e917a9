#pragma once
// The fitting round's chat item as tessaly-snapshot draws it: one three-card round at a content
// width of 560 px beside the same round at 360 px, in the current language; the picture is as tall
// as the narrow round grows in the longest language, its button included.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace FittingChoicePreview
{
constexpr int width = 1016;
constexpr int height = 560;

std::unique_ptr<juce::Component> create();
} // namespace FittingChoicePreview
