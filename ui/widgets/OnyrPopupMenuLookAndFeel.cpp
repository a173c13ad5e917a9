/*
 * Themes menus by two routes: colours stored in the look with setColour, which applyTo writes
 * again, and item drawing that reads the palette at paint time. drawPopupMenuItem only picks a
 * colour and font and hands over to the static drawThemedMenuItem, which needs no instance.
 * getIdealPopupMenuItemSize measures with the capitals and insets that drawing uses, so a change
 * to either must be made in both.
 */
#include "ui/widgets/OnyrPopupMenuLookAndFeel.h"

#include "ui/theme/ThemeContrast.h"

#include "common/TemplateConstantsV2.h"
#include "common/TextCase.h"
#include "ui/widgets/WidgetColours.h"

#include <algorithm>
#include <cmath>

namespace TC = TemplateConstantsV2;

OnyrPopupMenuLookAndFeel::OnyrPopupMenuLookAndFeel()
{
    // Gives the look its colours from the start, even for a menu that receives it without applyTo.
    writeMenuColours();
}

OnyrPopupMenuLookAndFeel::~OnyrPopupMenuLookAndFeel() = default;

OnyrPopupMenuLookAndFeel& OnyrPopupMenuLookAndFeel::getShared()
{
    static OnyrPopupMenuLookAndFeel shared;
    return shared;
}

void OnyrPopupMenuLookAndFeel::applyTo(juce::PopupMenu& menu)
{
    auto& shared = getShared();
    // The shared look outlives theme changes, so its stored colours may be from an earlier
    // palette. Writing them affects every menu that uses this look, not just the one passed in.
    shared.writeMenuColours();
    menu.setLookAndFeel(&shared);
}

void OnyrPopupMenuLookAndFeel::writeMenuColours()
{
    // The panel is painted from DARK_PURPLE_BLACK, not from this entry. JUCE reads this one to
    // decide whether the menu window is opaque, so an alpha below full lets the corners outside
    // the rounded panel stay see-through where the platform allows it.
    setColour(juce::PopupMenu::backgroundColourId, TC::Dropdown::POPUP_BG.withAlpha((juce::uint8) 0x80));
    setColour(juce::PopupMenu::textColourId, TC::Dropdown::TEXT);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, TC::Dropdown::ITEM_HIGHLIGHT);
    // On the highlight, the theme's text or its opposite, whichever reads.
    setColour(juce::PopupMenu::highlightedTextColourId,
              Theme::contrastColour(TC::Dropdown::ITEM_HIGHLIGHT, TC::Dropdown::TEXT,
                                    TC::CorePalette::DARK_BG.withAlpha(1.0f)));
}

void OnyrPopupMenuLookAndFeel::drawRoundedPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, (float) width, (float) height);
    g.setColour(TC::CorePalette::DARK_PURPLE_BLACK.withAlpha((juce::uint8) 0xF2));
    g.fillRoundedRectangle(area, 8.0f);
    g.setGradientFill(WidgetColours::diagonal(TC::CorePalette::ACCENT_PURPLE, TC::CorePalette::ACCENT_PINK, area));
    g.drawRoundedRectangle(area, 8.0f, 1.4f);
}

void OnyrPopupMenuLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    drawRoundedPopupMenuBackground(g, width, height);
}

// JUCE has two entry points for the background; both lead to the same drawing, so the panel looks
// alike whichever is called.
void OnyrPopupMenuLookAndFeel::drawPopupMenuBackgroundWithOptions(juce::Graphics& g, int width, int height,
                                                                  const juce::PopupMenu::Options&)
{
    drawRoundedPopupMenuBackground(g, width, height);
}

// Serves both measuring and drawing; a new size or weight here changes the menu's width as well.
juce::Font OnyrPopupMenuLookAndFeel::getPopupMenuFont()
{
    return juce::Font(14.0f, juce::Font::bold);
}

void OnyrPopupMenuLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                                         int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    // The base call must come first: it fills in idealHeight, which the width below depends on,
    // and its size for a separator is kept as it is.
    KitLookAndFeel::getIdealPopupMenuItemSize(text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
    if (isSeparator)
        return;
    auto font = getPopupMenuFont();
    // Keeps the line within the standard height, where one is given. The font of 14 is affected
    // from a height of 18 down: 18 / 1.3 gives about 13.8.
    if (standardMenuItemHeight > 0 && font.getHeight() > (float) standardMenuItemHeight / 1.3f)
        font.setHeight((float) standardMenuItemHeight / 1.3f);
    // The text as drawn, between the insets of 10 the item keeps at each side (a ticked item's
    // larger one included), and a pixel for rounding.
    const int drawn = (int) std::ceil(font.getStringWidthFloat(TextCase::toUpperCase(text))) + 1;
    // idealHeight + 5 is the left inset of a ticked item, counted at both sides. Text drawn 80
    // wide in an item 20 high asks for 80 + 2 * 25 = 130, or the base width if that is larger.
    idealWidth = std::max(idealWidth, drawn + 2 * (idealHeight + 5));
}

