#pragma once
// Four-band side-chain crossover at three edges (160 Hz, 800 Hz and 4 kHz by default). Each edge
// has a second- and a first-order low-pass and high-pass; a band is the series of its edge
// sections. The bands are measured, never summed back into audio.

#include "engine/MultibandCrossover.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

class OnyrCrossoverFilter
{
public:
    /** The sections of one edge, each a pair (left, right) with one set of coefficients; the
        first-order ones keep b2 and a2 at 0. */
    struct CrossoverPoint
    {
        using Pair = std::array<onyr::XoSection, 2>;
        Pair lowPass2;
        Pair lowPass1;
        Pair highPass2;
        Pair highPass1;
    };

    OnyrCrossoverFilter();

    void prepare(double newSampleRate, int newBlockSize);
    void applyCoefficientUpdateNow();
    void setCrossoverFrequencies(float low, float mid, float high);

    /** Splits the input into four bands (band 0 lowest); the caller owns the band buffers. */
    void process(const juce::AudioBuffer<float>& input, std::array<juce::AudioBuffer<float>, 4>& bands);

    /** One stereo sample through the same sections as process: bands[2b + c] is band b of
        channel c. Honours the two requests exactly as process does. */
    void processSample(float left, float right, std::array<float, 8>& bands) noexcept;

    /** Clears the memory of all 24 sections; coefficients stay. */
    void resetFilters() noexcept;

    /** Raises both requests: the next process reinstalls the coefficients and clears memory. */
    void requestResetAndUpdate() noexcept
    {
        resetPending.store(true);
        coefficientUpdatePending.store(true);
    }

    double getSampleRate() const noexcept { return sampleRate; }
    const std::array<CrossoverPoint, 3>& getEdges() const noexcept { return edges; }

    std::atomic<bool> coefficientUpdatePending{false};
    std::atomic<bool> resetPending{false};

private:
    std::array<float, 3> edgeFrequencies{160.0f, 800.0f, 4000.0f};
    double sampleRate = 44100.0;
    int blockSize = 0;
    std::array<CrossoverPoint, 3> edges;
};
