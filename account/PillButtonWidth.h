#pragma once
// The width at which a kit pill button shows its text whole at its own font size: the text in the
// bold font the button draws it in, and half the pill's height at each end, where the rounded ends
// run. Views that have room give their buttons at least this, so that no text meets the outline.

#include "ui/widgets/HorizontalButton.h"

#include <cmath>

namespace PillButtonWidth
{
inline int toShowWhole(const HorizontalButton& button, int height)
{
    const juce::Font font(button.getFontSize(), juce::Font::bold);
    return (int) std::ceil(font.getStringWidthFloat(button.getButtonText())) + height;
}
} // namespace PillButtonWidth
