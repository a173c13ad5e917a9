#pragma once
// How much room a text needs to read whole at its own size by the kit's fit rule
// (ui/widgets/TextFit.h): for a layout that gives a label more than its usual box where a language's
// text needs it, rather than let the rule shrink that one label below the size of its neighbours.

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>

namespace TextRoom
{
/** The height at which the text shows whole in that font in a box `width` wide, on no more than
    `maximumLines` lines. */
int heightToShowWhole(const juce::String& text, const juce::Font& font, int width,
                      int maximumLines = std::numeric_limits<int>::max());

/** The height at which the label shows its text whole at its own font size in a box `width` wide
    (its border included), on no more than `maximumLines` lines. */
int labelHeightToShowWhole(const juce::Label& label, int width, int maximumLines = std::numeric_limits<int>::max());
} // namespace TextRoom
