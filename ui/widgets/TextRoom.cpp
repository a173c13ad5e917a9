#include "ui/widgets/TextRoom.h"

#include "ui/widgets/TextFit.h"

#include <cmath>

namespace TextRoom
{
int labelHeightToShowWhole(const juce::Label& label, int width, int maximumLines)
{
    const auto border = label.getBorderSize();
    const auto font = label.getFont();
    const auto placed =
        TextFit::layout(label.getText(), font, (float) (width - border.getLeftAndRight()), 1.0e6f, maximumLines);
    return (int) std::ceil(font.getHeight() * (float) placed.lines.size()) + border.getTopAndBottom();
}
} // namespace TextRoom
