#pragma once
// The look of the save dialog's preset type list: the closed field as a rounded box with a thin
// chevron, and its pop-up as a dark rounded panel with a purple-to-pink border, in which rows
// written "--- NAME ---" are drawn as bold section titles over a hairline, separators as thin
// lines, and ordinary rows with a rounded pink highlight. The colours a dialog may replace
// (the combo's text and arrow, the pop-up's text) are colour ids set at construction; the pop-up's
// rows and background take the palette directly.

#include "ui/widgets/KitLookAndFeel.h"
#include <juce_gui_basics/juce_gui_basics.h>

class PresetTypeDropdownLookAndFeel : public KitLookAndFeel
{
public:
    PresetTypeDropdownLookAndFeel();
    ~PresetTypeDropdownLookAndFeel() override;

    /** Whether a row text is a section title: it starts and ends with "---". */
    static bool isSectionHeader(const juce::String& text);
    /** A section title's text: the row without its dashes, trimmed. */
    static juce::String sectionTitleOf(const juce::String& text);

    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    /** Plain, 14 high. */
    juce::Font getPopupMenuFont() override;
    /** Separators 50 by half a row; other rows the width of the text they show plus 40 by one row
        (26 when the menu gives no row height). */
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardItemHeight, int& idealWidth,
                                   int& idealHeight) override;
    int getPopupMenuBorderSize() override;
    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;
    /** The closed field's choice as the listener reads it (CustomPresetSaveDialog::shownTextFor),
        placed by the kit's fit rule; any other label as the kit draws it. */
    void drawLabel(juce::Graphics& g, juce::Label& label) override;
    /** The framework's options, with the menu drawn inside the combo's top-level component rather
        than in a window of its own. */
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu(juce::ComboBox& box, juce::Label& label) override;
};
