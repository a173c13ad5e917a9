#include "tests/hearing/StandInStimuli.h"

#include "processor/hearingtest/StandInStimulusSets.h"
#include "processor/hearingtest/SampleDownloadService.h"

namespace hearingtest::stimuli
{
juce::AudioBuffer<float> tone(double sampleRate, int frequencyHz, int channelCount, int toneChannel, float amplitude,
                              double seconds)
{
    return StandInStimulusSets::tone(sampleRate, frequencyHz, channelCount, toneChannel, amplitude, seconds);
}

bool writeAudioFile(const juce::File& file, double sampleRate, const juce::AudioBuffer<float>& audio, bool aiff)
{
    return StandInStimulusSets::writeAudioFile(file, sampleRate, audio, aiff);
}

juce::StringArray monoSetResourceNames()
{
    return StandInStimulusSets::monoSetResourceNames();
}

int frequencyOfResource(const juce::String& resourceName)
{
    return StandInStimulusSets::frequencyOfResource(resourceName);
}

juce::File setFolder(int setRate)
{
    return SampleDownloadService::setFolder(setRate);
}

void writeMonoSet(int setRate, int fileCount)
{
    StandInStimulusSets::writeMonoSet(setFolder(setRate), setRate, fileCount, stimulusSeconds);
}

void writeStereoFile(int setRate, const juce::String& resourceName, float amplitude, const juce::File& folder)
{
    StandInStimulusSets::writeStereoFile(folder == juce::File() ? setFolder(setRate) : folder, setRate, resourceName,
                                         amplitude, stimulusSeconds);
}

void writeStereoRow(int setRate, const Sounds::Row& row)
{
    for (const auto& entry : row)
        writeStereoFile(setRate, entry.resourceName);
}

void writeInstalledSets()
{
    writeMonoSet(44100);
    writeMonoSet(48000);
    writeStereoRow(96000, Sounds::buildFDSampleDataMatrix().front());
    writeStereoRow(96000, Sounds::buildNoiseFDSampleDataMatrix().front());
}
} // namespace hearingtest::stimuli
