#include "engine/AdaptiveSystem.h"

namespace onyr
{

void AdaptiveSystem::prepare(double rate, int block)
{
    sampleRate = rate;
    maxBlock = block;
    status.running = false;
    status.active = false;
    for (auto& lane : lanes)
        lane.prepare(rate, block);
}

void AdaptiveSystem::resetShadowAnalysisState()
{
    status.running = false;
    status.active = false;
    status.analysisRequest.store(false, std::memory_order_release);
    if (!lanesHeld)
        for (auto& lane : lanes)
            lane.storedPassCount = 0;
}

} // namespace onyr
