#pragma once

#include "ui/dialogs/DialogPillButtonLookAndFeel.h"

/** The dialog pill with an inner pill in the button's on-colour while its toggle state is on (at
    0.6 of that colour's alpha when the button or a parent is disabled). Off, it is exactly the
    dialog pill. Used by the buttons of the chat transcript, which set their own on-colour. */
class ChatPillButtonLookAndFeel : public DialogPillButtonLookAndFeel
{
public:
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
