#include "app/standalone/HeardSound.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace HeardSound
{
namespace
{
constexpr int spectrumOrder = 13; // 8192 points
constexpr int matchFrames = 1 << 16;

double toDb(double meanSquare)
{
    return meanSquare > 0.0 ? 10.0 * std::log10(meanSquare) : -200.0;
}

/** The spectrum of a track's first channel, looped on by matchFrames so that a stretch that
    wraps round its end is found too, in a transform large enough for a linear correlation. */
struct TrackSpectrum
{
    const float* source = nullptr;
    int length = 0;
    int order = 0;
    std::vector<float> bins;    // the transform, interleaved real and imaginary
    std::vector<double> energy; // energy[k]: the sum of squares of the looped track's first k samples
};

/** Computed once for a track and kept; the caller holds spectrumLock while it uses it. */
const TrackSpectrum& spectrumOf(const juce::AudioBuffer<float>& track)
{
    static std::unique_ptr<TrackSpectrum> kept;
    const float* source = track.getReadPointer(0);
    const int length = track.getNumSamples();
    if (kept != nullptr && kept->source == source && kept->length == length)
        return *kept;
    auto made = std::make_unique<TrackSpectrum>();
    made->source = source;
    made->length = length;
    const int looped = length + matchFrames;
    made->order = 1;
    while ((1 << made->order) < looped + matchFrames)
        ++made->order;
    const int size = 1 << made->order;
    made->bins.assign((size_t) size * 2, 0.0f);
    made->energy.assign((size_t) looped + 1, 0.0);
    for (int k = 0; k < looped; ++k)
    {
        const float value = source[k % length];
        made->bins[(size_t) k] = value;
        made->energy[(size_t) k + 1] = made->energy[(size_t) k] + (double) value * value;
    }
    juce::dsp::FFT(made->order).performRealOnlyForwardTransform(made->bins.data());
    kept = std::move(made);
    return *kept;
}
} // namespace

double levelDb(const juce::AudioBuffer<float>& heard)
{
    double squares = 0.0;
    juce::int64 count = 0;
    for (int c = 0; c < heard.getNumChannels(); ++c)
    {
        const float* data = heard.getReadPointer(c);
        for (int i = 0; i < heard.getNumSamples(); ++i)
            squares += (double) data[i] * data[i];
        count += heard.getNumSamples();
    }
    return count > 0 ? toDb(squares / (double) count) : -200.0;
}

std::array<double, octaveBands.size()> octaveLevelsDb(const juce::AudioBuffer<float>& heard, double sampleRate)
{
    constexpr int size = 1 << spectrumOrder;
    std::array<double, octaveBands.size()> levels{};
    levels.fill(-200.0);
    if (sampleRate <= 0.0 || heard.getNumSamples() < size)
        return levels;
    juce::dsp::FFT fft(spectrumOrder);
    std::vector<float> frame((size_t) size * 2);
    std::vector<double> power((size_t) size / 2 + 1, 0.0);
    double windowSquares = 0.0;
    for (int i = 0; i < size; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos(juce::MathConstants<double>::twoPi * i / size);
        windowSquares += w * w;
    }
    int frames = 0;
    for (int c = 0; c < heard.getNumChannels(); ++c)
    {
        const float* data = heard.getReadPointer(c);
        for (int start = 0; start + size <= heard.getNumSamples(); start += size / 2, ++frames)
        {
            std::fill(frame.begin(), frame.end(), 0.0f);
            for (int i = 0; i < size; ++i)
                frame[(size_t) i] =
                    data[start + i] * (float) (0.5 - 0.5 * std::cos(juce::MathConstants<double>::twoPi * i / size));
            fft.performFrequencyOnlyForwardTransform(frame.data());
            for (int k = 0; k <= size / 2; ++k)
                power[(size_t) k] += (double) frame[(size_t) k] * frame[(size_t) k];
        }
    }
    // Parseval: a frame's mean square is the sum over the one-sided bins of 2 |X|^2, divided by
    // the size and by the window's sum of squares.
    for (size_t b = 0; b < octaveBands.size(); ++b)
    {
        double sum = 0.0;
        for (int k = 1; k < size / 2; ++k)
        {
            const double hz = k * sampleRate / size;
            if (hz >= octaveBands[b] / std::sqrt(2.0) && hz < octaveBands[b] * std::sqrt(2.0))
                sum += power[(size_t) k];
        }
        levels[b] = toDb(2.0 * sum / ((double) size * windowSquares * frames));
    }
    return levels;
}

TrackMatch againstTrack(const juce::AudioBuffer<float>& heard, const juce::AudioBuffer<float>& track,
                        float expectedGain)
{
    TrackMatch match;
    const int length = track.getNumSamples();
    const int frames = juce::jmin(matchFrames, heard.getNumSamples());
    if (frames < 4096 || length < frames || heard.getNumChannels() < 1 || track.getNumChannels() < 1)
        return match;
    const int first = heard.getNumSamples() - frames;

    // The offset: the peak of the correlation of the stretch's first channel with the track's,
    // each offset scaled by the track's energy there.
    static std::mutex spectrumLock; // the kept transform is shared by every caller
    const std::lock_guard<std::mutex> guard(spectrumLock);
    const auto& spectrum = spectrumOf(track);
    const int size = 1 << spectrum.order;
    std::vector<float> stretch((size_t) size * 2, 0.0f);
    const float* heardFirst = heard.getReadPointer(0, first);
    double stretchEnergy = 0.0;
    for (int j = 0; j < frames; ++j)
    {
        stretch[(size_t) j] = heardFirst[j];
        stretchEnergy += (double) heardFirst[j] * heardFirst[j];
    }
    if (stretchEnergy <= 1.0e-12)
        return match;
    juce::dsp::FFT fft(spectrum.order);
    fft.performRealOnlyForwardTransform(stretch.data());
    for (int k = 0; k < size; ++k)
    {
        // The track's bin times the conjugate of the stretch's.
        const float a = spectrum.bins[(size_t) 2 * k], b = spectrum.bins[(size_t) 2 * k + 1];
        const float c = stretch[(size_t) 2 * k], d = stretch[(size_t) 2 * k + 1];
        stretch[(size_t) 2 * k] = a * c + b * d;
        stretch[(size_t) 2 * k + 1] = b * c - a * d;
    }
    fft.performRealOnlyInverseTransform(stretch.data());
    double best = -1.0;
    for (int lag = 0; lag < length; ++lag)
    {
        const double energy = spectrum.energy[(size_t) lag + frames] - spectrum.energy[(size_t) lag];
        if (energy <= 1.0e-12)
            continue;
        const double score = stretch[(size_t) lag] / std::sqrt(energy);
        if (score > best)
        {
            best = score;
            match.frame = lag;
        }
    }
    if (best <= 0.0)
        return match;

    // The stretch against the track there, every channel, in double sums; the differences in
    // the float arithmetic of a gain stage.
    double heardTrack = 0.0, trackSquares = 0.0, heardSquares = 0.0, peak = 0.0;
    for (int c = 0; c < heard.getNumChannels(); ++c)
    {
        const float* h = heard.getReadPointer(c, first);
        const float* t = track.getReadPointer(juce::jmin(c, track.getNumChannels() - 1));
        for (int j = 0; j < frames; ++j)
        {
            const float value = t[(match.frame + j) % length];
            heardTrack += (double) h[j] * value;
            trackSquares += (double) value * value;
            heardSquares += (double) h[j] * h[j];
            const float expected = value * expectedGain;
            if (h[j] != expected)
            {
                ++match.differing;
                peak = std::max(peak, (double) std::abs(h[j] - expected));
            }
        }
    }
    match.compared = trackSquares > 0.0 && heardSquares > 0.0;
    match.frames = frames;
    match.correlation = match.compared ? heardTrack / std::sqrt(trackSquares * heardSquares) : 0.0;
    match.gainDb = heardTrack > 0.0 && trackSquares > 0.0 ? 20.0 * std::log10(heardTrack / trackSquares) : -200.0;
    match.peakDifferenceDb = peak > 0.0 ? 20.0 * std::log10(peak) : -200.0;
    return match;
}
} // namespace HeardSound
