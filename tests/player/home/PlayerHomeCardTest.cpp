// The painted home cards: where each style puts its lines (reserve, chevron, title boxes), the
// fixed-size wrap and its estimate with the cache keys, the meter bars of a seed and the icon
// artworks with their tinted cache.

#include "player/home/PlayerHomeCard.h"
#include "tests/ui/KitTestSupport.h"

#include "common/TemplateConstantsV2.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
using HomeRect = juce::Rectangle<float>;

PlayerHomeCard::Model homeCardModel(int style, const char* eyebrow = "Eyebrow")
{
    PlayerHomeCard::Model model;
    model.style = style;
    model.eyebrow = eyebrow;
    model.title = "Title";
    model.subtitle = "Subtitle";
    model.value = "Value";
    return model;
}

bool imageIsBlank(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}

class HomeCardTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInit;
};
} // namespace

TEST_F(HomeCardTest, StylesPlaceTheirLinesAsTheCardsAreSized)
{
    // A Hero card keeps its 25-px eyebrow line even when the eyebrow is empty, or the whole content
    // height when that is smaller.
    auto hero = homeCardModel(PlayerHomeCard::Hero, "");
    EXPECT_FLOAT_EQ(PlayerHomeCard::layout({0, 0, 400, 150}, hero).title.getY(), 37.0f);
    EXPECT_FLOAT_EQ(PlayerHomeCard::layout({0, 0, 400, 40}, hero).title.getY(), 28.0f);
    EXPECT_FLOAT_EQ(PlayerHomeCard::layout({0, 0, 400, 150}, hero).artwork.getWidth(), 94.0f);

    // A Row card's title box: 22 px under an eyebrow, 24 px without one.
    EXPECT_FLOAT_EQ(PlayerHomeCard::layout({0, 0, 300, 80}, homeCardModel(PlayerHomeCard::Row)).title.getHeight(),
                    22.0f);
    const auto bareRow = PlayerHomeCard::layout({0, 0, 300, 80}, homeCardModel(PlayerHomeCard::Row, ""));
    EXPECT_FLOAT_EQ(bareRow.title.getHeight(), 24.0f);
    EXPECT_FLOAT_EQ(bareRow.title.getY(), 9.0f);

    // A Tile's value line is at most 16 px and fills the bottom of the content; a tiny tile
    // still keeps it at the bottom.
    for (const float height : {150.0f, 60.0f, 30.0f})
    {
        SCOPED_TRACE(height);
        const auto tile = PlayerHomeCard::layout({5, 5, 200, height}, homeCardModel(PlayerHomeCard::Tile));
        EXPECT_LE(tile.value.getHeight(), 16.0f);
        EXPECT_FLOAT_EQ(tile.value.getBottom(), 5.0f + height - 10.0f);
        EXPECT_GE(tile.subtitle.getHeight(), 0.0f);
    }

    // A Wide card with a 160-px reserve in 300 px lays its texts out in the top 140 px and centres
    // its chevron on them; the chevron takes 12 px off the text width.
    auto wide = homeCardModel(PlayerHomeCard::Wide);
    wide.bottomReserve = 160.0f;
    wide.showChevron = true;
    const auto wideLayout = PlayerHomeCard::layout({0, 0, 320, 300}, wide);
    EXPECT_FLOAT_EQ(wideLayout.subtitle.getBottom(), 128.0f);
    EXPECT_FLOAT_EQ(wideLayout.chevron.getCentreY(), 70.0f);
    EXPECT_FLOAT_EQ(wideLayout.chevron.getX(), 320.0f - 12.0f - 12.0f);
    EXPECT_FLOAT_EQ(wideLayout.eyebrow.getWidth() + wideLayout.value.getWidth(), 320.0f - 12.0f - 24.0f);

    // Without a title-row height the Wide title row is 36 px; the value column is 126 px.
    const auto plainWide = PlayerHomeCard::layout({0, 0, 320, 200}, homeCardModel(PlayerHomeCard::Wide));
    EXPECT_FLOAT_EQ(plainWide.title.getHeight(), 36.0f);
    EXPECT_FLOAT_EQ(plainWide.value.getWidth(), 126.0f);

    // TextOnly starts below its inset.
    auto text = homeCardModel(PlayerHomeCard::TextOnly);
    text.textTopInset = 10.0f;
    EXPECT_FLOAT_EQ(PlayerHomeCard::layout({0, 0, 300, 100}, text).title.getY(), 22.0f);
}

