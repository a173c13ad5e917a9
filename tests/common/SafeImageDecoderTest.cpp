// Decoding pictures from outside: PNG, JPEG and the first picture of a GIF come back as images,
// damaged or truncated ones and every other format as a null image, and nothing brings the
// process down.

#include "common/SafeImageDecoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Takes the format by rvalue reference so that a call can build it in place. The bytes are
// returned as a block of their own, since the stream ends with the function.
juce::MemoryBlock encoded(juce::ImageFileFormat&& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    format.writeImageToStream(image, out);
    return out.getMemoryBlock();
}

// The check sum PNG uses, worked out bit by bit: it starts from all ones and is inverted at the
// end. The tests use it to mend a header they have changed.
juce::uint32 crc32(const unsigned char* p, size_t n)
{
    juce::uint32 c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i)
    {
        c ^= p[i];
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in just for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

/** A GIF whose picture data is LZW without compression: every pixel one 9-bit code, with a
    clear code before the table would widen the codes. */
struct GifPicture
{
    // The screen and the picture on it are sized separately and not checked against each other, so
    // a test can place a picture partly outside or claim absurd sizes. Each value is written as 16
    // bits, which limits it to 65535.
    int screenWidth = 0, screenHeight = 0;
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<juce::uint32> palette; // 0xRRGGBB; the table holds 2 << tableBits, black beyond
    // 0 to 7, as the file gives it three bits: 7 means 2 << 7 = 256 colours, 0 means two.
    int tableBits = 7;
    bool localPalette = false;
    bool interlaced = false;
    // Negative means no index is transparent, and the block that would name one is left out.
    int transparent = -1;
    std::vector<unsigned char> pixels; // width * height indices, rows top to bottom

    // Writes the blocks in the order GIF demands: signature, screen, shared colour table,
    // transparency, picture header, the picture's own table, data, end mark. The fields are taken
    // as they are, so a contradictory picture yields a contradictory file.
    std::vector<unsigned char> encode() const
    {
        std::vector<unsigned char> out{'G', 'I', 'F', '8', '9', 'a'};
        // Low byte first: 9000 is 0x2328 and goes out as 0x28, 0x23.
        auto word = [&](int v) { out.push_back((unsigned char) (v & 0xff)), out.push_back((unsigned char) (v >> 8)); };
        // The table is written at its full declared length whatever the palette holds: three
        // colours with tableBits 7 still take 256 * 3 = 768 bytes. With tableBits 0 just the first
        // two colours go out.
        auto table = [&] {
            for (int i = 0; i < (2 << tableBits); ++i)
            {
                const auto c = i < (int) palette.size() ? palette[(size_t) i] : 0u;
                out.push_back((unsigned char) (c >> 16)), out.push_back((unsigned char) (c >> 8)),
                    out.push_back((unsigned char) c);
            }
        };
        word(screenWidth);
        word(screenHeight);
        // The | binds tighter than the ?:, so tableBits joins the shared-table case alone, as in
        // 0xf0 | 7 = 0xf7. The top bit says that a table follows the screen header.
        out.push_back((unsigned char) (localPalette ? 0x70 : 0xf0 | tableBits)); // a global table, or none
        // Background index and pixel aspect ratio, both zero.
        out.push_back(0);
        out.push_back(0);
        if (!localPalette)
            table();
        // Has to stand before the picture header, since it applies to the picture that comes next.
        // The 1 is the flag that makes the index count.
        if (transparent >= 0)
            out.insert(out.end(), {0x21, 0xf9, 4, 1, 0, 0, (unsigned char) transparent, 0});
        out.push_back(',');
        word(left), word(top), word(width), word(height);
        // 0x80 announces a table of the picture's own, 0x40 interlaced rows.
        out.push_back((unsigned char) ((localPalette ? 0x80 | tableBits : 0) | (interlaced ? 0x40 : 0)));
        if (localPalette)
            table();
        // With 8 bits, codes 0 to 255 are pixels, 256 clears the table, 257 ends the data, and
        // codes start out 9 bits wide.
        out.push_back(8); // minimum code size
        std::vector<int> rows;
        if (interlaced)
        {
            // Interlaced rows come in four passes. For 23 rows these are 0, 8, 16, then 4, 12, 20,
            // then 2, 6 and so on to 22, then the odd ones. The pixels member stays in
            // top-to-bottom order, so expected colours are looked up the same way for both kinds.
            for (auto [start, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}})
                for (int y = start; y < height; y += step)
                    rows.push_back(y);
        }
        else
            for (int y = 0; y < height; ++y)
                rows.push_back(y);
        std::vector<unsigned char> data;
        juce::uint32 bits = 0;
        int count = 0, sinceClear = 0;
        // Packs codes lowest bit first; fewer than 8 bits wait in the buffer between calls. The
        // opening 256 gives the byte 0x00 and leaves a single 1 bit; a following code 1 makes that
        // 3, so the next byte is 0x03 and two zero bits wait.
        auto code = [&](int c) {
            bits |= (juce::uint32) c << count;
            for (count += 9; count >= 8; count -= 8, bits >>= 8)
                data.push_back((unsigned char) (bits & 0xff));
        };
        code(256);
        for (int y : rows)
            for (int x = 0; x < width && (size_t) (y * width + x) < pixels.size(); ++x)
            {
                // A decoder adds a table entry for each code after the first one since a clear,
                // starting at 258. After 254 pixels the entries reach 510; were the table to fill
                // up to 511, the decoder would expect 10-bit codes and misread the rest.
                if (sinceClear == 254)
                    code(256), sinceClear = 0;
                code(pixels[(size_t) (y * width + x)]);
                ++sinceClear;
            }
        code(257);
        // Sends the bits still waiting after the end code, padded with zeros.
        if (count > 0)
            data.push_back((unsigned char) (bits & 0xff));
        // Data travels in blocks of at most 255 bytes, each led by its length: 600 bytes become
        // 255, 255 and 90. The zero length written after the loop ends the chain.
        for (size_t at = 0; at < data.size(); at += 255)
        {
            const auto n = std::min<size_t>(255, data.size() - at);
            out.push_back((unsigned char) n);
            out.insert(out.end(), data.begin() + (long) at, data.begin() + (long) (at + n));
        }
        out.push_back(0);
        out.push_back(';');
        return out;
    }
};

