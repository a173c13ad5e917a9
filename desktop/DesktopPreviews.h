#pragma once
// The advanced editor's panels as tessaly-snapshot draws them, over the theme's background, on the
// real processor: the post-DSP EQ panel, the Essentials home, the navigation column, the bottom bar
// and the control panel, and their demo data (a correction curve loaded from a CSV written into the
// temporary home, its design settled; a receipt line).

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ONYRLimiterAudioProcessor;

namespace DesktopPreviews
{
std::unique_ptr<juce::Component> createPostDspEqPanel(ONYRLimiterAudioProcessor& processor);
/** The advanced editor on the processor, its meters shown. */
std::unique_ptr<juce::Component> createAdvancedEditor(ONYRLimiterAudioProcessor& processor);
void fillPostDspEqDemo(juce::Component& view, ONYRLimiterAudioProcessor& processor);
/** The Essentials home on the processor's pages. */
std::unique_ptr<juce::Component> createEssentialsHome(ONYRLimiterAudioProcessor& processor);
/** The navigation column with its thirteen cards, the input card lit. */
std::unique_ptr<juce::Component> createNavigationPanel(ONYRLimiterAudioProcessor& processor);
/** The limiter slot's thirteen control columns. */
std::unique_ptr<juce::Component> createControlPanel(ONYRLimiterAudioProcessor& processor);
/** The bottom bar. */
std::unique_ptr<juce::Component> createBottomBar(ONYRLimiterAudioProcessor& processor);
/** The prompt bar revealed with a receipt line. */
void fillEssentialsHomeDemo(juce::Component& view, ONYRLimiterAudioProcessor& processor);
/** The editor's demo: the adaptive-gain input view open on the waveform. */
void fillAdvancedEditorDemo(juce::Component& view);
} // namespace DesktopPreviews
