#pragma once
// The advanced editor's panels as tessaly-snapshot draws them, over the theme's background, on the
// real processor: the post-DSP EQ panel, and its demo data (a correction curve loaded from a CSV
// written into the temporary home, its design settled).

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ONYRLimiterAudioProcessor;

namespace DesktopPreviews
{
std::unique_ptr<juce::Component> createPostDspEqPanel(ONYRLimiterAudioProcessor& processor);
/** The advanced editor on the processor, its meters shown. */
std::unique_ptr<juce::Component> createAdvancedEditor(ONYRLimiterAudioProcessor& processor);
void fillPostDspEqDemo(juce::Component& view, ONYRLimiterAudioProcessor& processor);
/** The editor's demo: the adaptive-gain input view open on the waveform. */
void fillAdvancedEditorDemo(juce::Component& view);
} // namespace DesktopPreviews
