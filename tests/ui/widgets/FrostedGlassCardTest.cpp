/*
 * Checks a card that captures a shrunken, blurred image of the component behind it, and the blur
 * that makes such images. Where a card captures, a component paints known colours, so the expected
 * pixels can be worked out by hand. The blur and saturation tests hand images straight to static
 * functions that change them in place, so the tests that compare before with after keep a copy.
 * Random pixels come from fixed seeds, which makes a failure repeatable.
 */
#include "tests/ui/KitTestSupport.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/FrostedGlassCard.h"
#include "ui/widgets/StackBlur.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace
{
using namespace tessaly::test;

/** A source that paints one colour, optionally asking another card for a capture while it paints
    (as a component painted into a snapshot may). */
class Source : public juce::Component
{
public:
    // The areas used below are chosen against this 200 by 120 size: an x of 300 or 500 lies
    // outside it, and an area at x = 198 keeps only 2 px.
    explicit Source(juce::Colour c) : colour(c) { setSize(200, 120); }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(colour);
        // Runs inside the outer card's snapshot of this component, which is the only moment at
        // which a capture within a capture can be asked for.
        if (nested != nullptr)
            nested->captureBackgroundForArea(this, {0, 0, 50, 50});
    }
    juce::Colour colour;
    // Not owned; null means that painting asks for no capture.
    FrostedGlassCard* nested = nullptr;
};

// The same seed gives the same pixels on each run. Alpha is forced to 255 because ARGB images
// store premultiplied colour, and a translucent pixel would not read back exactly as it was set.
juce::Image noiseImage(int w, int h, unsigned seed, juce::Image::PixelFormat format = juce::Image::ARGB)
{
    juce::Image image(format, w, h, false);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt(x, y, juce::Colour((juce::uint32) random() | 0xFF000000u));
    return image;
}

TEST(FrostedGlassCard, ACaptureOutsideTheSourceOrDuringAnotherCaptureChangesNothing)
{
    Source source(juce::Colours::red);
    FrostedGlassCard card, nested;
    card.setSize(100, 60);
    // Three ways to have nothing to capture: an area clear of the source, an empty area and no
    // source. Each must leave the card without an image.
    card.captureBackgroundForArea(&source, {300, 300, 50, 50});
    card.captureBackgroundForArea(&source, {});
    card.captureBackgroundForArea(nullptr, {0, 0, 50, 50});
    EXPECT_FALSE(card.hasCapturedBackground());
    EXPECT_FALSE(card.getBackgroundImage().isValid());

    source.nested = &nested; // asks for a capture while the first one paints it
    card.captureBackgroundForArea(&source, {-20, -20, 120, 80});
    EXPECT_TRUE(card.hasCapturedBackground());
    EXPECT_FALSE(nested.hasCapturedBackground());
    // The area is clipped to the source (100 by 60 at a quarter scale).
    EXPECT_EQ(card.getBackgroundImage().getBounds(), juce::Rectangle<int>(0, 0, 25, 15));

    source.nested = nullptr; // and once no capture runs, a capture works again
    // The refused request must not leave the guard against nested captures set, or this card could
    // never capture again.
    nested.captureBackgroundForArea(&source, {0, 0, 50, 50});
    EXPECT_TRUE(nested.hasCapturedBackground());
}

TEST(FrostedGlassCard, TheCardIsInvisibleInItsOwnCaptureAndGetsItsAlphaBack)
{
    Source source(juce::Colour(0xFF2060C0u));
    FrostedGlassCard card;
    auto settings = card.getSettings();
    settings.saturation = 1.0f; // keep the source's colour as it is
    settings.fallbackStyle = 0;
    card.setSettings(settings);
    // As a child of the source, the card would be painted into the source's snapshot if the
    // capture did not hide it first.
    source.addAndMakeVisible(card);
    card.setBounds(20, 20, 120, 80);
    card.setAlpha(0.8f);
    card.captureBackgroundForArea(&source, card.getBounds());
    // JUCE keeps a component's alpha as a byte, and 0.8 * 255 is exactly 204, so 0.8 comes back
    // without rounding.
    EXPECT_FLOAT_EQ(card.getAlpha(), 0.8f);
    const auto& image = card.getBackgroundImage();
    ASSERT_TRUE(image.isValid());
    // The 120 by 80 card at a quarter scale gives a 30 by 20 image: these are its first, middle
    // and last pixels. A plain colour survives the blur unchanged, so a trace of the card itself
    // would show as a different colour.
    for (const auto& p : {juce::Point<int>(0, 0), juce::Point<int>(15, 10), juce::Point<int>(29, 19)})
        EXPECT_EQ(image.getPixelAt(p.x, p.y), juce::Colour(0xFF2060C0u)) << p.toString();

    // Moving the card drops the capture unless it is told to keep it.
    card.setTopLeftPosition(30, 30);
    EXPECT_FALSE(card.hasCapturedBackground());
    settings.keepBackgroundOnMove = true;
    card.setSettings(settings);
    card.captureBackgroundForArea(&source, card.getBounds());
    card.setTopLeftPosition(40, 30);
    EXPECT_TRUE(card.hasCapturedBackground());
    // Keeping the background on a move does not outlast the effect: switching the effects off
    // drops the capture.
    settings.enhancedEffects = false;
    card.setSettings(settings);
    EXPECT_FALSE(card.hasCapturedBackground());
}

