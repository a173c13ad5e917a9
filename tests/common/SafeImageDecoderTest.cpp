// Decoding pictures from outside: PNG and JPEG come back as images, damaged or truncated ones
// and every other format as a null image, and nothing brings the process down.

#include "common/SafeImageDecoder.h"

#include <gtest/gtest.h>

#include <chrono>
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

// The header is read first: a few bytes claiming a huge picture are refused before any decoding,
// a picture cut short is refused rather than filled with grey, and the ordinary ones still read.
TEST(SafeImageDecoder, HeadersAreCheckedBeforeDecodingAndCutPicturesAreRefused)
{
    const auto jpeg = encoded(juce::JPEGImageFormat(), picture(juce::Image::RGB, 64, 48));
    const auto png = encoded(juce::PNGImageFormat(), picture(juce::Image::ARGB, 40, 30));
    const auto header = SafeImageDecoder::readHeader(jpeg.getData(), jpeg.getSize());
    EXPECT_EQ(header.format, SafeImageDecoder::Format::jpeg);
    EXPECT_EQ(header.width, 64);
    EXPECT_EQ(header.height, 48);
    const auto pngHeader = SafeImageDecoder::readHeader(png.getData(), png.getSize());
    EXPECT_EQ(pngHeader.width, 40);
    EXPECT_EQ(pngHeader.height, 30);

    // The JPEG's frame header with other dimensions.
    const auto jpegClaiming = [&jpeg](int width, int height) {
        juce::MemoryBlock copy(jpeg);
        auto* b = static_cast<unsigned char*>(copy.getData());
        for (size_t i = 2; i + 9 < copy.getSize(); ++i)
            if (b[i] == 0xff && (b[i + 1] == 0xc0 || b[i + 1] == 0xc2))
            {
                b[i + 5] = (unsigned char) (height >> 8), b[i + 6] = (unsigned char) height;
                b[i + 7] = (unsigned char) (width >> 8), b[i + 8] = (unsigned char) width;
                break;
            }
        return copy;
    };
    const auto cut = [](const juce::MemoryBlock& block, double fraction) {
        return juce::MemoryBlock(block.getData(), (size_t) ((double) block.getSize() * fraction));
    };
    // The PNG's IHDR with other dimensions, its check sum mended.
    const auto pngClaiming = [&png](juce::uint32 width, juce::uint32 height) {
        juce::MemoryBlock copy(png);
        auto* h = static_cast<unsigned char*>(copy.getData());
        for (const auto& [at, value] : {std::pair{16, width}, std::pair{20, height}})
            h[at] = (unsigned char) (value >> 24), h[at + 1] = (unsigned char) (value >> 16),
            h[at + 2] = (unsigned char) (value >> 8), h[at + 3] = (unsigned char) value;
        const auto sum = crc32(h + 12, 17);
        h[29] = (unsigned char) (sum >> 24), h[30] = (unsigned char) (sum >> 16), h[31] = (unsigned char) (sum >> 8),
        h[32] = (unsigned char) sum;
        return copy;
    };

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };
    const Case cases[] = {
        {"a small JPEG claiming 8000 x 8000", jpegClaiming(8000, 8000)},
        {"a small JPEG claiming 4000 x 4000 (within the bounds, its data far too short)", jpegClaiming(4000, 4000)},
        {"a JPEG claiming 0 pixels a side", jpegClaiming(0, 48)},
        {"a JPEG cut at 90 %", cut(jpeg, 0.9)},
        {"a JPEG cut at 99 %", cut(jpeg, 0.99)},
        {"a JPEG without its frame header", juce::MemoryBlock(jpeg.getData(), 20)},
        {"a PNG claiming 8192 x 8192 (over the pixel bound)", pngClaiming(8192, 8192)},
        {"a PNG claiming 4000 x 4000 in fewer bytes than deflate can hold it", pngClaiming(4000, 4000)},
        {"a PNG claiming 2^31 pixels a side", pngClaiming(0x7fffffffu, 0x7fffffffu)},
        {"a PNG cut at 99 %", cut(png, 0.99)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(SafeImageDecoder::decode(c.bytes.getData(), c.bytes.getSize()).isValid());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)); // decoding 8000 x 8000 took 1.45 s
    }
    EXPECT_TRUE(SafeImageDecoder::decode(jpeg.getData(), jpeg.getSize()).isValid());
    EXPECT_TRUE(SafeImageDecoder::decode(png.getData(), png.getSize()).isValid());

    // A large real picture within the bounds still decodes.
    const auto large = encoded(juce::JPEGImageFormat(), picture(juce::Image::RGB, 3000, 3000));
    const auto decoded = SafeImageDecoder::decode(large.getData(), large.getSize());
    ASSERT_TRUE(decoded.isValid());
    EXPECT_EQ(decoded.getWidth(), 3000);
}
