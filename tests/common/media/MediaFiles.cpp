/*
 * Builds the inputs the media tests need and measures what comes back from decoding. A Source
 * becomes samples in makeSignal, a 16-bit WAV in writeWav, and an encoded file in encode, which
 * runs the ffmpeg command through runFfmpeg. Everything lands in one folder per process, and
 * encode reuses files it finds there by name. A failing ffmpeg is recorded as a test failure, not
 * thrown, so callers carry on with the path they were given.
 */
#include "tests/common/media/MediaFiles.h"

#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tessaly::test::media
{
namespace
{
/** The folder, removed when the process ends. */
struct Folder
{
    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("tessaly_media_" + juce::Uuid().toString());
    Folder() { folder.createDirectory(); }
    ~Folder() { folder.deleteRecursively(); }
};

// Part of the cached WAV's name in encode, so each signal needs its own word: two sharing one
// would share a file whenever rate, channels and frame count agree.
const char* signalName(Signal s)
{
    switch (s)
    {
        case Signal::sine997: return "sine";
        case Signal::noise: return "noise";
        default: return "sweep";
    }
}

// Rounds to the nearest 16-bit step: 0.5 stays 0.5 (16384), while 1.0 would be 32768 and is held
// at 32767. Such values are exact in a float, so the buffer from makeSignal equals the samples
// writeWav stores.
float quantised(double v)
{
    const auto k = std::clamp(std::lround(v * 32768.0), -32768L, 32767L);
    return (float) k / 32768.0f;
}
} // namespace

juce::File workFolder()
{
    // Made on the first call and deleted at exit, so files in it outlive single tests and can be
    // shared between them.
    static Folder folder;
    return folder.folder;
}

juce::AudioBuffer<float> makeSignal(const Source& source)
{
    const int frames = source.frames();
    juce::AudioBuffer<float> buffer(source.channels, frames);
    for (int ch = 0; ch < source.channels; ++ch)
    {
        std::vector<double> values;
        if (source.signal == Signal::sine997)
            values = tessaly::test::sine(997.0, source.rate, frames, 0.5);
        else if (source.signal == Signal::noise)
            values = tessaly::test::noise(frames, 1234u + (std::uint32_t) ch, 0.3);
        else
        {
            values.resize((size_t) frames);
            // The frequency is f0 * exp(k * t), which reaches f1 at t = seconds: for 0.5 s, k =
            // ln(400) / 0.5, about 12.
            const double f0 = 40.0, f1 = 16000.0, k = std::log(f1 / f0) / source.seconds;
            for (int i = 0; i < frames; ++i)
            {
                const double t = i / source.rate;
                // The phase is the integral of that rising frequency. Odd channels are inverted,
                // so left and right differ.
                values[(size_t) i] =
                    (ch % 2 == 0 ? 0.5 : -0.5) * std::sin(2.0 * std::numbers::pi * f0 / k * (std::exp(k * t) - 1.0));
            }
        }
        for (int i = 0; i < frames; ++i)
            buffer.setSample(ch, i, quantised(values[(size_t) i]));
    }
    return buffer;
}

juce::File writeWav(const juce::File& file, const juce::AudioBuffer<float>& signal, double rate)
{
    // FileOutputStream appends to an existing file, so an old one has to go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), rate, (unsigned int) signal.getNumChannels(), 16, {}, 0));
    EXPECT_NE(writer, nullptr);
    if (writer == nullptr)
        return file;
    // The writer owns the stream only once it exists; until then the unique_ptr must keep it, or a
    // failed creation would leak it.
    stream.release();
    // Whole 16-bit values, left-justified as JUCE's integer writers take them: nothing rounds.
    std::vector<std::vector<int>> ints((size_t) signal.getNumChannels(),
                                       std::vector<int>((size_t) signal.getNumSamples()));
    std::vector<const int*> pointers;
    for (int ch = 0; ch < signal.getNumChannels(); ++ch)
    {
        // 0.5 becomes 16384 * 65536. A sample of 1.0 would overflow the int, so signals must stay
        // below it, as quantised ensures.
        for (int i = 0; i < signal.getNumSamples(); ++i)
            ints[(size_t) ch][(size_t) i] = (int) std::lround(signal.getSample(ch, i) * 32768.0f) * 65536;
        pointers.push_back(ints[(size_t) ch].data());
    }
    // JUCE finds the end of the channel list by this null.
    pointers.push_back(nullptr);
    writer->write(pointers.data(), signal.getNumSamples());
    return file;
}

bool runFfmpeg(const juce::StringArray& args, juce::String* output)
{
    juce::StringArray command{"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
    command.addArray(args);
    juce::ChildProcess process;
    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        ADD_FAILURE() << "the ffmpeg command does not start (scripts/install-deps.sh installs it)";
        return false;
    }
    // Drained before waiting: ffmpeg would block on a full pipe if nobody read it.
    const auto text = process.readAllProcessOutput();
    process.waitForProcessToFinish(120000);
    if (output != nullptr)
        *output = text;
    const bool ok = process.getExitCode() == 0;
    if (!ok)
        ADD_FAILURE() << "ffmpeg " << args.joinIntoString(" ") << ": " << text;
    return ok;
}

// The name alone decides whether the output is reused, so different sources or codec arguments
// need different names. The arguments follow the WAV's own "-i", which makes a further "-i" among
// them input 1 (hence "-map 1:v" for covers).
juce::File encode(const Source& source, const juce::String& name, const juce::StringArray& codecArgs)
{
    const auto folder = workFolder();
    const auto wav =
        folder.getChildFile(juce::String("src_") + signalName(source.signal) + "_" + juce::String((int) source.rate)
                            + "_" + juce::String(source.channels) + "_" + juce::String(source.frames()) + ".wav");
    if (!wav.existsAsFile())
        writeWav(wav, makeSignal(source), source.rate);
    const auto out = folder.getChildFile(name);
    if (!out.existsAsFile())
    {
        juce::StringArray args{"-i", wav.getFullPathName()};
        args.addArray(codecArgs);
        args.add(out.getFullPathName());
        runFfmpeg(args);
    }
    return out;
}

// Any kind but "jpeg" and "gif" gives a PNG; a GIF is converted from that PNG by ffmpeg.
juce::MemoryBlock pictureBytes(const juce::String& kind, int width, int height)
{
    juce::Image image(juce::Image::RGB, width, height, true);
    {
        juce::Graphics g(image);
        g.setGradientFill(juce::ColourGradient(juce::Colours::navy, 0.0f, 0.0f, juce::Colours::gold, (float) width,
                                               (float) height, false));
        g.fillAll();
        g.setColour(juce::Colours::crimson);
        g.fillRect(0, 0, width / 2, height / 3);
    }
    juce::MemoryOutputStream out;
    if (kind == "jpeg")
        juce::JPEGImageFormat().writeImageToStream(image, out);
    else
        juce::PNGImageFormat().writeImageToStream(image, out);
    if (kind != "gif")
        return out.getMemoryBlock();

    const auto folder = workFolder();
    const auto png = folder.getChildFile("picture_" + juce::String(width) + "x" + juce::String(height) + ".png");
    const auto gif = png.withFileExtension("gif");
    png.replaceWithData(out.getData(), out.getDataSize());
    runFfmpeg({"-i", png.getFullPathName(), "-frames:v", "1", gif.getFullPathName()});
    return bytesOf(gif);
}

juce::AudioBuffer<float> readWhole(juce::AudioFormatReader& reader)
{
    // The cap keeps a huge claimed length within int, at about 1 GB per channel; a negative length
    // gives an empty buffer.
    const auto length = (int) std::min<juce::int64>(reader.lengthInSamples, std::numeric_limits<int>::max() / 8);
    juce::AudioBuffer<float> buffer((int) reader.numChannels, std::max(0, length));
    buffer.clear();
    if (length > 0)
        reader.read(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), 0, length);
    return buffer;
}

