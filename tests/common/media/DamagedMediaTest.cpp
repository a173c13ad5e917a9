// Damaged, cut and lying files on FFmpeg's reader (run under AddressSanitizer in CI): every
// 64-byte cut of a short MP3 and M4A, 500 rounds of flipped bits per kind, headers that claim
// 10^12 samples, covers that claim 60000 x 60000 pixels, and a file of frames of size 0. Each
// gives a reader error or the part that decodes, in bounded time and memory; none crashes or
// reads outside its bytes (every file is read from a buffer of exactly its size).

#include "tests/common/TempHome.h"
#include "tests/common/media/MediaFiles.h"

#include "common/SafeImageDecoder.h"
#include "common/media/AudioFormats.h"
#include "common/media/FfmpegAudioFormat.h"
#include "processor/player/LocalAudioArtwork.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

using namespace tessaly::test::media;

namespace
{
/** Longest that reading one damaged file may take: far beyond what any takes, short of a hang. */
constexpr double hangBoundSeconds = 10.0;

struct Outcome
{
    bool opened = false;
    double sampleRate = 0.0;
    int channels = 0;
    juce::int64 length = 0;
    juce::AudioBuffer<float> start; // the first samples it reads
    double seconds = 0.0;
};

/** Opens the bytes with FFmpeg's format, reads up to ten seconds from the start and a few pieces
    from anywhere within its length, and reads its tags. */
Outcome exercise(const void* data, size_t size, unsigned seed, int keepFrames = 0)
{
    const auto began = std::chrono::steady_clock::now();
    Outcome out;
    FfmpegAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(new juce::MemoryInputStream(data, size, true), true));
    if (reader != nullptr)
    {
        out.opened = true;
        out.sampleRate = reader->sampleRate;
        out.channels = (int) reader->numChannels;
        out.length = reader->lengthInSamples;
        EXPECT_GE(reader->lengthInSamples, 0);
        // Never more than the bytes can hold at 8 bytes a second, plus a minute.
        EXPECT_LE((double) reader->lengthInSamples, ((double) size / 8.0 + 60.0) * reader->sampleRate + 1.0);
        const int channels = (int) reader->numChannels;
        juce::AudioBuffer<float> piece(channels, 4096);
        const auto toRead = std::min<juce::int64>(reader->lengthInSamples, (juce::int64)(10.0 * reader->sampleRate));
        out.start.setSize(channels, (int) std::min<juce::int64>(keepFrames, toRead));
        for (juce::int64 at = 0; at < toRead; at += piece.getNumSamples())
        {
            const int n = (int) std::min<juce::int64>(piece.getNumSamples(), toRead - at);
            reader->read(piece.getArrayOfWritePointers(), channels, at, n);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n && at + i < out.start.getNumSamples(); ++i)
                    out.start.setSample(ch, (int) at + i, piece.getSample(ch, i));
        }
        std::mt19937 random(seed);
        for (int seek = 0; seek < 3 && reader->lengthInSamples > 0; ++seek)
            reader->read(piece.getArrayOfWritePointers(), channels,
                         (juce::int64)(random() % (juce::uint64) reader->lengthInSamples), 1024);
    }
    juce::MemoryInputStream tags(data, size, false);
    juce::StringPairArray values;
    FfmpegAudioFormat::readTags(tags, values);
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_LT(out.seconds, hangBoundSeconds);
    return out;
}

Outcome exercise(const juce::MemoryBlock& bytes, unsigned seed, int keepFrames = 0)
{
    return exercise(bytes.getData(), bytes.getSize(), seed, keepFrames);
}

/** The first place the bytes hold the n bytes of what, from the given offset on; -1 when nowhere. */
int find(const juce::MemoryBlock& bytes, const void* what, size_t n, int from = 0)
{
    const auto* b = static_cast<const char*>(bytes.getData());
    for (int i = std::max(0, from); i + (int) n <= (int) bytes.getSize(); ++i)
        if (std::memcmp(b + i, what, n) == 0)
            return i;
    return -1;
}

int find(const juce::MemoryBlock& bytes, const char* text, int from = 0)
{
    return find(bytes, text, std::strlen(text), from);
}

void putBigEndian(juce::MemoryBlock& bytes, int at, juce::uint64 value, int width)
{
    auto* b = static_cast<unsigned char*>(bytes.getData());
    for (int i = 0; i < width; ++i)
        b[at + i] = (unsigned char) (value >> (8 * (width - 1 - i)));
}

