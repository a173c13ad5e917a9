#pragma once

#include "ui/widgets/KitLookAndFeel.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The themed look of the system's context and choice menus: a dark translucent rounded panel
    with a purple-to-pink rim, rounded item plates, an etched two-line separator, a drawn tick and
    sub-menu arrow, and every text in capitals. One shared instance serves all menus; a view gives
    a freshly built menu this look with applyTo just before showing it. */
class OnyrPopupMenuLookAndFeel : public KitLookAndFeel
{
public:
    OnyrPopupMenuLookAndFeel();
    ~OnyrPopupMenuLookAndFeel() override;

    /** The one shared instance, made on first use and kept until the program ends. */
    static OnyrPopupMenuLookAndFeel& getShared();

    /** Writes the shared instance's menu colours again from the current palette and gives the
        menu that look. */
    static void applyTo(juce::PopupMenu& menu);

    /** The menu background: DARK_PURPLE_BLACK at alpha 0xF2, corner 8, with a 1.4 px rim from
        ACCENT_PURPLE at the top-left to ACCENT_PINK at the bottom-right. */
    static void drawRoundedPopupMenuBackground(juce::Graphics& g, int width, int height);

    /** One menu item in the kit's look, in `textColour` and `font` (the drop-down list draws its
        items through here with its own colour and font). */
    static void drawThemedMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                   bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                   const juce::String& shortcutKeyText, juce::Colour textColour,
                                   const juce::Font& font);

    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuBackgroundWithOptions(juce::Graphics& g, int width, int height,
                                            const juce::PopupMenu::Options& options) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    /** The item's size as JUCE's look measures it, but for the text as it is drawn (in capitals,
        within the plate's insets): so that no item's text is squeezed or set smaller to fit. */
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;

private:
    void writeMenuColours();
};
