#pragma once

#include "ui/widgets/KitLookAndFeel.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The pill look of dialog buttons: a fill in DialogOverlay::PILL_FILL with a 1.5 px gradient rim,
    the same whether idle, hovered or pressed, and the button text centred in the contrast colour
    of the fill. Owners set it on their buttons, call refreshThemeColours from their own theme
    refresh, and detach it from their buttons in their destructors. */
class DialogPillButtonLookAndFeel : public KitLookAndFeel
{
public:
    DialogPillButtonLookAndFeel();
    ~DialogPillButtonLookAndFeel() override;

    /** Rewrites the button and text colours of the colour table from the current palette. */
    void refreshThemeColours();

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                        bool shouldDrawButtonAsDown) override;

    /** The font a button's text is asked for in: the look's own; the kit's fit rule shrinks a text
        too wide for the pill from there to its floor, no further. */
    juce::Font textFontOf(juce::TextButton& button);

    /** The width at which a pill of that height shows the button's text whole on one line at the
        look's own size: the text and the 20 px the pill keeps free at each end. */
    int widthToShowWhole(juce::TextButton& button, int height);

    /** One width for a dialog's pair of answer buttons: as wide as the longer text needs to show
        whole (no narrower than `minimum`), as far as `most` allows; so the two read at one size. */
    int sharedWidthToShowWhole(juce::TextButton& first, juce::TextButton& second, int height, int minimum, int most);

    /** The colour a button's text is drawn in: its text colour for its toggle state, at half
        alpha while disabled. */
    static juce::Colour textColourOf(const juce::TextButton& button);
};