juce::uint32 oggCrc(const unsigned char* p, size_t n)
{
    juce::uint32 crc = 0;
    for (size_t i = 0; i < n; ++i)
    {
        crc ^= (juce::uint32) p[i] << 24;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

juce::uint32 pngCrc(const unsigned char* p, size_t n)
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

/** Recomputes the check sum of every whole Ogg page, from the start, as far as pages follow on. */
void mendOggPages(juce::MemoryBlock& bytes)
{
    auto* b = static_cast<unsigned char*>(bytes.getData());
    const size_t size = bytes.getSize();
    for (size_t at = 0; at + 27 <= size && std::memcmp(b + at, "OggS", 4) == 0;)
    {
        const size_t segments = b[at + 26];
        if (at + 27 + segments > size)
            return;
        size_t length = 27 + segments;
        for (size_t i = 0; i < segments; ++i)
            length += b[at + 27 + i];
        if (at + length > size)
            return;
        std::memset(b + at + 22, 0, 4);
        const auto crc = oggCrc(b + at, length);
        for (int i = 0; i < 4; ++i)
            b[at + 22 + (size_t) i] = (unsigned char) (crc >> (8 * i));
        at += length;
    }
}

const Source shortTone{Signal::sweep, 44100, 2, 0.5};

juce::File shortFile(const char* name, const juce::StringArray& codec)
{
    return encode(shortTone, name, codec);
}
} // namespace

TEST(DamagedMedia, EveryCutOfAShortMp3AndM4aGivesAnErrorOrWhatDecodes)
{
    struct Case
    {
        const char* name;
        juce::StringArray codec;
    };
    const Case cases[] = {
        {"cut.mp3", {"-c:a", "libmp3lame", "-b:a", "128k", "-metadata", "title=Cut"}},
        {"cut.m4a", {"-c:a", "aac", "-b:a", "128k", "-movflags", "+faststart", "-metadata", "title=Cut"}},
    };
    for (const auto& c : cases)
    {
        const auto bytes = bytesOf(shortFile(c.name, c.codec));
        const auto whole = exercise(bytes, 1, 1 << 20);
        ASSERT_TRUE(whole.opened) << c.name;
        int opened = 0;
        for (size_t cut = 0; cut < bytes.getSize(); cut += 64)
        {
            const auto part = exercise(bytes.getData(), cut, (unsigned) cut, 1 << 20);
            if (!part.opened)
                continue;
            ++opened;
            EXPECT_EQ(part.sampleRate, whole.sampleRate) << c.name << " cut at " << cut;
            EXPECT_EQ(part.channels, whole.channels) << c.name << " cut at " << cut;
            // What the cut keeps decodes as the whole file does, save its last frames.
            const auto kept = (int) std::min<juce::int64>(whole.length, part.start.getNumSamples());
            const int sure = std::max(0, (int) ((double) cut / (double) bytes.getSize() * kept) - 8192);
            if (sure > 0)
            {
                EXPECT_EQ(largestDifference(part.start, 0, whole.start, 0, sure), 0.0f) << c.name << " cut at " << cut;
            }
        }
        EXPECT_GT(opened, (int) (bytes.getSize() / 64) / 3) << c.name << ": most cuts still play their start";
    }
}

class BitFlips : public ::testing::TestWithParam<const char*>
{};

TEST_P(BitFlips, FiveHundredRoundsOfFlippedBitsNeitherCrashNorHang)
{
    const juce::String name = GetParam();
    juce::StringArray codec;
    if (name.endsWith(".mp3"))
        codec = {"-c:a", "libmp3lame", "-b:a", "96k", "-metadata", "artist=Flip"};
    else if (name.endsWith(".m4a"))
        codec = {"-c:a", "aac", "-b:a", "96k", "-movflags", "+faststart"};
    else if (name.endsWith(".opus.ogg"))
        codec = {"-c:a", "libopus", "-b:a", "64k"};
    else if (name.endsWith(".ogg"))
        codec = {"-c:a", "libvorbis"};
    else if (name.endsWith(".flac"))
        codec = {"-c:a", "flac"};
    else
        codec = {"-c:a", "wmav2", "-b:a", "96k"};
    const auto original = bytesOf(encode({Signal::noise, 44100, 2, 0.3}, "flip-" + name, codec));
    ASSERT_TRUE(exercise(original, 0).opened) << name;
    std::mt19937 random(2024);
    int opened = 0;
    for (int round = 0; round < 500; ++round)
    {
        juce::MemoryBlock damaged(original);
        auto* d = static_cast<unsigned char*>(damaged.getData());
        for (int flips = 1 + (int) (random() % 10); flips > 0; --flips)
            d[random() % damaged.getSize()] ^= (unsigned char) (1u << (random() % 8));
        // Ogg pages carry check sums, which would keep flipped bits from every decoder: half the
        // rounds mend them, so that the damage reaches the decoders.
        if (name.endsWith(".ogg") && round % 2 == 0)
            mendOggPages(damaged);
        opened += exercise(damaged, (unsigned) round).opened ? 1 : 0;
    }
    RecordProperty("opened", opened);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, BitFlips,
                         ::testing::Values("a.mp3", "a.m4a", "a.opus.ogg", "a.vorbis.ogg", "a.flac", "a.wma"),
                         [](const auto& info) {
                             return juce::String(info.param).replaceCharacter('.', '_').toStdString();
                         });

TEST(DamagedMedia, HeadersClaimingFarMoreThanTheFileHoldsAreNotBelieved)
{
    // MP3: the Info tag's frame count says 868 million frames, 10^12 samples.
    auto mp3 = bytesOf(shortFile("lie.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}));
    const auto mp3Whole = exercise(mp3, 3);
    const int info = find(mp3, "Info");
    ASSERT_GT(info, 0);
    putBigEndian(mp3, info + 8, 868055556u, 4);

    // Ogg Opus: the last page's granule position says 10^12 samples (its check sum mended).
    auto opus = bytesOf(shortFile("lie.opus.ogg", {"-c:a", "libopus", "-b:a", "64k"}));
    const auto opusWhole = exercise(opus, 3);
    int last = -1;
    for (int at = find(opus, "OggS"); at >= 0; at = find(opus, "OggS", at + 1))
        last = at;
    ASSERT_GT(last, 0);
    auto* page = static_cast<unsigned char*>(opus.getData()) + last;
    for (int i = 0; i < 8; ++i)
        page[6 + i] = (unsigned char) ((juce::uint64) 1000000000000ull >> (8 * i)); // little-endian
    const size_t pageBytes = 27 + page[26] + [&] {
        size_t body = 0;
        for (int i = 0; i < page[26]; ++i)
            body += page[27 + i];
        return body;
    }();
    std::memset(page + 22, 0, 4);
    const auto crc = oggCrc(page, pageBytes);
    for (int i = 0; i < 4; ++i)
        page[22 + i] = (unsigned char) (crc >> (8 * i));

    // M4A: every sample's duration in the time-to-sample table is 2^32 - 1.
    auto m4a = bytesOf(shortFile("lie.m4a", {"-c:a", "aac", "-b:a", "96k", "-movflags", "+faststart"}));
    const auto m4aWhole = exercise(m4a, 3);
    const int stts = find(m4a, "stts");
    ASSERT_GT(stts, 0);
    const auto* s = static_cast<const unsigned char*>(m4a.getData()) + stts;
    const int entries = (s[8] << 24) | (s[9] << 16) | (s[10] << 8) | s[11];
    for (int e = 0; e < entries; ++e)
        putBigEndian(m4a, stts + 12 + 8 * e + 4, 0xffffffffu, 4);

    struct Case
    {
        const char* name;
        const juce::MemoryBlock* bytes;
        juce::int64 realLength;
    };
    const Case cases[] = {
        {"mp3", &mp3, mp3Whole.length}, {"opus", &opus, opusWhole.length}, {"m4a", &m4a, m4aWhole.length}};
    for (const auto& c : cases)
    {
        const auto lied = exercise(*c.bytes, 5);
        if (!lied.opened)
            continue; // a reader error is a fair answer
        // Counted instead: about the real length (MP3 keeps its padding, lacking the frame count).
        EXPECT_LT(lied.length, c.realLength + 4 * 1152) << c.name;
        EXPECT_LT(lied.seconds, hangBoundSeconds) << c.name;
    }
}

TEST(DamagedMedia, CoversClaimingSixtyThousandPixelsASideAreRefusedUnallocated)
{
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInit;
    const auto started = peakResidentBytes();

    struct Case
    {
        const char* name;
        const char* picture;
        juce::StringArray codec;
    };
    const Case cases[] = {
        {"huge-png.mp3", "png", {"-c:a", "libmp3lame", "-b:a", "96k", "-id3v2_version", "3"}},
        {"huge-gif.mp3", "gif", {"-c:a", "libmp3lame", "-b:a", "96k"}},
        {"huge-jpeg.m4a", "jpeg", {"-c:a", "aac", "-b:a", "96k"}},
        {"huge-png.m4a", "png", {"-c:a", "aac", "-b:a", "96k"}},
        {"huge-jpeg.flac", "jpeg", {"-c:a", "flac"}},
    };
    for (const auto& c : cases)
    {
        // A file with an honest cover, whose stored picture then claims 60000 x 60000 pixels: a
        // PNG header (its check sum mended), a JPEG frame header, a GIF screen and picture.
        auto picture = pictureBytes(c.picture, 30, 20);
        const juce::String kind(c.picture);
        if (kind == "gif")
            picture.setSize(picture.getSize() - 1); // as ffmpeg stores it, without the closing byte
        const auto cover = workFolder().getChildFile("honest." + kind);
        cover.replaceWithData(picture.getData(), picture.getSize());
        juce::StringArray args{"-i",   cover.getFullPathName(), "-map",        "0:a", "-map", "1:v", "-c:v",
                               "copy", "-disposition:v",        "attached_pic"};
        args.addArray(c.codec);
        auto bytes = bytesOf(encode(shortTone, c.name, args));
        const int at = find(bytes, picture.getData(), 16);
        ASSERT_GT(at, 0) << c.name;
        auto* b = static_cast<unsigned char*>(bytes.getData()) + at;
        if (kind == "png")
        {
            putBigEndian(bytes, at + 16, 60000, 4);
            putBigEndian(bytes, at + 20, 60000, 4);
            putBigEndian(bytes, at + 29, pngCrc(b + 12, 17), 4);
        }
        else if (kind == "jpeg")
        {
            int sof = find(bytes, "\xff\xc0", at);
            ASSERT_GT(sof, at) << c.name;
            putBigEndian(bytes, sof + 5, 60000, 2);
            putBigEndian(bytes, sof + 7, 60000, 2);
        }
        else
        {
            b[6] = b[8] = 0x60, b[7] = b[9] = 0xea; // 60000, little-endian
            int descriptor = 13 + ((b[10] & 0x80) != 0 ? 3 << ((b[10] & 7) + 1) : 0);
            while (b[descriptor] == 0x21)
            {
                for (descriptor += 2; b[descriptor] != 0; descriptor += b[descriptor] + 1)
                {
                }
                ++descriptor;
            }
            ASSERT_EQ(b[descriptor], ',') << c.name;
            b[descriptor + 5] = b[descriptor + 7] = 0x60, b[descriptor + 6] = b[descriptor + 8] = 0xea;
        }
        const auto file = workFolder().getChildFile(juce::String("lying-") + c.name);
        file.replaceWithData(bytes.getData(), bytes.getSize());

        const auto began = std::chrono::steady_clock::now();
        EXPECT_EQ(LocalAudioArtwork::loadEncodedArtworkData(file).getSize(), 0u) << c.name;
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(), hangBoundSeconds);
        EXPECT_TRUE(exercise(bytes, 9).opened) << c.name << ": the sound still plays";
    }
    // Not one picture's worth of pixels (60000 x 60000 x 4 bytes is 14 GB) was ever taken.
    EXPECT_LT(peakResidentBytes() - started, (std::int64_t) 256 << 20);
}

TEST(DamagedMedia, FramesOfSizeZeroEndInSilence)
{
    // An M4A whose sample-size table says 0 for every frame: a stream of empty packets.
    auto m4a = bytesOf(encode({Signal::sine997, 44100, 2, 3.0}, "empty-frames.m4a",
                              {"-c:a", "aac", "-b:a", "96k", "-movflags", "+faststart"}));
    const int stsz = find(m4a, "stsz");
    ASSERT_GT(stsz, 0);
    const auto* s = static_cast<const unsigned char*>(m4a.getData()) + stsz;
    const int count = (s[12] << 24) | (s[13] << 16) | (s[14] << 8) | s[15];
    ASSERT_GT(count, 100);
    for (int e = 0; e < count; ++e)
        putBigEndian(m4a, stsz + 16 + 4 * e, 0, 4);
    const auto empty = exercise(m4a, 4, 1 << 20);
    if (empty.opened)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < empty.start.getNumChannels(); ++ch)
            peak = std::max(peak, empty.start.getMagnitude(ch, 0, empty.start.getNumSamples()));
        EXPECT_EQ(peak, 0.0f) << "nothing decodes, so everything is silence";
    }

    // Half of them empty: the other half still decodes.
    auto half = bytesOf(workFolder().getChildFile("empty-frames.m4a"));
    for (int e = count / 2; e < count; ++e)
        putBigEndian(half, stsz + 16 + 4 * e, 0, 4);
    const auto partly = exercise(half, 4, 1 << 20);
    ASSERT_TRUE(partly.opened);
    EXPECT_GT(partly.start.getMagnitude(0, 0, partly.start.getNumSamples() / 4), 0.3f);
}