TEST_F(HomeCardTest, NothingIsDrawnForAnEmptyAreaOrAnUnknownStyle)
{
    for (const int style : {-1, 5})
    {
        const auto image = paintInto(200, 100, [&](juce::Graphics& g) {
            PlayerHomeCard::draw(g, {0, 0, 200, 100}, homeCardModel(style));
        });
        EXPECT_TRUE(imageIsBlank(image)) << style;
    }
    const auto image = paintInto(200, 100, [&](juce::Graphics& g) {
        PlayerHomeCard::draw(g, {0, 0, 0, 100}, homeCardModel(PlayerHomeCard::Hero));
    });
    EXPECT_TRUE(imageIsBlank(image));
    const auto drawn = paintInto(200, 100, [&](juce::Graphics& g) {
        PlayerHomeCard::draw(g, {0, 0, 200, 100}, homeCardModel(PlayerHomeCard::Row));
    });
    EXPECT_FALSE(imageIsBlank(drawn));
}

TEST_F(HomeCardTest, WrappedTextFillsGreedilyAndEndsALongWordWithAnEllipsis)
{
    const juce::Font font(14.0f);
    const juce::String longWord = "Supercalifragilisticexpialidocious";
    ASSERT_GT(font.getStringWidthFloat(longWord), 60.0f);

    // One word wider than the area is one line, drawn cut with an ellipsis, counted as one line.
    EXPECT_EQ(PlayerHomeCard::wrapLines(longWord, font, 60.0f, 3), juce::StringArray(longWord));
    EXPECT_EQ(PlayerHomeTextMeasure::estimateWrappedLineCount(longWord, font, 60.0f, 3), 1);

    // Blanks, tabs and newlines separate words; the cap drops the rest.
    const juce::String words = "one two\tthree\nfour  five";
    const auto wide = PlayerHomeCard::wrapLines(words, font, 1000.0f, 3);
    EXPECT_EQ(wide, juce::StringArray("one two three four five"));
    const auto narrowWidth = font.getStringWidthFloat("one two") + 0.5f;
    ASSERT_LT(narrowWidth, font.getStringWidthFloat("three four"));
    const auto narrow = PlayerHomeCard::wrapLines(words, font, narrowWidth, 2);
    EXPECT_EQ(narrow, juce::StringArray({"one two", "three"}));

    // The painter draws nothing for blanks, empty texts or a box below one line height.
    for (const auto& [text, height] :
         std::vector<std::pair<juce::String, float>>{{"   ", 80.0f}, {"", 80.0f}, {"Words", 10.0f}})
    {
        const auto image = paintInto(200, 100, [&](juce::Graphics& g) {
            g.setFont(font);
            g.setColour(juce::Colours::white);
            PlayerHomeCard::drawFixedSizeWrappedText(g, text, {0, 0, 200, height}, 3, 2.0f,
                                                     juce::Justification::topLeft, false);
        });
        EXPECT_TRUE(imageIsBlank(image)) << text;
    }

    // Centred vertically: one 16-px line in a 100-px box starts 42 px down.
    const auto centred = paintInto(200, 100, [&](juce::Graphics& g) {
        g.setFont(font);
        g.setColour(juce::Colours::white);
        PlayerHomeCard::drawFixedSizeWrappedText(g, "Middle", {0, 0, 200, 100}, 3, 2.0f, juce::Justification::topLeft,
                                                 true);
    });
    EXPECT_TRUE(imageIsBlank(centred.getClippedImage({0, 0, 200, 40})));
    EXPECT_FALSE(imageIsBlank(centred.getClippedImage({0, 40, 200, 20})));
}

TEST_F(HomeCardTest, LineCountEstimatesAndTheirCacheKeys)
{
    const juce::Font font(14.0f);
    const juce::String fiveLines = "alpha\nbeta\ngamma\ndelta\nepsilon";
    const float narrow = font.getStringWidthFloat("epsilon") + 2.0f;

    struct Case
    {
        juce::String text;
        float width;
        int maxLines;
        int expected;
    };
    const Case cases[] = {
        {"", 200.0f, 3, 0},        // empty text
        {"   \t ", 200.0f, 3, 1},  // blanks only
        {"Words", 0.0f, 3, 0},     // no width
        {fiveLines, narrow, 2, 2}, // stops at the limit
        {fiveLines, narrow, 3, 3},  {fiveLines, narrow, 9, 5},
        {fiveLines, 2000.0f, 9, 1}, // the newlines are only word breaks
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerHomeTextMeasure::estimateWrappedLineCount(c.text, font, c.width, c.maxLines), c.expected)
            << c.text << " at " << c.width << " limit " << c.maxLines;

    // The key: length, text, the width's bits in hex, the limit and the font's description.
    const auto description = font.toString();
    EXPECT_EQ(PlayerHomeTextMeasure::cacheKey("hello", font, 200.0f, 2),
              "5:hello:43480000:2:" + juce::String(description.length()) + ":" + description);
    EXPECT_NE(PlayerHomeTextMeasure::cacheKey("hello", font, 200.0f, 2),
              PlayerHomeTextMeasure::cacheKey("hello", font, 200.5f, 2));
    EXPECT_NE(PlayerHomeTextMeasure::cacheKey("hello", font, 200.0f, 2),
              PlayerHomeTextMeasure::cacheKey("hello", font, 200.0f, 3));

    // A cached result is found again; a new width is a new entry.
    const auto before = PlayerHomeTextMeasure::cacheSize();
    PlayerHomeTextMeasure::estimateWrappedLineCount("cache probe", font, 200.0f, 2);
    PlayerHomeTextMeasure::estimateWrappedLineCount("cache probe", font, 200.0f, 2);
    EXPECT_EQ(PlayerHomeTextMeasure::cacheSize(), before + 1);
    PlayerHomeTextMeasure::estimateWrappedLineCount("cache probe", font, 200.5f, 2);
    EXPECT_EQ(PlayerHomeTextMeasure::cacheSize(), before + 2);

    // The cache is emptied once it holds 4096 entries and a new result comes.
    for (int i = 0; PlayerHomeTextMeasure::cacheSize() < 4096; ++i)
        PlayerHomeTextMeasure::estimateWrappedLineCount("filler " + juce::String(i), font, 100.0f, 2);
    PlayerHomeTextMeasure::estimateWrappedLineCount("one more", font, 100.0f, 2);
    EXPECT_EQ(PlayerHomeTextMeasure::cacheSize(), 1u);
}

