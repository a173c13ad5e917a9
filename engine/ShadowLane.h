#pragma once
// One adaptive-drive shadow lane: its own limiter core run on a copy of the input.

#include "engine/LimiterCore.h"

namespace onyr
{

class ShadowLane
{
public:
    void construct(const double* values);
    void prepare(double sampleRate, int maxBlock);

    /** Re-evaluation request mirrored from the main core. */
    void mirrorReevaluation(int32_t generations);

    LimiterCore core;
    double sampleRate = 0.0;
    int maxBlock = 0;
    bool parametersPending = false;
    bool parametersValid = false;
    bool refreshPending = false;
    int storedPassCount = 0;
};

} // namespace onyr
