// The filter menu's look, drawn into images: separators, ticks, highlights and upper-case texts.

#include "presets/browser/FilterMenuLookAndFeel.h"

#include "common/TemplateConstantsV2.h"

#include <gtest/gtest.h>

namespace TC = TemplateConstantsV2;

namespace
{
juce::Image drawItem(FilterMenuLookAndFeel& lookAndFeel, int width, int height, bool separator, bool active,
                     bool highlighted, bool ticked, const juce::String& text, const juce::String& shortcut = {})
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    lookAndFeel.drawPopupMenuItem(g, {0, 0, width, height}, separator, active, highlighted, ticked, false, text,
                                  shortcut, nullptr, nullptr);
    return image;
}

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
    EXPECT_EQ(separator.getPixelAt(20, 3), TC::Browser::SEPARATOR_DARK);
    EXPECT_EQ(separator.getPixelAt(20, 4), TC::Browser::SEPARATOR_LIGHT);
    EXPECT_EQ(separator.getPixelAt(20, 5).getAlpha(), 0);
    EXPECT_EQ(separator.getPixelAt(2, 3).getAlpha(), 0) << "inset by 5 each side";

    const auto plain = lookAndFeel.textAreaOf({0, 0, 200, 24}, false, false);
    const auto ticked = lookAndFeel.textAreaOf({0, 0, 200, 24}, true, false);
    EXPECT_EQ(plain.getX(), 10);
    EXPECT_EQ(ticked.getX(), 29);
    EXPECT_EQ(plain.getWidth() - ticked.getWidth(), 38);
    EXPECT_LT(lookAndFeel.textAreaOf({0, 0, 200, 24}, false, true).getWidth(), plain.getWidth());

    // The tick is drawn in the primary text colour inside its box.
    const auto tickedItem = drawItem(lookAndFeel, 200, 24, false, true, false, true, {});
    int tickPixels = 0;
    for (int y = 4; y < 20; ++y)
        for (int x = 4; x < 20; ++x)
            tickPixels += tickedItem.getPixelAt(x, y).getBrightness() > 0.8f ? 1 : 0;
    EXPECT_GT(tickPixels, 5);

    // With the light theme's dark primary text, the marks still read on the menu's dark panel.
    const auto primary = TC::Text::PRIMARY;
    TC::Text::PRIMARY = juce::Colour(0xFF101010);
    const auto lightTheme = drawItem(lookAndFeel, 200, 24, false, true, false, true, {});
    TC::Text::PRIMARY = primary;
    EXPECT_TRUE(sameImages(lightTheme, tickedItem));
}

TEST(FilterMenuLook, HighlightsAndTexts)
{
    juce::ScopedJuceInitialiser_GUI gui;
    FilterMenuLookAndFeel lookAndFeel;
    // A highlighted item is filled with the highlight; only an active one gets the gradient border.
    const auto inactive = drawItem(lookAndFeel, 120, 24, false, false, true, false, {});
    const auto active = drawItem(lookAndFeel, 120, 24, false, true, true, false, {});
    EXPECT_EQ(inactive.getPixelAt(60, 12), TC::Browser::POPUP_HIGHLIGHT);
    EXPECT_EQ(inactive.getPixelAt(60, 0), TC::Browser::POPUP_HIGHLIGHT);
    EXPECT_NE(active.getPixelAt(60, 0), TC::Browser::POPUP_HIGHLIGHT);
    const auto resting = drawItem(lookAndFeel, 120, 24, false, true, false, false, {}).getPixelAt(60, 12);
    const auto halfBackground = TC::Browser::POPUP_BG.withAlpha((juce::uint8) 128);
    EXPECT_EQ(resting.getAlpha(), 128);
    EXPECT_NEAR(resting.getRed(), halfBackground.getRed(), 2); // the image keeps premultiplied pixels
    EXPECT_NEAR(resting.getBlue(), halfBackground.getBlue(), 2);

    // Texts and shortcut texts are drawn in upper case whatever their case.
    EXPECT_TRUE(sameImages(drawItem(lookAndFeel, 160, 24, false, true, false, false, "Global column", "ctrl g"),
                           drawItem(lookAndFeel, 160, 24, false, true, false, false, "GLOBAL COLUMN", "CTRL G")));
    EXPECT_FALSE(sameImages(drawItem(lookAndFeel, 160, 24, false, true, false, false, "Global column"),
                            drawItem(lookAndFeel, 160, 24, false, true, false, false, "Global")));

    // The menu's colour ids are those of construction.
    EXPECT_EQ(lookAndFeel.findColour(juce::PopupMenu::backgroundColourId),
              TC::Browser::POPUP_BG.withAlpha((juce::uint8) 242));
    EXPECT_EQ(lookAndFeel.findColour(juce::PopupMenu::highlightedBackgroundColourId), TC::Browser::POPUP_HIGHLIGHT);
    EXPECT_EQ(lookAndFeel.findColour(juce::PopupMenu::textColourId), TC::Text::PRIMARY);
}
