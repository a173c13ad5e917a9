#pragma once

namespace AnimationCurves
{
/** The eased value of progress `t` on the cubic Bézier curve from (0, 0) to (1, 1) with control
    points (x1, y1) and (x2, y2); every animation of the interface uses (0.4, 0) and (0.2, 1).
    t <= 0 gives exactly 0 and t >= 1 exactly 1. */
float cubicBezier(float t, float x1 = 0.4f, float y1 = 0.0f, float x2 = 0.2f, float y2 = 1.0f) noexcept;
} // namespace AnimationCurves
