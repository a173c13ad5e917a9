#pragma once
// The music library's building blocks as tessaly-snapshot draws them, filled with demonstration
// rows that have no file behind them.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace LibraryPreviews
{
/** A songs list of twelve tracks with rows 2, 4 and 5 selected and its selection bar showing. */
std::unique_ptr<juce::Component> createDraggableTable();
} // namespace LibraryPreviews
