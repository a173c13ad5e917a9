#include "engine/UniformEngine.h"

#include <algorithm>
#include <cstring>

namespace onyr
{

namespace
{
// acc += x * h over n complex bins held as separate real and imaginary arrays.
void complexMultiplyAdd(float* __restrict accReal, float* __restrict accImag, const float* __restrict xReal,
                        const float* __restrict xImag, const float* __restrict hReal, const float* __restrict hImag,
                        int n)
{
    for (int b = 0; b < n; ++b)
    {
        accReal[b] += xReal[b] * hReal[b] - xImag[b] * hImag[b];
        accImag[b] += xReal[b] * hImag[b] + xImag[b] * hReal[b];
    }
}

// out = acc + x * h.
void complexMultiplyInto(float* __restrict outReal, float* __restrict outImag, const float* __restrict accReal,
                         const float* __restrict accImag, const float* __restrict xReal, const float* __restrict xImag,
                         const float* __restrict hReal, const float* __restrict hImag, int n)
{
    for (int b = 0; b < n; ++b)
    {
        outReal[b] = accReal[b] + (xReal[b] * hReal[b] - xImag[b] * hImag[b]);
        outImag[b] = accImag[b] + (xReal[b] * hImag[b] + xImag[b] * hReal[b]);
    }
}

// Bins per tile of the older-segment sum: the accumulators of a tile stay in the first-level
// cache while every segment streams past.
constexpr int binTile = 256;

int powerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n && p < UniformEngine::maxHop)
        p <<= 1;
    return p;
}
} // namespace

void UniformEngine::configure(int hopSize, int segmentCount, const float* responseSpectra)
{
    hop = powerOfTwoAtLeast(std::max(hopSize, 1));
    fftSize = fftSizeForHop(hop);
    binCount = fftSize / 2 + 1;
    response = responseSpectra;

    // With hops up to 128 a partition spans three hops, so segment i meets the input spectrum of
    // 3i hops earlier. When the delay line cannot hold 3K spectra (hops of 16 or less with very
    // long responses) the response is shortened to the segments it can hold, which keeps every
    // remaining segment exact.
    const int spacing = hop <= 128 ? 3 : 1;
    const int capacity = delayCapacity / (2 * binCount);
    int k = std::max(segmentCount, 0);
    if (response == nullptr)
        k = 0;
    k = std::min(k, capacity / spacing);
    segments = k;
    delayLength = std::max(k * spacing, 1);
    clear();
}

void UniformEngine::clear()
{
    delayIndex = 0;
    fill = 0;
    const size_t n = static_cast<size_t>(std::max(fftSize, 0));
    const size_t bins = static_cast<size_t>(std::max(binCount, 0));
    std::memset(inputFrame, 0, sizeof(float) * n);
    std::memset(outputFrame, 0, sizeof(float) * n);
    std::memset(overlap, 0, sizeof(float) * n);
    std::memset(frameReal, 0, sizeof(float) * bins);
    std::memset(frameImag, 0, sizeof(float) * bins);
    std::memset(olderReal, 0, sizeof(float) * bins);
    std::memset(olderImag, 0, sizeof(float) * bins);
    const size_t used = std::min(static_cast<size_t>(delayLength) * 2 * bins, static_cast<size_t>(delayCapacity));
    std::memset(delayLine, 0, sizeof(float) * used);
}

void UniformEngine::convolveBlock(RealFFT& fft, bool newHop)
{
    const int bins = binCount;
    const size_t entrySize = 2 * static_cast<size_t>(bins);
    if (segments < 1 || response == nullptr)
    {
        std::memset(outputFrame, 0, sizeof(float) * static_cast<size_t>(fftSize));
        return;
    }
    fft.setSize(fftSize);
    float* current = delayLine + static_cast<size_t>(delayIndex) * entrySize;
    fft.forward(inputFrame, current, current + bins);

    if (newHop)
    {
        std::memset(olderReal, 0, sizeof(float) * static_cast<size_t>(bins));
        std::memset(olderImag, 0, sizeof(float) * static_cast<size_t>(bins));
        const int spacing = delayLength / segments;
        for (int tile = 0; tile < bins; tile += binTile)
        {
            const int count = std::min(binTile, bins - tile);
            for (int i = 1; i < segments; ++i)
            {
                const int entry = (delayIndex + i * spacing) % delayLength;
                const float* x = delayLine + static_cast<size_t>(entry) * entrySize + tile;
                const float* h = response + static_cast<size_t>(i) * entrySize + tile;
                complexMultiplyAdd(olderReal + tile, olderImag + tile, x, x + bins, h, h + bins, count);
            }
        }
    }

    complexMultiplyInto(frameReal, frameImag, olderReal, olderImag, current, current + bins, response, response + bins,
                        bins);
    fft.inverse(frameReal, frameImag, outputFrame);
}

void UniformEngine::finishHop()
{
    const int b = hop;
    const int n = fftSize;
    std::memset(inputFrame, 0, sizeof(float) * static_cast<size_t>(b));
    for (int j = 0; j < n - 2 * b; ++j)
        overlap[j] = outputFrame[b + j] + overlap[b + j];
    for (int j = std::max(n - 2 * b, 0); j < n - b; ++j)
        overlap[j] = outputFrame[b + j];
    delayIndex = delayIndex == 0 ? delayLength - 1 : delayIndex - 1;
    fill = 0;
}

void UniformEngine::processSamples(const float* input, float* output, int n, RealFFT& fft)
{
    if (hop < 1)
    {
        for (int j = 0; j < n; ++j)
            output[j] = 0.0f;
        return;
    }
    int done = 0;
    while (done < n)
    {
        const int piece = std::min(n - done, hop - fill);
        std::memcpy(inputFrame + fill, input + done, sizeof(float) * static_cast<size_t>(piece));
        convolveBlock(fft, fill == 0);
        for (int j = 0; j < piece; ++j)
            output[done + j] = outputFrame[fill + j] + overlap[fill + j];
        fill += piece;
        done += piece;
        if (fill >= hop)
            finishHop();
    }
}

} // namespace onyr
