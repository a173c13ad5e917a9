#pragma once
// A drive-reduction curve: six (drive dB, reduction) control points, kept sorted by drive, and
// the cubic through them. The slopes at the points are those of the natural cubic spline, limited
// where the points are flat or turn so the curve never swings past its neighbouring points.

#include <vector>

class DriveReductionLookupTable
{
public:
    struct ControlPoint
    {
        float drive = 0.0f;     // dB
        float reduction = 0.0f; // fraction by which the drive gain is reduced
    };

    /** Replaces the control points. Points with a non-finite drive or reduction are dropped, the
        rest sorted by drive; points at the same drive are merged into one with their mean
        reduction. Call calculateSplineCoefficients() afterwards. */
    void setControlPoints(const std::vector<ControlPoint>& points);
    const std::vector<ControlPoint>& getControlPoints() const noexcept { return points; }

    /** Rebuilds the cubic after the control points changed. */
    void calculateSplineCoefficients();

    /** The reduction at a drive: the cubic between the first and last points, the end values
        outside them, 0 with no points. A NaN drive gives the first point's value. Never returns
        NaN; does not allocate. */
    float getReduction(float driveDb) const noexcept;

    /** The Onyr pass-1 default curve: (0, 0.1), (4, 0.1), (8, 0.1), (12, 0.1), (16, 0.15),
        (20, 0.2), with its cubic. */
    void setupOnyrPass1();

private:
    struct Segment
    {
        double a = 0.0, b = 0.0, c = 0.0, d = 0.0; // y = a + b t + c t^2 + d t^3, t = x - start
    };

    std::vector<ControlPoint> points;
    std::vector<Segment> segments; // one per pair of neighbouring points, once calculated
};
