#include "ui/widgets/AnimationCurves.h"

#include <algorithm>
#include <cmath>

namespace AnimationCurves
{
namespace
{
/** One coordinate of the curve: the Bernstein cubic with end points 0 and 1. */
float bezier(float u, float c1, float c2) noexcept
{
    const float v = 1.0f - u;
    return 3.0f * v * v * u * c1 + 3.0f * v * u * u * c2 + u * u * u;
}

float bezierSlope(float u, float c1, float c2) noexcept
{
    const float v = 1.0f - u;
    return 3.0f * v * v * c1 + 6.0f * v * u * (c2 - c1) + 3.0f * u * u * (1.0f - c2);
}
} // namespace

float cubicBezier(float t, float x1, float y1, float x2, float y2) noexcept
{
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;

    // Newton's method on x(u) = t, started at u = t; five steps are plenty for these curves.
    float u = t;
    for (int step = 0; step < 5; ++step)
    {
        const float slope = bezierSlope(u, x1, x2);
        if (std::abs(slope) < 1.0e-8f)
            break;
        u = std::clamp(u - (bezier(u, x1, x2) - t) / slope, 0.0f, 1.0f);
    }
    return bezier(u, y1, y2);
}
} // namespace AnimationCurves
