/*
 * Paints a popup menu piece by piece from the theme's colours. drawPopupMenuBackground lays down
 * the panel, then drawPopupMenuItem paints each row over it, in the order fill, outline, tick,
 * arrow, text and shortcut. The helpers at the top keep the pieces in step: the same panel colour
 * and alpha serve the stored colour id and the painted panel, and the same arrow size serves the
 * drawing and the room textAreaOf leaves for it.
 */
#include "presets/browser/FilterMenuLookAndFeel.h"

#include "common/TemplateConstantsV2.h"
#include "common/TemplateConstantsV2Default.h"
#include "ui/theme/ThemeContrast.h"

namespace TC = TemplateConstantsV2;

namespace
{
constexpr juce::uint8 backgroundAlpha = 242;

// The menu follows the theme: the panel is the theme's deepest surface, the highlight its accent
// and the border runs between its two accents.
juce::Colour panelColour()
{
    return TC::CorePalette::DARK_PURPLE_BLACK;
}

juce::Colour highlightColour()
{
    return TC::CorePalette::ACCENT_PINK;
}

/** Items take whichever of white and near-black reads better on their own fill (on the accent,
    white reaches only 4.3:1). */
juce::Colour textOver(juce::Colour fill)
{
    return Theme::higherContrastOf(fill, TemplateConstantsV2Default::Text::PRIMARY,
                                   TemplateConstantsV2Default::CorePalette::NEAR_BLACK);
}

// The arrow's height, and the basis of the width kept free for it. With an ascent of 10 the arrow
// is 6 high and textAreaOf takes 11 px off the text.
float arrowSizeOf(const juce::Font& font)
{
    return 0.6f * font.getAscent();
}
} // namespace

FilterMenuLookAndFeel::FilterMenuLookAndFeel()
{
    // These ids are for code that looks colours up by id. The two draw methods below do not read
    // them, so a change here alone leaves the painted menu as it was.
    setColour(juce::PopupMenu::backgroundColourId, panelColour().withAlpha(backgroundAlpha));
    setColour(juce::PopupMenu::textColourId, TC::Text::PRIMARY);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, highlightColour());
    setColour(juce::PopupMenu::highlightedTextColourId, TC::Text::PRIMARY);
}

juce::Font FilterMenuLookAndFeel::getPopupMenuFont()
{
    return juce::Font(14.0f, juce::Font::bold);
}

void FilterMenuLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    const juce::Rectangle<float> bounds(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    g.setColour(panelColour().withAlpha(backgroundAlpha));
    g.fillRoundedRectangle(bounds, 8.0f);
    g.setGradientFill(juce::ColourGradient(TC::CorePalette::ACCENT_PURPLE, 0.0f, 0.0f, TC::CorePalette::ACCENT_PINK,
                                           static_cast<float>(width), static_cast<float>(height), false));
    g.drawRoundedRectangle(bounds, 8.0f, 1.4f);
}

// The inset applies on both sides, and a ticked row's grows with its height because the tick is
// drawn in a square of nearly that height. A row 200 wide and 28 high has 180 px for text when
// plain and 134 px, starting 33 px in, when ticked.
juce::Rectangle<int> FilterMenuLookAndFeel::textAreaOf(const juce::Rectangle<int>& area, bool isTicked, bool hasSubMenu)
{
    const int h = std::max(area.getHeight(), 0);
    const int inset = isTicked ? area.getHeight() + 5 : 10;
    juce::Rectangle<int> text(area.getX() + inset, area.getY(), std::max(area.getWidth() - 2 * inset, 0), h);
    // Only the right edge moves. Taking off no more than the width that is left keeps a very
    // narrow row at zero rather than below it.
    if (hasSubMenu)
        text.setWidth(text.getWidth()
                      - std::min(text.getWidth(), static_cast<int>(arrowSizeOf(getPopupMenuFont()) + 5.0f)));
    return text;
}

