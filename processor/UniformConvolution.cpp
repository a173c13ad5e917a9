#include "processor/UniformConvolution.h"

#include "engine/FirSpectra.h"

#include <algorithm>

UniformConvolution::UniformConvolution(const std::vector<float>& response, int maxBlock)
    : fft(std::make_unique<onyr::RealFFT>()), engine(std::make_unique<onyr::UniformEngine>())
{
    const int taps = static_cast<int>(response.size());
    const int hop = std::clamp(maxBlock, 1, onyr::UniformEngine::maxHop);
    // The hop the engine will use, to cut the response for its transform size.
    int rounded = 1;
    while (rounded < hop)
        rounded *= 2;
    const int size = onyr::UniformEngine::fftSizeForHop(rounded);
    int segments = 0;
    if (taps > 0 && size <= onyr::RealFFT::maxSize)
    {
        const int count = onyr::FirSpectra::segmentCountFor(taps, rounded, size);
        spectra.assign(static_cast<size_t>(count) * 2 * static_cast<size_t>(size / 2 + 1), 0.0f);
        onyr::FirSpectra::segmentize(response.data(), taps, rounded, size, spectra.data(), segments, *fft);
    }
    engine->configure(hop, segments, segments > 0 ? spectra.data() : nullptr);
    fft->setSize(engine->fftSize);
}

void UniformConvolution::process(const float* in, float* out, int n) noexcept
{
    engine->processSamples(in, out, n, *fft);
}

void UniformConvolution::reset() noexcept
{
    engine->clear();
}
