#include "engine/SoftSafetyMVP2.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace onyr
{

void SoftSafetyMVP2::performAnalysis() noexcept
{
    const int n = window;
    if (n < 1 || ringLength < n || ringLength > kRingCapacity)
        return;

    float peak[4] = {};
    float rms[4] = {};
    for (int r = 0; r < 4; ++r)
    {
        double sumSquares = 0.0;
        float p = 0.0f;
        for (int k = 0; k < n; ++k)
        {
            const int index = (writePos + ringLength - n + k) % ringLength;
            const float x = ring[r][index];
            const float a = std::fabs(x);
            if (a > p)
                p = a;
            sumSquares += static_cast<double>(x) * static_cast<double>(x);
        }
        peak[r] = p;
        rms[r] = std::sqrt(static_cast<float>(sumSquares) * (1.0f / static_cast<float>(n)));
    }

    auto finiteOrZero = [](float v) { return std::isnan(v) ? 0.0f : v; };
    const float refRms = std::max(finiteOrZero(rms[0]), rms[1]);
    const float procRms = std::max(finiteOrZero(rms[2]), rms[3]);
    const float refPeak = std::max(finiteOrZero(peak[0]), peak[1]);
    const float procPeak = std::max(finiteOrZero(peak[2]), peak[3]);
    const float b[4] = {refRms, procRms, refPeak, procPeak};

    if (!smoothingPrimed)
    {
        std::memcpy(smoothed, b, sizeof(smoothed));
        smoothingPrimed = true;
    }
    else
    {
        const float cr = std::clamp(rmsSmoother, 0.0f, 1.0f);
        const float cp = std::clamp(peakSmoother, 0.0f, 1.0f);
        smoothed[0] = smoothed[0] * cr + b[0] * (1.0f - cr);
        smoothed[1] = smoothed[1] * cr + b[1] * (1.0f - cr);
        smoothed[2] = smoothed[2] * cp + b[2] * (1.0f - cp);
        smoothed[3] = smoothed[3] * cp + b[3] * (1.0f - cp);
    }

    const float sRefRms = smoothed[0];
    const float sProcRms = smoothed[1];
    const float refCrest = smoothed[2] / (sRefRms + 1e-10f);
    float procCrest = smoothed[3] / (sProcRms + 1e-10f);
    if (referenceMode == 2)
        procCrest *= std::pow(std::max(crestBias, 1e-10f), std::clamp(crestExponent, 0.0f, 1.0f));

    const float f = refCrest / (procCrest + 1e-10f);
    smoothedCrestRatio += 0.05f * (f - smoothedCrestRatio);

    const float lo = std::min(minGainDb, maxGainDb);
    const float hi = std::max(minGainDb, maxGainDb);
    const float ratio = sRefRms / (sProcRms + 1e-10f) * (1.0f + (f - 1.0f) * crestComp) + 1e-10f;
    float g = 20.0f * std::log10(std::max(ratio, 1e-10f));
    if (std::isnan(g))
        return; // a non-finite statistic never becomes the target
    g = std::clamp(g, lo, hi);

    const float j = std::fabs(20.0f * std::log10(std::max(f + 1e-10f, 1e-10f)));
    if (j < deadbandDb)
    {
        if (holdCounter < holdSamples)
        {
            holdCounter += hop;
            return;
        }
        targetGainDb = g;
    }
    else
    {
        holdCounter = 0;
        targetGainDb = g;
    }
}

void SoftSafetyMVP2::clearRuntime() noexcept
{
    std::memset(ring, 0, sizeof(ring));
    writePos = 0;
    sampleCount = 0;
    holdCounter = 0;
    smoothedCrestRatio = 1.0f;
    smoothingPrimed = false;
    std::memset(smoothed, 0, sizeof(smoothed));
    targetGainDb = 0.0f;
    currentGainDb = 0.0f;
    ceilingGain[0] = 1.0f;
    ceilingGain[1] = 1.0f;
}

} // namespace onyr
