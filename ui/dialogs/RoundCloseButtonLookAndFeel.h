#pragma once
// The round close button of the dialogs (sign-in, restart): the shared close-button colours,
// brighter under the mouse, with an 18 pt bold "X". Colours are read at every paint.

#include "ui/widgets/KitLookAndFeel.h"
#include <juce_gui_basics/juce_gui_basics.h>

class RoundCloseButtonLookAndFeel : public KitLookAndFeel
{
public:
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
};
