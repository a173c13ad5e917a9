/*
 * Generates sine-tone files for the stimuli named in the Sounds tables and installs them as
 * complete sets, one folder per sample rate. For each rate install skips a complete set unless
 * told to replace it, otherwise fills a temporary folder through writeMonoSet or writeStereoFile
 * and then moves it into place. Both writers look up a frequency by resource name, render it with
 * tone and save it with writeAudioFile. File names come from StimulusFileNames, so the names
 * written here follow its rules.
 */
#include "processor/hearingtest/StandInStimulusSets.h"
#include "common/FolderWalk.h"
#include "common/PathConstants.h"

#include "processor/hearingtest/SimpleHearingTestSampler.h"
#include "processor/hearingtest/Sounds.h"
#include "processor/hearingtest/StimulusFileNames.h"
#include "processor/hearingtest/SampleDownloadService.h"

#include <cmath>
#include <map>
#include <memory>

namespace StandInStimulusSets
{
namespace
{
constexpr float stimulusAmplitude = 0.25f;
// Zero makes the filler files silent; they serve only to reach the file count.
constexpr float fillerAmplitude = 0.0f;

/** Resource name -> frequency, over every entry of both tables. */
const std::map<juce::String, int>& frequencies()
{
    // Names that occur in several rows overwrite their entry with the same value. The frequency
    // comes from the display name, so "prf_13_19958_wav" maps to 20000, not 19958.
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
                              double seconds, double fadeSeconds)
{
    const int length = juce::jmax(1, static_cast<int>(sampleRate * seconds));
    // Half the buffer is the limit, so the two fades cannot overlap. At 48000 Hz, 0.5 s with fades
    // of 0.02 s gives 24000 samples and 960 per fade.
    const int fade = juce::jlimit(0, length / 2, static_cast<int>(sampleRate * fadeSeconds));
    juce::AudioBuffer<float> audio(channelCount, length);
    audio.clear();
    // 20000 Hz passes unchanged at a rate of 44100, but at 32000 it would wrap to 4000.
    const double frequency = std::fmod(static_cast<double>(frequencyHz), sampleRate / 2.0);
    for (int ch = 0; ch < channelCount; ++ch)
        if (toneChannel < 0 || ch == toneChannel)
            for (int i = 0; i < length; ++i)
            {
                double gain = amplitude;
                const int edge = std::min(i, length - 1 - i);
                // The gain rises from 0 at the outermost sample to full at fade samples from the
                // end. With a fade of 0 this test never holds, which also avoids dividing by zero.
                if (edge < fade)
                    gain *= 0.5 - 0.5 * std::cos(juce::MathConstants<double>::pi * edge / fade);
                audio.setSample(
                    ch, i,
                    static_cast<float>(
                        gain * std::sin(juce::MathConstants<double>::twoPi * frequency * i / sampleRate + 0.5)));
            }
    return audio;
}

bool writeAudioFile(const juce::File& file, double sampleRate, const juce::AudioBuffer<float>& audio, bool aiff)
{
    (void) PathConstants::createFolder(file.getParentDirectory());
    // A JUCE file stream opens an existing file at its end, so without the delete new audio would
    // be appended to the old.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormat> format;
    if (aiff)
        format = std::make_unique<juce::AiffAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();
    // The writer takes over the stream only on success. When this gives null, the unique_ptr still
    // owns the stream and closes it.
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
        // Both ears of a stimulus collapse to one name here, which halves the 392 table names to
        // 196.
        names.addIfNotAlreadyThere(StimulusFileNames::rightEarForm(resource, channel));
    }
    return names;
}

juce::StringArray stereoResourceNames()
{
    juce::StringArray names;
    for (const auto& [resource, frequency] : frequencies())
        names.add(resource);
    return names;
}

int frequencyOfResource(const juce::String& resourceName)
{
    const auto found = frequencies().find(resourceName);
    return found != frequencies().end() ? found->second : 0;
}

bool writeMonoSet(const juce::File& folder, int setRate, int fileCount, double seconds, double fadeSeconds)
{
    const auto prefix = StimulusFileNames::monoPrefix(setRate);
    int written = 0;
    bool ok = true;
    for (const auto& name : monoSetResourceNames())
    {
        if (written == fileCount)
            break;
        int channel = 0;
        // The write stands left of the && so that it runs even after an earlier failure; one bad
        // file does not stop the rest.
        ok = writeAudioFile(folder.getChildFile(StimulusFileNames::monoFileName(setRate, name, channel)), setRate,
                            tone(setRate, frequencyOfResource(name), 1, 0, stimulusAmplitude, seconds, fadeSeconds))
             && ok;
        ++written;
    }
    // With a fileCount of 200 the 196 stimuli leave four fillers, "mono44_filler_1.wav" to
    // "mono44_filler_4.wav" at 44100. A fileCount below 196 ends the loop above early and adds
    // none.
    for (int filler = 1; written < fileCount; ++filler, ++written)
        ok = writeAudioFile(folder.getChildFile(prefix + "filler_" + juce::String(filler) + ".wav"), setRate,
                            tone(setRate, 440, 1, 0, fillerAmplitude, std::min(seconds, 0.01)))
             && ok;
    return ok;
}

bool writeStereoFile(const juce::File& folder, int setRate, const juce::String& resourceName, float amplitude,
                     double seconds, double fadeSeconds)
{
    // Left-ear names begin with "lfd", "lfn", "plf_" or "pln_"; any other name goes to channel 1.
    const int ear = resourceName.startsWith("l") || resourceName.startsWith("pl") ? 0 : 1;
    return writeAudioFile(folder.getChildFile(StimulusFileNames::stereoFileName(resourceName)), setRate,
                          tone(setRate, frequencyOfResource(resourceName), 2, ear, amplitude, seconds, fadeSeconds));
}

Outcome install(const Options& options)
{
    Outcome outcome;
    // Each fade takes at most a quarter of the tone: 0.5 s gives 0.02 s, while 0.04 s gives 0.01
    // s.
    const double fade = std::min(0.02, options.seconds / 4.0);
    juce::Array<int> rates{44100, 48000};
    if (options.highRates)
        rates.addArray({96000, 192000});

    for (const int rate : rates)
    {
        const auto target = SampleDownloadService::setFolder(rate);
        if (!options.replace && SampleDownloadService::setIsComplete(target, rate))
        {
            outcome.kept.add(juce::String(rate));
            continue;
        }
        // Built beside the set and swapped in whole.
        const auto building = SampleDownloadService::synthFolder().getChildFile(".building_" + juce::String(rate));
        (void) FolderWalk::remove(building);
        bool ok = building.createDirectory();
        // The stereo loop stops writing at its first failure, unlike writeMonoSet.
        if (rate == 44100 || rate == 48000)
            ok = ok && writeMonoSet(building, rate, 200, options.seconds, fade);
        else
            for (const auto& name : stereoResourceNames())
                ok = ok && writeStereoFile(building, rate, name, stimulusAmplitude, options.seconds, fade);
        ok = ok && SampleDownloadService::writeVersionFile(building);
        // The installed set is removed only once every file and the version file are written, so a
        // failed build leaves it in place.
        ok = ok && FolderWalk::remove(target) && building.moveFileTo(target);
        (void) FolderWalk::remove(building);
        if (ok)
            outcome.written.add(juce::String(rate));
        // A failed rate appears in neither list and does not keep the later rates from being
        // tried.
        outcome.ok = outcome.ok && ok;
    }
    return outcome;
}
}
