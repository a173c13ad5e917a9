#pragma once
// The module pages as tessaly-snapshot draws them: built on the real processor, optionally filled
// with demonstration data (slot presets, a stored mood, metered glows).

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ONYRLimiterAudioProcessor;

namespace DspPagePreviews
{
/** The main sound panel in the card layout (sheetRows false) or the sheet-row layout. */
std::unique_ptr<juce::Component> createMainPanel(ONYRLimiterAudioProcessor& processor, bool sheetRows);
/** Writes demonstration slot presets into the (temporary) home, rebuilds the panel of a view
    made by createMainPanel on them, lights a mood and sets the glows. */
void fillMainPanelDemo(juce::Component& view, ONYRLimiterAudioProcessor& processor);
} // namespace DspPagePreviews
