#include "processor/player/LocalAudioArtwork.h"

#include "common/RegularFile.h"
#include "common/media/AudioFormats.h"
#include "processor/player/MacSecurityScopedBookmarks.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace LocalAudioArtwork
{
namespace
{
// Both readers open the file as a regular file only, without waiting: a FIFO or a device named
// like a track is refused at once instead of blocking the reading thread.
bool fromId3Tag(const juce::File& file, juce::MemoryBlock& out)
{
    const auto stream = RegularFile::openStream(file);
    if (stream == nullptr)
        return false;
    unsigned char headerBytes[10] = {};
    if (stream->read(headerBytes, 10) != 10)
        return false;
    detail::TagHeader header;
    if (!detail::parseTagHeader(headerBytes, sizeof(headerBytes), header))
        return false;
    // Never more than the file holds, whatever the tag declares.
    if ((juce::int64) header.size > stream->getTotalLength() - 10)
        return false;
    juce::MemoryBlock body;
    if (stream->readIntoMemoryBlock(body, (ssize_t) header.size) != (size_t) header.size)
        return false;
    return detail::findPictureInTag(header, static_cast<const unsigned char*>(body.getData()), body.getSize(), out);
}

bool fromReaderMetadata(const juce::File& file, juce::MemoryBlock& out)
{
    juce::AudioFormatManager formats;
    AudioFormats::registerAll(formats);
    // Every format that reads the file, in their order: JUCE's FLAC and Ogg Vorbis readers open
    // such files first but report none of their pictures, which FFmpeg's reader does.
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat(i);
        if (!format->canHandleFile(file))
            continue;
        auto stream = RegularFile::openStream(file);
        if (stream == nullptr)
            return false;
        std::unique_ptr<juce::AudioFormatReader> reader(format->createReaderFor(stream.release(), true));
        if (reader != nullptr && detail::pictureFromMetadata(reader->metadataValues, out))
            return true;
    }
    return false;
}
} // namespace

juce::MemoryBlock loadEncodedArtworkData(const juce::File& file)
{
    if (!RegularFile::isRegular(file))
        return {};
    // Held until the function returns, on every path.
    const auto access = MacSecurityScopedBookmarks::getInstance().startAccessing(file);
    juce::MemoryBlock picture;
    if (fromId3Tag(file, picture) || fromReaderMetadata(file, picture))
        return picture;
    return {};
}
} // namespace LocalAudioArtwork
