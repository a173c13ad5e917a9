// The artwork reader over tags the test writes: ID3 versions 2.2 to 2.4, PIC and APIC frames,
// text encodings, unsynchronisation, extended headers, tags it refuses, and the fallback to the
// metadata of JUCE's readers.

#include "tests/common/TempHome.h"
#include "tests/player/PlayerTestSupport.h"

#include "processor/player/LocalAudioArtwork.h"

#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using namespace tessaly::test::player;
using Bytes = std::vector<unsigned char>;

namespace
{
// Encodes a 6 x 5 image of one colour in the given format. The cases need real encoded pictures,
// because the reader under test refuses data that does not decode.
Bytes imageBytes(juce::ImageFileFormat&& format, juce::Colour colour)
{
    juce::Image image(juce::Image::RGB, 6, 5, true);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream out;
    format.writeImageToStream(image, out);
    const auto* data = static_cast<const unsigned char*>(out.getData());
    // The bytes are copied out because the stream's buffer goes with this function.
    return Bytes(data, data + out.getDataSize());
}

Bytes jpeg()
{
    return imageBytes(juce::JPEGImageFormat(), juce::Colours::orange);
}

Bytes png()
{
    return imageBytes(juce::PNGImageFormat(), juce::Colours::teal);
}

// Joins the parts in order. A braced list such as {0, 0} becomes a part of two bytes, and an empty
// part adds nothing.
Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The characters of the string, with a closing zero unless told otherwise. Frame ids and raw
// payloads pass false, since a stray zero would shift everything after them.
Bytes text(const std::string& s, bool terminated = true)
{
    Bytes b(s.begin(), s.end());
    if (terminated)
        b.push_back(0);
    return b;
}

// Four bytes of seven bits, highest first, with the top bit of each clear: 257 becomes 0, 0, 2, 1.
// Bits above the 28th are lost, so a declared size has to stay below 256 MiB.
Bytes syncsafe(juce::uint32 v)
{
    return {(unsigned char) ((v >> 21) & 0x7f), (unsigned char) ((v >> 14) & 0x7f), (unsigned char) ((v >> 7) & 0x7f),
            (unsigned char) (v & 0x7f)};
}

// Four bytes of eight bits, highest first: 9999 becomes 0, 0, 0x27, 0x0F.
Bytes plain32(juce::uint32 v)
{
    return {(unsigned char) (v >> 24), (unsigned char) (v >> 16), (unsigned char) (v >> 8), (unsigned char) v};
}

/** An APIC body: encoding, MIME type, picture type, description, data. */
Bytes apic(int encoding, const Bytes& description, const Bytes& data, const std::string& mime = "image/jpeg")
{
    // The lone 3 is the picture type. The description has to bring its own terminator, one zero
    // byte or two for UTF-16, so that a case can leave it out.
    return concat({{(unsigned char) encoding}, text(mime), {3}, description, data});
}

// Builds one frame whose size field counts the body without the header. Version 2 has a
// three-letter id, three size bytes and no flags, 6 bytes in all; the later versions have a header
// of 10.
Bytes frame(int version, const std::string& id, const Bytes& body)
{
    const auto size = (juce::uint32) body.size();
    if (version == 2)
        return concat(
            {text(id, false), {(unsigned char) (size >> 16), (unsigned char) (size >> 8), (unsigned char) size}, body});
    // The two size forms part at 128: a body of 200 bytes is written as 0, 0, 0, 200 in version 3
    // and as 0, 0, 1, 72 in version 4.
    return concat({text(id, false), version == 3 ? plain32(size) : syncsafe(size), {0, 0}, body});
}

/** The tag header and body; the header declares the body's size unless told otherwise. */
Bytes tag(int version, int flags, const Bytes& body, std::optional<juce::uint32> declaredSize = std::nullopt)
{
    // Ten header bytes: the mark, major version, revision 0, flags and a syncsafe size that leaves
    // the header itself out. The size is syncsafe in all versions, unlike the frame sizes.
    return concat({{'I', 'D', '3', (unsigned char) version, 0, (unsigned char) flags},
                   syncsafe(declaredSize.value_or((juce::uint32) body.size())),
                   body});
}

/** A 0x00 after every 0xFF, as an unsynchronising writer does. */
Bytes unsynchronise(const Bytes& body)
{
    Bytes out;
    for (auto b : body)
    {
        // FF E0 becomes FF 00 E0. Callers stuff finished frames, so a frame's size field still
        // counts the bytes before stuffing while tag() declares the stuffed length. A reader that
        // cut the frame out before removing the zeros would lose the picture's end.
        out.push_back(b);
        if (b == 0xff)
            out.push_back(0x00);
    }
    return out;
}

// Turns a block into a vector that the expectations can compare. An empty block gives an empty
// vector, which is how the cases write "no picture".
Bytes asBytes(const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const unsigned char*>(block.getData());
    return Bytes(data, data + block.getSize());
}

class ArtworkTest : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
    // Built from home, so it has to stay declared after it.
    juce::File folder = home.root.getChildFile("art");

