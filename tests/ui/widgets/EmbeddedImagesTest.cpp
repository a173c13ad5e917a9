// Pictures decoded from built-in data: decoded once while held, dropped once nobody holds them,
// and nothing for data that is no picture.

#include "ui/widgets/EmbeddedImages.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock embeddedTestPng(int width, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, 4, true);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}
} // namespace

TEST(EmbeddedImages, DecodesOncePerHolderDropsWhatNobodyHoldsAndRejectsWhatIsNoPicture)
{
    const auto red = embeddedTestPng(6, juce::Colours::red);
    const auto blue = embeddedTestPng(3, juce::Colours::blue);
    const int before = EmbeddedImages::count();

    auto first = EmbeddedImages::fromMemory(red.getData(), (int) red.getSize());
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.getWidth(), 6);
    EXPECT_EQ(first.getPixelAt(2, 2), juce::Colours::red);
    auto again = EmbeddedImages::fromMemory(red.getData(), (int) red.getSize());
    EXPECT_EQ(again.getPixelData(), first.getPixelData()) << "decoded a second time";
    EXPECT_EQ(EmbeddedImages::count(), before + 1);

    // Still held: asking for another picture keeps it.
    auto other = EmbeddedImages::fromMemory(blue.getData(), (int) blue.getSize());
    EXPECT_EQ(other.getPixelAt(1, 1), juce::Colours::blue);
    EXPECT_EQ(EmbeddedImages::count(), before + 2);

    // Nobody holds the red one any more: the next request lets it go.
    first = {};
    again = {};
    other = EmbeddedImages::fromMemory(blue.getData(), (int) blue.getSize());
    EXPECT_EQ(EmbeddedImages::count(), before + 1);

    const char notAPicture[] = "not a picture at all";
    EXPECT_FALSE(EmbeddedImages::fromMemory(notAPicture, (int) sizeof(notAPicture)).isValid());
    EXPECT_FALSE(EmbeddedImages::fromMemory(nullptr, 0).isValid());
    EXPECT_EQ(EmbeddedImages::count(), before + 1);
}
