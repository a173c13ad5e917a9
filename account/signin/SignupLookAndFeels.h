#pragma once
// The button looks of the sign-in dialog: the pill of its action buttons, the round close button
// and the underlined text links. Colours are read from the shared constants at every paint; the
// text colours come from each look's colour table, which the dialog sets.

#include "ui/widgets/KitLookAndFeel.h"
#include "ui/dialogs/RoundCloseButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The primary action pill: DialogOverlay::BACKGROUND (brightened by 0.1 under the mouse) with a
    2 px pink gradient rim. */
class SignupActionButtonLookAndFeel : public KitLookAndFeel
{
public:
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** The round close button with an 18 pt bold "X" (the dialogs' shared one). */
using SignupCloseButtonLookAndFeel = RoundCloseButtonLookAndFeel;

/** A text link: no background, 14 pt underlined text. */
class UnderlinedTextLinkLookAndFeel : public KitLookAndFeel
{
public:
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
};

namespace SignupLooks
{
/** The colour darkened by 0.3: each of red, green and blue times 1/1.3, truncated; alpha kept. */
juce::Colour darkenedBy03(juce::Colour colour) noexcept;
/** The colour brightened by 0.1: each channel 255 - (255 - c) / 1.1, truncated; alpha kept. */
juce::Colour brightenedBy01(juce::Colour colour) noexcept;
} // namespace SignupLooks
