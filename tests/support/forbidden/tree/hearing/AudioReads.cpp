// Audio read by path.
#include "common/RegularFile.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

// Opens audio, mapped files, archives and impulse responses from a juce::File, and at the end
// builds readers from streams that are already open. Readers come back as raw pointers that the
// receiver owns, and null means that none could be made. Here that case gives 0.0, and any other
// result is a length in samples, not seconds.
double lengthOf(juce::AudioFormatManager& formats, const juce::File& stimulus)
{
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(stimulus));
    return reader != nullptr ? (double) reader->lengthInSamples : 0.0;
}

juce::AudioFormatReader* mappedOf(juce::WavAudioFormat& wav, const juce::File& file)
{
    return wav.createMemoryMappedReader(file);
}

bool mapped(const juce::File& file)
{
    juce::MemoryMappedFile map(file, juce::MemoryMappedFile::readOnly);
    return map.getData() != nullptr;
}

int entriesOf(const juce::File& archive)
{
    juce::ZipFile zip(archive);
    return zip.getNumEntries();
}

void impulseOf(juce::dsp::Convolution& convolution, const juce::File& file)
{
    // The final 0 asks for the impulse response at its original length.
    convolution.loadImpulseResponse(file, juce::dsp::Convolution::Stereo::yes, juce::dsp::Convolution::Trim::no, 0);
}

// The stream forms open nothing by path.
juce::AudioFormatReader* streamedOf(juce::AudioFormatManager& formats, juce::AudioFormat& format,
                                    const juce::File& file)
{
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(RegularFile::openStream(file)));
    auto stream = RegularFile::openStream(file);
    // The first stream went to the manager, so this attempt needs the second one. Passing true has
    // the format delete that stream if it cannot open it.
    return reader != nullptr ? reader.release() : format.createReaderFor(stream.release(), true);
}
