#include "common/media/DemoTrack.h"

#include "common/RegularFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double beatSeconds = 0.5; // 120 beats a minute
constexpr double barSeconds = 4 * beatSeconds;
constexpr double eighthSeconds = beatSeconds / 2;

// A sine table, read with linear interpolation: far cheaper than std::sin per sample, and exact
// enough for music (the error is below -100 dB).
class SineTable
{
public:
    SineTable()
    {
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = (float) std::sin(twoPi * (double) i / (double) size);
    }
    /** sin(2 pi phase) for any phase in cycles. */
    float operator()(double phase) const
    {
        const double x = (phase - std::floor(phase)) * size;
        const auto i = (size_t) x;
        const float frac = (float) (x - (double) i);
        return values[i] + frac * (values[i + 1] - values[i]);
    }

private:
    static constexpr size_t size = 8192;
    std::array<float, size + 1> values{};
};

double midiToHz(int note)
{
    static const auto table = [] {
        std::array<double, 128> hz{};
        for (int n = 0; n < 128; ++n)
            hz[(size_t) n] = 440.0 * std::pow(2.0, (n - 69) / 12.0);
        return hz;
    }();
    return table[(size_t) std::clamp(note, 0, 127)];
}

// Bar by bar (A minor, F, C, G): the bass root and the three chord notes.
struct Chord
{
    int bass;
    std::array<int, 3> notes;
};
constexpr std::array<Chord, 4> progression{
    {{33, {57, 60, 64}}, {29, {53, 57, 60}}, {36, {60, 64, 67}}, {31, {55, 59, 62}}}};

// The lead line, one entry per eighth note over two bars (-1 is a rest), from the A minor
// pentatonic scale; the second pair of bars in every four answers the first a step lower.
constexpr std::array<int, 16> leadA{69, -1, 72, 74, 76, -1, 74, 72, 69, -1, -1, 67, 69, 72, -1, -1};
constexpr std::array<int, 16> leadB{72, -1, 76, 79, 81, -1, 79, 76, 74, -1, 72, -1, 69, -1, -1, -1};
constexpr std::array<int, 16> leadC{67, -1, 69, 72, 74, -1, 72, 69, 67, -1, -1, 64, 67, 69, -1, -1};
constexpr std::array<int, 16> leadD{69, -1, 72, 76, 74, -1, 72, 69, 67, -1, 69, -1, 69, -1, -1, -1};

float envelope(double t, double attack, double decay)
{
    if (t < 0.0)
        return 0.0f;
    const float rise = t < attack ? (float) (t / attack) : 1.0f;
    return rise * std::exp((float) (-(t - std::min(t, attack)) / decay));
}
} // namespace

