#include "engine/DriveReductionCurves.h"

#include "params/onyr_param_table.h"

#include <cmath>

namespace onyr
{

namespace
{
constexpr int32_t rowOf(int kind, int point, int reduction)
{
    return ONYR_PARAM_onyrPass1Point0Drive + 12 * kind + 2 * point + reduction;
}

float formula(int kind, float u) noexcept
{
    switch (kind)
    {
        case 0:
            if (u <= 5.42f)
                return 0.0f;
            return 0.82f * (1.0f - std::exp(-0.121f * (u - 5.42f)));
        case 1:
            if (u <= 7.0f)
                return 0.0f;
            if (u <= 10.0f)
                return 0.02f * (u - 7.0f) * (u - 7.0f);
            return 0.8f * (1.0f - std::exp(-0.18f * (u - 10.0f)));
        case 2:
            if (u <= 3.0f)
                return 0.0f;
            if (u < 5.0f)
                return -0.08f * (10.0f - u) / 10.0f;
            if (u < 7.8f)
                return -0.13f * (10.0f - u) / 10.0f;
            if (u < 9.6f)
                return -0.1f * (10.0f - u) / 10.0f;
            if (u <= 12.0f)
                return 0.02f * (u - 9.6f) * (u - 9.6f);
            return 0.8f * (1.0f - std::exp(-0.18f * (u - 10.0f)));
        default:
            if (u <= 3.0f)
                return -0.07f - 0.1f * u / 3.0f;
            if (u <= 9.0f)
                return -0.1f - 0.49f * (1.0f - std::exp(-3.0f * (u - 3.0f) / 6.0f));
            if (u <= 17.0f)
            {
                const float t = (u - 9.0f) / 8.0f;
                return 0.49f * t * t * t - 0.49f;
            }
            {
                const float t = (u - 17.0f) / 3.0f;
                return 0.5f * t * t;
            }
    }
}
} // namespace

const int32_t kDriveReductionRows[4][12] = {
    {rowOf(0, 0, 0), rowOf(0, 0, 1), rowOf(0, 1, 0), rowOf(0, 1, 1), rowOf(0, 2, 0), rowOf(0, 2, 1), rowOf(0, 3, 0),
     rowOf(0, 3, 1), rowOf(0, 4, 0), rowOf(0, 4, 1), rowOf(0, 5, 0), rowOf(0, 5, 1)},
    {rowOf(1, 0, 0), rowOf(1, 0, 1), rowOf(1, 1, 0), rowOf(1, 1, 1), rowOf(1, 2, 0), rowOf(1, 2, 1), rowOf(1, 3, 0),
     rowOf(1, 3, 1), rowOf(1, 4, 0), rowOf(1, 4, 1), rowOf(1, 5, 0), rowOf(1, 5, 1)},
    {rowOf(2, 0, 0), rowOf(2, 0, 1), rowOf(2, 1, 0), rowOf(2, 1, 1), rowOf(2, 2, 0), rowOf(2, 2, 1), rowOf(2, 3, 0),
     rowOf(2, 3, 1), rowOf(2, 4, 0), rowOf(2, 4, 1), rowOf(2, 5, 0), rowOf(2, 5, 1)},
    {rowOf(3, 0, 0), rowOf(3, 0, 1), rowOf(3, 1, 0), rowOf(3, 1, 1), rowOf(3, 2, 0), rowOf(3, 2, 1), rowOf(3, 3, 0),
     rowOf(3, 3, 1), rowOf(3, 4, 0), rowOf(3, 4, 1), rowOf(3, 5, 0), rowOf(3, 5, 1)},
};

float reductionRealtime(int kind, float driveDb, bool useMath, const double* params) noexcept
{
    const float u = driveDb;
    if (useMath)
        return formula(kind, u);

    const int k = kind >= 0 && kind <= 3 ? kind : 3;
    if (params == nullptr)
        return 0.0f;
    float x[6];
    float y[6];
    for (int i = 0; i < 6; ++i)
    {
        x[i] = static_cast<float>(params[kDriveReductionRows[k][2 * i]]);
        y[i] = static_cast<float>(params[kDriveReductionRows[k][2 * i + 1]]);
    }

    if (u <= x[0])
        return y[0];
    if (u >= x[5])
        return y[5];

    for (int i = 0; i < 5; ++i)
    {
        if (!(x[i] <= u && u <= x[i + 1]))
            continue;
        const float width = x[i + 1] - x[i];
        // A zero-width segment (two points at the same drive) yields its left ordinate.
        const float t = width > 0.0f ? (u - x[i]) / width : 0.0f;
        const float p0 = y[i > 0 ? i - 1 : 0];
        const float p1 = y[i];
        const float p2 = y[i + 1];
        const float p3 = y[i + 2 <= 5 ? i + 2 : 5];
        const float a1 = 0.5f * (p2 - p0);
        const float a2 = p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3;
        const float a3 = -0.5f * p0 + 1.5f * p1 - 1.5f * p2 + 0.5f * p3;
        return p1 + a1 * t + a2 * t * t + a3 * t * t * t;
    }
    return 0.0f;
}

} // namespace onyr
