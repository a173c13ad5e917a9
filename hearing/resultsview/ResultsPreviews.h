#pragma once
// Off-screen pictures of the results screen and its chart and table, for tessaly-snapshot; each
// view fills whatever size it is given.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TessalyProcessor;

namespace ResultsPreviews
{
/** The results screen on the processor's test, without results. */
std::unique_ptr<juce::Component> createResultsView(TessalyProcessor& processor);
/** The demonstration result in a view made by createResultsView. */
void fillResultsDemo(juce::Component& view);
/** A result with a replaced response and an unheard tone at 1 kHz: both marks, the note and the
    replaced legend. */
std::unique_ptr<juce::Component> createResultsWithMarks(TessalyProcessor& processor);
/** A result whose right ear responded at none of the four table frequencies: that ear could not
    be measured, with the note saying why. */
std::unique_ptr<juce::Component> createResultsWithUnmeasuredEar(TessalyProcessor& processor);
/** The table with an outlier, an unheard value, averages and classifications. */
std::unique_ptr<juce::Component> createDBHLTable();
/** The chart with both ears, a forecast stretch, an unheard tone and two replaced responses. */
std::unique_ptr<juce::Component> createScatterChart();
} // namespace ResultsPreviews
