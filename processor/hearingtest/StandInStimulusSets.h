#pragma once
// Stand-in stimulus sets, generated on this machine: a short sine tone at each stimulus's
// frequency in its ear, written as 16-bit WAV files under the file names the stimulus loading
// reads (StimulusFileNames) in <product folder>/sounds/synth/<set rate>/. The product's own
// recordings are not part of this tree; these let the hearing test run on a fresh machine.
//
// Mono sets (44100 and 48000): one file per right-ear resource name of both stimulus tables (196),
// plus quiet filler files up to the 200 the presence test counts. Stereo sets (96000, 192000):
// one two-channel file per resource name of both tables.

#include <juce_audio_formats/juce_audio_formats.h>

namespace StandInStimulusSets
{
/** A tone of the frequency (wrapped below Nyquist) in one channel (-1: every channel) of a
        buffer of channelCount channels, with raised-cosine fades of fadeSeconds at both ends. */
juce::AudioBuffer<float> tone(double sampleRate, int frequencyHz, int channelCount, int toneChannel, float amplitude,
                              double seconds, double fadeSeconds = 0.0);

/** Writes the audio as 16-bit PCM WAV (or AIFF), creating the folder; false when it cannot. */
bool writeAudioFile(const juce::File& file, double sampleRate, const juce::AudioBuffer<float>& audio,
                    bool aiff = false);

/** The right-ear form of every resource name of both tables, without duplicates. */
juce::StringArray monoSetResourceNames();
/** Every resource name of both tables, without duplicates. */
juce::StringArray stereoResourceNames();
/** The frequency of the entry named by a resource name (either table); 0 when none is. */
int frequencyOfResource(const juce::String& resourceName);

/** The mono set of 44100 or 48000 into the folder: fileCount files matching the set pattern
        (the stimuli first, then fillers); false when a file could not be written. */
bool writeMonoSet(const juce::File& folder, int setRate, int fileCount, double seconds, double fadeSeconds = 0.0);
/** One stereo stimulus file into the folder, the tone in the entry's ear. */
bool writeStereoFile(const juce::File& folder, int setRate, const juce::String& resourceName, float amplitude,
                     double seconds, double fadeSeconds = 0.0);

struct Options
{
    double seconds = 0.5;
    bool highRates = false; // also the 96000 and 192000 sets
    bool replace = false;   // rewrite sets that are already installed
};

struct Outcome
{
    bool ok = true;
    juce::StringArray written; // set rates written
    juce::StringArray kept;    // set rates already installed and left alone
};

/** Installs the missing sets (all of them with replace) under the product folder; each set is
        built beside its folder and swapped in whole, with its samples_version.txt. */
Outcome install(const Options& options);
}
