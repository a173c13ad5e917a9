#pragma once
// The desktop settings drawers as tessaly-snapshot draws them, over the theme's background: the
// general settings, the performance read-out and the performance data drawer. The demo data runs
// a few measured blocks of a tone through the processor so the read-out shows live figures.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ONYRLimiterAudioProcessor;
class ProcessorModels;

namespace SettingsPreviews
{
std::unique_ptr<juce::Component> createGeneralSettings(ProcessorModels& models);
std::unique_ptr<juce::Component> createPerformancePanel(ProcessorModels& models);
std::unique_ptr<juce::Component> createPerformanceDrawer(ProcessorModels& models);

/** Prepares the processor, switches the load measurement on, processes blocks of a tone and
    refreshes the view's figures. */
void fillPerformanceDemo(juce::Component& view, ONYRLimiterAudioProcessor& processor);
/** The same, in a standalone application whose request for real-time audio was refused. */
void fillPerformanceRefusedDemo(juce::Component& view, ONYRLimiterAudioProcessor& processor);
} // namespace SettingsPreviews
