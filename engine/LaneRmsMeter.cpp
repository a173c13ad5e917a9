#include "engine/LaneRmsMeter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace onyr
{

void LaneRmsMeter::prepare(double rate)
{
    const double frames = std::isfinite(rate) ? std::round(0.3 * rate) : 1.0;
    window = static_cast<int32_t>(std::clamp(frames, 1.0, static_cast<double>(kMaxWindow)));
    clear();
}

void LaneRmsMeter::clear()
{
    std::memset(rings, 0, sizeof(rings));
    for (double& s : sums)
        s = 0.0;
    writeIndex = 0;
    filled = false;
}

void LaneRmsMeter::update(float inLeft, float inRight, float outLeft, float outRight) noexcept
{
    const float in[4] = {inLeft, inRight, outLeft, outRight};
    for (int r = 0; r < 4; ++r)
    {
        // A non-finite sample would poison the running sum for good: it counts as silence.
        const float v = std::isfinite(in[r]) ? in[r] : 0.0f;
        const float old = rings[r][writeIndex];
        sums[r] += static_cast<double>(v) * v - static_cast<double>(old) * old;
        rings[r][writeIndex] = v;
    }
    writeIndex = writeIndex + 1 >= window ? 0 : writeIndex + 1;
}

void LaneRmsMeter::update(const float* inLeft, const float* inRight, const float* outLeft, const float* outRight,
                          int n) noexcept
{
    const float* in[4] = {inLeft, inRight, outLeft, outRight};
    double s[4] = {sums[0], sums[1], sums[2], sums[3]};
    int w = writeIndex;
    for (int i = 0; i < n; ++i)
    {
        for (int r = 0; r < 4; ++r)
        {
            const float v = std::isfinite(in[r][i]) ? in[r][i] : 0.0f;
            const float old = rings[r][w];
            s[r] += static_cast<double>(v) * v - static_cast<double>(old) * old;
            rings[r][w] = v;
        }
        w = w + 1 >= window ? 0 : w + 1;
    }
    for (int r = 0; r < 4; ++r)
        sums[r] = s[r];
    writeIndex = w;
}

float LaneRmsMeter::channelDb(int r) const noexcept
{
    const double rms = std::sqrt(std::max(sums[r] / window, 0.0));
    if (rms <= 1e-6)
        return -100.0f;
    return static_cast<float>(20.0 * std::log10(rms));
}

float LaneRmsMeter::getInputRmsDb() const noexcept
{
    if (window < 1)
        return -100.0f;
    return std::max(channelDb(0), channelDb(1));
}

float LaneRmsMeter::getOutputRmsDb() const noexcept
{
    if (window < 1)
        return -100.0f;
    return std::max(channelDb(2), channelDb(3));
}

} // namespace onyr
