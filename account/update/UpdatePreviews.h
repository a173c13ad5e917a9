#pragma once
// The update views as tessaly-snapshot draws them: the update dialog over the theme's background
// (its notes open when the picture is at least 480 high, compact below 380 wide) and the
// up-to-date notice.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace UpdatePreviews
{
std::unique_ptr<juce::Component> createUpdateDialog();
std::unique_ptr<juce::Component> createNoUpdateNotice();
} // namespace UpdatePreviews
