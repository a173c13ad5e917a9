// Feeds arbitrary bytes to FFmpeg's reader as a whole audio file, held in a buffer of exactly
// their size: opening, reading from the start, reading after seeks and reading the tags must
// return without crashing, hanging or reading outside the bytes. The same bytes go to the safe
// picture decoder (GIF through giflib among its formats).

#include "common/SafeImageDecoder.h"
#include "common/media/FfmpegAudioFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    FfmpegAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(new juce::MemoryInputStream(data, size, true), true));
    if (reader != nullptr)
    {
        juce::AudioBuffer<float> piece((int) reader->numChannels, 4096);
        const auto length = reader->lengthInSamples;
        const auto limit = std::min<juce::int64>(length, (juce::int64)(2.0 * reader->sampleRate));
        for (juce::int64 at = 0; at < limit; at += piece.getNumSamples())
            reader->read(piece.getArrayOfWritePointers(), piece.getNumChannels(), at, piece.getNumSamples());
        for (const auto at : {length / 2, length - 100, length / 7, (juce::int64) 0})
            reader->read(piece.getArrayOfWritePointers(), piece.getNumChannels(), at, 1000);
    }
    juce::MemoryInputStream stream(data, size, false);
    juce::StringPairArray tags;
    (void) FfmpegAudioFormat::readTags(stream, tags);
    (void) SafeImageDecoder::decode(data, size);
    return 0;
}