// Compares sample by sample over the shared frames and channels without aligning them, so a delay
// counts as error. An error a tenth of the signal's amplitude gives 20 dB; no error, or nothing to
// compare, gives infinity.
double snrDb(const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& test)
{
    const int frames = std::min(reference.getNumSamples(), test.getNumSamples());
    const int channels = std::min(reference.getNumChannels(), test.getNumChannels());
    double signal = 0.0, error = 0.0;
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
        {
            const double r = reference.getSample(ch, i), d = test.getSample(ch, i) - r;
            signal += r * r;
            error += d * d;
        }
    return error > 0.0 ? 10.0 * std::log10(signal / error) : std::numeric_limits<double>::infinity();
}

// The caller must keep offset + frames within both buffers; only the channel count is limited
// here.
float largestDifference(const juce::AudioBuffer<float>& a, int aOffset, const juce::AudioBuffer<float>& b, int bOffset,
                        int frames)
{
    float worst = 0.0f;
    const int channels = std::min(a.getNumChannels(), b.getNumChannels());
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            worst = std::max(worst, std::abs(a.getSample(ch, aOffset + i) - b.getSample(ch, bOffset + i)));
    return worst;
}

// A file that can't be read gives an empty block.
juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block;
}

// The kernel's high-water mark in kB (2048 becomes 2097152 bytes). It doesn't fall when memory is
// freed, so the difference of two calls shows only growth beyond the earlier peak. Without that
// line in /proc the result is 0.
std::int64_t peakResidentBytes()
{
    juce::StringArray lines;
    lines.addLines(juce::File("/proc/self/status").loadFileAsString());
    for (const auto& line : lines)
        if (line.startsWith("VmHWM:"))
            return line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue() * 1024;
    return 0;
}
} // namespace tessaly::test::media
