/*
 * Sizes the button, then widens the nominal width by whatever room its bold text lacks.
 */
#include "ui/widgets/PillButtonWidth.h"

#include "ui/widgets/HorizontalButton.h"

#include <cmath>

namespace PillButtonWidth
{
int forText(HorizontalButton& button, int nominal, int height)
{
    button.setSize(nominal, height);
    const juce::Font font(button.getFontSize(), juce::Font::bold);
    const float missing = font.getStringWidthFloat(button.getButtonText()) - button.getTextRoom();
    // Text of 80.2 px in a room of 70 lacks 10.2, so 11 is added; spare room adds nothing.
    return nominal + juce::jmax(0, (int) std::ceil(missing));
}
} // namespace PillButtonWidth
