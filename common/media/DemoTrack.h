#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The demonstration track: a short piece of music of the program's own making, rendered by the
// program itself (nothing is shipped or downloaded for it), so that "Listen & Compare" has
// something to listen to on any machine. It is 32 s long, 2 channels at 44100 Hz, and covers the
// whole range a hearing correction works on: a bass line and a kick drum (40 to 200 Hz), chords
// and a sung-like lead line in the voice range (200 Hz to 4 kHz, with vibrato), and hi-hats and a
// bell above 5 kHz. Four bars of A minor, F, C and G, played four times at 120 beats a minute; it
// fades in and out briefly so that it loops without a click.
//
// Rendering is deterministic: every run on every machine gives the same samples (the noise comes
// from a fixed seed), and the WAV bytes are rendered once per process.
namespace DemoTrack
{
inline constexpr double sampleRate = 44100.0;
inline constexpr int numChannels = 2;
inline constexpr double lengthSeconds = 32.0;
inline constexpr int bitsPerSample = 16;

inline constexpr int numFrames = (int) (lengthSeconds * sampleRate); // 1411200
static_assert(numFrames == 1411200);

/** The size of wavFile() in bytes, known without rendering: a 44-byte header and the samples. */
constexpr juce::int64 wavFileSize()
{
    return 44 + (juce::int64) numFrames * numChannels * (bitsPerSample / 8);
}

/** The track's samples, peak-normalised to -3 dBFS. */
juce::AudioBuffer<float> render();

/** The track as a 16-bit stereo WAV file in memory (a plain 44-byte header, then the samples);
    rendered on the first call (a few hundred milliseconds), then the same block for the life of
    the process. Any thread: a second caller waits for the first one's rendering. */
const juce::MemoryBlock& wavFile();

/** Has the first wavFile() of this process read its bytes from the file, where a process before
    it left them, instead of rendering them: read when the file is a regular file no older than the
    running program and holds wavFileSize() bytes that begin with the header wavFile() writes, else
    rendered as always and left there (written whole or not at all; a path that names a FIFO, a
    device or a socket is left alone) for the next one. For many short runs of one program that each need the track. False,
    and nothing changed, once wavFile() has been called. */
bool keepIn(const juce::File& file);
} // namespace DemoTrack
