#pragma once
// The look of the preset browser's category filter menu: a translucent rounded panel of the
// theme's deepest surface with a gradient border between its accents, rounded item highlights in
// the accent, upper-case bold item texts, drawn ticks and sub-menu arrows, and two-tone separators.
// The four colour ids are taken at construction; the drawing reads the theme's colours at every
// call.

#include "ui/widgets/KitLookAndFeel.h"
#include <juce_gui_basics/juce_gui_basics.h>

class FilterMenuLookAndFeel : public KitLookAndFeel
{
public:
    FilterMenuLookAndFeel();

    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    /** Bold, 14 points. */
    juce::Font getPopupMenuFont() override;

    /** Where an item's text is drawn: past the tick when ticked, short of the arrow with a
        sub-menu. */
    juce::Rectangle<int> textAreaOf(const juce::Rectangle<int>& area, bool isTicked, bool hasSubMenu);
};
