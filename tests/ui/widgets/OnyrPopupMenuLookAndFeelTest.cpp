/*
 * Draws single menu items into off-screen images, through the shared menu look and through the
 * drop-down's own, and judges the result by its pixels. An Item describes the entry, drawItem
 * turns it into one call of the look, and the tests then read single pixels, search for columns of
 * a colour or compare whole images. MenuColours replaces theme colours while a test draws, and the
 * expectations read the same theme variables. The shared look is one object used by several tests,
 * so a test should set up what it depends on before drawing.
 */
#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/OnyrPopupMenuLookAndFeel.h"
#include "ui/widgets/RoundedDropDownContainer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace tessaly::test;
namespace TC = TemplateConstantsV2;

/** Opaque, distinct colours for the menu so that pixels can be told apart. */
struct MenuColours : ColourOverride
{
    // Each pair holds the address of a theme variable and its value for the test, so drawing code
    // and expectations read the same colour. Full opacity matters because the tests compare for
    // equality: a translucent colour would blend with what lies beneath and no longer match its
    // constant.
    MenuColours()
        : ColourOverride({{&TC::Dropdown::SEPARATOR_DARK, juce::Colour(0xFF102030u)},
                          {&TC::Dropdown::SEPARATOR_LIGHT, juce::Colour(0xFF405060u)},
                          {&TC::Dropdown::ITEM_BG, juce::Colour(0xFF203040u)},
                          {&TC::Dropdown::ITEM_HIGHLIGHT, juce::Colour(0xFFC01080u)},
                          {&TC::Dropdown::TEXT, juce::Colour(0xFFFFFFFFu)},
                          {&TC::Dropdown::TEXT_DISABLED_ALPHA, juce::Colour(0xFF808080u)}})
    {
    }
};

// The defaults describe an ordinary active entry without a tick, so a test sets only the flags it
// is about.
struct Item
{
    bool separator = false, active = true, highlighted = false, ticked = false, subMenu = false;
    juce::String text = "Item", shortcut;
};

juce::Image drawItem(juce::LookAndFeel_V4& lf, juce::Rectangle<int> area, const Item& item, int width = 200,
                     int height = 60)
{
    // The area is the item's place inside a larger image, so pixels beyond it reveal anything
    // drawn outside the item. The two null pointers stand for no icon and no text colour of the
    // item's own, which leaves the colours to the look.
    return paintInto(width, height, [&](juce::Graphics& g) {
        lf.drawPopupMenuItem(g, area, item.separator, item.active, item.highlighted, item.ticked, item.subMenu,
                             item.text, item.shortcut, nullptr, nullptr);
    });
}

/** The leftmost column right of `fromX` in rows y0..y1 holding a pixel of `colour`; -1 for none. */
int leftmostColumnOf(const juce::Image& image, juce::Colour colour, int fromX, int y0, int y1)
{
    // The search begins at fromX itself and goes column by column, so the first hit is the
    // leftmost. Only exact matches count: softened glyph edges are skipped, and the result can lie
    // slightly right of where the ink begins.
    for (int x = fromX; x < image.getWidth(); ++x)
        for (int y = y0; y < y1; ++y)
            if (image.getPixelAt(x, y) == colour)
                return x;
    return -1;
}

TEST(PopupMenuLook, SeparatorsAreTwoEtchedRowsInTheMiddleOfTheItem)
{
    MenuColours colours;
    auto& lf = OnyrPopupMenuLookAndFeel::getShared();
    Item separator;
    separator.separator = true;
    // The item covers x 10 to 109 and y 20 to 27. An inset of 5 at each side leaves columns 15 to
    // 104, and the two middle rows are 23 and 24.
    const auto image = drawItem(lf, {10, 20, 100, 8}, separator);
    EXPECT_EQ(image.getPixelAt(15, 23), TC::Dropdown::SEPARATOR_DARK);
    EXPECT_EQ(image.getPixelAt(104, 23), TC::Dropdown::SEPARATOR_DARK);
    EXPECT_EQ(image.getPixelAt(15, 24), TC::Dropdown::SEPARATOR_LIGHT);
    EXPECT_EQ(image.getPixelAt(14, 23).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(105, 23).getAlpha(), 0);
    // Comparing with an empty image proves that nothing else was drawn: the difference is just
    // those 90 columns and 2 rows.
    EXPECT_EQ(differenceBounds(image, juce::Image(juce::Image::ARGB, 200, 60, true)),
              juce::Rectangle<int>(15, 23, 90, 2));

    // Narrower than 10 px: nothing; 1 px high: the rows are taken from what there is.
    EXPECT_TRUE(sameImage(drawItem(lf, {10, 20, 9, 8}, separator), juce::Image(juce::Image::ARGB, 200, 60, true)));
    EXPECT_EQ(drawItem(lf, {10, 20, 100, 1}, separator).getPixelAt(20, 20), TC::Dropdown::SEPARATOR_DARK);
}