namespace DemoTrack
{
juce::AudioBuffer<float> render()
{
    static const SineTable sine;
    const int frames = numFrames;
    juce::AudioBuffer<float> out(numChannels, frames);
    out.clear();
    auto* left = out.getWritePointer(0);
    auto* right = out.getWritePointer(1);

    juce::Random noise(20240611); // fixed seed: the same track on every run
    struct Phasor
    {
        float re, im, cosStep, sinStep;
    };
    std::array<Phasor, 18> padPartials{}; // 3 notes x 3 harmonics x 2 ears
    static constexpr float padHarmonicLevels[3] = {1.0f, 0.3f, 0.12f};
    int padBar = -1;
    double kickPhase = 0.0;
    float hatPrevious = 0.0f, hatFiltered = 0.0f, snarePrevious = 0.0f;
    const double dt = 1.0 / sampleRate;

    for (int n = 0; n < frames; ++n)
    {
        const double t = n * dt;
        const int bar = (int) (t / barSeconds);
        const double inBar = t - bar * barSeconds;
        const int beat = (int) (inBar / beatSeconds);
        const double inBeat = inBar - beat * beatSeconds;
        const int eighth = (int) (inBar / eighthSeconds);
        const double inEighth = inBar - eighth * eighthSeconds;
        const auto& chord = progression[(size_t) (bar % 4)];

        // Bass: the root on every eighth note, a plucked tone with its second and third harmonics.
        const double bassHz = midiToHz(chord.bass + (eighth % 4 == 3 ? 12 : 0));
        const double bassPhase = bassHz * inEighth;
        const float bassEnv = envelope(inEighth, 0.004, 0.16);
        const float bass = bassEnv * (sine(bassPhase) + 0.45f * sine(2.0 * bassPhase) + 0.2f * sine(3.0 * bassPhase));

        // Kick on beats 1 and 3: a falling sine.
        float kick = 0.0f;
        if (beat % 2 == 0)
        {
            const double hz = 45.0 + 75.0 * std::exp(-inBeat / 0.04);
            kickPhase = inBeat < dt ? 0.0 : kickPhase + hz * dt;
            kick = envelope(inBeat, 0.002, 0.18) * sine(kickPhase);
        }

        // Snare on beats 2 and 4: a short tone and band-limited noise.
        float snare = 0.0f;
        const float white = noise.nextFloat() * 2.0f - 1.0f;
        if (beat % 2 == 1)
        {
            const float band = white - snarePrevious; // lifts the upper mids
            snare = envelope(inBeat, 0.001, 0.09) * (0.6f * sine(185.0 * inBeat) + 0.5f * band);
        }
        snarePrevious = white;

        // Pad: the bar's chord in the voice range, slightly detuned between the ears; its partials
        // run as rotating phasors, started afresh at each bar (where the pad is silent).
        if (bar != padBar)
        {
            padBar = bar;
            size_t k = 0;
            for (int note : chord.notes)
                for (int h = 1; h <= 3; ++h)
                    for (const double detune : {0.998, 1.002})
                    {
                        const double w = twoPi * midiToHz(note) * detune * h / sampleRate;
                        padPartials[k++] = {1.0f, 0.0f, (float) std::cos(w), (float) std::sin(w)};
                    }
        }
        float padL = 0.0f, padR = 0.0f;
        for (size_t k = 0; k < padPartials.size(); ++k)
        {
            auto& p = padPartials[k];
            const float re = p.re * p.cosStep - p.im * p.sinStep;
            p.im = p.re * p.sinStep + p.im * p.cosStep;
            p.re = re;
            const float level = padHarmonicLevels[(k / 2) % 3];
            (k % 2 == 0 ? padL : padR) += level * p.im;
        }
        if ((n & 1023) == 0)
            for (auto& p : padPartials) // keeps each phasor on the unit circle
            {
                const float norm = 1.0f / std::sqrt(p.re * p.re + p.im * p.im);
                p.re *= norm;
                p.im *= norm;
            }
        const float padEnv =
            (float) (std::min(1.0, inBar / 0.3) * std::min(1.0, std::max(0.0, (barSeconds - inBar) / 0.15)));
        padL *= padEnv;
        padR *= padEnv;

        // Lead from the third bar on: a sung-like line with vibrato and six harmonics.
        float lead = 0.0f;
        if (bar >= 2)
        {
            const int phrase = (bar / 2) % 4;
            const auto& line = phrase == 0 ? leadA : phrase == 1 ? leadB : phrase == 2 ? leadC : leadD;
            const int step = (bar % 2) * 8 + eighth;
            // A note followed by a rest is held through it.
            int note = line[(size_t) step];
            double local = inEighth;
            if (note < 0 && step > 0 && line[(size_t) step - 1] >= 0)
            {
                note = line[(size_t) step - 1];
                local += eighthSeconds;
            }
            if (note >= 0)
            {
                const int started = local > eighthSeconds ? step - 1 : step;
                const bool held = started + 1 < 16 && line[(size_t) started + 1] < 0;
                const double length = held ? 2 * eighthSeconds : eighthSeconds;
                const double hz = midiToHz(note);
                const double vibrato = 0.004 * (1.0 - sine(5.5 * local + 0.25)) / (twoPi * 5.5);
                const double phase = hz * (local + vibrato);
                const double release = std::clamp((length - local) / 0.05, 0.0, 1.0);
                const float env =
                    (float) (std::min(1.0, local / 0.02) * (0.75 + 0.25 * std::exp(-local / 0.08)) * release);
                static constexpr float harmonics[6] = {1.0f, 0.5f, 0.35f, 0.22f, 0.14f, 0.09f};
                for (int h = 0; h < 6; ++h)
                    lead += harmonics[h] * sine((h + 1) * phase);
                lead *= env;
            }
        }

        // Hi-hats on every eighth note (open on the last), noise with its lower range removed.
        const float hatInput = white;
        hatFiltered = 0.55f * (hatFiltered + hatInput - hatPrevious);
        hatPrevious = hatInput;
        const float hat = envelope(inEighth, 0.0005, eighth == 7 ? 0.12 : 0.03) * hatFiltered;

        // A bell high up on the fourth beat of every second bar.
        float bell = 0.0f;
        if (bar % 2 == 1 && beat == 3)
            bell = envelope(inBeat, 0.001, 0.35) * (sine(6600.0 * inBeat) + 0.6f * sine(8850.0 * inBeat));

        const float centre = 0.34f * bass + 0.5f * kick + 0.16f * snare + 0.17f * lead;
        left[n] = centre + 0.05f * padL + 0.05f * hat + 0.04f * bell;
        right[n] = centre + 0.05f * padR + 0.07f * hat + 0.03f * bell;
    }

    // Peak at -3 dBFS, and short fades at both ends so that the loop joins without a click.
    const float peak = std::max(out.getMagnitude(0, 0, frames), out.getMagnitude(1, 0, frames));
    if (peak > 0.0f)
        out.applyGain(0.70794576f / peak);
    const int fade = (int) (0.02 * sampleRate);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        out.applyGainRamp(ch, 0, fade, 0.0f, 1.0f);
        out.applyGainRamp(ch, frames - fade, fade, 1.0f, 0.0f);
    }
    return out;
}

