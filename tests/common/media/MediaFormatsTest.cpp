// Files of every kind the player accepts, made by the ffmpeg command from signals of known
// length, read through the formats every part registers: the exact length in samples (MP3 and
// AAC gapless), the signal within each codec's error (FLAC bit for bit), a read from anywhere
// equal to the same samples read from the start, and the tags' non-ASCII texts.

#include "tests/common/media/MediaFiles.h"

#include "common/media/AudioFormats.h"
#include "common/media/FfmpegAudioFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <random>

using namespace tessaly::test::media;

namespace
{
struct Kind
{
    const char* name;
    Source source;
    juce::StringArray codec;
    const char* readerName; // what the registered formats open it with
    double minSnrDb;        // the decoded signal against the source; infinity: bit for bit
    double minSeekSnrDb;    // a read after a seek against the same samples read from the start;
                            // infinity: equal
};

const double exact = std::numeric_limits<double>::infinity();

// Signal bounds: a few dB under what these encoders reach here (the test prints each figure);
// noise keeps little of its waveform through any perceptual coder, which shapes its error to
// hide under the signal rather than to shrink it.
// Reads after a seek equal reads from the start, sample for sample, except where FFmpeg's AAC
// encoder codes bands of noise as noise (its default on noisy content): the decoder draws that
// noise from a generator whose state after the samples before the seek no seek can restore, so
// those bands differ in their samples though not in level or place.
const Kind kinds[] = {
    {"sine-44k-mono-cbr320.mp3",
     {Signal::sine997, 44100, 1, 1.5},
     {"-c:a", "libmp3lame", "-b:a", "320k"},
     "MP3 file",
     70.0,
     exact},
    {"sweep-48k-stereo-vbr.mp3",
     {Signal::sweep, 48000, 2, 2.5},
     {"-c:a", "libmp3lame", "-q:a", "2"},
     "MP3 file",
     45.0,
     exact},
    {"noise-44k-stereo-cbr320.mp3",
     {Signal::noise, 44100, 2, 1.5},
     {"-c:a", "libmp3lame", "-b:a", "320k"},
     "MP3 file",
     7.0,
     exact},
    {"sweep-44k-stereo-3min-vbr.mp3",
     {Signal::sweep, 44100, 2, 180.0},
     {"-c:a", "libmp3lame", "-q:a", "4"},
     "MP3 file",
     25.0,
     exact},
    {"sine-48k-stereo.m4a", {Signal::sine997, 48000, 2, 2.0}, {"-c:a", "aac", "-b:a", "192k"}, "AAC file", 40.0, exact},
    {"noise-44k-mono.m4a", {Signal::noise, 44100, 1, 1.5}, {"-c:a", "aac", "-b:a", "128k"}, "AAC file", 6.0, 6.0},
    {"noise-44k-mono-no-pns.m4a",
     {Signal::noise, 44100, 1, 1.5},
     {"-c:a", "aac", "-b:a", "128k", "-aac_pns", "0"},
     "AAC file",
     8.0,
     exact},
    {"sweep-48k-stereo.opus.ogg",
     {Signal::sweep, 48000, 2, 2.0},
     {"-c:a", "libopus", "-b:a", "160k"},
     "Opus file",
     24.0,
     exact},
    {"sine-48k-mono.opus.ogg",
     {Signal::sine997, 48000, 1, 1.5},
     {"-c:a", "libopus", "-b:a", "96k"},
     "Opus file",
     38.0,
     exact},
    {"noise-44k-stereo.vorbis.ogg",
     {Signal::noise, 44100, 2, 1.5},
     {"-c:a", "libvorbis", "-q:a", "6"},
     "Ogg-Vorbis file",
     8.0,
     exact},
    {"sweep-48k-mono.flac", {Signal::sweep, 48000, 1, 2.0}, {"-c:a", "flac"}, "FLAC file", exact, exact},
    {"noise-44k-stereo.flac", {Signal::noise, 44100, 2, 1.5}, {"-c:a", "flac"}, "FLAC file", exact, exact},
};

std::unique_ptr<juce::AudioFormatReader> openRegistered(const juce::File& file)
{
    juce::AudioFormatManager formats;
    AudioFormats::registerAll(formats);
    return std::unique_ptr<juce::AudioFormatReader>(formats.createReaderFor(file));
}

std::unique_ptr<juce::AudioFormatReader> openWithFfmpeg(const juce::File& file)
{
    FfmpegAudioFormat format;
    return std::unique_ptr<juce::AudioFormatReader>(format.createReaderFor(file.createInputStream().release(), true));
}

/** Every sample, rounded to the 16-bit value it stands for. */
bool sameSixteenBitValues(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (std::lround(a.getSample(ch, i) * 32768.0f) != std::lround(b.getSample(ch, i) * 32768.0f))
                return false;
    return true;
}

/** JUCE's own readers open FLAC and Ogg Vorbis files first. */
bool isJuceKind(const juce::AudioFormatReader& reader)
{
    return reader.getFormatName() == "FLAC file" || reader.getFormatName() == "Ogg-Vorbis file";
}

/** The readers a kind is checked with: the registered formats', and FFmpeg's where those are
    JUCE's own (FFmpeg's then reads what JUCE's refuse). */
std::vector<std::pair<std::string, std::unique_ptr<juce::AudioFormatReader>>> readersFor(const juce::File& file)
{
    std::vector<std::pair<std::string, std::unique_ptr<juce::AudioFormatReader>>> readers;
    readers.emplace_back("registered", openRegistered(file));
    const auto* first = readers.back().second.get();
    if (first != nullptr && isJuceKind(*first))
        readers.emplace_back("ffmpeg", openWithFfmpeg(file));
    return readers;
}
} // namespace

