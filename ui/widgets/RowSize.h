#pragma once
// The kit's one rule for texts that read side by side (a row of buttons, a column of captions, the
// titles of a set of cards): a row or a column keeps one size, the largest at which each of its
// texts fits the room it has by the kit's fit rule (ui/widgets/TextFit.h), and no larger than the
// size the row is made at. Each text is measured in all the room it has there (on as many lines as
// its box holds, where it may take more than one), so a text with room for its words keeps the
// row's size, and one text that needs less takes the others with it rather than standing smaller
// than its neighbours. A text that is hidden, empty or has no room yet sets nothing.

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>
#include <vector>

class HorizontalButton;

namespace RowSize
{
/** A text the owner draws itself: what it reads, the box it is drawn in, its font (the size is
    the row's), and the lines it may take there. */
struct Text
{
    juce::String text;
    juce::Rectangle<float> box;
    juce::Font font;
    int maximumLines = 1;
};

/** The size the texts share: the largest, no larger than `size`, at which each fits its box. */
float of(float size, const std::vector<Text>& texts);

/** Sets a row of buttons made at `size` to the size the row shares: the largest at which every
    visible one shows its text (a pill that holds two lines giving its text two). Call it once
    they have their bounds; returns the size. */
float shareButtons(float size, const std::vector<HorizontalButton*>& buttons);

/** Sets a column of labels made at `size` to the size the column shares, each text in its box
    less its border on no more than `maximumLines` lines (and no more than the box holds); each
    keeps its typeface and style. Returns the size. */
float shareLabels(float size, const std::vector<juce::Label*>& labels,
                  int maximumLines = std::numeric_limits<int>::max());
} // namespace RowSize