    // Creates the folder on first use and replaces a file of the same name, so that a loop can
    // reuse one name for all its cases.
    juce::File write(const std::string& name, const Bytes& bytes)
    {
        folder.createDirectory();
        const auto file = folder.getChildFile(name);
        file.replaceWithData(bytes.data(), bytes.size());
        return file;
    }
};
} // namespace

// Each case is written to disk as a tag followed by other bytes and read back through the public
// entry point. The result has to equal the embedded picture byte for byte, so a picture that was
// decoded and encoded again would fail.
TEST_F(ArtworkTest, Id3PicturesAreFoundInEveryVersion)
{
    const auto j = jpeg();
    const auto p = png();
    ASSERT_GT(std::count(j.begin(), j.end(), (unsigned char) 0xff), 0) << "the JPEG has bytes to unsynchronise";
    const Bytes audio = text("not really audio but it follows the tag", false);
    // "ab" in little-endian UTF-16 with its two-byte terminator at offset 4. The zeros at offsets
    // 3 and 4 also form a pair, so a search byte by byte would stop too early and leave a stray
    // zero before the picture.
    const Bytes utf16Description = {'a', 0, 'b', 0, 0, 0};

    struct Case
    {
        const char* name;
        Bytes file;
        Bytes expected;
    };
    // Both extended headers take ten bytes but count them differently: the 2.3 size is plain and
    // leaves out its own four bytes (6), the 2.4 size is syncsafe and includes them (10). Among
    // the declared sizes, 67108865 is 64 MiB plus one, while 60 MiB is under that limit and fails
    // because the file is shorter.
    const Case cases[] = {
        {"2.3 APIC, encoding 0", tag(3, 0, frame(3, "APIC", apic(0, text("a"), j))), j},
        {"2.3 APIC, UTF-16 description", tag(3, 0, frame(3, "APIC", apic(1, utf16Description, j))), j},
        {"2.4 APIC, encoding 3", tag(4, 0, frame(4, "APIC", apic(3, text("cover"), p, "image/png"))), p},
        {"2.2 PIC", tag(2, 0, frame(2, "PIC", concat({{0}, text("JPG", false), {3}, text("d"), j}))), j},
        {"other frames before the picture",
         tag(3, 0, concat({frame(3, "TIT2", text("Title")), frame(3, "APIC", apic(0, text(""), p))})), p},
        {"the first decodable picture wins",
         tag(3, 0,
             concat({frame(3, "APIC", apic(0, text("x"), text("no image", false))),
                     frame(3, "APIC", apic(0, text("y"), p))})),
         p},
        {"unsynchronisation", tag(3, 0x80, unsynchronise(frame(3, "APIC", apic(0, text("u"), j)))), j},
        {"2.4 unsynchronised", tag(4, 0x80, unsynchronise(frame(4, "APIC", apic(0, text("u"), j)))), j},
        {"2.3 extended header of 6",
         tag(3, 0x40, concat({plain32(6), Bytes(6, 0), frame(3, "APIC", apic(0, text("e"), p))})), p},
        {"2.4 extended header of 10",
         tag(4, 0x40, concat({syncsafe(10), Bytes(6, 0), frame(4, "APIC", apic(0, text("e"), p))})), p},
        {"padding ends the walk", tag(3, 0, concat({Bytes(10, 0), frame(3, "APIC", apic(0, text("p"), p))})), {}},
        {"a frame larger than the tag",
         tag(3, 0, concat({frame(3, "TIT2", text("T")), text("APIC", false), plain32(9999), {0, 0}})),
         {}},
        {"a frame of size 0",
         tag(3, 0, concat({text("TIT2", false), plain32(0), {0, 0}, frame(3, "APIC", apic(0, text(""), p))})),
         {}},
        {"PIC is not a 2.3 frame", tag(3, 0, frame(3, "PIC ", apic(0, text(""), p))), {}},
        {"major version 5", tag(5, 0, frame(4, "APIC", apic(0, text(""), p))), {}},
        {"declared size 0", tag(3, 0, frame(3, "APIC", apic(0, text(""), p)), 0), {}},
        {"declared size above 64 MiB", tag(3, 0, frame(3, "APIC", apic(0, text(""), p)), 67108865), {}},
        {"declared size beyond the file", tag(3, 0, frame(3, "APIC", apic(0, text(""), p)), 60 * 1024 * 1024), {}},
        {"no tag", concat({text("RIFF", false), j}), {}},
    };
    for (const auto& c : cases)
    {
        // The bytes after the tag keep its end apart from the end of the file.
        const auto bytes = concat({c.file, audio});
        const auto result = LocalAudioArtwork::loadEncodedArtworkData(write("tagged.mp3", bytes));
        EXPECT_EQ(asBytes(result), c.expected) << c.name;
    }
    // The folder exists by now, as the loop has written into it. A folder and a missing file both
    // give an empty block.
    EXPECT_EQ(LocalAudioArtwork::loadEncodedArtworkData(folder).getSize(), 0u);
    EXPECT_EQ(LocalAudioArtwork::loadEncodedArtworkData(folder.getChildFile("missing.mp3")).getSize(), 0u);
}