TEST(MediaFormats, EveryKindDecodesToItsSourceLengthAndSignal)
{
    for (const auto& kind : kinds)
    {
        const auto file = encode(kind.source, kind.name, kind.codec);
        const auto source = makeSignal(kind.source);
        for (auto& [route, reader] : readersFor(file))
        {
            const auto what = std::string(kind.name) + " through " + route;
            ASSERT_NE(reader, nullptr) << what;
            if (route == "registered")
            {
                EXPECT_EQ(reader->getFormatName(), kind.readerName) << what;
            }
            EXPECT_EQ(reader->sampleRate, kind.source.rate) << what;
            EXPECT_EQ((int) reader->numChannels, kind.source.channels) << what;
            EXPECT_EQ(reader->lengthInSamples, (juce::int64) kind.source.frames()) << what << ": the exact length";

            const auto decoded = readWhole(*reader);
            if (kind.minSnrDb == exact)
            {
                EXPECT_TRUE(sameSixteenBitValues(decoded, source)) << what << ": bit for bit";
                continue;
            }
            const auto snr = snrDb(source, decoded);
            std::cout << "[ figure ] " << what << ": " << juce::String(snr, 1) << " dB signal to error\n";
            EXPECT_GE(snr, kind.minSnrDb) << what;
            // Aligned to the sample: one sample early or late loses far more than the bound.
            if (kind.source.signal == Signal::sine997)
            {
                juce::AudioBuffer<float> shifted(decoded.getNumChannels(), decoded.getNumSamples() - 1);
                for (int ch = 0; ch < decoded.getNumChannels(); ++ch)
                    shifted.copyFrom(ch, 0, decoded, ch, 1, shifted.getNumSamples());
                EXPECT_LT(snrDb(source, shifted), kind.minSnrDb) << what;
            }
        }
    }
}

TEST(MediaFormats, AReadFromAnyPositionEqualsTheSameSamplesReadFromTheStart)
{
    for (const auto& kind : kinds)
    {
        const auto file = encode(kind.source, kind.name, kind.codec);
        for (auto& [route, reader] : readersFor(file))
        {
            const auto what = std::string(kind.name) + " through " + route;
            ASSERT_NE(reader, nullptr) << what;
            const auto whole = readWhole(*reader);
            auto seeking = route == "registered" ? openRegistered(file) : openWithFfmpeg(file);
            ASSERT_NE(seeking, nullptr) << what;
            const int length = whole.getNumSamples();
            std::mt19937 random(97);
            float worst = 0.0f;
            double worstSnr = exact;
            juce::AudioBuffer<float> piece((int) seeking->numChannels, 5000);
            for (int round = 0; round < 100; ++round)
            {
                // Mostly anywhere, sometimes near the start or the end, in any order.
                int at = (int) (random() % (unsigned) length);
                if (round % 10 == 0)
                    at = (int) (random() % 3000u);
                else if (round % 10 == 1)
                    at = std::max(0, length - 1 - (int) (random() % 3000u));
                const int count = std::min(1 + (int) (random() % 5000u), length - at);
                piece.clear();
                seeking->read(piece.getArrayOfWritePointers(), piece.getNumChannels(), at, count);
                worst = std::max(worst, largestDifference(piece, 0, whole, at, count));
                juce::AudioBuffer<float> same((int) seeking->numChannels, count);
                for (int ch = 0; ch < same.getNumChannels(); ++ch)
                    same.copyFrom(ch, 0, whole, ch, at, count);
                juce::AudioBuffer<float> got(piece.getArrayOfWritePointers(), piece.getNumChannels(), count);
                if (count > 1000)
                    worstSnr = std::min(worstSnr, snrDb(same, got));
            }
            if (kind.minSeekSnrDb == exact)
            {
                EXPECT_EQ(worst, 0.0f) << what;
                continue;
            }
            std::cout << "[ figure ] " << what << ": after a seek " << juce::String(worstSnr, 1)
                      << " dB to the read from the start at worst\n";
            EXPECT_GE(worstSnr, kind.minSeekSnrDb) << what;
        }
    }
}

