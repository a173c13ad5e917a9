#pragma once
// The compressed audio files JUCE cannot read on this platform (MP3, AAC and ALAC in MP4/M4A,
// Opus in Ogg, WMA), and the FLAC and Ogg files its own readers refuse, decoded through FFmpeg's
// libraries from a juce::InputStream: FFmpeg never opens a file or URL itself.
//
// The reader gives float samples at the file's own rate, in the file's own channels (JUCE's
// readers do the same; whoever reads fewer channels takes the first ones). Its length is exact
// in samples with the encoder's delay and padding removed (MP3 LAME/Xing tags, MP4 edit lists,
// Opus pre-skip and end trimming), and a read from any position gives the samples a read from
// the start gives: a seek lands before the position by the codec's pre-roll and decodes forward.
// A header that claims far more audio than the file can hold is not believed: the packets are
// counted instead.
//
// Its metadata values hold the title, artist and album under JUCE's keys
// (OggVorbisAudioFormat::id3title, id3artist, id3album) and every attached picture, encoded
// bytes untouched, in JUCE's base-64 text form under "CoverArt", "CoverArt 2", ...
//
// Damaged and hostile input: every step runs under a time budget, the demuxer's single
// allocations are capped, loops of packets that decode to nothing end, and what cannot be decoded
// reads as silence. A reader is used by one thread at a time (the player's read-ahead thread);
// separate readers may run on separate threads.

#include <juce_audio_formats/juce_audio_formats.h>

class FfmpegAudioFormat : public juce::AudioFormat
{
public:
    FfmpegAudioFormat();
    ~FfmpegAudioFormat() override;

    /** Key of the first attached picture in a reader's metadata values; later ones carry " 2",
        " 3", ... */
    static constexpr const char* coverArtKey = "CoverArt";
    /** Pictures larger than this are left out of the metadata values. */
    static constexpr size_t maxPictureBytes = 16 * 1024 * 1024;

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    juce::AudioFormatReader* createReaderFor(juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override;
    /** Reading only: no writer. */
    juce::AudioFormatWriter* createWriterFor(juce::OutputStream*, double, unsigned int, int,
                                             const juce::StringPairArray&, int) override
    {
        return nullptr;
    }
    using juce::AudioFormat::createWriterFor;

    /** The container's title, artist and album (and nothing else: no decoder is opened) under the
        same keys as a reader's; false when FFmpeg does not read the stream. The stream is left
        where it was. */
    static bool readTags(juce::InputStream& stream, juce::StringPairArray& tags, const juce::String& nameHint = {});
};