// The icon and the text colour handed in are ignored: the ink comes from textOver, so that it
// suits the fill painted here.
void FilterMenuLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                              bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                              const juce::String& text, const juce::String& shortcutKeyText,
                                              const juce::Drawable*, const juce::Colour*)
{
    const int x = area.getX();
    const int y = area.getY();
    const int w = area.getWidth();
    const int h = std::max(area.getHeight(), 0);

    if (isSeparator)
    {
        // The two lines meet at the middle of the row: in one 14 high, the dark line is at 6 and
        // the light one at 7, both 5 px short of each side.
        const int middle = std::min(h, h / 2 - 1);
        const int width = std::max(w - 10, 0);
        g.setColour(TC::Dropdown::SEPARATOR_DARK);
        g.fillRect(x + 5, y + middle, width, 1);
        g.setColour(TC::Dropdown::SEPARATOR_LIGHT);
        g.fillRect(x + 5, y + middle + 1, width, 1);
        return;
    }

    const juce::Rectangle<float> pill(static_cast<float>(x + 1), static_cast<float>(y),
                                      static_cast<float>(std::max(w - 2, 0)), static_cast<float>(h));
    // The ink is chosen against the opaque panel colour although the plain fill is half
    // transparent, because that fill lies on a panel of the same colour.
    const auto ink = textOver(isHighlighted ? highlightColour() : panelColour());
    g.setColour(isHighlighted ? highlightColour() : panelColour().withAlpha((juce::uint8) 128));
    g.fillRoundedRectangle(pill, 5.0f);
    // An inactive row under the mouse gets the accent fill but not the outline.
    if (isActive && isHighlighted)
    {
        g.setGradientFill(juce::ColourGradient(TC::CorePalette::ACCENT_PURPLE, pill.getX(), pill.getY(),
                                               TC::CorePalette::ACCENT_PINK, pill.getRight(), pill.getBottom(), false));
        g.drawRoundedRectangle(pill, 5.0f, 1.0f);
    }

    if (isTicked)
    {
        // The tick fits a square 4 px in from the row's left and top. In a row 28 high the side is
        // 20, and the stroke runs from (8, 14) down to (14, 20) and up to (20, 8), ending well
        // before the text at 33.
        const float s = static_cast<float>(std::max(area.getHeight() - 8, 0));
        const float half = static_cast<float>(std::max(area.getHeight() - 8, 0) / 2);
        const float left = static_cast<float>(x + 4);
        const float top = static_cast<float>(y + 4);
        juce::Path tick;
        tick.startNewSubPath(left + 0.2f * s, top + half);
        tick.lineTo(left + half, top + s - 0.2f * s);
        tick.lineTo(left + s - 0.2f * s, top + 0.2f * s);
        g.setColour(ink);
        g.strokePath(tick, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // Measured without the sub-menu first, since the arrow's tip sits 3 px inside the full text
    // area. Only after the arrow is placed is the area narrowed; narrowing first would move the
    // arrow left, into the text.
    auto textArea = textAreaOf(area, isTicked, false);
    const auto font = getPopupMenuFont();
    if (hasSubMenu)
    {
        const float a = arrowSizeOf(font);
        const float right = static_cast<float>(textArea.getRight() - 3);
        const float centre = static_cast<float>(y + h / 2);
        juce::Path arrow;
        arrow.addTriangle(right - 0.6f * a, centre - 0.5f * a, right, centre, right - 0.6f * a, centre + 0.5f * a);
        g.setColour(ink);
        g.fillPath(arrow);
        textArea = textAreaOf(area, isTicked, true);
    }

    g.setColour(ink);
    g.setFont(font);
    g.drawFittedText(text.toUpperCase(), textArea, juce::Justification::centredLeft, 1, 0.0f);

    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont(font.withHeight(font.getHeight() * 0.75f));
        // The shortcut takes the right half of the row, at three quarters of the item font's
        // height (10.5 for 14) and in the same ink. Subtracting w / 2 from w gives the odd pixel
        // of an odd width to this half.
        g.drawText(shortcutKeyText.toUpperCase(), x + w / 2, y, std::max(w - w / 2, 0), area.getHeight(),
                   juce::Justification::centredRight, true);
    }
}
