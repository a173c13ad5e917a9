// Covers stored the ways the ffmpeg command stores them: ID3 picture frames in MP3, MP4 cover
// atoms, FLAC picture blocks, and the picture comment of Ogg files. The artwork reader returns
// each picture's bytes untouched, they decode at the picture's own size (GIF included), and a
// playlist item built from the file shows it.

#include "tests/common/TempHome.h"
#include "tests/common/media/MediaFiles.h"

#include "common/LocaleManager.h"
#include "common/SafeImageDecoder.h"
#include "processor/player/LocalAudioArtwork.h"
#include "processor/player/PlaylistItem.h"

#include <gtest/gtest.h>

using namespace tessaly::test::media;

namespace
{
/** The picture as a base-64 FLAC picture block, the form Ogg comments hold covers in. */
juce::String pictureComment(const juce::MemoryBlock& picture, const juce::String& mime, int width, int height)
{
    juce::MemoryOutputStream block;
    auto word = [&](juce::uint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            block.writeByte((char) ((v >> shift) & 0xff));
    };
    word(3); // front cover
    word((juce::uint32) mime.getNumBytesAsUTF8());
    block.write(mime.toRawUTF8(), mime.getNumBytesAsUTF8());
    word(5);
    block.write("Front", 5);
    word((juce::uint32) width);
    word((juce::uint32) height);
    word(24);
    word(0);
    word((juce::uint32) picture.getSize());
    block.write(picture.getData(), picture.getSize());
    return juce::Base64::toBase64(block.getData(), block.getDataSize());
}

juce::File coverFile(const juce::String& kind, int width, int height, juce::MemoryBlock& bytes)
{
    bytes = pictureBytes(kind, width, height);
    const auto file = workFolder().getChildFile("cover_" + juce::String(width) + "x" + juce::String(height) + "."
                                                + (kind == "jpeg" ? juce::String("jpg") : kind));
    file.replaceWithData(bytes.getData(), bytes.getSize());
    return file;
}
} // namespace

TEST(EmbeddedPictures, EveryContainersCoverComesBackAtItsSize)
{
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInit;
    LocaleManager::getInstance().initialize("en");
    const Source tone{Signal::sine997, 44100, 2, 1.5};

    struct Case
    {
        const char* name;
        const char* picture;
        int width, height;
        juce::StringArray codec; // the picture's file follows "-i" where the arguments say so
        bool asComment;          // the cover goes into an Ogg comment instead
    };
    const Case cases[] = {
        {"cover-png.mp3", "png", 37, 23, {"-c:a", "libmp3lame", "-b:a", "128k", "-id3v2_version", "3"}, false},
        {"cover-jpeg.mp3", "jpeg", 64, 48, {"-c:a", "libmp3lame", "-b:a", "128k"}, false},
        {"cover-gif.mp3", "gif", 19, 31, {"-c:a", "libmp3lame", "-b:a", "128k", "-id3v2_version", "3"}, false},
        {"cover-png.m4a", "png", 40, 40, {"-c:a", "aac", "-b:a", "96k"}, false},
        {"cover-jpeg.m4a", "jpeg", 33, 50, {"-c:a", "aac", "-b:a", "96k"}, false},
        {"cover-png.flac", "png", 12, 70, {"-c:a", "flac"}, false},
        {"cover-jpeg.flac", "jpeg", 25, 17, {"-c:a", "flac"}, false},
        {"cover-jpeg.opus.ogg", "jpeg", 48, 27, {"-c:a", "libopus", "-b:a", "64k"}, true},
        {"cover-gif.vorbis.ogg", "gif", 30, 30, {"-c:a", "libvorbis"}, true},
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock picture;
        const auto cover = coverFile(c.picture, c.width, c.height, picture);
        juce::StringArray args;
        if (c.asComment)
        {
            const juce::String mime = juce::String("image/") + c.picture;
            args = c.codec;
            args.addArray({"-metadata", "METADATA_BLOCK_PICTURE=" + pictureComment(picture, mime, c.width, c.height)});
        }
        else
        {
            args = {"-i",   cover.getFullPathName(), "-map",        "0:a", "-map", "1:v", "-c:v",
                    "copy", "-disposition:v",        "attached_pic"};
            args.addArray(c.codec);
        }
        const auto file = encode(tone, c.name, args);

        // The bytes stored: ffmpeg's GIF demuxer hands on a picture without the GIF's closing byte.
        juce::MemoryBlock stored(picture);
        if (juce::String(c.picture) == "gif" && !c.asComment)
            stored.setSize(stored.getSize() - 1);
        const auto found = LocalAudioArtwork::loadEncodedArtworkData(file);
        EXPECT_EQ(found, stored) << c.name << ": the picture's own bytes";
        const auto image = SafeImageDecoder::decode(found.getData(), found.getSize());
        EXPECT_EQ(image.getWidth(), c.width) << c.name;
        EXPECT_EQ(image.getHeight(), c.height) << c.name;

        const PlaylistItem item(file, {}, {});
        EXPECT_EQ(item.artwork.getBounds(), juce::Rectangle<int>(0, 0, c.width, c.height)) << c.name;
        EXPECT_NEAR(item.durationSeconds, 1.5, 1.0e-9) << c.name;
        EXPECT_EQ(item.durationText, "0:01") << c.name;
    }
}
