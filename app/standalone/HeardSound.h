#pragma once
// Measures of a recording of what the outputs played, for the test driver's listen step: its
// level, its octave bands, and how it stands against the demonstration track.

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace HeardSound
{
/** The centres of the octave bands measured (Hz). */
inline constexpr std::array<double, 7> octaveBands{125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0};

/** RMS of every sample of every channel, in dBFS (-200 for silence). */
double levelDb(const juce::AudioBuffer<float>& heard);

/** The level of each octave band (an averaged spectrum of 8192-point Hann windows, the bins from
    an octave around each centre), in dBFS: a sine at a band's centre reads as its RMS level. */
std::array<double, octaveBands.size()> octaveLevelsDb(const juce::AudioBuffer<float>& heard, double sampleRate);

/** Where in a track (played looping) the last frames of a recording lie, and how they compare
    with it there. */
struct TrackMatch
{
    bool compared = false;            // false: too short, silent, or nothing like the track anywhere
    juce::int64 frame = 0;            // the track's frame the compared stretch starts at
    int frames = 0;                   // the stretch compared: the recording's last frames
    double correlation = 0.0;         // of the recording with the track there, every channel (1: the same shape)
    double gainDb = 0.0;              // the least-squares gain from the track to the recording
    juce::int64 differing = 0;        // samples that are not exactly the track's times `expectedGain`
    double peakDifferenceDb = -200.0; // the largest of those differences, in dBFS
};

/** Compares the last frames of the recording (at most about 1.5 s) with the track at the offset
    where they fit best: channel c of the recording against channel c of the track (the last
    one for any further channel). `expectedGain` is the gain the track should be heard at; the
    sample counts compare in the float arithmetic of a gain stage (sample times gain). Both at
    the same sample rate. */
TrackMatch againstTrack(const juce::AudioBuffer<float>& heard, const juce::AudioBuffer<float>& track,
                        float expectedGain);
} // namespace HeardSound
