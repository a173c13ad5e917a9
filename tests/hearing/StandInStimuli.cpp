#include "tests/hearing/StandInStimuli.h"

#include "hearing/SimpleHearingTestSampler.h"
#include "hearing/StimulusFileNames.h"
#include "hearing/setup/SampleDownloadService.h"

#include <cmath>
#include <map>
#include <memory>

namespace hearingtest::stimuli
{
namespace
{
/** Resource name → frequency, over every entry of both matrices. */
const std::map<juce::String, int>& frequencies()
{
    static const std::map<juce::String, int> table = [] {
        std::map<juce::String, int> out;
        for (const auto& matrix : {Sounds::buildFDSampleDataMatrix(), Sounds::buildNoiseFDSampleDataMatrix()})
            for (const auto& row : matrix)
                for (const auto& entry : row)
                    out[entry.resourceName] = SimpleHearingTestSampler::frequencyFromDisplayName(entry.displayName);
        return out;
    }();
    return table;
}
} // namespace

juce::AudioBuffer<float> tone(double sampleRate, int frequencyHz, int channelCount, int toneChannel, float amplitude,
                              double seconds)
{
    const int length = juce::jmax(1, static_cast<int>(sampleRate * seconds));
    juce::AudioBuffer<float> audio(channelCount, length);
    audio.clear();
    const double frequency = std::fmod(static_cast<double>(frequencyHz), sampleRate / 2.0);
    for (int ch = 0; ch < channelCount; ++ch)
        if (toneChannel < 0 || ch == toneChannel)
            for (int i = 0; i < length; ++i)
                audio.setSample(ch, i,
                                amplitude * static_cast<float>(std::sin(juce::MathConstants<double>::twoPi * frequency * i / sampleRate + 0.5)));
    return audio;
}

bool writeAudioFile(const juce::File& file, double sampleRate, const juce::AudioBuffer<float>& audio, bool aiff)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormat> format;
    if (aiff)
        format = std::make_unique<juce::AiffAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();
    std::unique_ptr<juce::AudioFormatWriter> writer(format->createWriterFor(
        stream.get(), sampleRate, static_cast<unsigned int>(audio.getNumChannels()), 16, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}

juce::StringArray monoSetResourceNames()
{
    juce::StringArray names;
    for (const auto& [resource, frequency] : frequencies())
    {
        int channel = 0;
        names.addIfNotAlreadyThere(StimulusFileNames::rightEarForm(resource, channel));
    }
    return names;
}

int frequencyOfResource(const juce::String& resourceName)
{
    const auto found = frequencies().find(resourceName);
    return found != frequencies().end() ? found->second : 0;
}

juce::File setFolder(int setRate)
{
    return SampleDownloadService::setFolder(setRate);
}

void writeMonoSet(int setRate, int fileCount)
{
    const auto folder = setFolder(setRate);
    const auto prefix = StimulusFileNames::monoPrefix(setRate);
    int written = 0;
    for (const auto& name : monoSetResourceNames())
    {
        if (written == fileCount)
            break;
        int channel = 0;
        writeAudioFile(folder.getChildFile(StimulusFileNames::monoFileName(setRate, name, channel)), setRate,
                       tone(setRate, frequencyOfResource(name), 1, 0));
        ++written;
    }
    for (int filler = 1; written < fileCount; ++filler, ++written)
        writeAudioFile(folder.getChildFile(prefix + "filler_" + juce::String(filler) + ".wav"), setRate,
                       tone(setRate, 440, 1, 0));
}

void writeStereoFile(int setRate, const juce::String& resourceName, float amplitude, const juce::File& folder)
{
    const auto target = folder == juce::File() ? setFolder(setRate) : folder;
    const int ear = resourceName.startsWith("l") || resourceName.startsWith("pl") ? 0 : 1;
    writeAudioFile(target.getChildFile(StimulusFileNames::stereoFileName(resourceName)), setRate,
                   tone(setRate, frequencyOfResource(resourceName), 2, ear, amplitude));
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
