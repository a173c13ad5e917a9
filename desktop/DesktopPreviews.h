#pragma once
// The advanced editor's panels as tessaly-snapshot draws them, over the theme's background, on the
// real processor: the post-DSP EQ panel, the Essentials home, the navigation column, the bottom bar
// and the control panel, and their demo data (a correction curve loaded from a CSV written into the
// temporary home, its design settled; a receipt line).

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ONYRLimiterAudioProcessor;
class ProcessorModels;

namespace DesktopPreviews
{
std::unique_ptr<juce::Component> createPostDspEqPanel(ProcessorModels& models);
/** The advanced editor on the processor (its own editor), its meters shown. */
std::unique_ptr<juce::Component> createAdvancedEditor(ONYRLimiterAudioProcessor& processor);
void fillPostDspEqDemo(juce::Component& view, ProcessorModels& models);
/** The Essentials home on the processor's pages. */
std::unique_ptr<juce::Component> createEssentialsHome(ProcessorModels& models);
/** The navigation column with its thirteen cards, the input card lit. */
std::unique_ptr<juce::Component> createNavigationPanel(ProcessorModels& models);
/** The limiter slot's thirteen control columns. */
std::unique_ptr<juce::Component> createControlPanel(ProcessorModels& models);
/** The bottom bar. */
std::unique_ptr<juce::Component> createBottomBar(ProcessorModels& models);
/** The prompt bar revealed with a receipt line. */
void fillEssentialsHomeDemo(juce::Component& view, ProcessorModels& models);
/** The editor's demo: the adaptive-gain input view open on the waveform. */
void fillAdvancedEditorDemo(juce::Component& view);
} // namespace DesktopPreviews
