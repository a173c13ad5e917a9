/*
 * Rebuilds a 200-point curve from 27 anchors by cubic interpolation. build finds a slope for each
 * anchor, limits the slopes so that no segment overshoots, then samples the segments in index
 * order; data runs it once and keeps the result.
 */
#include "hearing/graph/ReferenceCurveData.h"

#include <array>
#include <cmath>

namespace ReferenceCurveData
{
namespace
{
// The index counts steps of 100 Hz from 39 Hz, so index 34 is 3439 Hz. build needs the indices to
// rise strictly from 0 to 199.
struct Anchor
{
    int index;
    double db;
};

// Every tenth point and the last, with the curve's turning points between them.
constexpr std::array<Anchor, 27> anchors{{
    {0, 58.124},   {8, 8.27},     {10, 8.697},   {12, 9.60},    {20, 4.564},   {30, 0.288},   {34, 0.003},
    {40, 0.832},   {50, 4.839},   {60, 10.655},  {70, 15.637},  {80, 18.819},  {90, 20.259},  {93, 20.36},
    {100, 20.004}, {110, 18.526}, {118, 17.81},  {120, 17.847}, {130, 20.168}, {140, 24.593}, {150, 28.675},
    {160, 34.310}, {170, 42.993}, {180, 51.286}, {189, 54.67},  {190, 54.652}, {199, 49.720},
}};

/** Monotone cubic (Fritsch-Carlson) through the anchors, so the curve turns only at anchors. */
std::vector<Point> build()
{
    constexpr size_t n = anchors.size();
    std::array<double, n> slope{};
    std::array<double, n - 1> secant{};
    for (size_t k = 0; k + 1 < n; ++k)
        secant[k] = (anchors[k + 1].db - anchors[k].db) / (anchors[k + 1].index - anchors[k].index);
    slope[0] = secant[0];
    slope[n - 1] = secant[n - 2];
    // Where the curve turns, the neighbouring secants differ in sign and the slope is 0; elsewhere
    // it is their mean.
    for (size_t k = 1; k + 1 < n; ++k)
        slope[k] = secant[k - 1] * secant[k] <= 0.0 ? 0.0 : (secant[k - 1] + secant[k]) / 2.0;
    for (size_t k = 0; k + 1 < n; ++k)
    {
        if (secant[k] == 0.0)
        {
            slope[k] = slope[k + 1] = 0.0;
            continue;
        }
        const double a = slope[k] / secant[k], b = slope[k + 1] / secant[k];
        const double length = std::hypot(a, b);
        // Slopes too steep for their secant would make the cubic overshoot. From index 30 to 34
        // the secant is -0.07125 and the first slope -0.2494, a ratio of 3.5, so that slope is cut
        // to -0.21375. Scaling only shrinks slopes, so segments already done stay within the
        // limit.
        if (length > 3.0)
        {
            slope[k] = 3.0 * a / length * secant[k];
            slope[k + 1] = 3.0 * b / length * secant[k];
        }
    }

    std::vector<Point> points;
    points.reserve(200);
    size_t k = 0;
    for (int i = 0; i < 200; ++i)
    {
        // An anchor's own index is sampled at t = 1 of the segment before it, which gives exactly
        // its dB value.
        while (k + 2 < n && i > anchors[k + 1].index)
            ++k;
        // Slopes are in dB per index step, so the cubic multiplies them by the segment length h.
        const double h = anchors[k + 1].index - anchors[k].index;
        const double t = (i - anchors[k].index) / h;
        const double t2 = t * t, t3 = t2 * t;
        const double db = (2 * t3 - 3 * t2 + 1) * anchors[k].db + (t3 - 2 * t2 + t) * h * slope[k]
                          + (-2 * t3 + 3 * t2) * anchors[k + 1].db + (t3 - t2) * h * slope[k + 1];
        points.push_back({39.0f + 100.0f * static_cast<float>(i), static_cast<float>(db)});
    }
    return points;
}
} // namespace

const std::vector<Point>& data()
{
    static const std::vector<Point> points = build();
    return points;
}
} // namespace ReferenceCurveData
