#pragma once
// The spectrogram as pictures for tessaly-snapshot, each on the theme's backdrop: the component's
// own standard view (True 3D or Classic), the test screen's fixed view, and the container built
// with its background, view-control panel and settings overlay. Demo data feeds a generated sweep
// over noise until the history is full.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace SpectrogramPreview
{
/** The standard view, not bound to a tree; projection 0 Classic, 1 True 3D. */
std::unique_ptr<juce::Component> createStandard(int projection);
/** The test screen's view on the main tree. */
std::unique_ptr<juce::Component> createFixed(juce::AudioProcessorValueTreeState& mainTree);
/** The container with both options on and a pointer over it: its view-control panel faded in,
    or with settingsOpen the settings card open and the panel faded out behind it. */
std::unique_ptr<juce::Component> createContainer(juce::AudioProcessorValueTreeState& mainTree, bool settingsOpen);

/** Feeds a second of a logarithmic sweep over noise into the view's spectrogram, then fills the
    rest of its history the same way. */
void fillDemo(juce::Component& preview);
} // namespace SpectrogramPreview
