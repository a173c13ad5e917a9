#include "engine/LaneRmsMeter.h"

#include "engine/kernels/simd_lanes.h"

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
    // The four running sums side by side (two per register), each in the scalar order. The frames
    // go in runs that end at the window's end, so the write index needs no check per frame.
    using simd::d2;
    d2 s01 = simd::load(sums);
    d2 s23 = simd::load(sums + 2);
    float* const r0 = rings[0];
    float* const r1 = rings[1];
    float* const r2 = rings[2];
    float* const r3 = rings[3];
    auto finite = [](float x) { return std::isfinite(x) ? x : 0.0f; };
    int w = writeIndex;
    for (int i = 0; i < n;)
    {
        const int run = std::min(n - i, window - w);
        if (run <= 0)
        {
            // An index at or past the window's end (a window made shorter): one frame as update takes it.
            simd::store(sums, s01);
            simd::store(sums + 2, s23);
            writeIndex = w;
            update(inLeft[i], inRight[i], outLeft[i], outRight[i]);
            s01 = simd::load(sums);
            s23 = simd::load(sums + 2);
            w = writeIndex;
            ++i;
            continue;
        }
        for (int k = 0; k < run; ++k, ++w)
        {
            const float v0 = finite(inLeft[i + k]);
            const float v1 = finite(inRight[i + k]);
            const float v2 = finite(outLeft[i + k]);
            const float v3 = finite(outRight[i + k]);
            const d2 v01{v0, v1}, v23{v2, v3};
            const d2 o01{r0[w], r1[w]}, o23{r2[w], r3[w]};
            s01 += v01 * v01 - o01 * o01;
            s23 += v23 * v23 - o23 * o23;
            r0[w] = v0;
            r1[w] = v1;
            r2[w] = v2;
            r3[w] = v3;
        }
        i += run;
        if (w >= window)
            w = 0;
    }
    simd::store(sums, s01);
    simd::store(sums + 2, s23);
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