TEST(MediaFormats, TagsReadBackWithTheirNonAsciiTexts)
{
    const juce::String title = juce::CharPointer_UTF8("\xc3\x86r\xc3\xb8sk\xc3\xb8"
                                                      "bing \xe2\x80\x94 \xe6\x9d\xb1\xe4\xba\xac");
    const juce::String artist =
        juce::CharPointer_UTF8("\xd0\x94\xd0\xbc\xd0\xb8\xd1\x82\xd1\x80\xd0\xb8\xd0\xb9 \xc3\x9c\xc3\xaf");
    const juce::String album =
        juce::CharPointer_UTF8("\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac \xe2\x98\x82");
    const juce::StringArray tags{"-metadata",        "title=" + title, "-metadata",
                                 "artist=" + artist, "-metadata",      "album=" + album};
    const Source tone{Signal::sine997, 44100, 1, 1.5};
    struct Case
    {
        const char* name;
        juce::StringArray codec;
    };
    const Case cases[] = {
        {"tags-id3v24.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}},
        {"tags-id3v23.mp3", {"-c:a", "libmp3lame", "-b:a", "128k", "-id3v2_version", "3"}},
        {"tags.m4a", {"-c:a", "aac", "-b:a", "96k"}},
        {"tags.opus.ogg", {"-c:a", "libopus", "-b:a", "64k"}},
        {"tags.vorbis.ogg", {"-c:a", "libvorbis"}},
        {"tags.flac", {"-c:a", "flac"}},
        {"tags.wma", {"-c:a", "wmav2", "-b:a", "96k"}},
    };
    for (const auto& c : cases)
    {
        auto args = c.codec;
        args.addArray(tags);
        const auto file = encode(tone, c.name, args);
        const auto read = AudioFormats::readTags(file);
        EXPECT_EQ(read.title, title) << c.name;
        EXPECT_EQ(read.artist, artist) << c.name;
        EXPECT_EQ(read.album, album) << c.name;
        // The reader that opens it for playing reports them too, except JUCE's, which keep their own.
        auto reader = openRegistered(file);
        ASSERT_NE(reader, nullptr) << c.name;
        if (!isJuceKind(*reader))
        {
            EXPECT_EQ(reader->metadataValues[juce::OggVorbisAudioFormat::id3artist], artist) << c.name;
        }
    }

    // ID3v1 (Latin-1) at the end of a file without ID3v2.
    auto file = encode(tone, "tags-none.mp3", {"-c:a", "libmp3lame", "-b:a", "128k", "-id3v2_version", "0"});
    auto v1file = file.getSiblingFile("tags-id3v1.mp3");
    ASSERT_TRUE(file.copyFileTo(v1file));
    unsigned char v1[128] = {'T', 'A', 'G'};
    const unsigned char latin[] = {0xc6, 'r', 0xf8, 's', 'k', 0xf8, 'b', 'i', 'n', 'g'}; // "Ærøskøbing"
    std::memcpy(v1 + 3, latin, sizeof(latin));
    std::memcpy(v1 + 33, "Gade", 4);
    v1[127] = 255;
    {
        juce::FileOutputStream out(v1file);
        out.setPosition(out.getFile().getSize());
        out.write(v1, sizeof(v1));
    }
    const auto read = AudioFormats::readTags(v1file);
    EXPECT_EQ(read.title, juce::String(juce::CharPointer_UTF8("\xc3\x86r\xc3\xb8sk\xc3\xb8"
                                                              "bing")));
    EXPECT_EQ(read.artist, "Gade");
    auto reader = openRegistered(v1file);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->lengthInSamples, (juce::int64) tone.frames()) << "the tag at the end is no audio";

    // Files without tags, of other kinds, or missing: empty texts.
    for (const auto& f : {file, file.getSiblingFile("src_sine_44100_1_66150.wav"), file.getSiblingFile("missing.mp3")})
    {
        const auto none = AudioFormats::readTags(f);
        EXPECT_TRUE(none.title.isEmpty() && none.artist.isEmpty() && none.album.isEmpty()) << f.getFileName();
    }
}
