/*
 * Paints the popup menu's panel and its items by hand. The menu colours are stored in the look by
 * refreshThemeColours and read back with findColour while painting, so they stay as they were
 * until the next refresh. The rim gradient and the item text are taken from the constants at each
 * paint instead.
 */
#include "assistant/panel/ChatContextMenuLookAndFeel.h"

#include "common/TemplateConstantsV2.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

ChatContextMenuLookAndFeel::ChatContextMenuLookAndFeel()
{
    refreshThemeColours();
}

void ChatContextMenuLookAndFeel::refreshThemeColours()
{
    // Alpha 0xeb is 235 of 255, so the panel lets a little of what lies behind it show through.
    setColour(juce::PopupMenu::backgroundColourId, TC::CorePalette::NEAR_BLACK.withAlpha((juce::uint8) 0xeb));
    setColour(juce::PopupMenu::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 255));
    setColour(juce::PopupMenu::highlightedBackgroundColourId, TC::AIChat::CONTEXT_MENU_HIGHLIGHT);
    setColour(juce::PopupMenu::highlightedTextColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 255));
}

void ChatContextMenuLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    const float w = (float) width, h = (float) height;
    g.setColour(findColour(juce::PopupMenu::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 8.0f);
    g.setGradientFill(juce::ColourGradient(TC::AIChat::CONTEXT_MENU_BORDER_1, 0.0f, 0.0f,
                                           TC::AIChat::CONTEXT_MENU_BORDER_2, w, h, false));
    // The half-pixel inset keeps the rim's path inside the panel: for a width of 100 it runs from
    // 0.5 to 99.5. The clamp stops a tiny menu from giving a negative size.
    g.drawRoundedRectangle(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f), 8.0f, 1.5f);
}

void ChatContextMenuLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                   bool isSeparator, bool isActive, bool isHighlighted, bool, bool,
                                                   const juce::String& text, const juce::String&, const juce::Drawable*,
                                                   const juce::Colour*)
{
    if (isSeparator)
        return;
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // An inactive item gets no highlight even with the mouse over it.
    if (isActive && isHighlighted)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        // The highlight stands 4 px in from the sides and 2 px from top and bottom, so a 200 by 24
        // item gets a 192 by 20 box.
        g.fillRoundedRectangle((float) (x + 4), (float) (y + 2), (float) std::max(w - 8, 0), (float) std::max(h - 4, 0),
                               4.0f);
    }
    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8)(isActive ? 255 : 128)));
    g.setFont(juce::Font(14.0f));
    g.drawText(text, x + 12, y, std::max(w - 24, 0), std::max(h, 0), juce::Justification::centredLeft, true);
}
