#pragma once
// One uniformly partitioned convolver: one channel of one level of a FIR stage. Overlap-add with
// hop B and a transform per call, so every output sample is ready in the call that brings its
// input sample (no added latency).

#include "engine/RealFFT.h"

#include <cstdint>

namespace onyr
{

struct UniformEngine
{
    static constexpr int maxHop = 8192;
    static constexpr int maxBins = RealFFT::maxSize / 2 + 1;
    static constexpr int delayCapacity = 270000;

    /** Transform size for a hop: 4B up to 128, else 2B. */
    static int fftSizeForHop(int hop) { return hop <= 128 ? 4 * hop : 2 * hop; }

    /** Sets hop (rounded up to a power of two, at most 8192), segment count and response, and
        clears the engine. A segment count of 0 means no response. */
    void configure(int hopSize, int segmentCount, const float* responseSpectra);

    /** Clears frames, overlap, positions and the used part of the delay line. */
    void clear();

    /** Convolves n samples (nothing for n < 1). input and output may be the same buffer. */
    void processSamples(const float* input, float* output, int n, RealFFT& fft);

    /** Transforms the input frame into the current delay-line entry and the output frame; with
        newHop the sum of the older segments is rebuilt first. */
    void convolveBlock(RealFFT& fft, bool newHop);

    /** Ends the current hop: clears the input frame, carries the overlap and steps the delay line. */
    void finishHop();

    int32_t hop = 0;
    int32_t fftSize = 0;
    int32_t binCount = 0;
    int32_t segments = 0;
    int32_t delayLength = 0;
    int32_t delayIndex = 0;
    int32_t fill = 0;
    float inputFrame[RealFFT::maxSize];
    float frameReal[maxBins];
    float frameImag[maxBins];
    float olderReal[maxBins];
    float olderImag[maxBins];
    float outputFrame[RealFFT::maxSize];
    float overlap[RealFFT::maxSize];
    float delayLine[delayCapacity];
    const float* response = nullptr;
};

} // namespace onyr