TEST(PopupMenuLook, AnItemIsAsWideAsItsTextInCapitalsNeedsAndDrawsItAtTheMenusSize)
{
    // Measured as typed, "Reset to default state" was drawn as "RESET TO DEFAULT STATE" squeezed
    // into the room of the lower-case letters, up to the menu's edge.
    MenuColours colours;
    auto& lf = OnyrPopupMenuLookAndFeel::getShared();
    const auto font = lf.getPopupMenuFont();
    for (const auto* text : {"Reset to default state", "Real-time audio not granted: audio runs at normal priority",
                             "Ð¡Ð±ÑÐ¾ÑÐ¸ÑÑ Ðº "
                             "ÑÐ¾ÑÑÐ¾ÑÐ½Ð¸Ñ"})
    {
        const auto item = juce::String::fromUTF8(text);
        SCOPED_TRACE(item);
        int width = 0, height = 0;
        lf.getIdealPopupMenuItemSize(item, false, 0, width, height);
        const float drawn = font.getStringWidthFloat(item.toUpperCase());
        // The text area keeps an inset of 10 at each side.
        EXPECT_GE((float) width - 20.0f, drawn);
        // Drawn in an item of that width, the text keeps its size: its ink ends inside the item,
        // clear of the inset on the right.
        Item entry;
        entry.text = item;
        // The image is 20 px wider than the item, so ink running past the item's right edge would
        // show up instead of being cut off by the image.
        const auto image = drawItem(lf, {0, 0, width, height}, entry, width + 20, height);
        // x only rises, so the last match is the rightmost column of text. It stays -1 when no
        // text was drawn, and the first check below then fails.
        int right = -1;
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < height; ++y)
                if (image.getPixelAt(x, y) == TC::Dropdown::TEXT)
                    right = x;
        // The 3 percent leave room for the blank beside the last glyph and its soft edge, but not
        // for a smaller font. With 200 px of text, the ink has to reach at least x 10 + 194 = 204.
        EXPECT_GE(right, (int) (10.0f + drawn * 0.97f)) << "the text was set smaller";
        EXPECT_LT(right, width - 5);
    }
    int width = 0, height = 0;
    lf.getIdealPopupMenuItemSize({}, true, 0, width, height);
    EXPECT_EQ(width, 50); // a separator keeps the look's size
}

TEST(PopupMenuLook, OnlyAnActiveItemIsHighlightedAndItsTextColourFollowsIt)
{
    MenuColours colours;
    auto& lf = OnyrPopupMenuLookAndFeel::getShared();
    // Highlighted and inactive at once is the case that counts: inactivity has to win for the
    // plate, the rim and the text colour.
    Item hoveredInactive;
    hoveredInactive.active = false;
    hoveredInactive.highlighted = true;
    const auto inactive = drawItem(lf, {0, 0, 200, 24}, hoveredInactive);
    EXPECT_EQ(inactive.getPixelAt(190, 12), TC::Dropdown::ITEM_BG); // the normal plate, no rim
    EXPECT_EQ(inactive.getPixelAt(190, 0), TC::Dropdown::ITEM_BG);
    EXPECT_TRUE(containsColour(inactive, {10, 0, 60, 24}, TC::Dropdown::TEXT_DISABLED_ALPHA));

    Item hovered;
    hovered.highlighted = true;
    const auto active = drawItem(lf, {0, 0, 200, 24}, hovered);
    // x 190 lies far right of the short text, so the plate itself is sampled; row 0 is where the
    // rim runs.
    EXPECT_EQ(active.getPixelAt(190, 12), TC::Dropdown::ITEM_HIGHLIGHT);
    EXPECT_NE(active.getPixelAt(190, 0), TC::Dropdown::ITEM_HIGHLIGHT); // the gradient rim
}

TEST(PopupMenuLook, ATickMovesTheTextByTheItemHeightPlusFive)
{
    MenuColours colours;
    auto& lf = OnyrPopupMenuLookAndFeel::getShared();
    for (const int h : {20, 28})
    {
        SCOPED_TRACE(h);
        Item plain, ticked;
        ticked.ticked = true;
        const auto white = TC::Dropdown::TEXT;
        const int plainStart = leftmostColumnOf(drawItem(lf, {0, 0, 200, h}, plain), white, 0, 0, h);
        // The tick is drawn in the same white, inside a box from 4 to h - 4, so the search starts
        // at h - 3 to pass it. For h 20 that is x 17, still left of the text at about 25.
        const int tickedStart = leftmostColumnOf(drawItem(lf, {0, 0, 200, h}, ticked), white, h - 3, 0, h);
        // Plain text starts at the inset of 10 and ticked text at h + 5, so the shift is 15 px for
        // h 20 and 23 px for h 28. Both texts begin with the same letter, so the blank before its
        // ink cancels out.
        EXPECT_EQ(tickedStart - plainStart, h + 5 - 10);
        EXPECT_TRUE(containsColour(drawItem(lf, {0, 0, 200, h}, ticked), {4, 4, h - 8, h - 8}, white)); // the tick
    }
}

