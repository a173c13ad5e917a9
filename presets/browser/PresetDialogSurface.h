#pragma once
// The surface the preset browser's own dialogs (save, delete, resave) paint under their widgets:
// the dialog background over the whole rectangle, a 2 px gradient border with corners of 10, a
// radial glow over the top of it, and the title.

#include "ui/dialogs/PresetDialogPillButtonLookAndFeel.h"

#include <juce_graphics/juce_graphics.h>

namespace PresetDialogSurface
{
/** Background, border, then the glow over the band (0, 0, width, glowHeight) (it covers the upper
    part of the border), centred at (width / 2, 0.3 height) and reaching the right edge. */
void paint(juce::Graphics& g, int width, int height, int glowHeight);

/** The title, bold 24, one line with an ellipsis, centred at the top of (20, 15, width - 40, 35). */
void paintTitle(juce::Graphics& g, const juce::String& title, int width);

/** The text colour that reads on the dialog background, opaque. */
juce::Colour textColour();
/** The text colour that reads on the pill buttons' fill, opaque. */
juce::Colour buttonTextColour();
/** The grey of an empty field's hint, moved towards the field's text colour as far as it takes to
    read on the field (the plain grey falls just short on the dark theme's fields). */
juce::Colour hintColour();
} // namespace PresetDialogSurface

/** The preset dialogs' pill look for buttons too narrow for the kit's 20 px text insets (the save
    dialog's are 80 wide, which leaves most languages' "SAVE" and "CANCEL" cut): the same pill, the
    text 10 px in from each end, on one line, placed by the kit's fit rule. */
class NarrowPillButtonLookAndFeel : public PresetDialogPillButtonLookAndFeel
{
public:
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                        bool shouldDrawButtonAsDown) override;

    /** The width a button of that height needs to show its text whole at its font's size, and
        never less than `minimum`. */
    int widthFor(juce::TextButton& button, int height, int minimum);
};
