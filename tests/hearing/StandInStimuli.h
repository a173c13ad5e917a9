#pragma once
// Stand-in stimulus sets for the tests of the hearing-test line, written under the product folder
// of the current HOME (use tests/common/TempHome.h). Each file is a short tone at its entry's
// frequency in its entry's ear; the broken variants of the loading tests are written here too.
//
// Mono sets (44100 and 48000): sounds/synth/<rate>/<prefix><right-ear resource name>.wav for every
// right-ear form of both matrices (196 names), plus filler files up to the count asked for (200 for
// an installed set). Stereo files: sounds/synth/<rate>/<resource name>.wav, two channels.

#include "processor/hearingtest/Sounds.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace hearingtest::stimuli
{
/** Length of every stand-in stimulus. */
inline constexpr double stimulusSeconds = 0.01;

/** A tone of the frequency (wrapped below Nyquist) in the given channel of a buffer of channelCount
    channels (toneChannel -1: every channel), amplitude peak. */
juce::AudioBuffer<float> tone(double sampleRate, int frequencyHz, int channelCount, int toneChannel,
                              float amplitude = 0.25f, double seconds = stimulusSeconds);

/** Writes the audio as 16-bit PCM WAV (or AIFF), creating the folder; false when it cannot. */
bool writeAudioFile(const juce::File& file, double sampleRate, const juce::AudioBuffer<float>& audio,
                    bool aiff = false);

/** The right-ear form of every resource name of both matrices, without duplicates (196). */
juce::StringArray monoSetResourceNames();

/** The frequency of the entry named by a resource name (either matrix); 0 when none is. */
int frequencyOfResource(const juce::String& resourceName);

/** Writes the mono set of 44100 or 48000: one file per name of monoSetResourceNames, then fillers
    ("<prefix>filler_<n>.wav") until fileCount files match the set pattern; with fewer than 196
    asked for, the set is cut short. */
void writeMonoSet(int setRate, int fileCount = 200);

/** Writes the stereo file of one entry into sounds/synth/<setRate>/ (or into folder), the tone in
    the entry's ear ("l..." names left, others right). */
void writeStereoFile(int setRate, const juce::String& resourceName, float amplitude = 0.25f,
                     const juce::File& folder = {});

/** Stereo files of every entry of the row into sounds/synth/<setRate>/. */
void writeStereoRow(int setRate, const Sounds::Row& row);

/** The installation the loading tests start from: both mono sets complete, and at 96000 the stereo
    files of tone row 0 and noise row 0 (lfdsample1_1000.wav among them). */
void writeInstalledSets();

/** The set folder of a rate under the current HOME. */
juce::File setFolder(int setRate);
} // namespace hearingtest::stimuli
