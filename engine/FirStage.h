#pragma once
// Uniform partitioned FIR stage of the engine: runs the current response slot and fades between
// responses.

#include "engine/FirSpectra.h"
#include "engine/RealFFT.h"

namespace onyr
{

class FirStage
{
public:
    void prepare(int maxBlock, double sampleRate);
    void reset();

    /** Takes a new response; with hold set the previous one is dropped at once. */
    void handOver(const FirSpectra* response, bool hold);

    void beginBlock();
    void processChannel(int channel, float* samples, int n, RealFFT& a, RealFFT& b);

    /** True while the slot is the current, pending or fading-out response of this stage. */
    bool references(const FirSpectra* slot) const;

    const FirSpectra* current = nullptr;
    const FirSpectra* pending = nullptr;
    const FirSpectra* previous = nullptr;
    int hold = 0;
    int maxBlock = 0;
    double sampleRate = 0.0;
};

} // namespace onyr
