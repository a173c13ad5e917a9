#pragma once

#include <array>
#include <vector>

// Statistical building blocks of outlier detection: the median absolute deviation, a weighted
// nearest-neighbour local fit in log frequency, the robust residual loop around it, and the
// population model that predicts each hearing level of the 16-point standard grid from the other
// fifteen. Pure functions on vectors; NaN marks a value that cannot be given.
namespace HearingOutlierDetection
{
// Fixed tuning of the robust fits.
inline constexpr double madConsistency = 1.4826;
inline constexpr double scaleFloorDb = 4.0;
inline constexpr double bisquareWidthDb = 24.0;
inline constexpr int localNeighbours = 4;
inline constexpr int robustPasses = 3;

struct PopulationRow
{
    double frequency;
    double intercept;
    std::array<double, 15> coefficients; // the other 15 grid frequencies, ascending
};

/** The population regression table, one row per standard-grid frequency, ascending. */
const std::array<PopulationRow, 16>& populationTable();

/** Median of the values that are numbers (NaN entries are left out); 0 when none. */
double median(const std::vector<double>& values);

/** Median of |v - median| over the values, not scaled; 0 for an empty list. */
double mad(const std::vector<double>& values);

/** One prediction per query from its (up to) four nearest points, NaN when none can be made.
     *  exclude is empty or holds, per query, the index of the point to leave out (-1 for none). */
std::vector<double> localFitPredict(const std::vector<double>& x, const std::vector<double>& y,
                                    const std::vector<double>& weights, const std::vector<double>& queryX,
                                    const std::vector<int>& exclude);

/** Three robust passes of leave-one-out local fits: residuals, their robust scale (from the
     *  masked residuals when any mask bit is set) and the bisquare weights of the last pass. */
void localResiduals(const std::vector<double>& x, const std::vector<double>& y, const std::vector<bool>& mask,
                    std::vector<double>& residuals, double& scale, std::vector<double>& weights);

/** Residuals of 16 standard-grid hearing levels against the population model and their robust
     *  scale. Another count gives no residuals and the floor scale. */
void populationResiduals(const std::vector<double>& levels, std::vector<double>& residuals, double& scale);
}
