// Recolouring artwork towards the theme: the anchors found in a picture, how pixels move, what
// is left alone, the brightness and alpha adjustment, and the crossfeed picture's remap jobs.

#include "tests/ui/backgrounds/BackgroundTestSupport.h"
#include "ui/backgrounds/BackgroundImageRecolorer.h"
#include "ui/backgrounds/CrossfeedImageBackground.h"
#include "ui/theme/FactoryThemes.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;
namespace R = BackgroundImageRecolorer;

/** A picture of vertical bands, one colour each, every band 8 px wide. */
juce::Image bands(std::initializer_list<juce::Colour> colours, juce::Image::PixelFormat format = juce::Image::RGB,
                  int height = 16)
{
    juce::Image image(format, 8 * (int) colours.size(), height, true);
    juce::Graphics g(image);
    int x = 0;
    for (const auto& c : colours)
    {
        g.setColour(c);
        g.fillRect(x, 0, 8, height);
        x += 8;
    }
    return image;
}

juce::Colour hsb(float h, float s, float v, juce::uint8 alpha = 0xff)
{
    return juce::Colour(h, s, v, alpha);
}

float hueDistance(float a, float b)
{
    const float d = std::abs(a - b);
    return std::min(d, 1.0f - d);
}

TEST(BackgroundImageRecolorer, OneDominantHueGivesADarkAndALightAnchorSplitAtBrightnessPointThreeFive)
{
    // A second hue two bins away still counts as the same hue; three bins away it is an anchor of
    // its own.
    struct Case
    {
        float otherHue;
        bool twoHues;
    };
    const float main = 0.7639f; // the middle of bin 27
    for (const auto& c :
         {Case{main + 2.0f / 36.0f, false}, Case{main - 2.0f / 36.0f, false}, Case{main + 3.0f / 36.0f, true}})
    {
        SCOPED_TRACE(c.otherHue);
        const auto picture = bands({hsb(main, 0.8f, 0.2f), hsb(main, 0.8f, 0.2f), hsb(main, 0.8f, 0.85f),
                                    hsb(main, 0.8f, 0.85f), hsb(main, 0.8f, 0.85f), hsb(c.otherHue, 0.7f, 0.3f)});
        const auto anchors = R::sampleAnchors(picture);
        ASSERT_GT(anchors.dark.weight, 0.0f);
        ASSERT_GT(anchors.light.weight, 0.0f);
        EXPECT_LE(anchors.dark.brightness, anchors.light.brightness);
        if (c.twoHues)
        {
            EXPECT_NEAR(anchors.light.hue, main, 0.01f);      // the strongest bin, the brighter one
            EXPECT_NEAR(anchors.dark.hue, c.otherHue, 0.01f); // its own bin, at least 3 bins away
        }
        else
        {
            EXPECT_NEAR(anchors.light.brightness, 0.85f, 0.01f); // the samples above 0.35
            EXPECT_LT(anchors.dark.brightness, 0.35f);           // those below, the other hue among them
            EXPECT_NEAR(anchors.light.hue, main, 0.01f);
            EXPECT_LT(hueDistance(anchors.dark.hue, main), 2.0f / 36.0f);
        }
    }
}

TEST(BackgroundImageRecolorer, ARedPictureAcrossHueZeroKeepsItsHue)
{
    const auto picture = bands({hsb(0.99f, 0.9f, 0.25f), hsb(0.992f, 0.9f, 0.8f), hsb(0.008f, 0.9f, 0.8f),
                                hsb(0.01f, 0.9f, 0.25f), hsb(0.005f, 0.9f, 0.8f)});
    const auto anchors = R::sampleAnchors(picture);
    EXPECT_LT(hueDistance(anchors.dark.hue, 0.0f), 0.02f);
    EXPECT_LT(hueDistance(anchors.light.hue, 0.0f), 0.02f);
}

TEST(BackgroundImageRecolorer, GreyAndBlackSamplesFindNoAnchors)
{
    for (const auto& picture : {bands({juce::Colours::grey, juce::Colours::white, juce::Colours::black}),
                                bands({hsb(0.5f, 0.03f, 0.9f)}), juce::Image()})
    {
        const auto anchors = R::sampleAnchors(picture);
        EXPECT_EQ(anchors.dark.weight, 0.0f);
        EXPECT_EQ(anchors.light.weight, 0.0f);
        EXPECT_EQ(anchors.dark.colour, juce::Colours::black);
    }
}