TEST_F(HomeCardTest, MeterBarsFollowTheSeed)
{
    const float seventeen[] = {0.725f, 0.65f, 0.575f, 0.5f};
    for (int bar = 1; bar <= 4; ++bar)
        EXPECT_NEAR(PlayerHomeCard::meterBarFraction(17, bar), seventeen[bar - 1], 1e-6f) << bar;
    EXPECT_NEAR(PlayerHomeCard::meterBarFraction(0, 1), 0.35f, 1e-6f);

    // The tallest bar (the first) reaches higher than the shortest (the fourth): at the height
    // between their tops only the first bar's column is lit above the tile's fill.
    ColourOverride white{{&TemplateConstantsV2::Text::PRIMARY, juce::Colours::white}};
    const auto image = paintInto(112, 112, [](juce::Graphics& g) {
        PlayerHomeCard::drawMeterArtwork(g, {0, 0, 112, 112}, 17, false, false);
    });
    const float slot = 88.0f / 7.0f, barWidth = 0.45f * slot;
    const int probeY = 12 + (int) (88.0f * (1.0f - 0.6f));
    const auto column = [&](int bar) { return (int) (12.0f + (float) bar * slot + barWidth / 2.0f); };
    const auto brightness = [&](int x) { return image.getPixelAt(x, probeY).getBrightness(); };
    EXPECT_GT(brightness(column(1)), brightness(column(1) + (int) slot / 2 + 1));
    EXPECT_NEAR(brightness(column(4)), brightness(column(4) + (int) slot / 2 + 1), 0.05f);
}

TEST_F(HomeCardTest, IconsOutsideTheTableDrawTheHomeArtworkAndTintsAreCached)
{
    const auto iconImage = [](int value) {
        return paintInto(64, 64, [value](juce::Graphics& g) {
            PlayerHomeCard::drawIconArtwork(g, {0, 0, 64, 64}, (PlayerHomeIcon) value, 17, true, false);
        });
    };
    const auto home = iconImage((int) PlayerHomeIcon::Home);
    EXPECT_TRUE(sameImage(iconImage(0), home));
    EXPECT_TRUE(sameImage(iconImage((int) PlayerHomeIcon::Folder), home));
    EXPECT_FALSE(sameImage(iconImage((int) PlayerHomeIcon::Queue), home));
    EXPECT_TRUE(sameImage(iconImage((int) PlayerHomeIcon::Queue), iconImage((int) PlayerHomeIcon::Playlist)));

    // Each (icon, tint) pair is one entry; the 129th distinct pair empties the cache first.
    ColourOverride ink;
    ink.set(TemplateConstantsV2::Text::PRIMARY, TemplateConstantsV2::Text::PRIMARY);
    juce::Image scratch(juce::Image::ARGB, 32, 32, true);
    juce::Graphics g(scratch);
    for (int i = 0; PlayerHomeCard::tintedIconCacheSize() < 128; ++i)
    {
        TemplateConstantsV2::Text::PRIMARY = juce::Colour((juce::uint8) i, (juce::uint8) 200, (juce::uint8) 10);
        PlayerHomeCard::drawIconArtwork(g, {0, 0, 32, 32}, PlayerHomeIcon::Hearing, 1, true, false);
        ASSERT_LT(i, 1000);
    }
    PlayerHomeCard::drawIconArtwork(g, {0, 0, 32, 32}, PlayerHomeIcon::Hearing, 1, true, false);
    EXPECT_EQ(PlayerHomeCard::tintedIconCacheSize(), 128u);
    TemplateConstantsV2::Text::PRIMARY = juce::Colour(1, 2, 3);
    PlayerHomeCard::drawIconArtwork(g, {0, 0, 32, 32}, PlayerHomeIcon::Hearing, 1, true, false);
    EXPECT_EQ(PlayerHomeCard::tintedIconCacheSize(), 1u);
}
