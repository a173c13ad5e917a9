#pragma once
// One pre-transformed FIR response slot of a stage's slot bank.

#include <cstdint>

namespace onyr
{

struct FirSpectra
{
    double sampleRate = 0.0;
    int32_t tapCount = 0;
    int32_t latency = 0;
    int32_t designTagA = 0;
    int32_t designTagB = 0;
    int32_t headHop = 0;
    int32_t headSize = 0;
    int32_t headLengthLimit = 0;
    int32_t tailSegments = 0;
    uint32_t installStamp = 0;
};

} // namespace onyr
