#pragma once
// Audio files made in the test run: generated signals of known length written as 16-bit WAV,
// then encoded by Debian's `ffmpeg` command (started with an argument list), so that every
// encoder the readers meet is one nobody here wrote. Pictures for covers are drawn and written
// with JUCE's image writers; the GIF writer is ffmpeg's.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tessaly::test::media
{
enum class Signal
{
    sine997, // 997 Hz at half scale, the same on every channel
    noise,   // uniform noise at 0.3, independent per channel
    sweep    // an exponential sweep from 40 Hz to 16 kHz, the right channel in opposite phase
};

struct Source
{
    Signal signal = Signal::sine997;
    double rate = 44100.0;
    int channels = 1;
    double seconds = 1.5;

    int frames() const { return (int) (seconds * rate); }
};

/** The signal as the 16-bit WAV holds it (every sample a multiple of 1/32768). */
juce::AudioBuffer<float> makeSignal(const Source& source);

/** A folder of the test process's own under the temporary folder, removed at exit. */
juce::File workFolder();

/** Writes the buffer as a 16-bit WAV file. */
juce::File writeWav(const juce::File& file, const juce::AudioBuffer<float>& signal, double rate);

/** Runs `ffmpeg -hide_banner -nostdin -loglevel error -y <args>`; true when it exits with 0. Its
    messages go to output when given. */
bool runFfmpeg(const juce::StringArray& args, juce::String* output = nullptr);

/** The source written as WAV (once per name) and encoded into name: `-i <wav> <codecArgs>
    <name>`, so the arguments may add inputs (covers) before their output options. */
juce::File encode(const Source& source, const juce::String& name, const juce::StringArray& codecArgs);

/** A picture of the given size and kind ("png", "jpeg" or "gif") as its encoded bytes. */
juce::MemoryBlock pictureBytes(const juce::String& kind, int width, int height);

/** Every sample the reader gives, from the start, in its own channels. */
juce::AudioBuffer<float> readWhole(juce::AudioFormatReader& reader);

/** Signal-to-error ratio in dB of test against reference over their common frames and channels
    (infinity when they are equal). */
double snrDb(const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& test);

/** The largest absolute difference over the given frames of two buffers, from their offsets. */
float largestDifference(const juce::AudioBuffer<float>& a, int aOffset, const juce::AudioBuffer<float>& b, int bOffset,
                        int frames);

/** The file's bytes. */
juce::MemoryBlock bytesOf(const juce::File& file);

/** The process's peak resident memory so far, in bytes (VmHWM). */
std::int64_t peakResidentBytes();
} // namespace tessaly::test::media
