#include "engine/AnalysisSummary.h"

#include <algorithm>

namespace onyr
{

void PassScratch::push(float gain, float acceleration) noexcept
{
    if (count >= kCapacity)
        return;
    gainSeries[count] = gain;
    accelerationSeries[count] = acceleration;
    ++count;
}

void PassScratch::clear() noexcept
{
    count = 0;
    finalValue = 0.0f;
}

void AnalysisSummary::clear() noexcept
{
    sessionId = 0;
    passCount = 0;
    std::fill(gainCurve, gainCurve + kPoints, 0.0f);
    std::fill(accelerationCurve, accelerationCurve + kPoints, 0.0f);
    meanFinalValue = 0.0f;
}

void AnalysisSummary::foldInPass(const PassScratch& s) noexcept
{
    const int count = std::min(s.count, PassScratch::kCapacity);
    if (count < 1)
        return;
    const float n = static_cast<float>(passCount);
    const float c = 1.0f / (n + 1.0f);
    if (count == 1)
    {
        for (int i = 0; i < kPoints; ++i)
        {
            gainCurve[i] = c * (gainCurve[i] * n + s.gainSeries[0]);
            accelerationCurve[i] = c * (accelerationCurve[i] * n + s.accelerationSeries[0]);
        }
    }
    else
    {
        for (int i = 0; i < kPoints; ++i)
        {
            const float e = static_cast<float>(count - 1) / 255.0f * static_cast<float>(i);
            const int o = std::min(static_cast<int>(e), count - 1);
            const int o1 = std::min(o + 1, count - 1);
            const float f = e - static_cast<float>(o);
            const float g = s.gainSeries[o] + f * (s.gainSeries[o1] - s.gainSeries[o]);
            const float a = s.accelerationSeries[o] + f * (s.accelerationSeries[o1] - s.accelerationSeries[o]);
            gainCurve[i] = c * (gainCurve[i] * n + g);
            accelerationCurve[i] = c * (accelerationCurve[i] * n + a);
        }
    }
    meanFinalValue = c * (meanFinalValue * n + s.finalValue);
    ++passCount;
}

} // namespace onyr
