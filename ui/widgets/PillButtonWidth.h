#pragma once
// The width a kit pill button needs to show its text whole at its font's own size.

class HorizontalButton;

namespace PillButtonWidth
{
/** `nominal`, or wider by what the button's room lacks for its text at its font's own size, in a
    button `height` high (the button is given that size to measure its room). */
int forText(HorizontalButton& button, int nominal, int height);
} // namespace PillButtonWidth
