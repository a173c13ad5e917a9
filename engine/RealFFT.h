#pragma once
// The engine's real FFT. A radix-2 transform whose tables live inside the instance, so that it
// can sit in the engine's zeroed state record and never allocates. Each instance is used by one
// thread only and keeps the tables of the last size it met; it rebuilds them when the size
// changes.

#include <cstdint>

namespace onyr
{

struct RealFFT
{
    static constexpr int maxSize = 16384;

    /** Rebuilds the tables when n differs from the current size. n is a power of two, 2..16384. */
    void setSize(int n);

    /** Unscaled forward transform of n real samples into bins 0..n/2 (real and imaginary parts). */
    void forward(const float* input, float* real, float* imag);

    /** Inverse transform of bins 0..n/2 of a Hermitian spectrum into n real samples, scaled by 1/n. */
    void inverse(const float* real, const float* imag, float* output);

    int32_t size = 0;
    int32_t log2Size = 0;
    float cosTable[maxSize / 2];  // cos(-2*pi*k/size), k < size/2
    float sinTable[maxSize / 2];  // sin(-2*pi*k/size), k < size/2
    uint16_t bitReverse[maxSize]; // k with its log2Size low bits reversed
    float workReal[maxSize];
    float workImag[maxSize];
    // Butterfly twiddles of the half-size complex transform, stage after stage, contiguous.
    float stageCos[maxSize / 2];
    float stageSin[maxSize / 2];
};

} // namespace onyr
