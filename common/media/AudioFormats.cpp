#include "common/media/AudioFormats.h"

#include "common/RegularFile.h"
#include "common/media/FfmpegAudioFormat.h"

namespace AudioFormats
{
void registerAll(juce::AudioFormatManager& manager)
{
    manager.registerBasicFormats();
    manager.registerFormat(new FfmpegAudioFormat(), false);
}

Tags readTags(const juce::File& file)
{
    Tags tags;
    juce::StringPairArray values;
    if (FfmpegAudioFormat().canHandleFile(file))
    {
        // A regular file only, opened without waiting: a FIFO named like a track would block
        // the tag reader.
        if (const auto stream = RegularFile::openStream(file))
            FfmpegAudioFormat::readTags(*stream, values, file.getFileName());
    }
    tags.title = values[juce::OggVorbisAudioFormat::id3title];
    tags.artist = values[juce::OggVorbisAudioFormat::id3artist];
    tags.album = values[juce::OggVorbisAudioFormat::id3album];
    return tags;
}
} // namespace AudioFormats
