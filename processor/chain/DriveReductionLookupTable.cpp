#include "processor/chain/DriveReductionLookupTable.h"

#include <algorithm>
#include <cmath>

namespace
{
// Points closer than this are one point: a narrower segment would only produce huge slopes.
constexpr float minimumSpacingDb = 1.0e-4f;
} // namespace

void DriveReductionLookupTable::setControlPoints(const std::vector<ControlPoint>& input)
{
    std::vector<ControlPoint> sorted;
    sorted.reserve(input.size());
    for (const auto& p : input)
        if (std::isfinite(p.drive) && std::isfinite(p.reduction))
            sorted.push_back(p);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ControlPoint& l, const ControlPoint& r) { return l.drive < r.drive; });

    points.clear();
    points.reserve(sorted.size());
    for (size_t i = 0; i < sorted.size();)
    {
        size_t j = i;
        double sum = 0.0;
        while (j < sorted.size() && sorted[j].drive - sorted[i].drive < minimumSpacingDb)
            sum += sorted[j++].reduction;
        points.push_back({sorted[i].drive, static_cast<float>(sum / static_cast<double>(j - i))});
        i = j;
    }
    segments.clear();
}

void DriveReductionLookupTable::calculateSplineCoefficients()
{
    segments.clear();
    const size_t n = points.size();
    if (n < 2)
        return;

    std::vector<double> x(n), y(n), h(n - 1), secant(n - 1);
    for (size_t i = 0; i < n; ++i)
        x[i] = points[i].drive, y[i] = points[i].reduction;
    for (size_t i = 0; i + 1 < n; ++i)
    {
        h[i] = x[i + 1] - x[i];
        secant[i] = (y[i + 1] - y[i]) / h[i];
    }

    // Second derivatives of the natural spline (zero at both ends), by the tridiagonal sweep.
    std::vector<double> m(n, 0.0);
    if (n > 2)
    {
        std::vector<double> diag(n, 1.0), upper(n, 0.0), rhs(n, 0.0);
        for (size_t i = 1; i + 1 < n; ++i)
        {
            diag[i] = 2.0 * (h[i - 1] + h[i]);
            upper[i] = h[i];
            rhs[i] = 6.0 * (secant[i] - secant[i - 1]);
        }
        for (size_t i = 2; i + 1 < n; ++i)
        {
            const double w = h[i - 1] / diag[i - 1];
            diag[i] -= w * upper[i - 1];
            rhs[i] -= w * rhs[i - 1];
        }
        for (size_t i = n - 2; i >= 1; --i)
            m[i] = (rhs[i] - upper[i] * m[i + 1]) / diag[i];
    }

    // Slopes of the natural spline at the points.
    std::vector<double> slope(n);
    for (size_t i = 0; i + 1 < n; ++i)
        slope[i] = secant[i] - h[i] * (2.0 * m[i] + m[i + 1]) / 6.0;
    slope[n - 1] = secant[n - 2] + h[n - 2] * (m[n - 2] + 2.0 * m[n - 1]) / 6.0;

    // Limit them (Fritsch-Carlson): flat where the points are flat or turn, and never so steep
    // that a segment overshoots its end points.
    for (size_t i = 0; i < n; ++i)
    {
        const double left = i > 0 ? secant[i - 1] : secant[0];
        const double right = i + 1 < n ? secant[i] : secant[n - 2];
        if (left == 0.0 || right == 0.0 || (left > 0.0) != (right > 0.0))
            slope[i] = 0.0;
        else if ((slope[i] > 0.0) != (left > 0.0))
            slope[i] = 0.0;
        else
            slope[i] = std::copysign(std::min(std::fabs(slope[i]), 3.0 * std::min(std::fabs(left), std::fabs(right))),
                                     slope[i]);
    }

    segments.resize(n - 1);
    for (size_t i = 0; i + 1 < n; ++i)
    {
        auto& s = segments[i];
        s.a = y[i];
        s.b = slope[i];
        s.c = (3.0 * secant[i] - 2.0 * slope[i] - slope[i + 1]) / h[i];
        s.d = (slope[i] + slope[i + 1] - 2.0 * secant[i]) / (h[i] * h[i]);
    }
}

float DriveReductionLookupTable::getReduction(float driveDb) const noexcept
{
    if (points.empty())
        return 0.0f;
    if (std::isnan(driveDb) || driveDb <= points.front().drive)
        return points.front().reduction;
    if (driveDb >= points.back().drive)
        return points.back().reduction;
    if (segments.size() + 1 != points.size())
    {
        // Points changed and the cubic was not rebuilt yet: straight lines between them.
        for (size_t i = 0; i + 1 < points.size(); ++i)
            if (driveDb <= points[i + 1].drive)
            {
                const float t = (driveDb - points[i].drive) / (points[i + 1].drive - points[i].drive);
                return points[i].reduction + t * (points[i + 1].reduction - points[i].reduction);
            }
        return points.back().reduction;
    }
    size_t i = 0;
    while (i + 2 < points.size() && driveDb > points[i + 1].drive)
        ++i;
    const auto& s = segments[i];
    const double t = static_cast<double>(driveDb) - points[i].drive;
    return static_cast<float>(s.a + t * (s.b + t * (s.c + t * s.d)));
}

void DriveReductionLookupTable::setupOnyrPass1()
{
    setControlPoints({{0.0f, 0.1f}, {4.0f, 0.1f}, {8.0f, 0.1f}, {12.0f, 0.1f}, {16.0f, 0.15f}, {20.0f, 0.2f}});
    calculateSplineCoefficients();
}