namespace
{
/** The 44-byte header of the track's WAV file. */
std::array<unsigned char, 44> wavHeader()
{
    std::array<unsigned char, 44> out{};
    size_t at = 0;
    const auto put = [&](juce::uint32 value, int bytesOfIt) {
        for (int i = 0; i < bytesOfIt; ++i)
            out[at++] = (unsigned char) ((value >> (8 * i)) & 0xff);
    };
    const auto tag = [&](const char* text) {
        for (int i = 0; i < 4; ++i)
            out[at++] = (unsigned char) text[i];
    };
    const juce::uint32 dataBytes = (juce::uint32) numFrames * numChannels * 2;
    tag("RIFF");
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2); // PCM
    put(numChannels, 2);
    put((juce::uint32) sampleRate, 4);
    put((juce::uint32) sampleRate * numChannels * 2, 4);
    put(numChannels * 2, 2);
    put(bitsPerSample, 2);
    tag("data");
    put(dataBytes, 4);
    jassert(at == out.size());
    return out;
}

juce::MemoryBlock* renderedWav()
{
    const auto audio = render();
    const int frames = audio.getNumSamples();
    auto* block = new juce::MemoryBlock((size_t) wavFileSize(), true);
    auto* out = static_cast<unsigned char*>(block->getData());
    const auto header = wavHeader();
    std::memcpy(out, header.data(), header.size());
    size_t at = header.size();
    for (int n = 0; n < frames; ++n)
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float x = juce::jlimit(-1.0f, 1.0f, audio.getSample(ch, n));
            const auto value = (juce::uint16)(juce::int16) std::lround(x * 32767.0f);
            out[at++] = (unsigned char) (value & 0xff);
            out[at++] = (unsigned char) (value >> 8);
        }
    jassert(at == block->getSize());
    return block;
}

/** The file keepIn() named, and whether wavFile() has been made (after which it is not read). */
struct Kept
{
    std::mutex lock;
    juce::File file;
    bool made = false;
};

Kept& kept()
{
    static Kept* const instance = new Kept(); // never destroyed, as the track
    return *instance;
}

juce::MemoryBlock* readOrRender()
{
    juce::File file;
    {
        const std::lock_guard<std::mutex> hold(kept().lock);
        kept().made = true;
        file = kept().file;
    }
    // Only a regular file (or nothing) at the path is read or replaced; one older than the running
    // program was left by another build, whose track may differ, and is rendered over.
    const bool usable = file != juce::File() && (!file.exists() || RegularFile::isRegular(file));
    if (usable
        && file.getLastModificationTime()
               >= juce::File::getSpecialLocation(juce::File::currentExecutableFile).getLastModificationTime())
    {
        const auto header = wavHeader();
        auto* block = new juce::MemoryBlock();
        if (RegularFile::readData(file, wavFileSize(), *block) && block->getSize() == (size_t) wavFileSize()
            && std::memcmp(block->getData(), header.data(), header.size()) == 0)
            return block;
        delete block;
    }
    auto* block = renderedWav();
    if (usable)
        (void) file.replaceWithData(block->getData(), block->getSize());
    return block;
}
} // namespace

const juce::MemoryBlock& wavFile()
{
    // Never destroyed: a job that renders it in the background may still run while the process
    // ends.
    static const juce::MemoryBlock* const bytes = readOrRender();
    return *bytes;
}

bool keepIn(const juce::File& file)
{
    const std::lock_guard<std::mutex> hold(kept().lock);
    if (kept().made)
        return false;
    kept().file = file;
    return true;
}

} // namespace DemoTrack
