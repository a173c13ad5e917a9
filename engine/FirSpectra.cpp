#include "engine/FirSpectra.h"

#include "engine/kernels/design_pauses.h"

#include <algorithm>
#include <cstring>

namespace onyr
{

int FirSpectra::segmentCountFor(int length, int hop, int fftSize)
{
    const int partition = fftSize - hop;
    if (partition < 1)
        return 0;
    const int count = std::max(length, 0) / partition + 1;
    const int capacity = spectraCapacity / (2 * (fftSize / 2 + 1));
    return std::min(count, capacity);
}

void FirSpectra::segmentize(const float* response, int length, int hop, int fftSize, float* spectra, int& segmentCount,
                            RealFFT& fft)
{
    segmentCount = 0;
    if (fftSize < 2 || fftSize > RealFFT::maxSize || hop < 1 || hop >= fftSize)
        return;
    const int partition = fftSize - hop;
    const int bins = fftSize / 2 + 1;
    const int count = segmentCountFor(length, hop, fftSize);
    fft.setSize(fftSize);

    // A thread cutting in slices may stop between segments, every sixteen of short transforms and
    // more often for longer ones (every one of the longest: about as long as sixteen short ones).
    const int segmentsBetweenPoints = std::clamp(16384 / fftSize, 1, 16);
    float frame[RealFFT::maxSize];
    for (int i = 0; i < count; ++i)
    {
        if (i % segmentsBetweenPoints == segmentsBetweenPoints - 1)
            genfir_pause_point();
        std::memset(frame, 0, sizeof(float) * static_cast<size_t>(fftSize));
        if (i == 0)
            frame[0] = 1.0f;
        const long start = static_cast<long>(i) * partition;
        const int take = static_cast<int>(std::clamp<long>(static_cast<long>(length) - start, 0, partition));
        if (take > 0)
            std::memcpy(frame, response + start, sizeof(float) * static_cast<size_t>(take));
        float* out = spectra + static_cast<size_t>(i) * 2 * static_cast<size_t>(bins);
        fft.forward(frame, out, out + bins);
    }
    segmentCount = count;
}

} // namespace onyr
