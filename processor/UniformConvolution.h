#pragma once
// A long FIR response run on one channel of the in-processor chain, with no added latency: the
// engine's uniformly partitioned convolver (engine/UniformEngine) with its own transform and the
// response cut into partitions of one hop (the block size, rounded up to a power of two). It is
// built whole on a design worker and then only processed on the audio thread, which neither
// allocates nor waits.

#include "engine/RealFFT.h"
#include "engine/UniformEngine.h"

#include <memory>
#include <vector>

class UniformConvolution
{
public:
    /** Worker thread: cuts the response (nothing for an empty one) for blocks of up to
        maxBlock samples and clears the history. Allocates. */
    UniformConvolution(const std::vector<float>& response, int maxBlock);

    /** Convolves n samples of one channel; in and out may be the same buffer. */
    void process(const float* in, float* out, int n) noexcept;

    /** Clears the history (the response stays). */
    void reset() noexcept;

private:
    std::vector<float> spectra;
    std::unique_ptr<onyr::RealFFT> fft;
    std::unique_ptr<onyr::UniformEngine> engine;
};