// Neighbours differ in both directions, so a decoder that slips by one pixel or one row shows the
// wrong colour. Screen and picture start out equal; tests change the fields before encoding.
GifPicture checkerboard(int w, int h)
{
    GifPicture gif;
    gif.screenWidth = gif.width = w;
    gif.screenHeight = gif.height = h;
    gif.palette = {0xff0000u, 0x00ff00u, 0x0000ffu};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            gif.pixels.push_back((unsigned char) ((x + y) % 3));
    return gif;
}

// The left half ends up opaque orange and the right half keeps the half-transparent fill, so one
// picture covers both kinds of pixel. In an RGB image that fill is blended onto black.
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
    // With a width of 12 the orange ends at x = 6, so the points are one opaque and one
    // half-transparent pixel. The latter is compared with JUCE's reading alone, since
    // premultiplied storage can round its colour.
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
    // JPEG is lossy, hence the tolerance of 12 levels. The point lies in flat orange, away from
    // the colour edge at x = 8.
    EXPECT_NEAR(got.getRed(), expected.getRed(), 12);
    EXPECT_NEAR(got.getGreen(), expected.getGreen(), 12);
    EXPECT_NEAR(got.getBlue(), expected.getBlue(), 12);
}

TEST(SafeImageDecoder, DecodesTheFirstPictureOfAGifOnItsScreen)
{
    // The smallest GIF there is: one pixel of the second colour of a two-colour table.
    const unsigned char tiny[] = {'G',  'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0,   0, 0, 0xff, 0xff,
                                  0xff, ',', 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 'L', 1, 0, ';'};
    EXPECT_EQ(SafeImageDecoder::detectFormat(tiny, sizeof(tiny)), SafeImageDecoder::Format::gif);
    const auto one = SafeImageDecoder::decode(tiny, sizeof(tiny));
    ASSERT_TRUE(one.isValid());
    EXPECT_EQ(one.getBounds(), juce::Rectangle<int>(0, 0, 1, 1));
    // 'L' is 0x4c. With the 1 after it, read lowest bit first in groups of three, it gives 4
    // (clear), 1 (the pixel) and 5 (end), and entry 1 of the table is white.
    EXPECT_EQ(one.getPixelAt(0, 0), juce::Colours::white);

    struct Case
    {
        const char* name;
        GifPicture gif;
    };
    auto local = checkerboard(37, 23);
    local.localPalette = true;
    auto interlaced = checkerboard(37, 23);
    interlaced.interlaced = true;
    auto transparent = checkerboard(37, 23);
    transparent.transparent = 1;
    auto framed = checkerboard(10, 6); // a smaller picture inside a larger screen
    framed.screenWidth = 37, framed.screenHeight = 23, framed.left = 20, framed.top = 15;
    auto clipped = checkerboard(30, 20); // reaching past the screen's edge
    // From (20, 15) a 30 by 20 picture would reach (50, 35). On a screen of 37 by 23, its first 17
    // columns and 8 rows remain visible.
    clipped.screenWidth = 37, clipped.screenHeight = 23, clipped.left = 20, clipped.top = 15;
    auto unknownColours = checkerboard(37, 23);
    unknownColours.tableBits = 0; // two colours: index 2 has none and stays transparent
    const Case cases[] = {{"plain", checkerboard(37, 23)},
                          {"local table", local},
                          {"interlaced", interlaced},
                          {"transparent index", transparent},
                          {"inside the screen", framed},
                          {"past the screen", clipped},
                          {"indices past the colours", unknownColours}};
    for (const auto& c : cases)
    {
        const auto bytes = c.gif.encode();
        const auto image = SafeImageDecoder::decode(bytes.data(), bytes.size());
        ASSERT_TRUE(image.isValid()) << c.name;
        EXPECT_EQ(image.getWidth(), 37) << c.name;
        EXPECT_EQ(image.getHeight(), 23) << c.name;
        // Points on the screen, not in the picture. For the framed picture just (21, 16) is
        // covered; for the clipped one (36, 22) is covered as well, at (16, 7) within the picture.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{21, 16}, std::pair{36, 22}, std::pair{5, 7}})
        {
            const int fx = x - c.gif.left, fy = y - c.gif.top;
            const bool inside = fx >= 0 && fy >= 0 && fx < c.gif.width && fy < c.gif.height;
            const int index = inside ? c.gif.pixels[(size_t) (fy * c.gif.width + fx)] : -1;
            // A pixel has a colour when the picture covers it, its index is not the transparent
            // one and the written table reaches that far. In the transparent case (21, 16) has
            // index 37 % 3 = 1 and must stay clear.
            const bool coloured = inside && index != c.gif.transparent && index < (2 << c.gif.tableBits);
            const auto expected =
                coloured ? juce::Colour((juce::uint32)(0xff000000u | c.gif.palette[(size_t) index])) : juce::Colour();
            // A default Colour is fully transparent, so uncovered parts of the screen are expected
            // to be clear rather than black.
            EXPECT_EQ(image.getPixelAt(x, y), expected) << c.name << " at " << x << "," << y;
        }
    }
}