TEST(FrostedGlassCard, TextIsMadeToReadOnTheTintedCaptureUnderIt)
{
    // A mid-grey left half and a white right half behind a card with a dark tint.
    struct Halves : juce::Component
    {
        void paint(juce::Graphics& g) override
        {
            g.fillAll(juce::Colours::white);
            g.setColour(juce::Colour(0xFFB0B0B5u));
            g.fillRect(0, 0, getWidth() / 2, getHeight());
        }
    } source;
    source.setSize(200, 120);
    FrostedGlassCard card;
    auto settings = card.getSettings();
    settings.tint = juce::Colour(0x45000000u);
    settings.saturation = 1.0f;
    card.setSettings(settings);
    card.setSize(200, 120);
    // By the WCAG formula this text has about 5.3 to 1 on the tinted white (level 186) and about
    // 2.6 to 1 on the tinted grey (level 128), on either side of the 4.5 asked for below.
    const juce::Colour text(0xFF374151u); // reads on white under the tint, not on the grey

    EXPECT_EQ(card.readableOnSurface(text, {10, 50, 60, 14}), text) << "no capture yet";
    card.captureBackgroundForArea(&source, source.getLocalBounds());
    ASSERT_TRUE(card.hasCapturedBackground());

    const auto onGrey = juce::Colour(0xFFB0B0B5u).overlaidWith(settings.tint);
    const auto onWhite = juce::Colours::white.overlaidWith(settings.tint);
    // Spans x = 130 to 190, well to the right of the edge at x = 100, so the text already reads
    // and must come back untouched.
    EXPECT_EQ(card.readableOnSurface(text, {130, 50, 60, 14}), text);
    // The first area lies wholly on the grey and the second straddles the edge at x = 100. Even
    // white text reaches only about 3.9 to 1 on the tinted grey, so the answer has to be darker
    // than the text given, and what passes on the grey then passes on the white too.
    for (const auto area : {juce::Rectangle<int>(10, 50, 60, 14), juce::Rectangle<int>(70, 50, 60, 14)})
    {
        const auto readable = card.readableOnSurface(text, area);
        EXPECT_NE(readable, text) << area.toString();
        EXPECT_GE(Theme::contrastRatio(readable, onGrey), 4.5) << area.toString();
        EXPECT_GE(Theme::contrastRatio(readable, onWhite), 4.5) << area.toString();
    }
    EXPECT_EQ(card.readableOnSurface(text, {300, 300, 20, 20}), text) << "outside the card";
}

TEST(FrostedGlassCard, TheSurfaceIsCachedPerSizeAndDisplayScale)
{
    FrostedGlassCard card;
    card.setSize(80, 50);
    const auto paintAt = [&](float scale) {
        juce::Image target(juce::Image::ARGB, 200, 200, true);
        juce::Graphics g(target);
        // The scale on the graphics context plays the part of the display's scale.
        g.addTransform(juce::AffineTransform::scale(scale));
        card.paint(g);
    };
    paintAt(1.0f);
    // A juce::Image is a shared handle and == asks whether two handles share their pixels, so the
    // checks below tell a reused surface from one painted again with the same look. Holding this
    // handle also keeps the first surface alive while it is compared.
    const auto first = card.getSurfaceCache();
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.getWidth(), 80);
    paintAt(1.005f); // less than 0.01 away: the same surface
    EXPECT_TRUE(card.getSurfaceCache() == first);
    paintAt(1.5f);
    EXPECT_FALSE(card.getSurfaceCache() == first);
    EXPECT_EQ(card.getSurfaceCache().getWidth(), 120);
    EXPECT_FLOAT_EQ(card.getSurfaceCacheScale(), 1.5f);
    paintAt(0.5f); // never below 1
    EXPECT_EQ(card.getSurfaceCache().getWidth(), 80);
}

