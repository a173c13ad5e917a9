#pragma once
// The module pages as tessaly-snapshot draws them: built on the real processor, optionally filled
// with demonstration data (slot presets, a stored mood, metered glows).

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ProcessorModels;

namespace DspPagePreviews
{
/** The main sound panel in the card layout (sheetRows false) or the sheet-row layout. */
std::unique_ptr<juce::Component> createMainPanel(ProcessorModels& models, bool sheetRows);
/** Writes demonstration slot presets into the (temporary) home, rebuilds the panel of a view
    made by createMainPanel on them, lights a mood and sets the glows. */
void fillMainPanelDemo(juce::Component& view, ProcessorModels& models);
/** The crossfeed page over the crossfeed panel, as the Sound page host puts them together. */
std::unique_ptr<juce::Component> createCrossfeedPage(ProcessorModels& models);
/** The Adaptive Drive page with its ADVANCED section open. */
std::unique_ptr<juce::Component> createAdaptDrivePage(ProcessorModels& models);
/** The advanced page with its ADVANCED HEARING panel. */
std::unique_ptr<juce::Component> createAdvancedPage(ProcessorModels& models);
/** The corrective-EQ page. */
std::unique_ptr<juce::Component> createCorrectiveEqPage(ProcessorModels& models);
/** Loads a demonstration correction curve from a CSV written into the (temporary) home. */
void fillCorrectiveEqDemo(juce::Component& view, ProcessorModels& models);
} // namespace DspPagePreviews
