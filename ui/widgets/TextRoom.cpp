/*
 * Finds the height a text needs by laying it out with TextFit in a box too tall to limit it and
 * counting the lines.
 */
#include "ui/widgets/TextRoom.h"

#include "ui/widgets/TextFit.h"

#include <cmath>

namespace TextRoom
{
int heightToShowWhole(const juce::String& text, const juce::Font& font, int width, int maximumLines)
{
    const auto placed = TextFit::layout(text, font, (float) width, 1.0e6f, maximumLines);
    // Rounded up: two lines of 14.3 need 29, not 28.
    return (int) std::ceil(font.getHeight() * (float) placed.lines.size());
}

int labelHeightToShowWhole(const juce::Label& label, int width, int maximumLines)
{
    const auto border = label.getBorderSize();
    return heightToShowWhole(label.getText(), label.getFont(), width - border.getLeftAndRight(), maximumLines)
           + border.getTopAndBottom();
}
} // namespace TextRoom
