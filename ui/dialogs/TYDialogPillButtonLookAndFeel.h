#pragma once

#include "ui/dialogs/DialogPillButtonLookAndFeel.h"

/** The pill buttons of the hearing-test line's dialogs: the kit's dialog pill (fill, gradient rim,
    contrast text that vanishes at 40 px and halves its alpha when disabled) with an overlay while
    the button is pressed or hovered. */
class TYDialogPillButtonLookAndFeel : public DialogPillButtonLookAndFeel
{
public:
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