TEST_F(ArtworkTest, PictureFramesAreTakenApartWithinTheirBytes)
{
    const auto p = png();
    juce::MemoryBlock out;
    // A recognisable value in the output, which shows that a failed extraction leaves the caller's
    // block alone.
    const juce::MemoryBlock untouched("keep", 4);
    struct Case
    {
        const char* name;
        Bytes body;
        int version;
    };
    // The bodies break off at one field after another: the minimum length, the MIME type, the
    // picture type, the description, the data. The last one is complete, but its data does not
    // decode. The 2.2 minimum is one byte longer because a fixed three-letter format stands in
    // place of the MIME type.
    const Case failing[] = {
        {"shorter than 5", {0, 'a', 0, 3}, 3},
        {"2.2 shorter than 6", {0, 'J', 'P', 'G', 3}, 2},
        {"MIME type without its zero", concat({{0}, text("image/png", false)}), 3},
        {"the picture type is the last byte", concat({{0}, text("image/png"), {3}}), 3},
        {"a description without its zero", concat({{0}, text("image/png"), {3}, text("desc", false)}), 3},
        {"a UTF-16 description that runs out", concat({{1}, text("m"), {3}, {'a', 0, 'b'}}), 3},
        {"nothing after the description", concat({{0}, text("m"), {3}, text("d")}), 3},
        {"data that is no image", concat({{0}, text("m"), {3}, text("d"), text("plain text", false)}), 3},
    };
    for (const auto& c : failing)
    {
        out = untouched;
        EXPECT_FALSE(LocalAudioArtwork::detail::extractApicPayload(c.body.data(), c.body.size(), c.version, out))
            << c.name;
        EXPECT_EQ(out, untouched) << c.name;
    }
    EXPECT_FALSE(LocalAudioArtwork::detail::extractApicPayload(nullptr, 10, 3, out));

    // A UTF-16 terminator counts only at an even offset from the description's start.
    const auto body = concat({{1}, text("m"), {3}, {'a', 0, 0, 'b', 0, 0}, p});
    // The description is a 0 0 b 0 0. The zeros at offsets 1 and 2 belong to two different
    // characters and are passed over; those at 4 and 5 end it, and the picture starts at 6.
    ASSERT_TRUE(LocalAudioArtwork::detail::extractApicPayload(body.data(), body.size(), 3, out));
    EXPECT_EQ(asBytes(out), p);

    // Just the zero directly after an FF goes, so eight bytes become six. The second of the two
    // zeros in a row stays because a zero precedes it, and the FF at the end stays although
    // nothing follows.
    const Bytes pairs = {0xff, 0x00, 0x12, 0xff, 0xff, 0x00, 0x00, 0xff};
    EXPECT_EQ(LocalAudioArtwork::detail::removeUnsynchronisation(pairs.data(), pairs.size()),
              (Bytes{0xff, 0x12, 0xff, 0xff, 0x00, 0xff}));
}

