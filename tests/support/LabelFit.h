#pragma once
// Whether a label's text reads whole at its own size in its bounds: the kit's fit rule, which
// draws it, lays it out in the area inside the label's border without shrinking or cutting it.

#include "ui/widgets/TextFit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>

namespace tessaly::test
{
inline bool textFitsLabel(const juce::Label& label)
{
    const auto area = label.getBorderSize().subtractedFrom(label.getLocalBounds());
    const auto placed = TextFit::layout(label.getText(), label.getFont(), (float) area.getWidth(),
                                        (float) area.getHeight(), std::numeric_limits<int>::max());
    return !placed.shrunk && !placed.cut;
}
} // namespace tessaly::test
