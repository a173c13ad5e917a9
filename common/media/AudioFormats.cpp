#include "common/media/AudioFormats.h"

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
        juce::FileInputStream stream(file);
        if (stream.openedOk())
            FfmpegAudioFormat::readTags(stream, values, file.getFileName());
    }
    tags.title = values[juce::OggVorbisAudioFormat::id3title];
    tags.artist = values[juce::OggVorbisAudioFormat::id3artist];
    tags.album = values[juce::OggVorbisAudioFormat::id3album];
    return tags;
}
} // namespace AudioFormats