TEST(SafeImageDecoder, RefusesDamagedTruncatedOversizedAndOtherData)
{
    const auto png = encoded(juce::PNGImageFormat(), picture(juce::Image::ARGB, 20, 20));
    const auto jpeg = encoded(juce::JPEGImageFormat(), picture(juce::Image::RGB, 24, 24));
    EXPECT_FALSE(SafeImageDecoder::decode(nullptr, 10).isValid());
    EXPECT_FALSE(SafeImageDecoder::decode("plain text", 10).isValid());

    for (const auto* block : {&png, &jpeg})
    {
        const auto* bytes = static_cast<const unsigned char*>(block->getData());
        // The last cut is shorter than PNG's eight-byte signature.
        for (size_t cut : {block->getSize() / 2, (size_t) 20, (size_t) 4})
            EXPECT_FALSE(SafeImageDecoder::decode(bytes, cut).isValid()) << "cut at " << cut;
    }
    const auto gif = checkerboard(40, 30).encode();
    // Tries each length from 0 up to the one that lacks the last data byte, the closing zero and
    // the ';'. A file missing just those two end bytes is not covered. Each cut is copied to a
    // vector of its own, so no later bytes of the full GIF lie behind it.
    for (size_t cut = 0; cut + 2 < gif.size(); ++cut)
        EXPECT_FALSE(
            SafeImageDecoder::decode(std::vector<unsigned char>(gif.begin(), gif.begin() + (long) cut).data(), cut)
                .isValid())
            << "a GIF cut at " << cut;

    // GIFs whose screen or picture claim more than 8192 pixels a side, and one of 60000 a side.
    for (const auto& [screen, frame] :
         {std::pair{9000, 40}, std::pair{60000, 40}, std::pair{100, 9000}, std::pair{0, 40}})
    {
        auto big = checkerboard(40, 30);
        big.screenWidth = screen;
        big.width = frame;
        // Supplies pixels for the whole claimed width, 9000 * 30 = 270000 of them for the widest,
        // so the refusal cannot come from short data.
        big.pixels.assign((size_t) std::max(frame, 1) * 30, 0);
        const auto bytes = big.encode();
        EXPECT_FALSE(SafeImageDecoder::decode(bytes.data(), bytes.size()).isValid()) << screen << " by " << frame;
    }

    // A PNG whose header claims 9000 pixels a side, its check sum mended.
    juce::MemoryBlock huge(png);
    // The signature takes 8 bytes and the chunk length 4, so the chunk's name is at 12, the width
    // at 16, the height at 20 and the check sum at 29. The comparison below confirms this before
    // anything is overwritten.
    auto* h = static_cast<unsigned char*>(huge.getData());
    ASSERT_EQ(std::memcmp(h + 12, "IHDR", 4), 0);
    // PNG stores the high byte first: 0x00002328 is 9000.
    for (int at : {16, 20})
        h[at] = 0, h[at + 1] = 0, h[at + 2] = 0x23, h[at + 3] = 0x28;
    // The sum covers the 4 bytes of the name and the 13 of the header data. Left stale, it could
    // get the file refused for the sum and not for its size.
    const auto sum = crc32(h + 12, 17);
    h[29] = (unsigned char) (sum >> 24), h[30] = (unsigned char) (sum >> 16), h[31] = (unsigned char) (sum >> 8),
    h[32] = (unsigned char) sum;
    EXPECT_FALSE(SafeImageDecoder::decode(huge.getData(), huge.getSize()).isValid());

    // Mutated pictures: each decodes or is refused; none crashes.
    const juce::MemoryBlock gifBlock(gif.data(), gif.size());
    // A fixed seed gives the same mutations on every run, so a failure can be repeated.
    std::mt19937 random(7);
    int decoded = 0;
    for (int i = 0; i < 4000; ++i)
    {
        juce::MemoryBlock mutated(i % 3 == 0 ? png : i % 3 == 1 ? jpeg : gifBlock);
        auto* d = static_cast<unsigned char*>(mutated.getData());
        // One to four single-bit flips. The first 8 bytes are spared, which keeps the signatures
        // intact so that the damage gets past format detection.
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
        // Searches past the two opening bytes for the first baseline (0xc0) or progressive (0xc2)
        // frame marker; the loop bound keeps i + 8 inside the block. If none were found the copy
        // would come back unchanged, decode, and fail its case.
        juce::MemoryBlock copy(jpeg);
        auto* b = static_cast<unsigned char*>(copy.getData());
        for (size_t i = 2; i + 9 < copy.getSize(); ++i)
            if (b[i] == 0xff && (b[i + 1] == 0xc0 || b[i + 1] == 0xc2))
            {
                // Marker, length and precision take five bytes; then comes the height, before the
                // width, high byte first. 8000 is 0x1f40, so 0x1f, 0x40.
                b[i + 5] = (unsigned char) (height >> 8), b[i + 6] = (unsigned char) height;
                b[i + 7] = (unsigned char) (width >> 8), b[i + 8] = (unsigned char) width;
                break;
            }
        return copy;
    };
    // Keeps the leading part, rounded down to whole bytes.
    const auto cut = [](const juce::MemoryBlock& block, double fraction) {
        return juce::MemoryBlock(block.getData(), (size_t) ((double) block.getSize() * fraction));
    };
    // The PNG's IHDR with other dimensions, its check sum mended.
    const auto pngClaiming = [&png](juce::uint32 width, juce::uint32 height) {
        juce::MemoryBlock copy(png);
        auto* h = static_cast<unsigned char*>(copy.getData());
        // Width at 16 and height at 20, each as four bytes with the high one first.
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
    // The cases fail at different hurdles. 8192 x 8192 has allowed sides but 67108864 pixels. 4000
    // x 4000 is allowed in size, but deflate packs about 1032 to 1 at best, so its 64 million
    // bytes of four-channel pixels would need some 62000 bytes of data.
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
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  std::chrono::seconds(1)); // decoding 8000 x 8000 took 1.45 s
    }
    // The sources of the altered copies still decode, so the refusals above come from the
    // alterations.
    EXPECT_TRUE(SafeImageDecoder::decode(jpeg.getData(), jpeg.getSize()).isValid());
    EXPECT_TRUE(SafeImageDecoder::decode(png.getData(), png.getSize()).isValid());

    // A large real picture within the bounds still decodes.
    const auto large = encoded(juce::JPEGImageFormat(), picture(juce::Image::RGB, 3000, 3000));
    // 3000 x 3000 is 9 million pixels, and here the data really holds them.
    const auto decoded = SafeImageDecoder::decode(large.getData(), large.getSize());
    ASSERT_TRUE(decoded.isValid());
    EXPECT_EQ(decoded.getWidth(), 3000);
}
