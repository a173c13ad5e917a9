// Decoding pictures from outside: PNG and JPEG come back as images, damaged or truncated ones
// and every other format as a null image, and nothing brings the process down.

#include "common/SafeImageDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
juce::MemoryBlock encoded(juce::ImageFileFormat&& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    format.writeImageToStream(image, out);
    return out.getMemoryBlock();
}

juce::uint32 crc32(const unsigned char* p, size_t n)
{
    juce::uint32 c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i)
    {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

juce::Image picture(juce::Image::PixelFormat pixelFormat, int w, int h)
{
    juce::Image image(pixelFormat, w, h, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colour(0x80204080));
    g.setColour(juce::Colours::orange);
    g.fillRect(0, 0, w / 2, h);
    return image;
}
} // namespace

TEST(SafeImageDecoder, DecodesPngAndJpeg)
{
    const auto argb = picture(juce::Image::ARGB, 12, 7);
    const auto png = encoded(juce::PNGImageFormat(), argb);
    EXPECT_EQ(SafeImageDecoder::detectFormat(png.getData(), png.getSize()), SafeImageDecoder::Format::png);
    const auto fromPng = SafeImageDecoder::decode(png.getData(), png.getSize());
    ASSERT_TRUE(fromPng.isValid());
    EXPECT_EQ(fromPng.getWidth(), 12);
    EXPECT_EQ(fromPng.getHeight(), 7);
    // Undamaged data is what JUCE's own reader handles well: the same pixels.
    const auto reference = juce::ImageFileFormat::loadFrom(png.getData(), png.getSize());
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{10, 5}})
        EXPECT_EQ(fromPng.getPixelAt(x, y), reference.getPixelAt(x, y)) << x << "," << y;
    EXPECT_EQ(fromPng.getPixelAt(1, 1), argb.getPixelAt(1, 1)) << "an opaque pixel is exact";

    const auto rgb = picture(juce::Image::RGB, 16, 16);
    const auto jpeg = encoded(juce::JPEGImageFormat(), rgb);
    EXPECT_EQ(SafeImageDecoder::detectFormat(jpeg.getData(), jpeg.getSize()), SafeImageDecoder::Format::jpeg);
    const auto fromJpeg = SafeImageDecoder::decode(jpeg.getData(), jpeg.getSize());
    ASSERT_TRUE(fromJpeg.isValid());
    EXPECT_EQ(fromJpeg.getWidth(), 16);
    const auto expected = rgb.getPixelAt(2, 8);
    const auto got = fromJpeg.getPixelAt(2, 8);
    EXPECT_NEAR(got.getRed(), expected.getRed(), 12);
    EXPECT_NEAR(got.getGreen(), expected.getGreen(), 12);
    EXPECT_NEAR(got.getBlue(), expected.getBlue(), 12);
}

TEST(SafeImageDecoder, RefusesDamagedTruncatedOversizedAndOtherData)
{
    const auto png = encoded(juce::PNGImageFormat(), picture(juce::Image::ARGB, 20, 20));
    const auto jpeg = encoded(juce::JPEGImageFormat(), picture(juce::Image::RGB, 24, 24));
    const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0xff, 0xff, 0, 0, 0,
                                 ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 'D', 1, 0, ';'};
    EXPECT_FALSE(SafeImageDecoder::decode(gif, sizeof(gif)).isValid());
    EXPECT_FALSE(SafeImageDecoder::decode(nullptr, 10).isValid());
    EXPECT_FALSE(SafeImageDecoder::decode("plain text", 10).isValid());

    for (const auto* block : {&png, &jpeg})
    {
        const auto* bytes = static_cast<const unsigned char*>(block->getData());
        for (size_t cut : {block->getSize() / 2, (size_t) 20, (size_t) 4})
            EXPECT_FALSE(SafeImageDecoder::decode(bytes, cut).isValid()) << "cut at " << cut;
    }

    // A PNG whose header claims 9000 pixels a side, its check sum mended.
    juce::MemoryBlock huge(png);
    auto* h = static_cast<unsigned char*>(huge.getData());
    ASSERT_EQ(std::memcmp(h + 12, "IHDR", 4), 0);
    for (int at : {16, 20})
        h[at] = 0, h[at + 1] = 0, h[at + 2] = 0x23, h[at + 3] = 0x28;
    const auto sum = crc32(h + 12, 17);
    h[29] = (unsigned char) (sum >> 24), h[30] = (unsigned char) (sum >> 16), h[31] = (unsigned char) (sum >> 8),
    h[32] = (unsigned char) sum;
    EXPECT_FALSE(SafeImageDecoder::decode(huge.getData(), huge.getSize()).isValid());

    // Mutated pictures: each decodes or is refused; none crashes.
    std::mt19937 random(7);
    int decoded = 0;
    for (int i = 0; i < 4000; ++i)
    {
        juce::MemoryBlock mutated(i % 2 == 0 ? png : jpeg);
        auto* d = static_cast<unsigned char*>(mutated.getData());
        for (int flips = 1 + (int) (random() % 4); flips > 0; --flips)
            d[8 + random() % (mutated.getSize() - 8)] ^= (unsigned char) (1u << (random() % 8));
        decoded += SafeImageDecoder::decode(mutated.getData(), mutated.getSize()).isValid() ? 1 : 0;
    }
    EXPECT_LT(decoded, 4000);
}
