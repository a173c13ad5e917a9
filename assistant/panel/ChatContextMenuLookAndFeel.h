#pragma once

#include "ui/widgets/KitLookAndFeel.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The chat's popup menu: a dark rounded panel with a pink-to-purple rim, plain 14 px items, a
    rounded highlight behind the active item under the mouse and inactive items at half alpha.
    Separators, ticks, arrows, shortcuts and icons are not drawn. */
class ChatContextMenuLookAndFeel : public KitLookAndFeel
{
public:
    ChatContextMenuLookAndFeel();

    /** Writes the four menu colours from the current palette (the chat panel does so on every
        theme change). */
    void refreshThemeColours();

    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
};
