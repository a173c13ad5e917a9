#include "engine/ShadowLane.h"

namespace onyr
{

void ShadowLane::construct(const double*)
{
    core.runtime.maxFilterForced = true;
    parametersPending = false;
    parametersValid = false;
    refreshPending = false;
    storedPassCount = 0;
}

void ShadowLane::prepare(double rate, int block)
{
    sampleRate = rate;
    maxBlock = block;
}

void ShadowLane::mirrorReevaluation(int32_t generations)
{
    core.runtime.maxFilterMode = 4;
    core.runtime.modeChangePending = 1;
    core.runtime.resetGeneration += generations;
}

} // namespace onyr