TEST(FrostedGlassCard, WithoutBackgroundOrFallbackOnlyTheBorderAndGlowShow)
{
    FrostedGlassCard card;
    auto settings = card.getSettings();
    settings.fallbackFillEnabled = false;
    settings.glowEnabled = false;
    card.setSettings(settings);
    card.setSize(80, 50);
    const auto image = render(card);
    // The glow is off as well, so the middle of the card must be fully clear while the middle of
    // its top edge still shows.
    EXPECT_EQ(image.getPixelAt(40, 25).getAlpha(), 0); // no fill, noise or tint
    EXPECT_GT(image.getPixelAt(40, 0).getAlpha(), 0);  // the border

    settings.fallbackFillEnabled = true;
    card.setSettings(settings);
    EXPECT_EQ(render(card).getPixelAt(40, 25).getAlpha(), 255);
}

TEST(StackBlur, ARadiusBeyondTheTablesBlursAsTheLargestAndZeroLeavesTheImage)
{
    const auto original = noiseImage(64, 40, 3);
    const auto blurred = [&](int radius) {
        // The blur works in place and image handles share pixels, so without a real copy each call
        // would blur the original further.
        auto copy = original.createCopy();
        StackBlur::apply(copy, radius);
        return copy;
    };
    const auto at254 = blurred(254);
    EXPECT_TRUE(sameImage(blurred(300), at254));
    EXPECT_TRUE(sameImage(blurred(-1), at254));
    // One step below the limit must still differ; otherwise the equalities above could hold merely
    // because large radii all look alike.
    EXPECT_FALSE(sameImage(blurred(253), at254));
    EXPECT_TRUE(sameImage(blurred(0), original));
}

TEST(StackBlur, BlursEveryChannelAndKeepsAPlainImagePlain)
{
    // A plain image stays plain (edges are repeated, so nothing darkens at the borders).
    juce::Image plain(juce::Image::ARGB, 30, 20, false);
    plain.clear(plain.getBounds(), juce::Colour(0xFF4080C0u));
    StackBlur::apply(plain, 7);
    EXPECT_EQ(plain.getPixelAt(0, 0), juce::Colour(0xFF4080C0u));
    EXPECT_EQ(plain.getPixelAt(29, 19), juce::Colour(0xFF4080C0u));

    // A white dot on black spreads symmetrically and keeps (nearly) its total.
    for (const auto format : {juce::Image::ARGB, juce::Image::RGB, juce::Image::SingleChannel})
    {
        SCOPED_TRACE((int) format);
        juce::Image dot(format, 21, 21, true);
        if (format == juce::Image::SingleChannel)
            dot.setPixelAt(10, 10, juce::Colours::white);
        else
        {
            // Opaque black, not clear: on a clear ground the alpha would spread with the white,
            // and reading a pixel back divides by alpha, giving a red near 255 instead of the
            // blurred level.
            dot.clear(dot.getBounds(), juce::Colours::black);
            dot.setPixelAt(10, 10, juce::Colours::white);
        }
        StackBlur::apply(dot, 3);
        const auto level = [&](int x, int y) {
            const auto c = dot.getPixelAt(x, y);
            return format == juce::Image::SingleChannel ? (int) c.getAlpha() : (int) c.getRed();
        };
        // Radius 3: weights 1 2 3 4 3 2 1 over 16, applied by row then by column, each pass
        // rounding down: 255 * 4 / 16 = 63, then 63 * 4 / 16 = 15 in the middle.
        EXPECT_EQ(level(10, 10), 15);
        EXPECT_EQ(level(11, 10), 11); // 63 * 3 / 16
        EXPECT_EQ(level(10, 11), 11); // 47 * 4 / 16
        EXPECT_EQ(level(8, 10), level(12, 10));
        // Five rows from the dot, beyond the radius of 3.
        EXPECT_EQ(level(10, 5), 0);
    }
}

