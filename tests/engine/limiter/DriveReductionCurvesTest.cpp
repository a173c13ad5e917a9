#include "engine/DriveReductionCurves.h"

#include "LimiterTestSupport.h"

#include <gtest/gtest.h>

using namespace onyr;

TEST(DriveReductionCurves, RowTableCoversTheFortyEightPointRowsInOrder)
{
    int expected = ONYR_PARAM_onyrPass1Point0Drive;
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 12; ++j)
            EXPECT_EQ(kDriveReductionRows[k][j], expected++);
    EXPECT_EQ(kDriveReductionRows[3][11], ONYR_PARAM_enhancedPoint5Reduction);
    EXPECT_STREQ(onyr_param_table[kDriveReductionRows[2][5]].identifier, "standardPoint2Reduction");
}

TEST(DriveReductionCurves, CurvePassesThroughEveryDefaultControlPoint)
{
    const auto p = limitertest::defaultParams();
    for (int k = 0; k < 4; ++k)
        for (int n = 0; n < 6; ++n)
        {
            const float x = static_cast<float>(p[static_cast<size_t>(kDriveReductionRows[k][2 * n])]);
            const float y = static_cast<float>(p[static_cast<size_t>(kDriveReductionRows[k][2 * n + 1])]);
            EXPECT_NEAR(reductionRealtime(k, x, false, p.data()), y, 1e-6) << "kind " << k << " point " << n;
        }
}

TEST(DriveReductionCurves, CatmullRomBetweenPointsAndFlatOutside)
{
    const auto p = limitertest::defaultParams();
    EXPECT_NEAR(reductionRealtime(0, 6.0f, false, p.data()), 0.06875f, 1e-6);
    EXPECT_FLOAT_EQ(reductionRealtime(1, -100.0f, false, p.data()), 0.34f);
    EXPECT_FLOAT_EQ(reductionRealtime(3, 35.0f, false, p.data()), 0.43f);
}

TEST(DriveReductionCurves, FormulaModeBreakpoints)
{
    struct Case
    {
        int kind;
        float drive;
        float expected;
    };
    const Case cases[] = {
        {0, 5.42f, 0.0f},       {0, 10.0f, 0.82f * (1.0f - std::exp(-0.121f * 4.58f))},
        {1, 7.0f, 0.0f},        {1, 9.0f, 0.08f},
        {2, 9.0f, -0.01f},      {2, 12.0f, 0.1152f},
        {2, 12.0001f, 0.2419f}, {3, -100.0f, -0.07f + 100.0f / 30.0f},
        {3, 17.0f, 0.0f},       {3, 20.0f, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(reductionRealtime(c.kind, c.drive, true, nullptr), c.expected, 2e-4)
            << "kind " << c.kind << " drive " << c.drive;
}

TEST(DriveReductionCurves, UnorderedOrCoincidentPointsStayFinite)
{
    auto p = limitertest::defaultParams();
    const int* rows = kDriveReductionRows[0];
    p[static_cast<size_t>(rows[4])] = 2.0; // point 2 drive below point 1: segments tried in point order
    // 7 dB misses the falling segment 4 → 2 dB and lands on 2 → 12 dB at t = 0.5.
    EXPECT_NEAR(reductionRealtime(0, 7.0f, false, p.data()), 0.139375f, 1e-6);
    EXPECT_EQ(reductionRealtime(0, std::nanf(""), false, p.data()), 0.0f); // falls in no segment

    p = limitertest::defaultParams();
    p[static_cast<size_t>(rows[4])] = 4.0; // point 2 on top of point 1
    const float r = reductionRealtime(0, 4.0f, false, p.data());
    EXPECT_TRUE(std::isfinite(r));
}