// The item's own icon and text colour, the two unnamed parameters, are not used: the colour
// depends only on whether the item is active.
void OnyrPopupMenuLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                 bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                                 const juce::String& text, const juce::String& shortcutKeyText,
                                                 const juce::Drawable*, const juce::Colour*)
{
    drawThemedMenuItem(g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text, shortcutKeyText,
                       isActive ? TC::Dropdown::TEXT : TC::Dropdown::TEXT_DISABLED_ALPHA, getPopupMenuFont());
}

void OnyrPopupMenuLookAndFeel::drawThemedMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                  bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                                  const juce::String& text, const juce::String& shortcutKeyText,
                                                  juce::Colour textColour, const juce::Font& font)
{
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    if (isSeparator)
    {
        juce::Rectangle<int> strip(x + 5, y, std::max(w - 10, 0), std::max(h, 0));
        // Centres the two lines: in an item 10 high, 4 rows are skipped, the dark line falls on
        // row 4 and the light one on row 5. The clamps keep sizes from going negative in tiny
        // areas.
        strip.removeFromTop(std::max(h / 2 - 1, 0));
        g.setColour(TC::Dropdown::SEPARATOR_DARK);
        g.fillRect(strip.removeFromTop(1));
        g.setColour(TC::Dropdown::SEPARATOR_LIGHT);
        g.fillRect(strip.removeFromTop(1));
        return;
    }

    // A disabled item keeps the plain plate under the mouse.
    const bool highlighted = isActive && isHighlighted;
    const juce::Rectangle<float> plate((float) x + 1.0f, (float) y, (float) std::max(w - 2, 0), (float) std::max(h, 0));
    g.setColour(highlighted ? TC::Dropdown::ITEM_HIGHLIGHT : TC::Dropdown::ITEM_BG);
    g.fillRoundedRectangle(plate, 5.0f);
    if (highlighted)
    {
        g.setGradientFill(WidgetColours::panelBorderGradient(plate.getTopLeft(), plate.getBottomRight()));
        g.drawRoundedRectangle(plate, 5.0f, 1.0f);
    }

    // The item's text reads on its plate (the highlight is an accent fill).
    const auto plateColour = highlighted ? TC::Dropdown::ITEM_HIGHLIGHT : TC::Dropdown::ITEM_BG;
    // Contrast is judged against what lies behind the text, the plate laid over the panel colour
    // taken as opaque. A disabled item skips this and keeps its dimmed colour.
    if (isActive)
        textColour = Theme::readableOn(textColour,
                                       {TC::CorePalette::DARK_PURPLE_BLACK.withAlpha(1.0f).overlaidWith(plateColour)});

    int left = 10;
    if (isTicked)
    {
        // The tick fills a square 4 pixels in from the item's top-left. With h = 24 the side is
        // 16: the stroke starts at (7.2, 12), turns at (12, 16.8) and ends at (16.8, 7.2),
        // relative to the item. The text then starts at 29.
        const int s = std::max(h - 8, 0);
        const float x0 = (float) (x + 4), y0 = (float) (y + 4), side = (float) s;
        juce::Path tick;
        tick.startNewSubPath(x0 + 0.2f * side, y0 + (float) (s / 2));
        tick.lineTo(x0 + (float) (s / 2), y0 + side - 0.2f * side);
        tick.lineTo(x0 + side - 0.2f * side, y0 + 0.2f * side);
        g.setColour(textColour);
        g.strokePath(tick, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        left = h + 5;
    }

    // The inset is taken from both sides, so a tick narrows the text at the right too; a width
    // below zero becomes 0.
    juce::Rectangle<int> textArea(x + left, y, std::max(w - 2 * left, 0), std::max(h, 0));
    g.setColour(textColour);

    if (hasSubMenu)
    {
        // The arrow scales with the font. An ascent of 10 gives a = 6 and an arrow 3.6 wide with
        // its tip 3 from the right edge; the text area then loses 11 pixels, so the text stops
        // short of the arrow.
        const float a = 0.6f * font.getAscent();
        const float tipX = (float) textArea.getRight() - 3.0f;
        const float backX = tipX - 0.6f * a;
        const float cy = (float) (y + textArea.getHeight() / 2);
        juce::Path arrow;
        arrow.addTriangle(backX, cy - a * 0.5f, tipX, cy, backX, cy + a * 0.5f);
        g.fillPath(arrow);
        textArea.setWidth(textArea.getWidth() - std::min(textArea.getWidth(), (int) (a + 5.0f)));
    }

    g.setFont(font);
    g.drawFittedText(TextCase::toUpperCase(text), textArea, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut is set at three quarters of the item's font, against the right edge of the
        // right half; w - half gives that half the spare pixel of an odd width.
        g.setFont(font.withHeight(font.getHeight() * 0.75f));
        const int half = w / 2;
        g.drawText(TextCase::toUpperCase(shortcutKeyText),
                   juce::Rectangle<float>((float) (x + half), (float) y, (float) std::max(w - half, 0), (float) h),
                   juce::Justification::centredRight, true);
    }
}
