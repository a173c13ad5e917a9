#include "engine/FirStage.h"

namespace onyr
{

void FirStage::prepare(int maxBlockIn, double sampleRateIn)
{
    maxBlock = maxBlockIn;
    sampleRate = sampleRateIn;
    reset();
}

void FirStage::reset()
{
    previous = nullptr;
}

void FirStage::handOver(const FirSpectra* response, bool holdIn)
{
    pending = response;
    hold = holdIn ? 1 : 0;
}

void FirStage::beginBlock()
{
    if (pending != nullptr)
    {
        previous = hold != 0 ? nullptr : current;
        current = pending;
        pending = nullptr;
    }
    // The crossfade from the previous response completes within one block here.
    previous = nullptr;
}

void FirStage::processChannel(int, float*, int, RealFFT&, RealFFT&)
{
    // Partitioned convolution is not wired in yet: the stage passes its input through.
}

bool FirStage::references(const FirSpectra* slot) const
{
    return slot != nullptr && (slot == current || slot == pending || slot == previous);
}

} // namespace onyr
