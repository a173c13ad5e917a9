#include "services/hearing/results/HearingOutlierStatistics.h"
#include "services/hearing/results/HearingReferenceLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace HOD = HearingOutlierDetection;

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

TEST(ReferenceLevels, TableHoldsThirtySevenPairedAscendingEntriesBuiltOnce)
{
    const auto& f = HearingDataCleaning::freqReduceRawList();
    const auto& r = HearingDataCleaning::referenceList();
    ASSERT_EQ(f.size(), 37u);
    ASSERT_EQ(r.size(), 37u);
    for (size_t i = 1; i < f.size(); ++i)
        EXPECT_LT(f[i - 1], f[i]) << "index " << i;

    struct Row
    {
        size_t index;
        double frequency, level;
    };
    for (const Row& row : {Row{0, 125.0, 28.286678561570284}, Row{4, 1000.0, 8.518437775716636},
                           Row{9, 3525.0, 0.03423122340022289}, Row{23, 10000.0, 20.044788408418256},
                           Row{35, 19000.0, 54.66898438651043}, Row{36, 20000.0, 49.02567020617981}})
    {
        EXPECT_EQ(f[row.index], row.frequency);
        EXPECT_DOUBLE_EQ(r[row.index], row.level);
    }
    EXPECT_EQ(&f, &HearingDataCleaning::freqReduceRawList());
    EXPECT_EQ(&r, &HearingDataCleaning::referenceList());
}

TEST(OutlierStatistics, MedianAbsoluteDeviation)
{
    EXPECT_EQ(HOD::mad({}), 0.0);
    EXPECT_DOUBLE_EQ(HOD::mad({1, 2, 3, 4, 100}), 1.0); // median 3, deviations 2 1 0 1 97
    EXPECT_DOUBLE_EQ(HOD::mad({1, 2, 3, 4}), 1.0);      // median 2.5, deviations 1.5 .5 .5 1.5
    EXPECT_DOUBLE_EQ(HOD::mad({7, 7, 7}), 0.0);
    EXPECT_DOUBLE_EQ(HOD::median({5, 1, 3}), 3.0);
    // A missing value takes no part (and cannot upset the ordering).
    EXPECT_DOUBLE_EQ(HOD::median({kNaN, 4, 2, kNaN}), 3.0);
    EXPECT_DOUBLE_EQ(HOD::mad({1, kNaN, 2, 3, 4, 100}), 1.0);
}

TEST(OutlierStatistics, LocalFitPredictsFromTheOtherPoints)
{
    // Two points, each leaving itself out: each is predicted by the other's value.
    const auto two = HOD::localFitPredict({0, 1}, {10, 20}, {1, 1}, {0, 1}, {0, 1});
    ASSERT_EQ(two.size(), 2u);
    EXPECT_DOUBLE_EQ(two[0], 20.0);
    EXPECT_DOUBLE_EQ(two[1], 10.0);

    // Neighbours on both sides: the weighted line through them, exact for points on a line.
    const auto line = HOD::localFitPredict({0, 1, 2, 3}, {1, 3, 5, 7}, {1, 1, 1, 1}, {1.2}, {});
    EXPECT_NEAR(line[0], 3.4, 1e-12);

    // Every neighbour to the right of the query: the weighted mean, not the extrapolated line (0).
    const auto left = HOD::localFitPredict({1, 2, 3, 4}, {10, 20, 30, 40}, {1, 1, 1, 1}, {0}, {});
    EXPECT_NEAR(left[0], 16.986153023629566, 1e-12);

    // All neighbours at the query (zero neighbourhood): the robustness weights alone.
    const auto same = HOD::localFitPredict({5, 5, 5}, {1, 2, 6}, {1, 1, 2}, {5}, {});
    EXPECT_DOUBLE_EQ(same[0], (1 + 2 + 2 * 6) / 4.0);

    // A single point that the query leaves out gives nothing to predict from.
    const auto none = HOD::localFitPredict({5}, {1}, {1}, {5}, {0});
    EXPECT_TRUE(std::isnan(none[0]));
}

TEST(OutlierStatistics, LocalResidualsOnALineAndWithAFarOutlier)
{
    std::vector<double> residuals, weights;
    double scale = 0;
    const std::vector<double> x{0, 1, 2, 3, 4, 5};
    HOD::localResiduals(x, {0, 3, 6, 9, 12, 15}, {}, residuals, scale, weights);
    ASSERT_EQ(residuals.size(), 6u);
    ASSERT_EQ(weights.size(), 6u);
    for (size_t i = 1; i < 5; ++i) // interior points are predicted by the line through their neighbours
    {
        EXPECT_NEAR(residuals[i], 0.0, 1e-9) << i;
        EXPECT_NEAR(weights[i], 1.0, 1e-9) << i;
    }
    EXPECT_DOUBLE_EQ(scale, 4.0);

    // A point 50 dB off the line gets weight 0 and keeps its full residual.
    HOD::localResiduals({0, 1, 2, 3, 4}, {0, 0, 50, 0, 0}, {false, true, true, true, false}, residuals, scale, weights);
    EXPECT_NEAR(residuals[2], 50.0, 1e-9);
    EXPECT_EQ(weights[2], 0.0);
    EXPECT_GE(scale, 4.0);
}

TEST(OutlierStatistics, PopulationResiduals)
{
    std::vector<double> residuals;
    double scale = 0;
    HOD::populationResiduals(std::vector<double>(16, 0.0), residuals, scale);
    ASSERT_EQ(residuals.size(), 16u);
    EXPECT_NEAR(residuals[0], 2.193830641, 1e-12);
    EXPECT_NEAR(residuals[3], 1.599291279, 1e-12);
    EXPECT_NEAR(residuals[13], -13.23405506, 1e-12);
    EXPECT_DOUBLE_EQ(scale, 4.0);

    // Row 3 (1000 Hz) applied to levels that are 1 at 125 Hz only: intercept + first coefficient.
    std::vector<double> levels(16, 0.0);
    levels[0] = 1.0;
    HOD::populationResiduals(levels, residuals, scale);
    EXPECT_NEAR(residuals[3], 0.0 - (-1.599291279 - 0.03266753912), 1e-12);
    EXPECT_NEAR(residuals[0], 1.0 - (-2.193830641), 1e-12);

    // Not the 16-point grid: no residuals, the floor scale.
    HOD::populationResiduals(std::vector<double>(15, 0.0), residuals, scale);
    EXPECT_TRUE(residuals.empty());
    EXPECT_DOUBLE_EQ(scale, 4.0);
}
