#include "processor/metering/PolarProcessingThread.h"

#include <algorithm>
#include <cmath>

namespace ONYRVisualization
{
void PolarProcessingThread::attach(FrameRing* ring, VisualizationOutput* output, double sampleRate)
{
    rate = sampleRate;
    peakLeft = peakRight = 0.0f;
    sumLeft = sumRight = 0.0;
    summed = 0;
    outputRecord.store(output);
    frameRing.store(ring);
}

int PolarProcessingThread::processPending()
{
    FrameRing* ring = frameRing.load(std::memory_order_acquire);
    VisualizationOutput* output = outputRecord.load(std::memory_order_acquire);
    if (ring == nullptr || output == nullptr)
        return 0;
    const int taken = ring->read(0, batch, kBatch);
    if (taken == 0)
        return 0;

    PolarArea& polar = output->polar;
    constexpr auto relaxed = std::memory_order_relaxed;
    for (int i = 0; i < taken; ++i)
    {
        const float l = batch[i].left;
        const float r = batch[i].right;
        peakLeft = std::max(peakLeft * 0.999f, std::fabs(l));
        peakRight = std::max(peakRight * 0.999f, std::fabs(r));
        sumLeft += (double) l * l;
        sumRight += (double) r * r;
        ++summed;
        const bool audible = (std::fabs(l) > 0.0001f || std::fabs(r) > 0.0001f) && std::sqrt(l * l + r * r) > 0.0001f;
        polar.mid.store(audible ? (l + r) * 0.5f : 0.0f, relaxed);
        polar.lastLeft.store(audible ? l : 0.0f, relaxed);
        polar.lastRight.store(audible ? r : 0.0f, relaxed);
    }
    polar.peakLeft.store(peakLeft, relaxed);
    polar.peakRight.store(peakRight, relaxed);
    if (summed > 1023)
    {
        const float rmsL = (float) std::sqrt(sumLeft / summed);
        const float rmsR = (float) std::sqrt(sumRight / summed);
        polar.rmsLeft.store(rmsL, relaxed);
        polar.rmsRight.store(rmsR, relaxed);
        polar.rmsMean.store(rmsL >= 0.0001f && rmsR >= 0.0001f ? (rmsL + rmsR) * 0.5f : 0.0f, relaxed);
        sumLeft = sumRight = 0.0;
        summed = 0;
    }
    polar.timestamp.store(highResolutionStamp(), relaxed);
    polar.updated.store(true, std::memory_order_release);
    return taken;
}

} // namespace ONYRVisualization
