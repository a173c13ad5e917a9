#pragma once
// One pre-transformed FIR response slot of a stage's slot bank: the response cut into uniform
// partitions and transformed, ready for the stage's convolvers.

#include "engine/RealFFT.h"

#include <cstdint>

namespace onyr
{

struct FirSpectra
{
    /** Floats per spectra array: K segment spectra of 2*(N/2+1) values each. */
    static constexpr int spectraCapacity = 160000;

    /** Cuts a response into partitions of fftSize - hop samples and writes their spectra (real
        parts of bins 0..fftSize/2, then the imaginary parts) one after the other. A response of
        length 0 becomes a unit impulse. Install thread only, with its own FFT instance. */
    static void segmentize(const float* response, int length, int hop, int fftSize, float* spectra, int& segmentCount,
                           RealFFT& fft);

    /** The segment count segmentize gives for a length, hop and transform size. */
    static int segmentCountFor(int length, int hop, int fftSize);

    int32_t tapCount = 0;
    int32_t latency = 0;
    double sampleRate = 0.0;
    int32_t headLengthLimit = 0;
    int32_t designTagA = 0;
    int32_t designTagB = 0;
    int32_t headSegments = 0;
    int32_t tailSegments = 0;
    // Transform layout the slot was cut for (head hop and size); the tail runs at headLengthLimit.
    int32_t headHop = 0;
    int32_t headSize = 0;
    uint32_t installStamp = 0;
    float headLeft[spectraCapacity];
    float headRight[spectraCapacity];
    float tailLeft[spectraCapacity];
    float tailRight[spectraCapacity];
};

} // namespace onyr
