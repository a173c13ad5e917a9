#pragma once
// Four-band side-chain crossover at three edges (160 Hz, 800 Hz and 4 kHz by default). Each edge
// has a second- and a first-order low-pass and high-pass; a band is the series of its edge
// sections. The bands are measured, never summed back into audio. The sections of both channels
// run side by side: the edge sections that take the input itself in one stage of eight lanes,
// their first-order partners in a second, and the two low-passes of the upper edges in two
// stages of four lanes on those outputs.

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

    /** Sections side by side, one per lane, each lane the arithmetic of one XoSection. */
    template <int Lanes>
    struct SectionLanes
    {
        std::array<float, Lanes> b0{}, b1{}, b2{}, a1{}, a2{}, z1{}, z2{};
    };

    /** Lane places: stage 1 (second order, on the input) and stage 2 (first order, on stage 1)
        hold the high-passes of edges 0, 1 and 2 and the low-pass of edge 0 in lanes 2e + c and
        6 + c; stages 3 and 4 hold the low-passes of edges 1 and 2 in lanes 2(e - 1) + c, fed
        with the high-passes of edges 0 and 1. */
    struct Lanes
    {
        SectionLanes<8> stage1, stage2;
        SectionLanes<4> stage3, stage4;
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

    /** count (at most 64) stereo samples through the same sections as processSample, sample i
        being {left[i] * gain, right[i] * gain} (right == nullptr: 0), band-channel j of sample i
        to rows[j][i] in processSample's order. The requests are served once, before the first
        sample. */
    void processRows(const float* left, const float* right, float gain, int count, float (*rows)[64]) noexcept;

    /** Clears the memory of all 24 sections; coefficients stay. */
    void resetFilters() noexcept;

    /** Raises both requests: the next process reinstalls the coefficients and clears memory. */
    void requestResetAndUpdate() noexcept
    {
        resetPending.store(true);
        coefficientUpdatePending.store(true);
    }

    double getSampleRate() const noexcept { return sampleRate; }
    /** The coefficients of every edge section (their memory lives in the lanes). */
    const std::array<CrossoverPoint, 3>& getEdges() const noexcept { return edges; }

    std::atomic<bool> coefficientUpdatePending{false};
    std::atomic<bool> resetPending{false};

private:
    std::array<float, 3> edgeFrequencies{160.0f, 800.0f, 4000.0f};
    double sampleRate = 44100.0;
    int blockSize = 0;
    std::array<CrossoverPoint, 3> edges;
    Lanes lanes;

    /** Copies every edge section's coefficients into its lanes. */
    void installLanes() noexcept;
    /** Serves the two requests as the start of process and processSample does. */
    void serveRequests() noexcept;
    /** One stereo sample through all four stages. */
    void splitStereo(float left, float right, std::array<float, 8>& bands) noexcept;
    /** One sample of channel 0 alone through its lanes (channel 1's memory stays). */
    void splitLeft(float x, std::array<float, 4>& bands) noexcept;
};
