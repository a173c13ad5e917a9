#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Outlier detection over one ear's thresholds: hearing levels (threshold minus the reference
// level) over log2 frequency are judged by a robust local spike test, a population model for
// tests on the 16-point standard grid, two edge rules (125 Hz and 20 kHz) and a rule for a tone
// heard at 16 kHz or above right after an unheard one. Pure functions; the statistical building
// blocks are in HearingOutlierStatistics.h.
namespace HearingOutlierDetection
{
enum class Reason : std::int32_t
{
    None = 0,
    LocalSpike = 1,
    HeardAboveUnheard = 2,
    LowEdge = 3,
    HighEdge = 4
};

struct EarResult
{
    std::vector<double> frequencies;
    std::vector<double> thresholds;
    std::vector<bool> valid;
    std::vector<bool> flagged;
    std::vector<Reason> reasons;
    std::vector<double> edgeDeviation;
    std::vector<double> edgeExpected;
    std::vector<bool> hasLocalFit;
    std::vector<double> localResidual;
    std::vector<double> localThreshold;
    std::vector<bool> hasPopulationFit;
    std::vector<double> populationResidual;
    std::vector<double> populationThreshold;
    bool populationModelUsed = false;

    /** The frequencies of the flagged points, ascending. */
    std::vector<double> flaggedFrequencies() const;
};

/** The reference level of a frequency: exact table entries, else log2-frequency interpolation
     *  clamped to the table's ends. */
double referenceDb(double frequency);

/** Judges one ear's (frequency, threshold) points, given in any order. */
EarResult detectEar(std::vector<std::pair<double, double>> points, bool apoDevice);
}