// The width of 37 is prime, so columns handled in groups of any size from 2 to 36 leave some over
// at the end.
TEST(StackBlur, EveryColumnIsBlurredAlikeWhateverItsPlaceInTheImage)
{
    // Rows of one colour each: the blur runs down the columns only, and every column, in a group
    // of neighbours or among the last ones, must come out the same.
    juce::Image stripes(juce::Image::ARGB, 37, 50, false);
    std::mt19937 random(9);
    for (int y = 0; y < 50; ++y)
    {
        const juce::Colour row((juce::uint32) random() | 0xFF000000u);
        for (int x = 0; x < 37; ++x)
            stripes.setPixelAt(x, y, row);
    }
    StackBlur::apply(stripes, 6);
    for (int y = 0; y < 50; ++y)
        for (int x = 1; x < 37; ++x)
            ASSERT_EQ(stripes.getPixelAt(x, y), stripes.getPixelAt(0, y)) << x << ", " << y;
}

TEST(StackBlur, ADownsampledBlurIsNullForEveryEmptyCase)
{
    Source source(juce::Colours::green);
    struct Case
    {
        juce::Rectangle<int> area;
        float scale;
        bool valid;
    };
    // Sides are clipped to the source, then scaled: 1 px * 0.25 = 0.25 comes to no pixels and
    // gives a null image, while 3 px * 0.25 = 0.75 comes to one. The last area keeps 2 px of its
    // 10, and 0.5 again comes to none.
    for (const auto& c :
         {Case{{0, 0, 100, 100}, 0.25f, true}, Case{{}, 0.25f, false}, Case{{0, 0, 100, 100}, 0.0f, false},
          Case{{500, 0, 10, 10}, 0.25f, false}, Case{{0, 0, 1, 100}, 0.25f, false}, Case{{0, 0, 3, 100}, 0.25f, true},
          Case{{198, 0, 10, 10}, 0.25f, false}})
    {
        SCOPED_TRACE(c.area.toString() + " at " + juce::String(c.scale));
        const auto image = StackBlur::createDownsampledBlur(&source, c.area, 20, c.scale);
        EXPECT_EQ(image.isValid(), c.valid);
    }
    EXPECT_FALSE(StackBlur::createDownsampledBlur(nullptr, {0, 0, 10, 10}, 20, 1.0f).isValid());
}

TEST(FrostedGlassCard, SaturationZeroTurnsTheBackgroundGreyAndOneKeepsIt)
{
    for (const auto format : {juce::Image::ARGB, juce::Image::RGB})
    {
        auto image = noiseImage(16, 16, 5, format);
        const auto original = image.createCopy();
        FrostedGlassCard::applySaturation(image, 1.0f);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const auto before = original.getPixelAt(x, y), after = image.getPixelAt(x, y);
                // One level of rounding is allowed, since the pixels may still pass through the
                // arithmetic at saturation 1.
                EXPECT_NEAR(after.getRed(), before.getRed(), 1);
                EXPECT_NEAR(after.getBlue(), before.getBlue(), 1);
            }
        FrostedGlassCard::applySaturation(image, 0.0f);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const auto c = image.getPixelAt(x, y);
                EXPECT_EQ(c.getRed(), c.getGreen());
                EXPECT_EQ(c.getGreen(), c.getBlue());
                EXPECT_EQ(c.getAlpha(), 255);
            }
    }

    // A translucent pixel keeps its alpha; a clear one stays clear.
    juce::Image translucent(juce::Image::ARGB, 2, 1, true);
    translucent.setPixelAt(0, 0, juce::Colour(0x80FF0000u));
    FrostedGlassCard::applySaturation(translucent, 0.0f);
    EXPECT_EQ(translucent.getPixelAt(0, 0).getAlpha(), 0x80);
    // Compares all four channels, so no colour may appear under the zero alpha.
    EXPECT_EQ(translucent.getPixelAt(1, 0).getARGB(), 0u);
}

TEST(FrostedGlassCard, TheNoiseIsTheSameFaintGreyEveryTime)
{
    const auto a = FrostedGlassCard::createNoiseTexture(64, 64);
    const auto b = FrostedGlassCard::createNoiseTexture(64, 64);
    // Two textures made one after the other must match, so the noise cannot depend on how many
    // were made before.
    EXPECT_TRUE(sameImage(a, b));
    bool varied = false;
    for (int x = 0; x < 64; ++x)
    {
        const auto c = a.getPixelAt(x, 0);
        EXPECT_EQ(c.getAlpha(), 40);
        // Equal textures could both be flat, so at least one pixel of the first row has to differ
        // from its first.
        varied = varied || c != a.getPixelAt(0, 0);
    }
    EXPECT_TRUE(varied);
}
} // namespace