/** Channels within a rounding step or two (premultiplied storage rounds). */
void expectNear(juce::Colour actual, juce::Colour expected)
{
    EXPECT_NEAR(actual.getRed(), expected.getRed(), 2);
    EXPECT_NEAR(actual.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR(actual.getBlue(), expected.getBlue(), 2);
    EXPECT_EQ(actual.getAlpha(), expected.getAlpha());
}

TEST(BackgroundImageRecolorer, PixelsMoveTowardsTheTargetsAndGreyOrBlackOnesOnlyChangeBrightness)
{
    // Hues far apart, so each anchor's pixels follow their own target alone.
    const float violet = 0.75f, green = 0.35f;
    for (auto format : {juce::Image::RGB, juce::Image::ARGB})
    {
        SCOPED_TRACE(format == juce::Image::RGB ? "RGB" : "ARGB");
        const juce::uint8 alpha = format == juce::Image::ARGB ? 0xC0 : 0xFF;
        const auto picture = bands({hsb(violet, 0.8f, 0.25f, alpha), hsb(green, 0.6f, 0.8f, alpha),
                                    hsb(0.3f, 0.01f, 0.6f, alpha), juce::Colour((juce::uint8) 1, 0, 0, alpha)},
                                   format);
        const auto anchors = R::sampleAnchors(picture);
        ASSERT_NEAR(anchors.dark.hue, violet, 0.01f);
        ASSERT_NEAR(anchors.light.hue, green, 0.01f);

        const auto darkTarget = hsb(0.55f, 0.4f, 0.5f), lightTarget = hsb(0.1f, 0.9f, 0.9f);
        const auto result = R::recolor(picture, anchors, darkTarget, lightTarget, 1.2f);
        ASSERT_NE(result.getPixelData(), picture.getPixelData());

        const auto dark = result.getPixelAt(4, 4), light = result.getPixelAt(12, 4);
        EXPECT_NEAR(dark.getHue(), 0.55f, 0.01f); // an anchor's own hue lands on its target's
        EXPECT_NEAR(light.getHue(), 0.1f, 0.01f);
        EXPECT_NEAR(dark.getSaturation(), 0.8f * 0.4f / anchors.dark.saturation, 0.02f);
        EXPECT_NEAR(light.getSaturation(), 0.6f * 0.9f / anchors.light.saturation, 0.02f);
        EXPECT_NEAR(dark.getBrightness(), 0.25f * 1.2f, 0.01f);
        EXPECT_EQ(dark.getAlpha(), alpha);

        // Nearly grey, and nearly black: the brightness factor only.
        for (int x : {20, 28})
        {
            const auto before = picture.getPixelAt(x, 4), after = result.getPixelAt(x, 4);
            expectNear(after, before.withMultipliedBrightness(1.2f));
            EXPECT_LT(after.getSaturation(), 0.05f + before.getSaturation());
        }
    }
}

TEST(BackgroundImageRecolorer, UnusableAnchorsReturnTheVeryImage)
{
    const auto picture = bands({hsb(0.75f, 0.8f, 0.3f), hsb(0.9f, 0.8f, 0.8f)});
    auto anchors = R::sampleAnchors(picture);
    const auto target = hsb(0.2f, 0.5f, 0.5f);

    auto greyish = anchors;
    greyish.light.saturation = 0.01f;
    auto missing = anchors;
    missing.dark.weight = 0.0f;
    for (const auto& a : {greyish, missing, R::SampledAnchors{}})
        EXPECT_EQ(R::recolor(picture, a, target, target, 1.5f).getPixelData(), picture.getPixelData());
    EXPECT_FALSE(R::recolor(juce::Image(), anchors, target, target, 1.0f).isValid());
}

TEST(CrossfeedImageBackground, AdjustingCopiesAndScalesBrightnessAndAlpha)
{
    const auto rgb = bands({hsb(0.75f, 0.8f, 0.4f), juce::Colours::white});
    const auto argb = bands({hsb(0.75f, 0.8f, 0.4f, 0x80), juce::Colour(0x40FFFFFFu)}, juce::Image::ARGB);

    const auto copy = CrossfeedImageBackground::adjustImage(rgb, 1.0f, 1.0f);
    EXPECT_NE(copy.getPixelData(), rgb.getPixelData());
    EXPECT_TRUE(sameImage(copy, rgb));
    EXPECT_TRUE(sameImage(CrossfeedImageBackground::adjustImage(rgb, 1.0f, 0.5f), rgb)); // no alpha to scale

    const auto halved = CrossfeedImageBackground::adjustImage(argb, 1.0f, 0.5f);
    EXPECT_EQ(halved.getPixelAt(4, 4).getAlpha(), 0x40);
    EXPECT_EQ(CrossfeedImageBackground::adjustImage(argb, 1.0f, 5.0f).getPixelAt(12, 4).getAlpha(), 0xFF);

    const auto brighter = CrossfeedImageBackground::adjustImage(rgb, 1.5f, 1.0f);
    EXPECT_NEAR(brighter.getPixelAt(4, 4).getBrightness(), 0.6f, 0.01f);
    EXPECT_EQ(brighter.getPixelAt(12, 4), juce::Colours::white);
    EXPECT_FALSE(CrossfeedImageBackground::adjustImage({}, 1.2f, 1.2f).isValid());
}

class CrossfeedRemap : public ThemeManagerTest
{
protected:
    static juce::Image layer(juce::Image::PixelFormat format, juce::uint8 alpha)
    {
        return bands({hsb(0.75f, 0.8f, 0.3f, alpha), hsb(0.9f, 0.8f, 0.8f, alpha), hsb(0.75f, 0.7f, 0.6f, alpha)},
                     format, 24);
    }

    CrossfeedImageBackground background{layer(juce::Image::RGB, 0xFF), layer(juce::Image::ARGB, 0x80),
                                        layer(juce::Image::ARGB, 0x40)};
    ManualClock clock;
};

TEST_F(CrossfeedRemap, ThePictureFollowsTheThemeOnlyAfterTheFirstThemeChange)
{
    background.setSize(48, 24);
    const auto first = paintOf(background);
    pumpFor(20);
    EXPECT_FALSE(background.isRemapEnabled());
    EXPECT_EQ(background.getRemapJobsStarted(), 0);
    EXPECT_TRUE(sameImage(first, paintOf(background))); // the composed frame is kept

    manager.setSeeds(Theme::FactoryThemes::seeds(3));
    pumpUntil([&] { return background.isRemapPending(); }, 1000);
    paintOf(background); // the next paint starts the job
    ASSERT_TRUE(pumpUntil([&] { return background.getRemapResultsReceived() == 1; }));
    EXPECT_TRUE(background.getBaseRemapped().isValid());
    EXPECT_TRUE(background.getAccentRemapped().isValid());
    EXPECT_FALSE(sameImage(first, paintOf(background)));
}

TEST_F(CrossfeedRemap, TwoQuickThemeChangesEndInTheSecondOnesColours)
{
    background.setSize(48, 24);
    int contentChanges = 0;
    background.onContentChanged = [&] { ++contentChanges; };

    manager.setSeeds(Theme::FactoryThemes::seeds(3));
    background.changeListenerCallback(&manager);
    paintOf(background); // a job with the first colours
    EXPECT_TRUE(background.isRemapInFlight());
    manager.setSeeds(Theme::FactoryThemes::seeds(5)); // before the job's result is delivered

    ASSERT_TRUE(pumpUntil([&] { return background.getRemapResultsReceived() == 2 && !background.isRemapInFlight(); }));
    EXPECT_EQ(background.getRemapJobsStarted(), 2); // the first result was thrown away
    EXPECT_EQ(contentChanges, 1);
    EXPECT_EQ(background.getRemappedColours().first, TemplateConstantsV2::CorePalette::ACCENT_PURPLE);
    EXPECT_EQ(background.getRemappedColours().second, TemplateConstantsV2::CorePalette::ACCENT_PINK);
    EXPECT_FALSE(background.isRemapPending());
}

TEST(CrossfeedImageBackgroundLayers, MissingLayersLeaveTheBaseColour)
{
    CrossfeedImageBackground empty({}, {}, {});
    empty.setSize(30, 20);
    const auto image = paintOf(empty);
    EXPECT_EQ(image.getPixelAt(15, 10), TemplateConstantsV2::Atmospheric::BASE);
}
} // namespace
