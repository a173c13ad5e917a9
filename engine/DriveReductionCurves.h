#pragma once
// Drive-reduction curves of the four-band limiter: the fraction by which the linear drive gain
// is reduced, from fixed formulas per algorithm or from six control points per algorithm.

#include <cstdint>

namespace onyr
{

/** Curve family: 0 Onyr pass 1, 1 Simple, 2 Standard, 3 Enhanced. */
enum DriveTableKind : int32_t
{
    kDriveTableOnyrPass1 = 0,
    kDriveTableSimple = 1,
    kDriveTableStandard = 2,
    kDriveTableEnhanced = 3
};

/** Parameter rows of each kind's points: kind-major, then point, drive before reduction. */
extern const int32_t kDriveReductionRows[4][12];

/** The drive-reduction value last evaluated, for display by the host. */
struct DriveReductionReadout
{
    int32_t kind = -1;
    float driveDb = 0.0f;
    float reduction = 0.0f;
    bool mathMode = false;
    bool valid = false;
};

/** The reduction fraction for a drive in dB; reads the parameter array, writes nothing. */
float reductionRealtime(int kind, float driveDb, bool useMath, const double* params) noexcept;

} // namespace onyr
