// A tag read through JUCE's file stream: the file check must name line 7.
#include "common/media/FfmpegAudioFormat.h"

void readTags(const juce::File& file, juce::StringPairArray& values)
{
    // The stream below waits on a FIFO.
    juce::FileInputStream stream(file);
    if (auto* known = dynamic_cast<juce::FileInputStream*>(&stream)) // a type test reads nothing
        FfmpegAudioFormat::readTags(*known, values, file.getFileName());
}
