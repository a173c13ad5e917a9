#pragma once
// The audio-device sheets and the audio settings drawer as tessaly-snapshot draws them: open, on
// the theme's background, with a named output device at 60 %.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace AudioDevicePreviews
{
std::unique_ptr<juce::Component> createMobileSheet(juce::AudioProcessorValueTreeState& mainTree);
std::unique_ptr<juce::Component> createPlayerSheet(juce::AudioProcessorValueTreeState& mainTree);
std::unique_ptr<juce::Component> createDrawer(juce::AudioProcessorValueTreeState& mainTree);
} // namespace AudioDevicePreviews
