#pragma once
// The two small looks of the landing page: the quiet ANONYMOUS TESTING pill and the underlined
// text links of the terms card.

#include "ui/widgets/KitLookAndFeel.h"
#include "ui/widgets/HorizontalButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A HorizontalButton painted as a faint dark pill with a purple-to-pink rim whose strength
    follows the mouse; its text is 13 pt bold, dimmed while disabled. */
class SubduedAnonymousButton : public HorizontalButton
{
public:
    using HorizontalButton::HorizontalButton;

    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** Text links: no background, a 16 pt underlined font. */
class LoginLinkLookAndFeel : public KitLookAndFeel
{
public:
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
};
