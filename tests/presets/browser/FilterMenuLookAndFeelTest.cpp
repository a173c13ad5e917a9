// The filter menu's look, drawn into images: separators, ticks, highlights and upper-case texts.

#include "presets/browser/FilterMenuLookAndFeel.h"

#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeContrast.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace TC = TemplateConstantsV2;

namespace
{
// Paints single menu items into transparent images and judges the look from pixels and text
// rectangles. drawItem sends one item through drawPopupMenuItem, and sameImages tells whether two
// such drawings agree pixel for pixel. The colours under TC are shared and mutable: the first test
// overwrites some of them, draws, and puts them back before going on, so a new case must restore
// whatever it changes or later checks see the wrong theme.
juce::Image drawItem(FilterMenuLookAndFeel& lookAndFeel, int width, int height, bool separator, bool active,
                     bool highlighted, bool ticked, const juce::String& text, const juce::String& shortcut = {})
{
    // The image starts out cleared, so alpha 0 in a check means that nothing was painted at that
    // pixel.
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    lookAndFeel.drawPopupMenuItem(g, {0, 0, width, height}, separator, active, highlighted, ticked, false, text,
                                  shortcut, nullptr, nullptr);
    return image;
}

// Only the size of a is walked, so both images must be drawn at the same size; a larger b would
// pass on the shared part alone.
bool sameImages(const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}
} // namespace

TEST(FilterMenuLook, SeparatorsTicksAndTextAreasFallWhereTheyShould)
{
    juce::ScopedJuceInitialiser_GUI gui;
    FilterMenuLookAndFeel lookAndFeel;
    const auto font = lookAndFeel.getPopupMenuFont();
    EXPECT_FLOAT_EQ(font.getHeight(), 14.0f);
    EXPECT_TRUE(font.isBold());

    const auto separator = drawItem(lookAndFeel, 40, 9, true, true, false, false, {});
    // In an item 9 pixels high the two lines take rows 3 and 4, dark above light, and row 5 stays
    // unpainted.
    EXPECT_EQ(separator.getPixelAt(20, 3), TC::Dropdown::SEPARATOR_DARK);
    EXPECT_EQ(separator.getPixelAt(20, 4), TC::Dropdown::SEPARATOR_LIGHT);
    EXPECT_EQ(separator.getPixelAt(20, 5).getAlpha(), 0);
    EXPECT_EQ(separator.getPixelAt(2, 3).getAlpha(), 0) << "inset by 5 each side";

    const auto plain = lookAndFeel.textAreaOf({0, 0, 200, 24}, false, false);
    const auto ticked = lookAndFeel.textAreaOf({0, 0, 200, 24}, true, false);
    EXPECT_EQ(plain.getX(), 10);
    EXPECT_EQ(ticked.getX(), 29);
    // The tick moves the left edge by 19 (29 - 10) and narrows the area by 38, so the right edge
    // moves in by 19 as well and the text keeps its centre.
    EXPECT_EQ(plain.getWidth() - ticked.getWidth(), 38);
    EXPECT_LT(lookAndFeel.textAreaOf({0, 0, 200, 24}, false, true).getWidth(), plain.getWidth());

    // The tick is drawn in the primary text colour inside its box.
    const auto tickedItem = drawItem(lookAndFeel, 200, 24, false, true, false, true, {});
    // The item has no text, so bright pixels in the square from 4 to 19 come from the tick. A
    // count above 5 proves it is there without fixing its shape.
    int tickPixels = 0;
    for (int y = 4; y < 20; ++y)
        for (int x = 4; x < 20; ++x)
            tickPixels += tickedItem.getPixelAt(x, y).getBrightness() > 0.8f ? 1 : 0;
    EXPECT_GT(tickPixels, 5);

    // The marks follow the panel, not the primary text: light on the dark panel whatever the
    // text colour, dark on a light theme's panel; on the accent highlight they read at 4.5:1.
    const auto primary = TC::Text::PRIMARY;
    // The near-black text colour is in place for one drawing only; equal images then show that no
    // pixel depends on it.
    TC::Text::PRIMARY = juce::Colour(0xFF101010);
    const auto darkTextOnly = drawItem(lookAndFeel, 200, 24, false, true, false, true, {});
    TC::Text::PRIMARY = primary;
    EXPECT_TRUE(sameImages(darkTextOnly, tickedItem));

    // The look-and-feel already exists when these colours change, so a dark tick also shows that
    // drawing reads the palette at that moment and not at construction.
    const auto panel = TC::CorePalette::DARK_PURPLE_BLACK;
    const auto accent = TC::CorePalette::ACCENT_PINK;
    TC::CorePalette::DARK_PURPLE_BLACK = juce::Colour(0xFFF4F5FA);
    TC::CorePalette::ACCENT_PINK = juce::Colour(0xFF4F7CFF);
    const auto lightTick = drawItem(lookAndFeel, 200, 24, false, true, false, true, {});
    TC::CorePalette::DARK_PURPLE_BLACK = panel;
    TC::CorePalette::ACCENT_PINK = accent;
    float darkest = 1.0f;
    // Each pixel is laid over white first: an unpainted pixel is transparent black with brightness
    // 0 and would otherwise pass the check without any tick.
    for (int y = 4; y < 20; ++y)
        for (int x = 4; x < 20; ++x)
            darkest = std::min(darkest, juce::Colours::white.overlaidWith(lightTick.getPixelAt(x, y)).getBrightness());
    EXPECT_LT(darkest, 0.2f);
    for (const auto colour : {juce::Colour(0xFFC315FF), juce::Colour(0xFF4F7CFF)}) // the two themes' accents
    {
        TC::CorePalette::ACCENT_PINK = colour;
        const auto item = drawItem(lookAndFeel, 200, 24, false, true, true, true, {});
        TC::CorePalette::ACCENT_PINK = accent;
        double ratio = 1.0;
        // The best pixel counts, since the tick's smoothed edges blend into the highlight. The
        // pixel at (100, 12) is bare highlight because the text is empty, and 1 is the lowest
        // ratio two colours can have.
        for (int y = 4; y < 20; ++y)
            for (int x = 4; x < 20; ++x)
                ratio = std::max(ratio, Theme::contrastRatio(item.getPixelAt(x, y), item.getPixelAt(100, 12)));
        EXPECT_GE(ratio, 4.5) << colour.toDisplayString(false);
    }
}

