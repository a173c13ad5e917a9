#pragma once
// The audio-device sheets and the audio settings drawer as tessaly-snapshot draws them: open, on
// the theme's background, with a named output device at 60 %.

#include "common/ViewModels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace AudioDevicePreviews
{
std::unique_ptr<juce::Component> createMobileSheet(ViewModels models);
std::unique_ptr<juce::Component> createPlayerSheet(ViewModels models);
std::unique_ptr<juce::Component> createDrawer(ViewModels models);
} // namespace AudioDevicePreviews