TEST_F(ArtworkTest, ReaderMetadataIsTriedByNameFirst)
{
    const auto j = jpeg();
    const auto p = png();
    // JUCE's text form is the byte count, a dot and then the characters, not standard Base64. The
    // case with the count -3 keeps the characters and replaces what stands before the dot.
    const auto jpegText = juce::MemoryBlock(j.data(), j.size()).toBase64Encoding();
    const auto pngText = juce::MemoryBlock(p.data(), p.size()).toBase64Encoding();
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, juce::String>> values;
        Bytes expected;
    };
    // Where two values hold pictures, the formats differ, so the bytes show which key won. In the
    // first two cases the losing key is set first, which rules out a plain walk in insertion
    // order.
    const Case cases[] = {
        {"CoverArt before Title", {{"Title", pngText}, {"CoverArt", jpegText}}, j},
        {"APIC in any case", {{"Comment", pngText}, {"aPiC", jpegText}}, j},
        {"any key in the second pass", {{"Title", "plain"}, {"Comment", pngText}}, p},
        {"a count the text cannot hold", {{"Picture", "-3." + pngText.fromFirstOccurrenceOf(".", false, false)}}, {}},
        {"nothing usable", {{"Title", "x"}, {"Art", ""}}, {}},
    };
    for (const auto& c : cases)
    {
        juce::StringPairArray values;
        for (const auto& [key, value] : c.values)
            values.set(key, value);
        juce::MemoryBlock out;
        const bool found = LocalAudioArtwork::detail::pictureFromMetadata(values, out);
        EXPECT_EQ(found, !c.expected.empty()) << c.name;
        EXPECT_EQ(asBytes(out), c.expected) << c.name;
    }

    // Through a real reader: a WAV comment that holds a picture.
    ToneFile shape;
    shape.frames = 1000;
    // The comment goes into the WAV file itself. Such a file does not start with an ID3 tag, so
    // the picture can come just from the metadata of the audio reader.
    shape.metadata.set(juce::WavAudioFormat::riffInfoComment, pngText);
    const auto wav = writeTone(folder.getChildFile("commented.wav"), shape);
    EXPECT_EQ(asBytes(LocalAudioArtwork::loadEncodedArtworkData(wav)), p);
    // The same sound without the comment gives nothing, which ties the result above to the
    // comment.
    shape.metadata.clear();
    EXPECT_EQ(LocalAudioArtwork::loadEncodedArtworkData(writeTone(folder.getChildFile("bare.wav"), shape)).getSize(),
              0u);
}

// The decoding work of one tag is capped: pictures whose headers claim more than the decoder's
// bounds cost nothing, the first picture that fails to decode ends the search, and the pictures
// handed to the decoder stay within the byte budget. A tag of forty undecodable 8192 x 8192 PNGs
// returns at once.
TEST_F(ArtworkTest, OneTagsDecodingWorkIsCapped)
{
    // A PNG whose header claims width x height, with no real data after it.
    const auto claimingPng = [](juce::uint32 width, juce::uint32 height, size_t padding) {
        // A signature and a header chunk of 13 bytes: width, height, then 8 bits per channel,
        // colour type 6 (RGBA) and three zeros. The last four zeros stand where the checksum
        // belongs.
        Bytes bytes = concat({{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'},
                              plain32(width),
                              plain32(height),
                              {8, 6, 0, 0, 0, 0, 0, 0, 0}});
        // The padding gives the picture weight in bytes without making it decodable.
        bytes.resize(bytes.size() + padding, 0x5a);
        return bytes;
    };
    const auto good = png();
    struct Case
    {
        const char* what;
        Bytes body;
        bool found;
    };
    Bytes forty;
    for (int i = 0; i < 40; ++i)
        forty = concat({forty, frame(3, "APIC", apic(0, text(""), claimingPng(8192, 8192, 250000), "image/png"))});
    // 64 x 64 is a modest claim, so this picture reaches the decoder and fails there. That ends
    // the search, and the good picture behind it is not found.
    Bytes failingFirst = concat({frame(3, "APIC", apic(0, text(""), claimingPng(64, 64, 5000), "image/png")),
                                 frame(3, "APIC", apic(0, text(""), good, "image/png"))});
    // Here the claimed size alone rules the first picture out. It does not count as a failed
    // decode, so the search goes on to the good one.
    Bytes hugeThenGood = concat({frame(3, "APIC", apic(0, text(""), claimingPng(8192, 8192, 1000), "image/png")),
                                 frame(3, "APIC", apic(0, text(""), good, "image/png"))});
    // The payload starts with a good picture, but the zeros behind it take the whole beyond the
    // budget by exactly that picture's length.
    Bytes overBudget = frame(
        3, "APIC",
        apic(0, text(""), concat({good, Bytes(LocalAudioArtwork::detail::DecodeBudget::maxBytes, 0)}), "image/png"));
    const Case cases[] = {
        {"forty undecodable 8192 x 8192 PNGs (10 MB)", forty, false},
        {"an undecodable picture before a good one", failingFirst, false},
        {"a picture refused by its header before a good one", hugeThenGood, true},
        {"a picture beyond the byte budget", overBudget, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto bytes = tag(3, 0, c.body);
        LocalAudioArtwork::detail::TagHeader header;
        ASSERT_TRUE(LocalAudioArtwork::detail::parseTagHeader(bytes.data(), 10, header));
        juce::MemoryBlock out;
        const auto start = std::chrono::steady_clock::now();
        // The header was parsed from the first ten bytes, so the search gets what follows them.
        // Working in memory keeps disk time out of the measurement.
        EXPECT_EQ(LocalAudioArtwork::detail::findPictureInTag(header, bytes.data() + 10, bytes.size() - 10, out),
                  c.found);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
        if (c.found)
        {
            EXPECT_EQ(asBytes(out), good);
        }
    }
}