TEST(FilterMenuLook, HighlightsAndTexts)
{
    juce::ScopedJuceInitialiser_GUI gui;
    FilterMenuLookAndFeel lookAndFeel;
    // A highlighted item is filled with the highlight; only an active one gets the gradient border.
    const auto inactive = drawItem(lookAndFeel, 120, 24, false, false, true, false, {});
    const auto active = drawItem(lookAndFeel, 120, 24, false, true, true, false, {});
    EXPECT_EQ(inactive.getPixelAt(60, 12), TC::CorePalette::ACCENT_PINK);
    // Row 0 is where the border would lie, so here the fill must reach the edge unchanged.
    EXPECT_EQ(inactive.getPixelAt(60, 0), TC::CorePalette::ACCENT_PINK);
    EXPECT_NE(active.getPixelAt(60, 0), TC::CorePalette::ACCENT_PINK);
    const auto resting = drawItem(lookAndFeel, 120, 24, false, true, false, false, {}).getPixelAt(60, 12);
    const auto halfBackground = TC::CorePalette::DARK_PURPLE_BLACK.withAlpha((juce::uint8) 128);
    EXPECT_EQ(resting.getAlpha(), 128);
    // At alpha 128 a colour keeps only about half its steps: a red of 21 is stored as 10 or 11 and
    // reads back as about 20 or 22, hence the tolerance of 2.
    EXPECT_NEAR(resting.getRed(), halfBackground.getRed(), 2); // the image keeps premultiplied pixels
    EXPECT_NEAR(resting.getBlue(), halfBackground.getBlue(), 2);

    // Texts and shortcut texts are drawn in upper case whatever their case.
    EXPECT_TRUE(sameImages(drawItem(lookAndFeel, 160, 24, false, true, false, false, "Global column", "ctrl g"),
                           drawItem(lookAndFeel, 160, 24, false, true, false, false, "GLOBAL COLUMN", "CTRL G")));
    // Guards the check above: if texts left no pixels at all, any two items would look the same.
    EXPECT_FALSE(sameImages(drawItem(lookAndFeel, 160, 24, false, true, false, false, "Global column"),
                            drawItem(lookAndFeel, 160, 24, false, true, false, false, "Global")));

    // The menu's colour ids are those of construction.
    EXPECT_EQ(lookAndFeel.findColour(juce::PopupMenu::backgroundColourId),
              TC::CorePalette::DARK_PURPLE_BLACK.withAlpha((juce::uint8) 242));
    // This test leaves the palette alone, so the present values are also the ones the
    // look-and-feel was built with.
    EXPECT_EQ(lookAndFeel.findColour(juce::PopupMenu::highlightedBackgroundColourId), TC::CorePalette::ACCENT_PINK);
    EXPECT_EQ(lookAndFeel.findColour(juce::PopupMenu::textColourId), TC::Text::PRIMARY);
}
