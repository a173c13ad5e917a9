#include "engine/FastDbTables.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace onyr;

TEST(FastDbTables, TablesHoldLogAndPowerOfTheGrid)
{
    for (int i = 0; i <= 256; ++i)
    {
        EXPECT_EQ(fastdb::kLog2[i], static_cast<float>(std::log2(1.0 + i / 256.0))) << i;
        EXPECT_EQ(fastdb::kPow2[i], static_cast<float>(std::exp2(i / 256.0))) << i;
    }
}

TEST(FastDbTables, LinToDbAgreesWithLibraryAcrossTheRange)
{
    double worst = 0.0;
    for (double e = -120.0; e <= 20.0; e += 0.0137)
    {
        const double x = std::pow(10.0, e / 20.0);
        worst = std::max(worst, std::fabs(fastdb::linToDb(x) - 20.0 * std::log10(x)));
        worst = std::max(worst, std::fabs(fastdb::linToDb(-x) - 20.0 * std::log10(x)));
    }
    EXPECT_LT(worst, 1e-3);
}

TEST(FastDbTables, DbToLinAgreesWithLibraryAcrossTheRange)
{
    double worst = 0.0;
    for (double d = -120.0; d <= 40.0; d += 0.0113)
    {
        const double exact = std::pow(10.0, d / 20.0);
        worst = std::max(worst, std::fabs(fastdb::dbToLin(d) - exact) / exact);
    }
    EXPECT_LT(worst, 1e-5);
}

TEST(FastDbTables, ExtremesAreClampedNotBroken)
{
    EXPECT_NEAR(fastdb::linToDb(0.0), -52.0 * 6.0206, 1e-3);
    EXPECT_NEAR(fastdb::linToDb(std::nan("")), -52.0 * 6.0206, 1e-3);
    EXPECT_EQ(fastdb::dbToLin(800.0), std::ldexp(1.0f, 126));
    EXPECT_EQ(fastdb::dbToLin(-800.0), std::ldexp(1.0f, -126));
    EXPECT_TRUE(std::isfinite(fastdb::dbToLin(std::nan(""))));
    EXPECT_FLOAT_EQ(fastdb::dbToLin(0.0), 1.0f);
}