TEST(PopupMenuLook, TextsAndShortcutsAppearInCapitals)
{
    auto& lf = OnyrPopupMenuLookAndFeel::getShared();
    Item lower, upper;
    lower.text = "Add to playlist";
    lower.shortcut = "ctrl+p";
    upper.text = "ADD TO PLAYLIST";
    upper.shortcut = "CTRL+P";
    // No colours are overridden here: both images use the same theme, so letter case is the only
    // thing that could tell them apart.
    EXPECT_TRUE(sameImage(drawItem(lf, {0, 0, 200, 24}, lower), drawItem(lf, {0, 0, 200, 24}, upper)));

    // The drop-down draws through a look of its own, so its capitals need a check of their own.
    RoundedDropDownContainer list;
    EXPECT_TRUE(sameImage(drawItem(list.getDropDownLookAndFeel(), {0, 0, 200, 24}, lower),
                          drawItem(list.getDropDownLookAndFeel(), {0, 0, 200, 24}, upper)));
}

TEST(PopupMenuLook, ApplyToTakesTheColoursOfTheThemeNow)
{
    auto& lf = OnyrPopupMenuLookAndFeel::getShared();
    ColourOverride theme({{&TC::Dropdown::POPUP_BG, juce::Colour(0xFF336699u)},
                          {&TC::Dropdown::ITEM_HIGHLIGHT, juce::Colour(0xFF112233u)}});
    juce::PopupMenu menu;
    // The override has to be in place before this call, because applyTo takes the theme's values
    // at that moment and sets them in the shared look, where findColour reads them back.
    OnyrPopupMenuLookAndFeel::applyTo(menu);
    // The menu background keeps the theme's red, green and blue but only half its opacity: alpha
    // FF becomes 80.
    EXPECT_EQ(lf.findColour(juce::PopupMenu::backgroundColourId), juce::Colour(0x80336699u));
    EXPECT_EQ(lf.findColour(juce::PopupMenu::highlightedBackgroundColourId), juce::Colour(0xFF112233u));
    EXPECT_EQ(lf.getPopupMenuFont().getHeight(), 14.0f);
    EXPECT_TRUE(lf.getPopupMenuFont().isBold());
}

TEST(PopupMenuLook, TheDropDownDrawsInactiveItemsAtHalfItsTextAlphaInItsOwnFont)
{
    // With transparent plates, the only alpha left in the image is that of the text.
    ColourOverride clearPlates({{&TC::Dropdown::ITEM_BG, juce::Colour(0x00000000u)}});
    RoundedDropDownContainer list;
    list.setFontHeight(12.0f);
    auto& lf = list.getDropDownLookAndFeel();
    lf.setColour(juce::PopupMenu::textColourId, juce::Colour(0xFF00FF00u));
    // The highest alpha of the whole item is that of a fully covered glyph pixel, so the test
    // needs no knowledge of where the letters fall.
    const auto strongestAlpha = [&](bool active) {
        Item item;
        item.active = active;
        const auto image = drawItem(lf, {0, 0, 200, 24}, item);
        int strongest = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 200; ++x)
                strongest = std::max(strongest, (int) image.getPixelAt(x, y).getAlpha());
        return strongest;
    };
    EXPECT_EQ(strongestAlpha(true), 255);
    // Half of 255 is 127.5, so 127 to 129 is accepted, whichever way the drawing rounds.
    EXPECT_NEAR(strongestAlpha(false), 128, 1);
    EXPECT_EQ(lf.getPopupMenuFont().getHeight(), 12.0f);

    // Style 1 takes the menu background of the shared look.
    list.setStyle(RoundedDropDownContainer::DarkPill);
    const auto dropDownBackground =
        paintInto(120, 80, [&](juce::Graphics& g) { lf.drawPopupMenuBackground(g, 120, 80); });
    const auto sharedBackground = paintInto(
        120, 80, [](juce::Graphics& g) { OnyrPopupMenuLookAndFeel::drawRoundedPopupMenuBackground(g, 120, 80); });
    EXPECT_TRUE(sameImage(dropDownBackground, sharedBackground));
}
} // namespace
